// The main page's status row and zone strips bound to the simulated amplifier, run
// as a process on loopback: the power button's lines, a dragged gain and the mute
// permission reach the amplifier; the disc follows what the amplifier reports.
#include "devices/haverstrand/HaverstrandDevice.h"
#include "panels/GainSlider.h"
#include "panels/ProcessorButtons.h"
#include "panels/haverstrand/HvMainStatusWidget.h"
#include "panels/haverstrand/HvZoneInfoWidget.h"
#include "panels/haverstrand/tests/HvMainPageFixture.h"
#include "panels/haverstrand/tests/wire/HvWireFixture.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>

namespace zok::processor_ui {
namespace {

using testing::hvWireWaitMs;

// Puts the main page's widgets on top of the wire fixture: the status row and the strip of zone
// index 0 are bound to one amplifier object. The tests act through mouse events and announced
// values, then judge by the lines the simulated amplifier read.
class HvMainPageWire : public testing::HvWireFixture<testing::HvMainPageFixture>
{
protected:
    void SetUp() override
    {
        HvMainPageFixture::SetUp();
        connectDevice();
        // A failed ASSERT inside connectDevice leaves only that function, so SetUp has to look for
        // it before it builds widgets on a missing connection.
        if (HasFatalFailure())
            return;
        // Wide enough that the slider reaches every tenth of a dB.
        page.resize(1800, 300);
        auto* layout = new QVBoxLayout(&page);
        row = new HvMainStatusWidget(amplifier.get(), &page);
        zoneA = new HvZoneInfoWidget(amplifier.get(), HvChannelInfo::zone(0), &page);
        layout->addWidget(row);
        layout->addWidget(zoneA);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        // Attached last, when both widgets exist and the window is exposed.
        attachDevice();
    }

    // A line sent after everything before it: what it finds was read in between.
    void sendMarker(int from)
    {
        // Each call takes a new value, -1, then -2 and so on, so the line waited for differs from
        // every earlier marker of the test.
        marker -= 1.0f;
        parameter("ZONE-B.GAIN").setFloat(marker);
        ASSERT_TRUE(received(QStringLiteral("SET ZONE-B.GAIN %1").arg(double(marker)), from)) << sim.printed();
    }
    // Asked of the row each time, so it is valid only after SetUp has made the row.
    HvPowButt* button() const { return row->power()->button(); }

    // Presses the slider's handle and moves it until the slider stands on the value.
    static void dragSlider(GainSlider& gain, double dB)
    {
        QSlider* slider = gain.slider();
        // The option is filled by hand because QSlider's own initStyleOption is protected. The
        // style needs range and position to tell where the handle is.
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
        // The search compares whole slider positions, not decibels, so no rounding enters it.
        const int target = gain.positionForValue(dB);
        const int y = handle.center().y();
        // A move with the button held, as the window system delivers it.
        const auto moveTo = [slider, y](int x) {
            QMouseEvent move(QEvent::MouseMove, QPointF(x, y), slider->mapToGlobal(QPoint(x, y)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(slider, &move);
        };
        // The press must land on the handle: on the groove it would be a page step or a jump, not
        // the start of a drag.
        QTest::mousePress(slider, Qt::LeftButton, {}, handle.center());
        int low = 0;
        int high = slider->width() - 1;
        while (low < high) {
            const int middle = (low + high) / 2;
            moveTo(middle);
            if (slider->value() < target)
                low = middle + 1;
            else
                high = middle;
        }
        // The last probe may have stood one pixel short, since low then becomes middle + 1. This
        // move puts the slider on the pixel found.
        moveTo(low);
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(low, y));
    }

    // A member of the derived class, so the page and its child widgets are destroyed before the
    // members of the base fixtures.
    QWidget page;
    HvMainStatusWidget* row = nullptr;
    HvZoneInfoWidget* zoneA = nullptr;
    float marker = 0.0f;
};

// Walks the button through standby, on and standby again, then through the two states in which a
// click has no command.
TEST_F(HvMainPageWire, ThePowerButtonSendsByTheReportedStateAndItsDiscWaitsForTheAmplifier)
{
    announce(QStringLiteral("SYSTEM.STATUS.STATE"), QStringLiteral("STANDBY"));
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return button()->state == HvPowButt::RedDisc; }, hvWireWaitMs))
        << sim.printed();
    EXPECT_EQ(row->power()->valueLabel()->text(), QStringLiteral("Standby"));
    // Taken before the click, so lines from the set-up or an earlier step cannot satisfy the
    // searches that start here.
    int from = sim.allLines().size();
    QTest::mouseClick(button(), Qt::LeftButton);
    EXPECT_EQ(button()->state, HvPowButt::RedDisc) << "the disc waits for the amplifier's report";
    ASSERT_TRUE(received(QStringLiteral("POWER_ON"), from)) << sim.printed();
    // The amplifier answers with its new state.
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return button()->state == HvPowButt::GreenDisc; }, hvWireWaitMs))
        << sim.printed();
    EXPECT_EQ(row->power()->valueLabel()->text(), QStringLiteral("On"));
    // The marker makes the count below final: a second POWER_ON from the same click would have
    // been read before it.
    sendMarker(from);
    EXPECT_EQ(count(QStringLiteral("POWER_ON"), from), 1) << sim.printed();

    from = sim.allLines().size();
    QTest::mouseClick(button(), Qt::LeftButton);
    ASSERT_TRUE(received(QStringLiteral("POWER_OFF"), from)) << sim.printed();
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return button()->state == HvPowButt::RedDisc; }, hvWireWaitMs))
        << sim.printed();

    // Starting and protection send nothing.
    for (const char* word : {"PROTECT", "INIT"}) {
        SCOPED_TRACE(word);
        announce(QStringLiteral("SYSTEM.STATUS.STATE"), QLatin1String(word));
        const int expected = QLatin1String(word) == QLatin1String("PROTECT") ? HvPowButt::YellowDisc : HvPowButt::NoDisc;
        ASSERT_TRUE(testing::runEventLoopUntil([&] { return button()->state == expected; }, hvWireWaitMs))
            << sim.printed();
        from = sim.allLines().size();
        QTest::mouseClick(button(), Qt::LeftButton);
        sendMarker(from);
        // The common beginning covers both POWER_ON and POWER_OFF.
        EXPECT_EQ(count(QStringLiteral("POWER_"), from), 0) << sim.printed();
    }
}

