// The Haverstrand settings page in the running program: its information, GPIO,
// routing and power tabs show the simulated amplifier's values, and the edits reach it.
#include "panels/GainSlider.h"
#include "panels/TimeSlider.h"
#include "panels/haverstrand/HaverstrandPages.h"
#include "panels/haverstrand/HvWidget.h"
#include "panels/haverstrand/HvSettingsGpioWidget.h"
#include "panels/haverstrand/HvSettingsInfoWidgets.h"
#include "panels/haverstrand/HvSettingsOutputRouting.h"
#include "panels/haverstrand/HvSettingsPowerWidget.h"
#include "shell/tests/HvAmplifierProgramFixture.h"
#include "testing/ModalWindows.h"
#include "testing/ShotFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

namespace {

using namespace zok;
using namespace zok::testing;

// Passed to showPage as the settings page's place among the page buttons; the page's own tabs are
// numbered separately.
constexpr int hvSettingsPageIndex = 4;

// Adds helpers that tell when the amplifier's values are complete, click check boxes reliably and
// count the writes the amplifier received. The count lets a test show that something was not sent,
// which a wait cannot do.
class HvSettingsInTheProgram : public HvAmplifierProgramTest
{
protected:
    // Gives an empty text for an unknown parameter, so settingsArrived stays false instead of
    // failing on a null pointer.
    QString value(const char* name) const
    {
        const HvParameter* parameter = amplifier->dataMap()->getParameter(QLatin1String(name));
        return parameter ? parameter->value().toString() : QString();
    }

    // Every value the settings panels bind has come from the amplifier.
    bool settingsArrived() const
    {
        // The values are spread over the groups behind the tabs, namely system, Dante, power, GPIO
        // and routing. All must match, because a group that came late would leave its panel with
        // old values when the test reads it.
        return value("SETUP.SYSTEM.INSTALL_DATE") == QLatin1String("2026-12-01")
               && value("SYSTEM.DANTE.CLOCK_STATE") == QLatin1String("LEADER")
               && value("SETUP.POWER.POWER_ON") == QLatin1String("AUDIO")
               && value("SETUP.GPIO.PIN7") == QLatin1String("TRIGGER_12V_OUT")
               && value("ROUT-301.SRC") == QLatin1String("100") && value("SYSTEM.DEVICE.WIFI_MAC").endsWith("02");
    }

    static void clickBox(QAbstractButton* box)
    {
        // The point lies half the height in from the left edge, on the box's indicator: in a
        // widget 20 pixels high it is (10, 10), whatever the width. QTest's default is the centre,
        // which in a wide check box can lie to the right of the label, where clicks are ignored.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
    }

