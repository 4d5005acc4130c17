// The title strips of an amplifier bound to the simulated amplifier, run as a process
// on loopback: what the user does reaches the amplifier as "SET" lines, and what the
// amplifier announces reaches the controls without a line back.
#include "devices/haverstrand/HaverstrandDevice.h"
#include "panels/AudioMeterWidget.h"
#include "panels/GainSlider.h"
#include "panels/ProcessorButtons.h"
#include "panels/haverstrand/HvTitleWidget.h"
#include "panels/haverstrand/tests/HvStripFixture.h"
#include "panels/haverstrand/tests/wire/HvWireFixture.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

namespace zok::processor_ui {
namespace {

using testing::hvWireWaitMs;

// Two title strips, for zones A and B, side by side on one page without a layout. The strips are
// children of page and are destroyed with it, before the inherited amplifier and simulator.
class HvTitleWire : public testing::HvWireFixture<testing::HvStripFixture>
{
protected:
    void SetUp() override
    {
        HvStripFixture::SetUp();
        connectDevice();
        // connectDevice reports failure through ASSERT, which leaves only that function, so SetUp
        // has to check for itself before it builds on the connection.
        if (HasFatalFailure())
            return;
        page.resize(700, 200);
        zoneA = new HvTitleWidget(amplifier.get(), HvChannelInfo::zone(0), HvTitleWidget::zoneParts, &page);
        zoneB = new HvTitleWidget(amplifier.get(), HvChannelInfo::zone(1), HvTitleWidget::zoneParts, &page);
        // Half of the page's width of 700, so that neither strip covers the other.
        zoneB->move(350, 0);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        attachDevice();
    }

    QWidget page;
    HvTitleWidget* zoneA = nullptr;
    HvTitleWidget* zoneB = nullptr;
};

TEST_F(HvTitleWire, TheUsersEditsReachTheAmplifierAsSetLines)
{
    GainSlider* slider = zoneA->gainSlider();
    int from = sim.allLines().size();
    slider->slider()->setValue(slider->positionForValue(-12.5));
    // Shows that -12.5 survives the way through a whole slider position and back, so a wrong line
    // below can't be blamed on the slider's steps.
    ASSERT_DOUBLE_EQ(slider->readOut()->value(), -12.5);
    EXPECT_TRUE(received(QStringLiteral("SET ZONE-A.GAIN -12.5"), from)) << sim.printed();

    from = sim.allLines().size();
    QLineEdit* name = zoneA->nameEdit();
    name->setFocus();
    // With everything selected, the typed text replaces the old name instead of adding to it.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Foyer \"East\""));
    EXPECT_EQ(count(QStringLiteral("SET ZONE-A.NAME"), from), 0) << "typing alone sends nothing";
    QTest::keyClick(name, Qt::Key_Return);
    // Return commits the edit. On the wire the name stands in quotes, and each quote inside it
    // gets a backslash.
    EXPECT_TRUE(received(QStringLiteral("SET ZONE-A.NAME \"Foyer \\\"East\\\"\""), from)) << sim.printed();
}

TEST_F(HvTitleWire, AZoneThatMayNoLongerBeMutedIsUnmutedWithOneLine)
{
    int from = sim.allLines().size();
    QTest::mouseClick(zoneA->muteButton(), Qt::LeftButton);
    ASSERT_TRUE(received(QStringLiteral("SET ZONE-A.MUTE 1"), from)) << sim.printed();

    // Starts after the "MUTE 1" line, so the count of one below is the unmute alone.
    from = sim.allLines().size();
    announce(QStringLiteral("ZONE-A.MUTE_ENABLE"), QStringLiteral("0"));
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return !zoneA->muteButton()->isEnabled(); }, hvWireWaitMs)) << sim.printed();
    EXPECT_FALSE(zoneA->muteButton()->isChecked());
    ASSERT_TRUE(received(QStringLiteral("SET ZONE-A.MUTE 0"), from)) << sim.printed();
    // A later line shows that nothing else about the mute was sent in between.
    parameter("ZONE-B.GAIN").setFloat(-9.0f);
    ASSERT_TRUE(received(QStringLiteral("SET ZONE-B.GAIN -9"), from)) << sim.printed();
    // The prefix has no space at its end, so it would count MUTE_ENABLE lines too.
    EXPECT_EQ(count(QStringLiteral("SET ZONE-A.MUTE"), from), 1) << sim.printed();
    EXPECT_EQ(count(QStringLiteral("SET ZONE-A.MUTE_ENABLE"), from), 0) << "the amplifier's own value goes nowhere";
}

TEST_F(HvTitleWire, AnAnnouncedValueMovesTheControlsWithoutALineBack)
{
    const int from = sim.allLines().size();
    announce(QStringLiteral("ZONE-A.GAIN"), QStringLiteral("-6.5"));
    announce(QStringLiteral("ZONE-B.NAME"), QStringLiteral("\"<b>Bar</b>\""));
    announce(QStringLiteral("ZONE-A.STEREO"), QStringLiteral("1"));
    // Stereo is announced last and hides zone B. As announcements arrive in order, the gain and
    // the name are already in when the strip disappears, and need no wait of their own.
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return zoneB->isHidden(); }, hvWireWaitMs)) << sim.printed();
    EXPECT_DOUBLE_EQ(zoneA->gainSlider()->readOut()->value(), -6.5);
    EXPECT_EQ(zoneB->nameEdit()->text(), QStringLiteral("<b>Bar</b>")) << "shown as plain text";
    // Nothing is waiting to be sent either, which the count of received lines alone would not
    // show.
    EXPECT_TRUE(map().sendQueue().empty());
    // An output's gain serves as the closing line because it falls outside the "SET ZONE-" prefix
    // counted next.
    parameter("OUT-1.GAIN").setFloat(-3.0f);
    ASSERT_TRUE(received(QStringLiteral("SET OUT-1.GAIN -3"), from)) << sim.printed();
    EXPECT_EQ(count(QStringLiteral("SET ZONE-"), from), 0) << sim.printed();
}

TEST_F(HvTitleWire, TheAmplifiersMeterLinesMoveTheBars)
{
    AudioMeterWidget* meter = zoneA->meter();
    ASSERT_TRUE(meter);
    const double initial = meter->level();
    // The level has to leave its starting value and also rise above -100, so a mere change to a
    // very low level does not end the wait.
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return meter->level() != initial && meter->level() > -100; }, hvWireWaitMs))
        << sim.printed();
    EXPECT_LE(meter->level(), 0.0);
}

} // namespace
} // namespace zok::processor_ui
