// The settings page's panels of an amplifier bound to the simulated amplifier, run as
// a process on loopback: the user's choices reach it as "SET" lines, and what it
// announces reaches the controls without a line back.
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/tests/SimAmplifierProcess.h"
#include "panels/GainSlider.h"
#include "panels/TimeSlider.h"
#include "panels/haverstrand/HvSettingsGpioWidget.h"
#include "panels/haverstrand/HvSettingsInfoWidgets.h"
#include "panels/haverstrand/HvSettingsOutputRouting.h"
#include "panels/haverstrand/HvSettingsPowerWidget.h"
#include "panels/haverstrand/tests/HvSettingsFixture.h"
#include "panels/haverstrand/tests/wire/HvWireFixture.h"
#include "testing/ModalWindows.h"
#include "testing/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace zok::processor_ui {
namespace {

// Binds four settings panels to one amplifier and links it to the simulator process. The panels
// are children of page, a member of this class, so they are destroyed before the members inherited
// from the fixtures. TearDown has by then already taken the device off the map.
class HvSettingsWire : public testing::HvWireFixture<testing::HvSettingsFixture>
{
protected:
    void SetUp() override
    {
        // HvWireFixture declares no SetUp, so this runs the one of HvSettingsFixture.
        HvWireFixture::SetUp();
        // An ASSERT inside connectDevice returns only from connectDevice. The wrapper stops SetUp
        // as well, so no panels are built on a device that never connected.
        ASSERT_NO_FATAL_FAILURE(connectDevice());
        auto* row = new QHBoxLayout(&page);
        gpio = new HvSettingsGPIOWidget(amplifier.get(), &page, HvSettingsGPIOWidget::MiddlePins);
        power = new HvSettingsPowerWidget(amplifier.get(), &page);
        deviceInfo = new HvSettingsDeviceInfoWidget(amplifier.get(), &page);
        routing = new HvSettingsOutputRoutingWidget(amplifier.get(), HvChannelInfo::Spdif, &page);
        for (QWidget* panel : std::initializer_list<QWidget*>{gpio, power, deviceInfo, routing})
            row->addWidget(panel);
        page.resize(1400, 700);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        // Attaching comes last, so the panels already exist when the subscription starts to bring
        // in values.
        ASSERT_NO_FATAL_FAILURE(attachDevice());
    }

    // A line the test sends last: what reached the amplifier before it is all there is.
    void sendMarker(int from)
    {
        // Lines are read in the order they were sent, so once the marker is in, a count of earlier
        // lines is final. The asset tag matches none of the prefixes the tests count. Take `from`
        // after any earlier marker, or that one would satisfy the wait at once.
        parameter("SETUP.SYSTEM.ASSET_TAG").setValue(QStringLiteral("marker"));
        ASSERT_TRUE(received(QStringLiteral("SET SETUP.SYSTEM.ASSET_TAG \"marker\""), from)) << sim.printed();
    }