    // Counts the received lines from the given log position on that begin with the text. It does
    // not wait, so it sees only what the log holds at that moment.
    int sets(const QString& start, int from) const
    {
        int found = 0;
        // The comparison gives true or false, which adds 1 or 0. As it tests the beginning only,
        // "SET ROUT-3" counts writes to ROUT-301 as well.
        for (const auto& line : sim.lines(QStringLiteral("rx"), from))
            found += line.text.startsWith(start);
        return found;
    }
};

// Each tab is first compared with the amplifier's values and then edited, and every edit must show
// up in the simulator's log. The last check counts writes to parameters that were never edited.
TEST_F(HvSettingsInTheProgram, TheSettingsTabsShowTheAmplifiersValuesAndTheEditsReachIt)
{
    ASSERT_TRUE(runEventLoopUntil([&] { return settingsArrived(); }, hvStripWaitMs)) << sim.printed();
    // This mark is kept to the end and is separate from "from", which moves with each edit. Taken
    // before the window opens, it lets the final count include whatever opening and showing the
    // tabs may write.
    const int opened = sim.allLines().size();
    ProcessorDialog* dialog = openFromExplorer();
    ASSERT_TRUE(dialog && dialog->isVisible());
    // Four columns as wide as the Dante panel was designed.
    dialog->resize(1800, 900);
    auto* page = showPage<processor_ui::HvSettingsPageWidget>(*dialog, hvSettingsPageIndex);
    ASSERT_TRUE(page);
    QStringList tabs;
    for (QAbstractButton* tab : page->tabButtons().buttons())
        tabs << tab->text();
    for (const char* tab : {"Information", "GPIO", "Routing", "Power"})
        EXPECT_TRUE(tabs.contains(QLatin1String(tab))) << tabs.join(", ").toStdString();

    // "Information": the identity, the Dante state and the installation's texts.
    auto* device = page->findChild<processor_ui::HvSettingsDeviceInfoWidget*>();
    auto* dante = page->findChild<processor_ui::HvSettingsDanteInfoWidget*>();
    auto* system = page->findChild<processor_ui::HvSettingsSysInfoWidget*>();
    ASSERT_TRUE(device && dante && system);
    EXPECT_TRUE(device->isVisible() && dante->isVisible() && system->isVisible());
    EXPECT_EQ(device->identityEdit(2)->text(), QStringLiteral("2226000001"));
    EXPECT_EQ(dante->findChild<QLabel*>(QStringLiteral("labelClock"))->text(), QStringLiteral("LEADER"));
    EXPECT_EQ(dante->findChild<QLineEdit*>(QStringLiteral("lineEditSRate"))->text(), QStringLiteral("48.000 kHz"));
    EXPECT_EQ(system->systemEdit(1)->text(), QStringLiteral("Demo Hall"));
    saveShot(dialog, QStringLiteral("hv-settings-information"));
    int from = sim.allLines().size();
    // The button writes a parameter too, but its name begins with SETUP.SYSTEM.LOCATING, so the
    // final check for SETUP.SYSTEM.DEVICE does not count it.
    QTest::mouseClick(device->findMeButton(), Qt::LeftButton);
    EXPECT_GE(sim.waitFor(QStringLiteral("rx"), QStringLiteral("SET SETUP.SYSTEM.LOCATING 1"), hvStripWaitMs, from), 0)
        << sim.printed();

    // "GPIO": three columns of pins; pin 4's "Off" reaches the amplifier.
    QTest::mouseClick(page->tabButtons().button(1), Qt::LeftButton);
    QList<processor_ui::HvSettingsGPIOWidget*> gpio;
    // findChildren also returns panels that are not on show, so only the visible ones are kept.
    // The checks below use their order as the order of the columns.
    for (auto* panel : page->findChildren<processor_ui::HvSettingsGPIOWidget*>())
        if (panel->isVisible())
            gpio << panel;
    ASSERT_EQ(gpio.size(), 3);
    // The second column begins with pin 4 and the third with pin 7. The pin number is asserted
    // before use, so a different arrangement stops the test instead of editing the wrong pin.
    const auto& four = *gpio.at(1)->pins().front();
    ASSERT_EQ(four.pin, 4);
    EXPECT_TRUE(four.group.buttons().at(0)->isChecked());
    EXPECT_TRUE(gpio.at(2)->pins().front()->group.buttons().at(0)->isChecked()) << "pin 7's 12V trigger out";
    saveShot(dialog, QStringLiteral("hv-settings-gpio"));
    from = sim.allLines().size();
    // Button 0 was checked before, so choosing button 1 is a real change. Clicking the choice
    // already made would give nothing to write.
    clickBox(four.group.buttons().at(1));
    EXPECT_GE(sim.waitFor(QStringLiteral("rx"), QStringLiteral("SET SETUP.GPIO.PIN4 OFF"), hvStripWaitMs, from), 0)
        << sim.printed();

    // "Routing": the S/PDIF and Dante strips; a source and a gain reach the amplifier.
    QTest::mouseClick(page->tabButtons().button(2), Qt::LeftButton);
    // The routing panel has no meta-object of its own to find it by.
    QList<processor_ui::HvSettingsOutputRoutingWidget*> routing;
    // findChildren selects by meta-object, so the search is for the base class HvWidget;
    // dynamic_cast then picks the routing panels by their C++ type.
    for (processor_ui::HvWidget* panel : page->findChildren<processor_ui::HvWidget*>())
        if (auto* found = dynamic_cast<processor_ui::HvSettingsOutputRoutingWidget*>(panel))
            routing << found;
    // The sizes are asserted because the strips are fetched by index next. The first strip of the
    // first panel belongs to ROUT-200, as the writes below show.
    ASSERT_EQ(routing.size(), 2);
    ASSERT_EQ(routing.at(0)->strips().size(), 2);
    ASSERT_EQ(routing.at(1)->strips().size(), 2);
    processor_ui::HvSettingsOutputRoutingChannelWidget* first = routing.at(0)->strips().at(0);
    EXPECT_EQ(first->sourceBox()->currentText(), QStringLiteral("Analog 1"));
    saveShot(dialog, QStringLiteral("hv-settings-routing"));
    from = sim.allLines().size();
    // The list shows names while the amplifier takes numbers: "Analog 2" is written as 101. If the
    // name were missing, findText would give -1, which selects nothing, and the wait would fail.
    first->sourceBox()->setCurrentIndex(first->sourceBox()->findText(QStringLiteral("Analog 2")));
    EXPECT_GE(sim.waitFor(QStringLiteral("rx"), QStringLiteral("SET ROUT-200.SRC 101"), hvStripWaitMs, from), 0)
        << sim.printed();
    // The gain is written without needless decimals, -6.0 as -6. The earlier mark still serves,
    // because the source's line has a different text.
    first->gainSlider()->setGainValue(-6.0);
    EXPECT_GE(sim.waitFor(QStringLiteral("rx"), QStringLiteral("SET ROUT-200.GAIN -6"), hvStripWaitMs, from), 0)
        << sim.printed();

    // "Power": the amplifier's mode, and a confirmed eco mode reaches it.
    QTest::mouseClick(page->tabButtons().button(4), Qt::LeftButton);
    auto* power = page->findChild<processor_ui::HvSettingsPowerWidget*>();
    ASSERT_TRUE(power && power->isVisible());
    EXPECT_TRUE(power->findChild<QCheckBox*>(QStringLiteral("checkBoxAudio"))->isChecked());
    EXPECT_EQ(power->standbyTimeSlider()->value(), 300);
    saveShot(dialog, QStringLiteral("hv-settings-power"));
    from = sim.allLines().size();
    // The question is answered here, not by the fixture, which turns every dialog down.
    dialogs.stop();
    // Armed before the click that raises the question, since the box may hold up that click until
    // it is answered. The button is found by its text "Apply", and the fixture's closer resumes
    // afterwards.
    whenModal<QMessageBox>([this](QMessageBox* box) {
        for (QAbstractButton* button : box->buttons())
            if (button->text() == QLatin1String("Apply"))
                button->click();
        dialogs.start();
    });
    // The amplifier's mode is "AUDIO" at this point, so this box asks for a different one, and the
    // write is expected only after the question was confirmed.
    clickBox(power->findChild<QCheckBox*>(QStringLiteral("checkBoxTriggerEco")));
    EXPECT_GE(sim.waitFor(QStringLiteral("rx"), QStringLiteral("SET SETUP.POWER.POWER_ON TRIGGER_ECO"), hvStripWaitMs,
                          from),
              0)
        << sim.printed();

    // Opening the page wrote nothing of its own.
    for (const char* start : {"SET SYSTEM.", "SET SETUP.SYSTEM.DEVICE", "SET SETUP.GPIO.PIN6", "SET ROUT-201",
                              "SET ROUT-3", "SET SETUP.POWER.STANDBY", "SET SETUP.POWER.MUTE"})
        EXPECT_EQ(sets(QLatin1String(start), opened), 0) << start << sim.printed();
}

} // namespace
