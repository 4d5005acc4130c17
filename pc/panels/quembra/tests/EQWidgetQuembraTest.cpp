// The EQ page of a Quembra amplifier on the simulated amplifier's definition: what
// it builds, how a band's type shows and hides rows, and what an edit writes.
#include "assistant/services/FilterT.h"
#include "devices/quembra/QuembraChannelMap.h"
#include "devices/quembra/QuembraPayload.h"
#include "panels/OffThresholdDoubleSpinBox.h"
#include "panels/quembra/EQQuembraControls.h"
#include "panels/quembra/EQWidgetQuembra.h"
#include "panels/quembra/tests/QuembraPanelsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QtEndian>

#include <cstring>
#include <memory>

namespace {

using namespace zok;
using namespace zok::processor_ui;
using zok::quembra_panels_test::fixtureText;
using zok::quembra_panels_test::QuembraPanels;
using Kind = QuembraParameter::ChannelParameterId;

// Each test calls build() and then open(), since the page is made on the fixture's amplifier. The
// bands share one pool of controls, so a row's `control` shows the state of the band that is open,
// while `hidden` belongs to the band's own row.
class QuembraEQPage : public QuembraPanels
{
protected:
    // The page with channel A open on the band at the index.
    void open(int band = 0)
    {
        page = std::make_unique<EQWidgetInputQuembra>(amplifier, nullptr);
        page->setCurrentChannel(AudioChannelInfo::input(0));
        page->selectComboFilter();
        page->openChannel();
        page->setCurrentFilter(band);
    }
    // Goes through the page's current channel, so it needs open() first.
    EQFilterW* band(int index) const { return page->channel()->filterAt(index); }
    // Finds a row by its parameter kind, not by its label or position, and returns null if the
    // band has none. The pointer leads into `rows` itself and lasts as long as that container is
    // unchanged.
    static EQRow* rowOf(EQControls* controls, int kind)
    {
        for (EQRow& row : controls->rows) {
            if (row.attributeCode == kind)
                return &row;
        }
        return nullptr;
    }
    // Whether the row's pooled control is on screen for its band.
    static bool shown(const EQRow* row) { return row && !row->hidden && !row->control->rowWidget->isHidden(); }