    QWidget page;
    HvSettingsGPIOWidget* gpio = nullptr;
    HvSettingsPowerWidget* power = nullptr;
    HvSettingsDeviceInfoWidget* deviceInfo = nullptr;
    HvSettingsOutputRoutingWidget* routing = nullptr;
};

TEST_F(HvSettingsWire, GpioBoxesAndTheLocatorWriteAndFollowTheAmplifier)
{
    // The size is the index of the next line to be printed. Taking it before the click keeps an
    // older, identical line from passing for the new one.
    int from = sim.allLines().size();
    const HvSettingsGPIOWidget::GpioPin& four = *gpio->pins().front();
    ASSERT_EQ(four.pin, 4);
    testing::clickSettingsBox(four.group.buttons().at(1));
    EXPECT_TRUE(received(QStringLiteral("SET SETUP.GPIO.PIN4 OFF"), from)) << sim.printed();

    from = sim.allLines().size();
    QTest::mouseClick(deviceInfo->findMeButton(), Qt::LeftButton);
    EXPECT_TRUE(received(QStringLiteral("SET SETUP.SYSTEM.LOCATING 1"), from)) << sim.printed();
    // The second click releases the toggle. Both waits can share one `from` because their lines
    // differ in the last digit.
    QTest::mouseClick(deviceInfo->findMeButton(), Qt::LeftButton);
    EXPECT_TRUE(received(QStringLiteral("SET SETUP.SYSTEM.LOCATING 0"), from)) << sim.printed();

    // Taken before the announcements, so that any line sent in reply to them would be counted
    // below.
    from = sim.allLines().size();
    announce(QStringLiteral("SETUP.GPIO.PIN6"), QStringLiteral("OFF"));
    announce(QStringLiteral("SETUP.SYSTEM.LOCATING"), QStringLiteral("1"));
    const QList<QAbstractButton*> six = gpio->pins().back()->group.buttons();
    // The announcements arrive asynchronously. Once both controls have moved, a reply would
    // already be on its way ahead of the marker. OFF is the box at index 2 for pin 6, but at index
    // 1 for pin 4 above.
    ASSERT_TRUE(testing::runEventLoopUntil(
        [&] { return six.at(2)->isChecked() && deviceInfo->findMeButton()->isChecked(); }, testing::hvWireWaitMs))
        << sim.printed();
    sendMarker(from);
    EXPECT_EQ(count(QStringLiteral("SET SETUP.GPIO"), from), 0) << sim.printed();
    EXPECT_EQ(count(QStringLiteral("SET SETUP.SYSTEM.LOCATING"), from), 0) << sim.printed();
}

TEST_F(HvSettingsWire, AnEcoModeIsSentOnlyOnceTheQuestionIsAnsweredApply)
{
    auto* triggerEco = power->findChild<QCheckBox*>(QStringLiteral("checkBoxTriggerEco"));
    auto* audio = power->findChild<QCheckBox*>(QStringLiteral("checkBoxAudio"));
    ASSERT_TRUE(triggerEco && audio);
    ASSERT_TRUE(audio->isChecked());
    // Has to be called before the click that opens the question, since the box is modal. The
    // button is found by its exact text, and if none matches, nothing is clicked.
    const auto answer = [](const char* text) {
        testing::whenModal<QMessageBox>([text](QMessageBox* box) {
            for (QAbstractButton* button : box->buttons())
                if (button->text() == QLatin1String(text))
                    button->click();
        });
    };
    int from = sim.allLines().size();
    answer("Cancel");
    testing::clickSettingsBox(triggerEco);
    // After Cancel the choice is back on audio, the state asserted at the start.
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return audio->isChecked(); }, testing::hvWireWaitMs));
    sendMarker(from);
    EXPECT_EQ(count(QStringLiteral("SET SETUP.POWER"), from), 0) << sim.printed();

    from = sim.allLines().size();
    answer("Apply");
    testing::clickSettingsBox(triggerEco);
    EXPECT_TRUE(received(QStringLiteral("SET SETUP.POWER.POWER_ON TRIGGER_ECO"), from)) << sim.printed();
    // isVisible() is true only if all the parents are shown too, which SetUp has seen to.
    EXPECT_TRUE(power->standbyTimeSlider()->isVisible());
}

TEST_F(HvSettingsWire, TheRoutingStripsWriteTheirSourceChannelAndGain)
{
    HvSettingsOutputRoutingChannelWidget* strip = routing->strips().at(0);
    QComboBox* sources = strip->sourceBox();
    int from = sim.allLines().size();
    // findText gives -1 for a missing entry, which would clear the box and let the wait below run
    // out. Analog 1 is source 100, so Analog 2 is sent as 101.
    sources->setCurrentIndex(sources->findText(QStringLiteral("Analog 2")));
    EXPECT_TRUE(received(QStringLiteral("SET ROUT-200.SRC 101"), from)) << sim.printed();

    sources->setCurrentIndex(sources->findText(QStringLiteral("Mix 1")));
    ASSERT_EQ(strip->sourceChannelBox()->count(), 3);
    // Taken anew because choosing the mix may send lines of its own. Of the three channel entries,
    // index 1 is sent as R.
    from = sim.allLines().size();
    strip->sourceChannelBox()->setCurrentIndex(1);
    EXPECT_TRUE(received(QStringLiteral("SET ROUT-200.SRC_CHANNEL R"), from)) << sim.printed();

    from = sim.allLines().size();
    strip->gainSlider()->setGainValue(-6.0);
    EXPECT_TRUE(received(QStringLiteral("SET ROUT-200.GAIN -6"), from)) << sim.printed();

    from = sim.allLines().size();
    announce(QStringLiteral("ROUT-200.SRC"), QStringLiteral("300"));
    announce(QStringLiteral("ROUT-200.GAIN"), QStringLiteral("-12"));
    // Source 300 is shown as Dante 1. The exact comparison is sound because -12 has an exact
    // double value.
    ASSERT_TRUE(testing::runEventLoopUntil(
        [&] { return sources->currentText() == QLatin1String("Dante 1")
                     && strip->gainSlider()->readOut()->value() == -12.0; },
        testing::hvWireWaitMs))
        << sim.printed();
    sendMarker(from);
    // The prefix takes in every routing strip, not just the one that was announced.
    EXPECT_EQ(count(QStringLiteral("SET ROUT-"), from), 0) << sim.printed();
}

} // namespace
} // namespace zok::processor_ui
