// The Haverstrand EQ editors on an amplifier whose analogue inputs have five bands and
// whose outputs have ten: the rows each band gets, what they write, and what they
// show when the amplifier's values change.
#include "devices/haverstrand/HvChannelMap.h"
#include "devices/haverstrand/HvEqualizerData.h"
#include "panels/OffThresholdDoubleSpinBox.h"
#include "panels/haverstrand/EQWidgetHaverstrand.h"
#include "panels/haverstrand/HvEqControls.h"
#include "panels/haverstrand/tests/HvEqFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <memory>
#include <vector>

namespace zok::processor_ui {
namespace {

using Role = ProcParamI::EqRole;

// The helpers below reach a panel's internals the same way throughout: open() puts a channel on
// show, band() picks one of its bands, and row() finds the band's row by role, whose
// control->control is the Qt editor the test reads or sets.
class HvEqPanels : public testing::HvEqFixture
{
protected:
    // Takes a panel through a complete change of channel: what was open is closed first, and
    // openChannel() comes last, when channel and filter are chosen. Call it before band(), which
    // works on panel.channel().
    void open(EQWidget& panel, AudioChannelInfo channel)
    {
        panel.closeChannel();
        panel.setCurrentChannel(channel);
        panel.selectComboFilter();
        panel.openChannel();
    }

    // The band of the open channel, made current.
    EQFilterWHaverstrand* band(EQWidget& panel, int index)
    {
        // A mismatch is reported but does not end the test. The cast below is unchecked, so pass
        // only panels whose bands are EQFilterWHaverstrand.
        EXPECT_EQ(panel.setCurrentFilter(index), index);
        return static_cast<EQFilterWHaverstrand*>(panel.channel()->filterAt(index));
    }

    // The first row of that kind, or null when the band has none. The pointer leads into
    // filter->rows, so it holds only while that container is left as it is.
    static EQRow* row(EQFilterW* filter, int kind)
    {
        for (EQRow& each : filter->rows)
            if (each.attributeCode == kind)
                return &each;
        return nullptr;
    }

    // The texts keep the order of the combo box, which matters to the input check that compares a
    // complete list.
    static QStringList itemTexts(EQFilterW* filter)
    {
        auto* combo = qobject_cast<QComboBox*>(row(filter, Role::BandTypeRole)->control->control);
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }

    // Null when the row's editor is some other widget, so a test that is not sure of the kind
    // asserts on the result first.
    static OffThresholdDoubleSpinBox* spin(EQFilterW* filter, int kind)
    {
        return qobject_cast<OffThresholdDoubleSpinBox*>(row(filter, kind)->control->control);
    }

    // Parameter names count bands from 1 while panels count from 0: bandName("OUT-1", 3, "GAIN")
    // gives OUT-1.EQ-3.GAIN, which belongs to filterAt(2) of the first output.
    QString bandName(const char* channel, int band, const char* key) const
    {
        return QStringLiteral("%1.EQ-%2.%3").arg(QLatin1String(channel)).arg(band).arg(QLatin1String(key));
    }

