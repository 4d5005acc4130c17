// The Haverstrand EQ view: curve and editor side by side on one channel, the link
// label of the channel's group, and the link group tag.
#include "assistant/EqualizerBand.h"
#include "assistant/EqualizerBands.h"
#include "assistant/EqualizerView.h"
#include "devices/haverstrand/HvChannelMap.h"
#include "devices/haverstrand/HvEqualizerData.h"
#include "model/LinkGroupManager.h"
#include "model/Model.h"
#include "model/ProcessorEqualizer.h"
#include "model/ProcessorLinkGroup.h"
#include "panels/ChannelLinkWidget.h"
#include "panels/OffThresholdDoubleSpinBox.h"
#include "panels/haverstrand/EQWidgetHaverstrand.h"
#include "panels/haverstrand/HvEqualizerView.h"
#include "panels/haverstrand/HvLinkGroupTag.h"
#include "panels/haverstrand/HvWidget.h"
#include "panels/haverstrand/tests/HvEqFixture.h"
#include "testing/ShotFolder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace zok::processor_ui {
namespace {

using Role = ProcParamI::EqRole;

// Each test gets its own document and amplifier, because link groups belong to the document and
// would otherwise carry over. The product is installed once: installEqBandsProduct() keeps its
// result in a static, so further calls just return it.
class HvEqView : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(testing::installEqBandsProduct()); }

    void SetUp() override
    {
        amplifier = new AmplifierKVQ7113(&document);
        document.addProcessor(amplifier);
        // The helpers below use dataMap() without checking it, so a missing map has to stop the
        // test here.
        ASSERT_TRUE(amplifier->dataMap());
    }

    // The fixed size gives the layout checks the same room on every run. The caller owns the view,
    // and as a local of the test it is gone before the fixture's document.
    std::unique_ptr<HvEqualizerView> viewOn(HvChannelInfo channel)
    {
        auto view = std::make_unique<HvEqualizerView>(amplifier, channel);
        view->setChannel(channel);
        view->resize(900, 520);
        return view;
    }

    // For names that are known to exist: the result is dereferenced unchecked. Use getParameter()
    // directly where a band may be missing.
    HvParameter& parameter(const QString& name) const { return *amplifier->dataMap()->getParameter(name); }
    // The object behind the channel's parameters. Tests compare its address with
    // curve()->eqData(), so the curve has to use this very equalizer and not one like it.
    ProcessorEqualizer* equalizerOf(HvChannelInfo channel) const
    {
        return amplifier->dataMap()->findChannelMap(channel)->equalizer()->channelEqualizer();
    }

    Model document;
    AmplifierKVQ7113* amplifier = nullptr;
};