    std::unique_ptr<EQWidgetInputQuembra> page;
};

TEST_F(QuembraEQPage, BuildsTitlesBandsAndRowsFromTheDataMap)
{
    // Set before the page is made, because the wording of the enable box depends on it.
    screenLogicalDpi = 120;
    build();
    open();
    EXPECT_EQ(page->lblTitle->text(), QStringLiteral("EQ Filters"));
    EXPECT_EQ(page->lblCtrl->text(), QStringLiteral("Input"));
    ASSERT_EQ(page->channelList().size(), 4);
    const auto& filters = page->channel()->filterList();
    ASSERT_EQ(filters.size(), 4u);
    for (size_t i = 0; i < filters.size(); ++i) {
        EXPECT_EQ(filters[i]->name, QStringLiteral("EQ %1").arg(i + 1));
        // Keys count from 0 and names from 1: the band with index 0 is "EQ 1".
        EXPECT_EQ(filters[i]->key.index(), i);
        EXPECT_EQ(filters[i]->key.kind(), eq_data::PEQ);
    }
    QStringList labels;
    for (const EQRow& row : band(0)->rows)
        labels << row.label;
    // The list holds hidden rows too: Slope is in it although a parametric band does not show it.
    EXPECT_EQ(labels, (QStringList{"Type", "Enable", "Frequency", "Gain", "Q", "Slope"}));
    QStringList channelLabels;
    for (const EQRow& row : page->channel()->rows)
        channelLabels << row.label;
    EXPECT_EQ(channelLabels, (QStringList{"Gain", "Polarity", "Delay"}));
    EXPECT_EQ(page->comboSelectFilter->count(), 4);
    EXPECT_EQ(page->comboSelectFilter->itemText(1), QStringLiteral("EQ 2"));

    // Five types in the list, three offered.
    auto* type = qobject_cast<QComboBox*>(rowOf(band(0), Kind::FilterTypeId)->control->control);
    ASSERT_TRUE(type);
    EXPECT_EQ(type->count(), 3);
    EXPECT_EQ(type->itemText(1), QStringLiteral("Low Shelf"));
    auto* slope = qobject_cast<QComboBox*>(rowOf(band(0), Kind::FilterOrderId)->control->control);
    ASSERT_TRUE(slope);
    EXPECT_EQ(slope->count(), 2);
}

TEST_F(QuembraEQPage, ATypeListOfTwoEntriesOffersTwo)
{
    // Cuts the definition from "High Shelf" up to, but not including, the closing tag, so the type
    // list stays well formed with the two entries before it.
    QString text = fixtureText();
    const int from = text.indexOf(QStringLiteral("<EnumValue label=\"High Shelf\""));
    const int to = text.indexOf(QStringLiteral("</EnumType>"), from);
    ASSERT_GT(from, 0);
    text.remove(from, to - from);
    build(text);
    open();
    auto* type = qobject_cast<QComboBox*>(rowOf(band(0), Kind::FilterTypeId)->control->control);
    ASSERT_TRUE(type);
    // Three is thus an upper limit and not a fixed count; a shorter list is offered whole.
    EXPECT_EQ(type->count(), 2);
}

TEST_F(QuembraEQPage, TheTypeShowsAndHidesSlopeQAndGain)
{
    build();
    QuembraParameter& type = member("spkr/0/user_eq/peq1_type");
    // Set before open(), so the first check below sees what the page decides when it opens, not
    // its answer to a change.
    type.setValue(0);
    open(1);
    EQFilterW* filter = band(1);
    EQRow* slope = rowOf(filter, Kind::FilterOrderId);
    EQRow* q = rowOf(filter, Kind::QId);
    EQRow* gain = rowOf(filter, Kind::GainId);
    EXPECT_FALSE(shown(slope)) << "a parametric band starts without Slope";
    EXPECT_TRUE(shown(q));

    struct Step
    {
        int type;
        bool slope;
        bool q;
        bool gain;
    };
    // Type 0 shows Q and Gain, 1 and 2 show Slope and Gain, 3 shows Slope alone. Going from 3 to 0
    // also proves that hidden rows come back.
    for (const Step step : {Step{1, true, false, true}, Step{3, true, false, false}, Step{0, false, true, true},
                            Step{2, true, false, true}}) {
        SCOPED_TRACE(step.type);
        // The change is made on the parameter and not in the combo box, so the rows have to follow
        // the data map.
        type.setValue(step.type);
        EXPECT_EQ(shown(slope), step.slope);
        EXPECT_EQ(shown(q), step.q);
        EXPECT_EQ(shown(gain), step.gain);
        // The base's refresh keeps what the type decided.
        filter->refreshRows();
        EXPECT_EQ(shown(slope), step.slope);
        EXPECT_EQ(shown(q), step.q);
        EXPECT_EQ(shown(gain), step.gain);
    }
    EXPECT_EQ(slope->control->label->text(), QStringLiteral("Slope"));

    // A band not shown keeps its marks to itself: the shared rows stay as band 1 has them.
    member("spkr/0/user_eq/peq3_type").setValue(3);
    // The loop ended on type 2, with Q hidden and Gain shown. Type 3 would hide Gain as well, so a
    // visible Gain proves that band 3 left the shared controls alone.
    EXPECT_TRUE(shown(q) == false && shown(gain));
    // The mark is still set on band 3's own row, although another band is on screen.
    EXPECT_TRUE(rowOf(band(3), Kind::QId)->hidden);
}

TEST_F(QuembraEQPage, TheEnableBoxIsShortBelowOneHundredDpi)
{
    // One value on each side of the limit of 100.
    for (const auto& [dpi, text] : {std::pair{96, "Enb"}, std::pair{120, "Enable"}}) {
        SCOPED_TRACE(dpi);
        screenLogicalDpi = dpi;
        build();
        open();
        EQRow* enable = rowOf(band(0), Kind::BandEnabledId);
        ASSERT_TRUE(enable);
        auto* box = qobject_cast<QCheckBox*>(enable->control->control);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), QLatin1String(text));
        // In the Type row.
        EXPECT_EQ(enable->control->rowWidget, rowOf(band(0), Kind::FilterTypeId)->control->rowWidget);
        // The page goes before the next pass calls build() again, since it was made on this pass's
        // amplifier.
        page.reset();
    }
}