TEST_F(HvMainPageWire, WithoutADeviceTheButtonSendsNothing)
{
    // Standby is the state in which a click does send POWER_ON, so silence below is due to the
    // detached device alone.
    announce(QStringLiteral("SYSTEM.STATUS.STATE"), QStringLiteral("STANDBY"));
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return button()->state == HvPowButt::RedDisc; }, hvWireWaitMs))
        << sim.printed();
    const int from = sim.allLines().size();
    map().attachDevice(nullptr);
    QTest::mouseClick(button(), Qt::LeftButton);
    // The marker can only travel through an attached device, so it goes back before sendMarker.
    // The click is already over by then.
    map().attachDevice(device.get());
    sendMarker(from);
    EXPECT_EQ(count(QStringLiteral("POWER_"), from), 0) << sim.printed();
}

TEST_F(HvMainPageWire, ADraggedGainAndAMuteReachTheAmplifierAndTheMuteDimsTheSlider)
{
    int from = sim.allLines().size();
    dragSlider(*zoneA->gainSlider(), -20.0);
    // Fatal, because the line expected next carries exactly this value: -20.0 is written as -20.
    ASSERT_DOUBLE_EQ(zoneA->gainSlider()->readOut()->value(), -20.0);
    EXPECT_TRUE(received(QStringLiteral("SET ZONE-A.GAIN -20"), from)) << sim.printed();

    from = sim.allLines().size();
    QTest::mouseClick(zoneA->muteButton(), Qt::LeftButton);
    EXPECT_TRUE(received(QStringLiteral("SET ZONE-A.MUTE 1"), from)) << sim.printed();
    EXPECT_TRUE(zoneA->gainSlider()->slider()->styleSheet().contains(QLatin1String("background-color:#777;height:12px")));
}

TEST_F(HvMainPageWire, AZoneThatMayNoLongerBeMutedIsUnmutedWithOneLine)
{
    // The zone has to be muted first, or losing the permission would have nothing to undo.
    int from = sim.allLines().size();
    QTest::mouseClick(zoneA->muteButton(), Qt::LeftButton);
    ASSERT_TRUE(received(QStringLiteral("SET ZONE-A.MUTE 1"), from)) << sim.printed();

    from = sim.allLines().size();
    announce(QStringLiteral("ZONE-A.MUTE_ENABLE"), QStringLiteral("0"));
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return !zoneA->muteButton()->isEnabled(); }, hvWireWaitMs))
        << sim.printed();
    EXPECT_EQ(zoneA->muteButton()->toolTip(), QStringLiteral("Mute Disabled\nSee: Zone > Volume > Allow Mute"));
    ASSERT_TRUE(received(QStringLiteral("SET ZONE-A.MUTE 0"), from)) << sim.printed();
    sendMarker(from);
    // Counts mute lines of either value, so neither a repeated unmute nor a return to mute passes.
    EXPECT_EQ(count(QStringLiteral("SET ZONE-A.MUTE"), from), 1) << sim.printed();

    from = sim.allLines().size();
    announce(QStringLiteral("ZONE-A.MUTE_ENABLE"), QStringLiteral("1"));
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return zoneA->muteButton()->isEnabled(); }, hvWireWaitMs))
        << sim.printed();
    EXPECT_EQ(zoneA->muteButton()->toolTip(), QString());
    EXPECT_FALSE(zoneA->muteButton()->isChecked());
    sendMarker(from);
    // The prefix takes in all of the zone's parameters, the gain as well as the mute.
    EXPECT_EQ(count(QStringLiteral("SET ZONE-A."), from), 0) << "allowing the mute again changes nothing";
}

} // namespace
} // namespace zok::processor_ui