// Checks the structure first, a curve with stretch 2 beside a column with stretch 1, and then the
// resulting geometry.
TEST_F(HvEqView, TheCurveStandsBesideTheEditorAboveTheLinkSettings)
{
    auto view = viewOn(HvChannelInfo::output(1));
    view->show();
    // The positions compared below are final only once the window is shown and its layouts have
    // been applied.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    auto* layout = qobject_cast<QHBoxLayout*>(view->layout());
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->itemAt(0)->widget(), view->curve());
    EXPECT_EQ(layout->stretch(0), 2);
    EXPECT_EQ(layout->stretch(1), 1);
    EXPECT_EQ(layout->alignment(), Qt::AlignLeft | Qt::AlignTop);
    auto* side = qobject_cast<QVBoxLayout*>(layout->itemAt(1)->widget()->layout());
    ASSERT_TRUE(side);
    ASSERT_TRUE(view->linkWidget());
    EXPECT_EQ(side->itemAt(0)->widget(), view->editor());
    EXPECT_EQ(side->itemAt(1)->widget(), view->linkWidget());
    EXPECT_LE(view->editor()->geometry().bottom(), view->linkWidget()->geometry().top());
    EXPECT_LT(view->curve()->geometry().right(), view->editor()->parentWidget()->geometry().left());
    EXPECT_EQ(view->editor()->lblTitle->text(), QStringLiteral("EQ Filters"));
    EXPECT_EQ(view->editor()->lblCtrl->text(), QStringLiteral("Output"));
    EXPECT_EQ(view->curve()->eqData(), equalizerOf(HvChannelInfo::output(1)));

    // The buttons look as the segment styling makes them.
    EQWidget* editor = view->editor();
    EXPECT_EQ(editor->btnFlattenChannelEQ->text(), QStringLiteral("Flatten"));
    // Plain buttons put through the same styling serve as the reference. The test thus keeps
    // holding when the style itself changes, as long as the editor still uses it.
    QPushButton flatten(QStringLiteral("Flatten")), enable(QStringLiteral("Enable")), disable(QStringLiteral("Disable"));
    styleButtonGroup({&flatten, &enable, &disable}, SegmentFixedWidth, QStringLiteral("Disable"), 0, false);
    EXPECT_EQ(editor->btnFlattenChannelEQ->styleSheet(), flatten.styleSheet());
    EXPECT_EQ(editor->btnDisableAllEQ->styleSheet(), disable.styleSheet());
    EXPECT_EQ(editor->btnEnableAllEQ->width(), enable.width());
    EXPECT_TRUE(editor->btnEnableAllEQ->isVisible());
    EXPECT_TRUE(editor->btnDisableAllEQ->isVisible());

    EqualizerBands* bands = view->curve()->bands();
    ASSERT_TRUE(bands);
    for (int i = 0; i < equalizerOf(HvChannelInfo::output(1))->peqBandCount(); ++i)
        EXPECT_FALSE(bands->item(i)->acceptHoverEvents()) << i;
    saveShot(view.get(), QStringLiteral("hv-eq-view-output"));
}

// Emitting the curve's signals stands in for the mouse. Their index counts from 0, so index 0 on
// output 1 is OUT-2.EQ-1.
TEST_F(HvEqView, DraggingABandWritesItsParameterAndTheEditorFollows)
{
    auto view = viewOn(HvChannelInfo::output(1));
    HvParameter& gain = parameter(QStringLiteral("OUT-2.EQ-1.GAIN"));
    emit view->curve()->draggerFilterGainChanged(0, 3.0f);
    EXPECT_FLOAT_EQ(gain.value().toFloat(), 3.0f);
    // The other nine bands and the same band of the other output must keep a gain of 0.
    for (int band = 2; band <= 10; ++band)
        EXPECT_FLOAT_EQ(parameter(QStringLiteral("OUT-2.EQ-%1.GAIN").arg(band)).value().toFloat(), 0.0f) << band;
    EXPECT_FLOAT_EQ(parameter(QStringLiteral("OUT-1.EQ-1.GAIN")).value().toFloat(), 0.0f);
    EXPECT_FLOAT_EQ(equalizerOf(HvChannelInfo::output(1))->peqGain(0), 3.0f);
    // Looked up by parameter id in the editor's current band, so the assertion fails if another
    // band is current there.
    const EQRow* row = view->editor()->channel()->currentFilterW()->rowById(gain.id());
    ASSERT_TRUE(row);
    EXPECT_DOUBLE_EQ(qobject_cast<OffThresholdDoubleSpinBox*>(row->control->control)->value(), 3.0);

    emit view->curve()->draggerFilterFreqChanged(1, 400.0f);
    EXPECT_FLOAT_EQ(parameter(QStringLiteral("OUT-2.EQ-2.FREQ")).value().toFloat(), 400.0f);
    emit view->curve()->draggerFilterQFactorChanged(1, 2.5f);
    EXPECT_FLOAT_EQ(parameter(QStringLiteral("OUT-2.EQ-2.Q")).value().toFloat(), 2.5f);
    // Enabled is the reverse of the stored flag: switching the band off sets BYPASS to true.
    emit view->curve()->draggerFilterEnabledChanged(1, false);
    EXPECT_TRUE(parameter(QStringLiteral("OUT-2.EQ-2.BYPASS")).storedValue().toBool());
    // No band has index 99; the signal must be ignored.
    emit view->curve()->draggerFilterGainChanged(99, 1.0f);
}