TEST_F(QuembraEQPage, BandsAreKnownByTheirIndexAlone)
{
    build();
    open();
    auto* channel = static_cast<EQChannelQuembra*>(page->channel());
    // The kind and the second argument differ and the keys still match, because the third
    // argument, the index, is equal.
    EXPECT_TRUE(channel->filterMatches(eq_data::FilterT(eq_data::PEQ, 0, 2), eq_data::FilterT(eq_data::LSF, 1, 2)));
    EXPECT_FALSE(channel->filterMatches(eq_data::FilterT(eq_data::PEQ, 0, 2), eq_data::FilterT(eq_data::PEQ, 0, 3)));
    // The bands are built with PEQ keys, yet a high shelf key with index 1 finds the second band.
    EXPECT_EQ(channel->filterIndex(eq_data::FilterT(eq_data::HSF, 0, 1)), 1);
}

TEST_F(QuembraEQPage, AGainTypedIntoTheSecondBandChangesOnlyItsBytes)
{
    build();
    open(1);
    QuembraPayload* eq = map().findPayload(QStringLiteral("spkr/0/user_eq"));
    ASSERT_TRUE(eq);
    const QByteArray before = eq->toByteArray();
    QuembraParameter& gain = member("spkr/0/user_eq/peq1_gain");
    // Adds up the byte lengths of the members ahead of the gain to find where it starts in the
    // payload: after two members of 4 bytes it returns 8. Members are compared by address, and -1
    // means that the gain is not in this payload.
    const int offset = [&] {
        int at = 0;
        for (const QuembraParameter& each : eq->members()) {
            if (&each == &gain)
                return at;
            at += each.bytes().size();
        }
        return -1;
    }();
    ASSERT_GE(offset, 0);

    auto* box = qobject_cast<QDoubleSpinBox*>(rowOf(band(1), Kind::GainId)->control->control);
    ASSERT_TRUE(box);
    box->setValue(3.5);
    const QByteArray after = eq->toByteArray();
    ASSERT_EQ(after.size(), before.size());
    // 3.5 as a 32-bit float is 0x40600000, stored with the lowest byte first: 00 00 60 40.
    EXPECT_EQ(after.mid(offset, 4), QByteArray::fromHex("00006040"));
    QByteArray expected = before;
    expected.replace(offset, 4, QByteArray::fromHex("00006040"));
    // Comparing the whole payload also catches a write that strays into a neighbouring member or
    // band.
    EXPECT_EQ(after, expected);

    // The second Type item puts its value into the band's type member.
    auto* type = qobject_cast<QComboBox*>(rowOf(band(1), Kind::FilterTypeId)->control->control);
    type->setCurrentIndex(1);
    EXPECT_EQ(member("spkr/0/user_eq/peq1_type").value().toUInt(), 1u);
}

