// The main page's zone strips and their output summaries on the amplifier of
// tests/data, without a device.
#include "panels/AudioMeterWidget.h"
#include "panels/GainSlider.h"
#include "panels/IdentNum.h"
#include "panels/ProcessorButtons.h"
#include "panels/haverstrand/HvOutputInfoWidget.h"
#include "panels/haverstrand/HvZoneInfoWidget.h"
#include "panels/haverstrand/tests/HvMainPageFixture.h"
#include "testing/ShotFolder.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLayout>
#include <QSlider>
#include <QTest>

namespace zok::processor_ui {
namespace {

// Drives the strips of zones A and B on one amplifier and checks their badges, meters, sliders,
// mute buttons and output summaries. State goes in by three routes: report passes a parameter's
// value as text, parameter gives the object to write to, and feedMeters hands one frame of levels
// to the map's meter listeners. Both strips work on the same amplifier, so a change to zone A's
// stereo flag or to an output's source can show on both. SetUp shows the page and waits for it to
// be exposed, since isVisible is false for children of a hidden window.
class HvZoneInfo : public testing::HvMainPageFixture
{
protected:
    void SetUp() override
    {
        // The base class sets itself up first, because the strips are built on its amplifier right
        // after.
        HvMainPageFixture::SetUp();
        page.resize(1000, 220);
        zoneA = new HvZoneInfoWidget(amplifier.get(), HvChannelInfo::zone(0), &page);
        zoneB = new HvZoneInfoWidget(amplifier.get(), HvChannelInfo::zone(1), &page);
        zoneA->resize(490, 200);
        zoneB->setGeometry(505, 0, 490, 200);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    }

    // What the summary shows after its title, in order.
    static QStringList shown(const OutputInfoWidget& summary)
    {
        QStringList texts;
        // Starts at 1 to pass over the title. A layout item without a widget, or with one that is
        // not a QLabel, is skipped.
        for (int i = 1; i < summary.layout()->count(); ++i)
            if (auto* label = qobject_cast<QLabel*>(summary.layout()->itemAt(i)->widget()))
                texts << label->text();
        return texts;
    }

    // The meters as one table of the amplifier's.
    void feedMeters(float a, float b)
    {
        HaverstrandMeterFrame frame;
        // The frame is described by the map's own meter table, the one the strips look their
        // meters up in.
        frame.setDefinitions(QVector<HvMeterRange>(map().meterTable().begin(), map().meterTable().end()));
        frame.setLevel(QStringLiteral("ZONE-A"), a);
        frame.setLevel(QStringLiteral("ZONE-B"), b);
        // The listeners are called directly, so the new levels can be read as soon as this method
        // returns.
        for (HaverstrandMeterListener* listener : map().meterListeners())
            listener->metersUpdated(frame);
    }