// The editor's buttons act on the parametric bands of the open channel. The high pass filter of
// the same equalizer and the next input are watched to see that they stay as they were.
TEST_F(HvEqView, DisableAllTurnsOffTheParametricBandsOnly)
{
    auto view = viewOn(HvChannelInfo(HvChannelInfo::Analog, 0));
    ProcessorEqualizer* eq = equalizerOf(HvChannelInfo(HvChannelInfo::Analog, 0));
    const eq_data::FilterT highPass(eq_data::HPF, 0, 0);
    // Noted beforehand instead of assuming a state, since the check is that it does not change.
    const bool highPassBefore = eq->filterEnabled(highPass);
    view->editor()->btnDisableAllEQ->click();
    for (int i = 0; i < eq->peqBandCount(); ++i) {
        EXPECT_FALSE(eq->isPEQEnabled(i)) << i;
        EXPECT_TRUE(parameter(QStringLiteral("IN-100.EQ-%1.BYPASS").arg(i + 1)).storedValue().toBool()) << i;
    }
    EXPECT_EQ(eq->filterEnabled(highPass), highPassBefore);
    EXPECT_FALSE(parameter(QStringLiteral("IN-101.EQ-1.BYPASS")).storedValue().toBool()) << "another channel";
    view->editor()->btnEnableAllEQ->click();
    // Index 4 is the last of the input's five bands.
    EXPECT_TRUE(eq->isPEQEnabled(4));
}

// Both sides use the same band index, so 3 and 6 pass across unchanged. One direction starts from
// the curve's signal, the other from a call on the editor.
TEST_F(HvEqView, ABandSelectedOnOneSideIsSelectedOnTheOther)
{
    auto view = viewOn(HvChannelInfo::output(0));
    emit view->curve()->selectedFilterChanged(3);
    EXPECT_EQ(view->editor()->channel()->currentFilterIndex(), 3);
    view->editor()->setCurrentFilter(6);
    EXPECT_EQ(view->curve()->selectedFilter(), 6);

    // Retargeted to another channel, the view shows that one's curve and bands.
    view->setChannel(HvChannelInfo::output(1));
    EXPECT_EQ(view->curve()->eqData(), equalizerOf(HvChannelInfo::output(1)));
    EXPECT_EQ(view->editor()->currentChannelKey(), AudioChannelInfo::output(1));
    // The zone leaves the curve without an equalizer. The drag that follows has nothing to write
    // to and must do nothing.
    view->setChannel(HvChannelInfo::zone(0));
    EXPECT_EQ(view->curve()->eqData(), nullptr);
    emit view->curve()->draggerFilterGainChanged(0, 2.0f);
}

// The label follows the group's life: absent at first, present once the equalizer is in a group,
// and gone when the group is removed.
TEST_F(HvEqView, TheLinkLabelShowsTheGroupOfTheChannelsEqualizer)
{
    auto view = viewOn(HvChannelInfo::output(1));
    ASSERT_EQ(view->linkManager(), document.linkGroups());
    EXPECT_FALSE(view->curve()->linkLabel());
    LinkGroupManager& groups = *document.linkGroups();
    // The channel is in no group yet, and -1 puts its equalizer into one, which is then looked up
    // in the manager.
    view->linkWidget()->setLinkGroup(-1);
    LinkGroup* group = groups.findGroupOf(equalizerOf(HvChannelInfo::output(1)));
    ASSERT_TRUE(group);
    ASSERT_TRUE(view->curve()->linkLabel());
    // count() on the label holds the number of the group, not how many members it has.
    EXPECT_EQ(view->curve()->linkLabel()->count(), group->number());
    groups.removeGroup(group);
    EXPECT_FALSE(view->curve()->linkLabel());

    // After this notice the view must have let go of its pointer to the manager.
    groups.notifyRemoved();
    EXPECT_EQ(view->linkManager(), nullptr);

    // An amplifier without a document has no link groups, so the view has to work with a null
    // manager. The amplifier is declared first and thus outlives the view.
    const AmplifierKVQ7113 loose(nullptr);
    const HvEqualizerView outside(const_cast<AmplifierKVQ7113*>(&loose), HvChannelInfo::output(0));
    EXPECT_EQ(outside.linkManager(), nullptr);
}