TEST_F(QuembraEQPage, TheLastParameterOfTheMapIsReachedByItsId)
{
    // The inputs' delay before their equalizer, no outputs and no meters: a band's
    // frequency is the map's last parameter.
    QString text = fixtureText();
    const int meters = text.indexOf(QStringLiteral("<Section name=\"meters\">"));
    const int metersEnd = text.indexOf(QStringLiteral("</Segment>"), meters);
    ASSERT_GT(meters, 0);
    // The cut stops before the closing tag of the segment, which has to stay for the definition to
    // parse.
    text.remove(meters, metersEnd - meters);
    const int outputs = text.indexOf(QStringLiteral("<Channel name=\"[0-3]\" stage=\"output\">"));
    // The tag's length is added so that the cut takes the closing tag along with the channel.
    const int outputsEnd = text.indexOf(QStringLiteral("</Channel>"), outputs) + int(strlen("</Channel>"));
    text.remove(outputs, outputsEnd - outputs);
    const int delay = text.indexOf(QStringLiteral("<Section name=\"user_delay\""));
    const int delayEnd = text.indexOf(QStringLiteral("</Section>"), delay) + int(strlen("</Section>"));
    const QString delaySection = text.mid(delay, delayEnd - delay);
    text.remove(delay, delayEnd - delay);
    // The equalizer's position is looked up after the delay section has been removed, as the
    // removal may shift it. Inserting the copy there puts the delay ahead of the equalizer.
    text.insert(text.indexOf(QStringLiteral("<Section name=\"user_eq\"")), delaySection);
    build(text);
    QuembraParameter* last = map().parameters().back();
    ASSERT_EQ(last->path().toStdString(), "spkr/3/user_eq/peq3_freq");
    // Ids start at 1, so the last one equals the number of parameters: of ten, the last sits at
    // index 9 and has id 10. A bound that takes ids for indexes would lose exactly this one.
    EXPECT_EQ(last->id(), int(map().parameters().size()));

    page = std::make_unique<EQWidgetInputQuembra>(amplifier, nullptr);
    // The fourth input, matching spkr/3 in the path. It is taken from the list without opening it,
    // as the parameter is addressed by id.
    auto* channel = static_cast<EQChannelQuembra*>(page->channelList().at(3));
    QVariant value;
    last->setValue(2000.0f);
    ASSERT_TRUE(channel->paramValue(last->id(), value));
    EXPECT_FLOAT_EQ(value.toFloat(), 2000.0f);
    channel->setParamValue(last->id(), 3000.0f);
    EXPECT_FLOAT_EQ(last->value().toFloat(), 3000.0f);
    // The ids just outside the range, 0 and one past the last, are refused with false.
    EXPECT_FALSE(channel->paramValue(0, value));
    EXPECT_FALSE(channel->paramValue(last->id() + 1, value));
}

TEST_F(QuembraEQPage, WithoutAProcessorThePageHoldsOnlyItsButtons)
{
    // With no processor there are no channels, but the title is still set.
    EQWidgetInputQuembra empty(nullptr, nullptr);
    EXPECT_TRUE(empty.channelList().isEmpty());
    EXPECT_EQ(empty.lblTitle->text(), QStringLiteral("EQ Filters"));
}

TEST(QuembraPaleTint, ScalesSaturationAndValueCappedAtOne)
{
    // The four colours cover an ordinary case, the cap, and two without a hue. For (48, 140, 198)
    // the value 0.776 becomes 0.866; for (250, 20, 20) 0.980 would become 1.093 and is held at 1.
    for (const QColor& colour : {QColor(48, 140, 198), QColor(250, 20, 20), QColor(10, 10, 10), QColor(255, 255, 255)}) {
        const QColor pale = paleTint(colour);
        // QColor stores its components as integers, so the result is rounded and needs a
        // tolerance.
        EXPECT_NEAR(pale.hsvSaturationF(), colour.hsvSaturationF() * 0.117239, 1e-3);
        EXPECT_NEAR(pale.valueF(), std::min(1.0, colour.valueF() * 1.114679), 1e-3);
        // Grey and white have no saturation and so no hue to compare; Qt reports -1 for them.
        if (colour.hsvSaturation() > 0) {
            EXPECT_EQ(pale.hsvHue(), colour.hsvHue());
        }
        EXPECT_EQ(pale.alpha(), 255);
    }
}

} // namespace