    // The page is the Qt parent of both strips and deletes them; zoneA and zoneB are just for
    // access. As a member of this class it is destroyed before the members of the base classes.
    QWidget page;
    HvZoneInfoWidget* zoneA = nullptr;
    HvZoneInfoWidget* zoneB = nullptr;
};

// One flag changes both strips: the first takes the pair's badge and a second bar, the second
// hides. Clearing the flag has to undo all of it.
TEST_F(HvZoneInfo, AStereoPairShowsBothZonesOnTheFirstStripAndHidesTheSecond)
{
    EXPECT_EQ(zoneA->badge()->text(), QStringLiteral("A"));
    EXPECT_EQ(zoneB->badge()->text(), QStringLiteral("B"));
    report("ZONE-A.NAME", "Foyer");
    EXPECT_EQ(zoneA->nameLabel()->text(), QStringLiteral("Foyer"));
    ASSERT_GE(zoneA->meterIndex(), 0);
    ASSERT_GE(zoneA->partnerMeterIndex(), 0);
    EXPECT_EQ(zoneB->partnerMeterIndex(), -1) << "the second zone has no partner";

    parameter("ZONE-A.STEREO").setBool(true);
    EXPECT_EQ(zoneA->badge()->text(), QStringLiteral("A+B"));
    EXPECT_TRUE(zoneA->meter()->hasOption(AudioMeterWidget::DualBar));
    EXPECT_FALSE(zoneB->isVisible());
    // Two different levels, so that swapped bars would be noticed. The hidden strip still gets its
    // own -30.
    feedMeters(-12.0f, -30.0f);
    EXPECT_DOUBLE_EQ(zoneA->meter()->level(), -12.0);
    EXPECT_DOUBLE_EQ(zoneA->meter()->secondLevel(), -30.0);
    EXPECT_DOUBLE_EQ(zoneB->meter()->level(), -30.0);
    // Lets pending layout and paint events run before the picture is taken.
    QApplication::processEvents();
    saveShot(&page, QStringLiteral("hv-zone-info-stereo"));

    parameter("ZONE-A.STEREO").setBool(false);
    EXPECT_TRUE(zoneB->isVisible());
    EXPECT_EQ(zoneA->badge()->text(), QStringLiteral("A"));
    EXPECT_FALSE(zoneA->meter()->hasOption(AudioMeterWidget::DualBar));
}

TEST_F(HvZoneInfo, TheMeterAndSliderAreSetUpForTheZoneAndGpioLocksTheSlider)
{
    const AudioMeterSettings& settings = zoneA->meter()->settings();
    EXPECT_TRUE(settings.label.isEmpty() && settings.unit.isEmpty());
    const float numbers[] = {settings.top,  settings.redThreshold, settings.yellowThreshold,  settings.bottom,
                             settings.rest, settings.offset,       settings.reductionMinimum, settings.reductionMaximum};
    // In the same order as numbers above. The red threshold equals the top at 0, the rest level
    // equals the bottom at -60, and a reduction range from 0 to 0 is empty.
    const float expected[] = {0, 0, -6, -60, -60, 0, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(numbers[i], expected[i]) << i;
    // A table without the zone's meter reads the floor, which the meter clamps.
    feedMeters(-10.0f, -10.0f);
    // A real level goes in first, so the next check sees a change and not a starting value.
    EXPECT_DOUBLE_EQ(zoneA->meter()->level(), -10.0);
    // This frame has no definitions and so no level for either bar. The meter's level() reports
    // noLevel itself, even though it is below the scale's bottom of -60.
    zoneA->metersUpdated(HaverstrandMeterFrame());
    EXPECT_DOUBLE_EQ(zoneA->meter()->level(), HaverstrandMeterFrame::noLevel);
    EXPECT_DOUBLE_EQ(zoneA->meter()->secondLevel(), HaverstrandMeterFrame::noLevel);

    GainSlider* slider = zoneA->gainSlider();
    EXPECT_EQ(slider->taperMode, GainSlider::PowerTaper);
    EXPECT_FLOAT_EQ(slider->taperExponent, 0.7f);
    EXPECT_DOUBLE_EQ(slider->readOut()->minimum(), -80.0);
    EXPECT_DOUBLE_EQ(slider->readOut()->maximum(), 0.0);
    parameter("ZONE-A.GAIN").setFloat(-20.0f);
    EXPECT_DOUBLE_EQ(slider->readOut()->value(), -20.0);

    // While the input has control the slider is disabled and its caption names the cause; both
    // must go back when the flag drops to 0.
    report("ZONE-A.GPIO_VC", "1");
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_EQ(slider->captionText(), QStringLiteral("GPIO 1"));
    report("ZONE-A.GPIO_VC", "0");
    EXPECT_TRUE(slider->isEnabled());
    EXPECT_EQ(slider->captionText(), QString());

    // Source numbers are bank times 100 plus an index from zero: 101 is bank 1, index 1, which is
    // shown as "Analog 2".
    report("ZONE-A.PRIMARY_SRC", "101");
    EXPECT_EQ(zoneA->sourceLabel()->text(), QStringLiteral("Analog 2"));
}

// Taking away the permission also clears the mute; otherwise the zone would stay silent behind a
// button that cannot be pressed.
TEST_F(HvZoneInfo, AZoneThatMayNotBeMutedIsUnmutedAndSaysWhere)
{
    HvParameter& mute = parameter("ZONE-A.MUTE");
    mute.setBool(true);
    EXPECT_TRUE(zoneA->muteButton()->isChecked());
    parameter("ZONE-A.MUTE_ENABLE").setBool(false);
    EXPECT_FALSE(mute.value().toBool());
    EXPECT_FALSE(zoneA->muteButton()->isEnabled());
    EXPECT_EQ(zoneA->muteButton()->toolTip(), QStringLiteral("Mute Disabled\nSee: Zone > Volume > Allow Mute"));
    parameter("ZONE-A.MUTE_ENABLE").setBool(true);
    EXPECT_TRUE(zoneA->muteButton()->isEnabled());
    EXPECT_EQ(zoneA->muteButton()->toolTip(), QString());
    EXPECT_FALSE(mute.value().toBool()) << "allowing the mute again leaves it as it is";
    // A muted zone dims its slider's handle.
    QTest::mouseClick(zoneA->muteButton(), Qt::LeftButton);
    // The click goes through the button to the parameter, and the slider's style follows the muted
    // state.
    EXPECT_TRUE(mute.value().toBool());
    EXPECT_TRUE(zoneA->gainSlider()->slider()->styleSheet().contains(QLatin1String("background-color:#777;height:12px")));
}

TEST_F(HvZoneInfo, TheSummaryNamesTheOutputsTheZoneFeedsByTheirModes)
{
    // Outputs 3 and 4 play other zones; 1 and 2 play zone A.
    report("OUT-3.SRC", "C");
    report("OUT-4.SRC", "D");
    // The two outputs get different channels, so the stereo texts show whose letter was used.
    report("OUT-1.SRC_CHANNEL", "L");
    report("OUT-2.SRC_CHANNEL", "R");
    OutputInfoWidget* summary = zoneA->outputSummary();
    // BTL and 70V join outputs 1 and 2 into one badge, which takes output 1's letter: "1+2"
    // becomes "1+2L". In 8R each output has its own badge and letter, "1L" and "2R". OFF lists
    // output 1 alone, although both outputs play zone A.
    const struct
    {
        const char* mode;
        QStringList mono;
        QStringList stereo;
    } cases[] = {{"BTL", {"1+2"}, {"1+2L"}}, {"8R", {"1", "2"}, {"1L", "2R"}}, {"OFF", {"1"}, {"1L"}},
                 {"70V", {"1+2"}, {"1+2L"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The mode is reported for output 1 alone, yet it decides how output 2 is listed.
        report("OUT-1.OUTPUT_MODE", c.mode);
        // Set back first, because the previous case left the zone in stereo.
        parameter("ZONE-A.STEREO").setBool(false);
        EXPECT_EQ(shown(*summary), c.mono);
        parameter("ZONE-A.STEREO").setBool(true);
        EXPECT_EQ(shown(*summary), c.stereo);
        // The list of badges has to shrink and grow with the texts, for example from two in 8R to
        // one in OFF.
        EXPECT_EQ(int(summary->badgeList().size()), c.stereo.size());
    }
    EXPECT_EQ(shown(*zoneB->outputSummary()), QStringList{"Unused"});
}

TEST_F(HvZoneInfo, NoOutputFedShowsUnusedAndTheBadgesComeBackAsOftenAsTheOutputsDo)
{
    // In this mode the two outputs have separate badges, so they can leave and come back one at a
    // time.
    report("OUT-1.OUTPUT_MODE", "8R");
    report("OUT-3.SRC", "C");
    report("OUT-4.SRC", "D");
    OutputInfoWidget* summary = zoneA->outputSummary();
    // Repeated because each round takes the badges away and builds them up again; badges left
    // behind would add up from round to round.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        report("OUT-1.SRC", "B");
        report("OUT-2.SRC", "B");
        EXPECT_EQ(shown(*summary), QStringList{"Unused"});
        ASSERT_TRUE(summary->unusedLabel());
        EXPECT_EQ(summary->unusedLabel()->styleSheet(), QStringLiteral("color:red;font-size:9pt;"));
        EXPECT_TRUE(summary->badgeList().empty());
        EXPECT_EQ(shown(*zoneB->outputSummary()), (QStringList{"1", "2"}));
        report("OUT-2.SRC", "A");
        EXPECT_EQ(shown(*summary), QStringList{"2"});
        // The label has to be gone, not just hidden, once an output is fed again.
        EXPECT_EQ(summary->unusedLabel(), nullptr);
        // Output 1 comes back after output 2 but is listed before it, so the order follows the
        // output numbers and not the order of the reports.
        report("OUT-1.SRC", "A");
        EXPECT_EQ(shown(*summary), (QStringList{"1", "2"}));
        EXPECT_EQ(summary->layout()->count(), 3) << "the title and two badges";
        for (IdentNum* badge : summary->badgeList())
            EXPECT_EQ(badge->parentWidget(), summary);
    }
}

} // namespace
} // namespace zok::processor_ui