// Each pass of the first loop ends by destroying its view, with the third band selected. Changing
// the parameters afterwards would call into a destroyed view if it were still registered.
TEST_F(HvEqView, DestroyingTheViewLeavesEveryParameterItUsed)
{
    for (const HvChannelInfo channel : {HvChannelInfo(HvChannelInfo::Analog, 0), HvChannelInfo::output(1)}) {
        auto view = viewOn(channel);
        view->show();
        view->editor()->setCurrentFilter(2);
    }
    for (const char* channel : {"IN-100", "OUT-2"})
        for (int number = 1; number <= 10; ++number)
            for (const char* key : {"TYPE", "GAIN", "FREQ", "Q", "BYPASS"}) {
                const QString name = QStringLiteral("%1.EQ-%2.%3").arg(QLatin1String(channel)).arg(number).arg(QLatin1String(key));
                HvParameter* each = amplifier->dataMap()->getParameter(name);
                // The input has five bands, so the names from EQ-6 on lead to nothing.
                if (!each)
                    continue;
                // Flags are inverted and numbers raised by 1 so that the new value differs from
                // the old one.
                if (each->isEnum())
                    each->setInt(1);
                else if (each->isBool())
                    each->setBool(!each->storedValue().toBool());
                else
                    each->setFloat(each->value().toFloat() + 1.0f);
            }
}

// The tag is visible for positive numbers only: 12 shows it, 0 and -3 hide it.
TEST(HvLinkGroupTagTest, ShowsTheGroupNumberInASquareBadge)
{
    QWidget holder;
    auto* tag = new HvLinkGroupTag;
    // From here on the holder owns the tag. It has to be shown as well, since a child of a hidden
    // window does not count as visible whatever its number.
    tag->setParent(&holder);
    tag->setFixedHeight(22);
    holder.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&holder));
    EXPECT_FALSE(tag->isVisible());
    tag->setNumber(12);
    EXPECT_EQ(tag->text(), QStringLiteral("12"));
    EXPECT_TRUE(tag->isVisible());
    // Only the height was fixed, at 22, so the width has to be derived from it.
    EXPECT_EQ(tag->width(), tag->height());
    EXPECT_EQ(tag->styleSheet(),
              QStringLiteral("border:2px solid #D28A82; border-radius:5px; color:white; background-color:#3F2927;"));
    EXPECT_EQ(tag->font().pointSize(), 9);
    EXPECT_TRUE(tag->font().bold());
    const QImage image = tag->grab().toImage();
    // The border is 2 pixels wide: row 1 still lies in it, and column 3 is just past it on the
    // background, left of the digits. Both points are at the middle of a side because the corners
    // are rounded.
    EXPECT_EQ(image.pixelColor(image.width() / 2, 1), QColor(0xD2, 0x8A, 0x82)) << "the border";
    EXPECT_EQ(image.pixelColor(3, image.height() / 2), QColor(0x3F, 0x29, 0x27)) << "the background";
    // Zero also clears the text, so no old number is left behind in the hidden tag.
    tag->setNumber(0);
    EXPECT_TRUE(tag->text().isEmpty());
    EXPECT_FALSE(tag->isVisible());
    tag->setNumber(-3);
    EXPECT_FALSE(tag->isVisible());
}

} // namespace
} // namespace zok::processor_ui