    // One past the largest parameter id.
    int listLength() const
    {
        // Ids may have gaps, so the scan keeps the last hit instead of stopping at the first miss.
        // With ids 1, 2 and 7 the result is 8: 7 can still be read and 8 is the first id past the
        // end.
        int last = 0;
        for (int id = 1; id < 100000; ++id)
            if (map().parameterAt(id))
                last = id;
        return last + 1;
    }
};

// The range of the Q editor follows the band's type: 0.1 to 20 normally, 0.4 to 10 for the two
// shelves with a Q. The test changes the type as the amplifier would, so the range has to react to
// the parameter and not just to the combo box.
TEST_F(HvEqPanels, OutputsOfferNoShelfWithoutQAndNarrowTheQOfTheTwoThatHaveOne)
{
    EQWidgetOutputHaverstrand output(amplifier.get(), nullptr);
    open(output, AudioChannelInfo::output(0));
    EQFilterWHaverstrand* first = band(output, 0);
    const QStringList offered = itemTexts(first);
    for (const char* dropped : {"Low Shelf", "High Shelf", "Low Shelf Lower"})
        EXPECT_FALSE(offered.contains(QLatin1String(dropped))) << dropped;
    for (const char* kept : {"High Shelf Q", "Low Shelf Q", "Parametric", "Spare"})
        EXPECT_TRUE(offered.contains(QLatin1String(kept))) << kept;
    // An exact count also catches a type that went missing or came back without being named in the
    // two loops above.
    EXPECT_EQ(offered.size(), 15);

    OffThresholdDoubleSpinBox* q = spin(first, Role::WidthRole);
    ASSERT_TRUE(q);
    EXPECT_DOUBLE_EQ(q->minimum(), 0.1);
    // The device's spelling HIGH_SHELF_Q and the combo box's "High Shelf Q" are two texts for one
    // item; the row has to translate between them.
    parameter(QStringLiteral("OUT-1.EQ-1.TYPE")).applyFromDevice(QStringLiteral("HIGH_SHELF_Q"));
    EXPECT_DOUBLE_EQ(q->minimum(), 0.4);
    EXPECT_DOUBLE_EQ(q->maximum(), 10.0);
    EXPECT_EQ(qobject_cast<QComboBox*>(row(first, Role::BandTypeRole)->control->control)->currentText(),
              QStringLiteral("High Shelf Q"));
    // Leaving the shelf type must restore both ends of the range, the lower from 0.4 to 0.1 and
    // the upper from 10 to 20.
    parameter(QStringLiteral("OUT-1.EQ-1.TYPE")).applyFromDevice(QStringLiteral("NOTCH"));
    EXPECT_DOUBLE_EQ(q->minimum(), 0.1);
    EXPECT_DOUBLE_EQ(q->maximum(), 20.0);

    // A band that already has the type when it is shown gets the narrow range too.
    parameter(QStringLiteral("OUT-1.EQ-2.TYPE")).applyFromDevice(QStringLiteral("LOW_SHELF_Q"));
    EQFilterWHaverstrand* second = band(output, 1);
    EXPECT_DOUBLE_EQ(spin(second, Role::WidthRole)->maximum(), 10.0);
    // The second band was just on show with a range ending at 10. The range therefore has to be
    // set when a band is shown as well as when its type changes, or q would still end at 10 here.
    band(output, 0);
    EXPECT_DOUBLE_EQ(q->maximum(), 20.0) << "the first band's own range again";

    // Inputs keep the shelves without Q; the types are dropped for outputs alone.
    EQWidgetInputHaverstrand input(amplifier.get(), nullptr);
    open(input, AudioChannelInfo::input(0));
    EXPECT_EQ(itemTexts(band(input, 0)),
              (QStringList{"Parametric", "Low Pass", "High Pass", "Low Shelf", "High Shelf"}));
}

// Two things must agree after a type change: the hidden mark kept in the band's row, and the
// visibility of the row's widget in the panel.
TEST_F(HvEqPanels, TheBandsTypeClassDecidesWhetherQAndGainAreShown)
{
    EQWidgetInputHaverstrand input(amplifier.get(), nullptr);
    EQWidgetOutputHaverstrand output(amplifier.get(), nullptr);
    open(input, AudioChannelInfo::input(0));
    open(output, AudioChannelInfo::output(0));
    input.show();
    output.show();
    // The position is the type's place in the list of that channel's parameter, and q and gain say
    // which rows stay. {true, 5, false, true} sets OUT-1.EQ-2.TYPE to 5 and expects gain without
    // Q. The order has a use: outputs go from 15, where both rows are hidden, to 16 and 0, so rows
    // must come back as well as disappear.
    const struct
    {
        bool outputs;
        int position;
        bool q;
        bool gain;
    } cases[] = {{false, 3, true, true},  {true, 5, false, true}, {false, 1, false, false}, {true, 1, false, false},
                 {true, 13, true, false}, {true, 14, true, false}, {true, 15, false, false}, {true, 16, true, false},
                 {true, 0, true, true},    {true, 17, true, true}};
    for (const auto& c : cases) {
        EQWidget& panel = c.outputs ? static_cast<EQWidget&>(output) : input;
        EQFilterWHaverstrand* filter = band(panel, 1);
        // Band index 1 in the panel is number 2 in the parameter names.
        parameter(bandName(c.outputs ? "OUT-1" : "IN-100", 2, "TYPE")).setInt(c.position);
        const EQRow* q = row(filter, Role::WidthRole);
        const EQRow* gain = row(filter, Role::GainRole);
        EXPECT_EQ(!q->hidden, c.q) << c.outputs << " " << c.position;
        EXPECT_EQ(!gain->hidden, c.gain) << c.outputs << " " << c.position;
        // isVisibleTo() looks at the row relative to its panel, so the result does not depend on
        // the window having reached the screen yet.
        EXPECT_EQ(q->control->rowWidget->isVisibleTo(&panel), c.q) << c.position;
        EXPECT_EQ(gain->control->rowWidget->isVisibleTo(&panel), c.gain) << c.position;
    }
    // The marks hold when the band is shown again.
    EQFilterWHaverstrand* filter = band(output, 1);
    // Position 15 hides both rows, as in the table. Going to the first band and back makes the
    // panel apply the marks once more.
    parameter(QStringLiteral("OUT-1.EQ-2.TYPE")).setInt(15);
    band(output, 0);
    band(output, 1);
    EXPECT_FALSE(row(filter, Role::WidthRole)->control->rowWidget->isVisibleTo(&output));
    EXPECT_FALSE(row(filter, Role::GainRole)->control->rowWidget->isVisibleTo(&output));

    // A band out of view marks its own rows and leaves those on show alone.
    parameter(QStringLiteral("OUT-1.EQ-2.TYPE")).setInt(0);
    // The third band is not current here. Position 1 hides Q and gain, so its own marks change,
    // while the second band, at position 0, keeps both rows in sight.
    parameter(QStringLiteral("OUT-1.EQ-3.TYPE")).setInt(1);
    EXPECT_TRUE(row(output.channel()->filterAt(2), Role::WidthRole)->hidden);
    EXPECT_TRUE(row(filter, Role::WidthRole)->control->rowWidget->isVisibleTo(&output));
    EXPECT_TRUE(row(filter, Role::GainRole)->control->rowWidget->isVisibleTo(&output));
}

// Three kinds of row are written in turn: a choice stored as a list item, a switch that acts
// inverted, and plain numbers.
TEST_F(HvEqPanels, RowsWriteItemValuesAndFlagsTheWayTheyAct)
{
    EQWidgetOutputHaverstrand output(amplifier.get(), nullptr);
    open(output, AudioChannelInfo::output(1));
    EQFilterWHaverstrand* first = band(output, 0);
    auto* type = qobject_cast<QComboBox*>(row(first, Role::BandTypeRole)->control->control);
    // The item is looked up by its text because outputs leave some types out, so an index in the
    // combo box need not be the position in the parameter's list.
    type->setCurrentIndex(type->findText(QStringLiteral("Low Shelf Q")));
    HvParameter& typeParameter = parameter(QStringLiteral("OUT-2.EQ-1.TYPE"));
    EXPECT_EQ(typeParameter.itemText(), QStringLiteral("LOW_SHELF_Q"));
    const QVariant before = typeParameter.storedValue();
    // The write goes to the band directly, past the combo box, which could not produce such a
    // position.
    first->setParamValue(typeParameter.id(), 99);
    EXPECT_EQ(typeParameter.storedValue(), before) << "a position outside the list is refused";

    HvParameter& bypass = parameter(QStringLiteral("OUT-2.EQ-1.BYPASS"));
    // The box reads "Enable" but stands for BYPASS, so its state is the opposite of the stored
    // flag: unchecking stores true, checking stores false.
    auto* enable = qobject_cast<QCheckBox*>(row(first, Role::EnableRole)->control->control);
    ASSERT_TRUE(enable);
    EXPECT_EQ(enable->text(), QStringLiteral("Enable"));
    EXPECT_TRUE(enable->isChecked()) << "a bypass that is off";
    enable->setChecked(false);
    EXPECT_TRUE(bypass.storedValue().toBool());
    enable->setChecked(true);
    EXPECT_FALSE(bypass.storedValue().toBool());

    // Setting the editor's value is enough for the parameter to change; there is no separate step
    // to commit it.
    spin(first, Role::GainRole)->setValue(-4.5);
    EXPECT_FLOAT_EQ(parameter(QStringLiteral("OUT-2.EQ-1.GAIN")).value().toFloat(), -4.5f);
    spin(first, Role::FrequencyRole)->setValue(250.0);
    EXPECT_FLOAT_EQ(parameter(QStringLiteral("OUT-2.EQ-1.FREQ")).value().toFloat(), 250.0f);

    // A value from the amplifier moves the row, and no write goes back.
    parameter(QStringLiteral("OUT-2.EQ-1.GAIN")).applyFromDevice(6.0f);
    EXPECT_DOUBLE_EQ(spin(first, Role::GainRole)->value(), 6.0);
    EXPECT_TRUE(map().sendQueue().empty());

    // Parameter ids start at 1, so 0 and listLength() lie just outside the range on either side
    // and listLength() - 1 is the last one that can be read.
    QVariant read;
    EXPECT_FALSE(first->paramValue(0, read));
    EXPECT_FALSE(first->paramValue(listLength(), read));
    EXPECT_FALSE(output.channel()->paramValue(listLength(), read));
    EXPECT_TRUE(first->paramValue(listLength() - 1, read));
    // These two writes have no expectation of their own: they must simply return without touching
    // a parameter that does not exist.
    first->setParamValue(0, 1.0f);
    output.channel()->setParamValue(listLength(), 1.0f);
}

TEST_F(HvEqPanels, BandsAreNamedByTheirNumberAndChannelsByTheirLetter)
{
    EQWidgetOutputHaverstrand output(amplifier.get(), nullptr);
    ASSERT_EQ(output.channelList().size(), 2);
    const EQChannel* first = output.channelList().at(0);
    const EQChannel* second = output.channelList().at(1);
    // Names count from 1 and key.index() from 0, so the entry at 9 is called "EQ 10" and has the
    // key 9.
    ASSERT_EQ(first->filterList().size(), 10u);
    EXPECT_EQ(first->filterList()[0]->name, QStringLiteral("EQ 1"));
    EXPECT_EQ(first->filterList()[9]->name, QStringLiteral("EQ 10"));
    // The missing type shows twice: in the prefix "PEQ" instead of "EQ", and in four rows where a
    // full band has five.
    EXPECT_EQ(second->filterList()[9]->name, QStringLiteral("PEQ 10")) << "a band without a type";
    EXPECT_EQ(second->filterList()[9]->key.index(), 9u);
    EXPECT_EQ(second->filterList()[9]->rows.size(), 4u);
    // The letter is derived from the index, 0 being A, so it exists even for a third output that
    // this amplifier does not have.
    EXPECT_EQ(output.channelName(AudioChannelInfo::output(2)), QStringLiteral("C"));
    EXPECT_EQ(output.lblTitle->text(), QStringLiteral("EQ Filters"));
    EXPECT_EQ(output.lblCtrl->text(), QStringLiteral("Output"));

    // Without a processor an output falls back to its number, index 2 giving "3", while an input
    // still gets its letter. There are no channels to list, and the constructor must cope with
    // null.
    const EQWidgetOutputHaverstrand none(nullptr, nullptr);
    EXPECT_EQ(none.channelName(AudioChannelInfo::output(2)), QStringLiteral("3"));
    EXPECT_EQ(none.channelName(AudioChannelInfo::input(2)), QStringLiteral("C"));
    EXPECT_TRUE(none.channelList().isEmpty());

    const EQWidgetInputHaverstrand input(amplifier.get(), nullptr);
    ASSERT_EQ(input.channelList().size(), 2) << "the analogue inputs";
    EXPECT_EQ(input.channelList().at(0)->filterList().size(), 5u);
    EXPECT_EQ(input.lblCtrl->text(), QStringLiteral("Input"));
}

// An output editor of one channel, built from the band records the test hands it.
class HvEqRecordsEditor : public EQWidgetHaverstrand
{
public:
    // The channel joins the list and receives its bands before connectControls() runs, so the
    // connections are made with everything in place.
    HvEqRecordsEditor(HaverstrandProcessor* processor, HvChannelMap* channelMap,
                      const std::vector<HvEqualizerData::Band>& records)
        : EQWidgetHaverstrand(processor, nullptr, QStringLiteral("Output"))
    {
        auto* channel = new EQOutputHaverstrand(channelMap);
        channels.append(channel);
        addBands(channel, records, true);
        connectControls();
    }
};

TEST_F(HvEqPanels, RecordsOfOneBandNumberShareOneBandWithTheRowsOfBoth)
{
    // The band's switch and type in one record, its values in a later one; the band
    // is bypassed, and the record without a switch must not enable it again.
    HvParameter& bypass = parameter(bandName("OUT-1", 3, "BYPASS"));
    // Set before the editor is built, because the test is about the state the rows start with.
    bypass.setBool(true);
    // A record is a band number counted from 0 and its parameters in the order bypass, type, gain,
    // frequency, Q, with null for those it lacks. Number 2 appears first and last with 3 in
    // between, so records have to be matched by number and not by being neighbours.
    const std::vector<HvEqualizerData::Band> records{
        {2, {&bypass, &parameter(bandName("OUT-1", 3, "TYPE")), nullptr, nullptr, nullptr}},
        {3, {nullptr, nullptr, &parameter(bandName("OUT-1", 4, "GAIN")), nullptr, nullptr}},
        {2,
         {nullptr, nullptr, &parameter(bandName("OUT-1", 3, "GAIN")), &parameter(bandName("OUT-1", 3, "FREQ")),
          &parameter(bandName("OUT-1", 3, "Q"))}}};
    HvEqRecordsEditor editor(amplifier.get(), map().findChannelMap(HvChannelInfo::output(0)), records);
    ASSERT_EQ(editor.channelList().size(), 1);
    const auto& filters = editor.channelList().at(0)->filterList();
    ASSERT_EQ(filters.size(), 2u) << "one band per band number";
    EQFilterW* shared = filters[0];
    EXPECT_EQ(shared->key.index(), 2u);
    EXPECT_EQ(shared->name, QStringLiteral("EQ 3"));
    QList<int> kinds;
    // The rows from the later record are checked too: they have to take the bypassed state from
    // the first record's switch.
    for (const EQRow& each : shared->rows) {
        kinds << each.attributeCode;
        EXPECT_FALSE(each.filterEnabled) << "row of kind " << each.attributeCode;
    }
    // The rows have an order of their own, type and switch first, which is not the order of the
    // parameters in a record.
    EXPECT_EQ(kinds, (QList<int>{Role::BandTypeRole, Role::EnableRole, Role::FrequencyRole, Role::GainRole,
                                 Role::WidthRole}));
    // This record brings a gain and no type, hence the "PEQ" name.
    EXPECT_EQ(filters[1]->key.index(), 3u);
    EXPECT_EQ(filters[1]->name, QStringLiteral("PEQ 4"));

    // The later record's rows are the band's own: shown with it and writing its values.
    open(editor, AudioChannelInfo::output(0));
    // The index is the place in the channel's list, here 0, although the band's key is 2.
    EQFilterWHaverstrand* band3 = band(editor, 0);
    ASSERT_EQ(band3, shared);
    OffThresholdDoubleSpinBox* gain = spin(band3, Role::GainRole);
    ASSERT_TRUE(gain);
    EXPECT_FALSE(gain->isEnabled()) << "the band is bypassed";
    // A disabled editor still accepts a value from code. It must land in band 3; band 4, whose
    // gain came from the record in between, stays at 0.
    gain->setValue(-3.5);
    EXPECT_FLOAT_EQ(parameter(bandName("OUT-1", 3, "GAIN")).value().toFloat(), -3.5f);
    EXPECT_FLOAT_EQ(parameter(bandName("OUT-1", 4, "GAIN")).value().toFloat(), 0.0f);
    qobject_cast<QCheckBox*>(row(band3, Role::EnableRole)->control->control)->setChecked(true);
    EXPECT_FALSE(bypass.storedValue().toBool());
}

// The bypass is set before the panels exist, so they have to read it inverted while being built
// and not just on a later change. The second band is left alone to show that the state belongs to
// one band.
TEST_F(HvEqPanels, AnInvertedEnableStartsBothPanelsTheWayItActs)
{
    parameter(QStringLiteral("IN-100.EQ-1.BYPASS")).setBool(true);
    parameter(QStringLiteral("OUT-1.EQ-1.BYPASS")).setBool(true);
    EQWidgetInputHaverstrand input(amplifier.get(), nullptr);
    EQWidgetOutputHaverstrand output(amplifier.get(), nullptr);
    for (EQWidget* panel : {static_cast<EQWidget*>(&input), static_cast<EQWidget*>(&output)}) {
        const EQFilterW* first = panel->channelList().at(0)->filterAt(0);
        const EQFilterW* second = panel->channelList().at(0)->filterAt(1);
        // row() takes a band it could change and channelList() hands out const ones; the casts
        // bridge that, and nothing is written through them.
        EXPECT_FALSE(row(const_cast<EQFilterW*>(first), Role::GainRole)->filterEnabled);
        EXPECT_TRUE(row(const_cast<EQFilterW*>(second), Role::GainRole)->filterEnabled);
    }
    open(output, AudioChannelInfo::output(0));
    EQFilterWHaverstrand* first = band(output, 0);
    EXPECT_FALSE(spin(first, Role::GainRole)->isEnabled());
    EXPECT_FALSE(qobject_cast<QCheckBox*>(row(first, Role::EnableRole)->control->control)->isChecked());
}

// Hears notices after the access that registered it is gone.
class HvEqCountingListener : public ParamChangeListener
{
public:
    void valueChanged(int, const QVariant&) override { ++heard; }
    int heard = 0;
};

// The listener is declared outside the block so that it outlives the access. The gain gets a
// different value every time, so an unchanged count means that no notice arrived and not that
// nothing changed.
TEST_F(HvEqPanels, EveryChannelAndBandLeavesTheListsItJoined)
{
    HvChannelMap* channelMap = map().findChannelMap(HvChannelInfo::output(0));
    HvParameter& gain = parameter(QStringLiteral("OUT-1.EQ-1.GAIN"));
    HvEqCountingListener listener;
    {
        HvEqParamAccess access(channelMap, &listener);
        access.listenTo(gain.id());
        access.listenTo(gain.id());
        // Id 0 belongs to no parameter and is ignored, as the second isListening() check confirms.
        access.listenTo(0);
        EXPECT_TRUE(access.isListening(gain.id()));
        EXPECT_FALSE(access.isListening(0));
        gain.setFloat(1.0f);
        EXPECT_EQ(listener.heard, 1) << "joined once";
        access.stopListening(gain.id());
        gain.setFloat(2.0f);
        EXPECT_EQ(listener.heard, 1);
        // Joined again on purpose: the access now ends with a registration still in place, which
        // its destructor has to remove.
        access.listenTo(gain.id());
    }
    gain.setFloat(3.0f);
    EXPECT_EQ(listener.heard, 1) << "left when the access went";

    // Both panels with a band on show, then every parameter they used changes.
    {
        // Both panels are destroyed at the end of this block. One that stayed in a parameter's
        // list would be called after its end by the changes below; the test passes when the loop
        // runs through.
        auto input = std::make_unique<EQWidgetInputHaverstrand>(amplifier.get(), nullptr);
        auto output = std::make_unique<EQWidgetOutputHaverstrand>(amplifier.get(), nullptr);
        open(*input, AudioChannelInfo::input(0));
        open(*output, AudioChannelInfo::output(1));
    }
    // Inputs have five bands and one output band has no type, so names that lead to no parameter
    // are skipped.
    for (const char* channel : {"IN-100", "IN-101", "OUT-1", "OUT-2"})
        for (int number = 1; number <= 10; ++number) {
            if (HvParameter* type = map().getParameter(bandName(channel, number, "TYPE")))
                type->setInt(2);
            if (HvParameter* bandGain = map().getParameter(bandName(channel, number, "GAIN")))
                bandGain->setFloat(-2.0f);
            if (HvParameter* bypass = map().getParameter(bandName(channel, number, "BYPASS")))
                bypass->setBool(true);
        }
}

} // namespace
} // namespace zok::processor_ui
