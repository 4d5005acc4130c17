// The Haverstrand settings page's network, password and library panels in the running
// program: the demo KVQ7113 bound to the simulated amplifier shows its values, and
// what the user applies reaches it.
#include "devices/haverstrand/HaverstrandDevice.h"
#include "panels/haverstrand/HaverstrandPages.h"
#include "panels/haverstrand/HvSettingsNetLanWidget.h"
#include "panels/haverstrand/HvSettingsNetWIFIWidget.h"
#include "panels/haverstrand/HvSettingsPasswordWidget.h"
#include "panels/haverstrand/HvSettingsPresetsWidget.h"
#include "shell/tests/HvProgramFixture.h"
#include "panels/haverstrand/tests/HvPanelTestSupport.h"
#include "testing/ModalWindows.h"
#include "testing/ShotFolder.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTreeWidget>

namespace {

using namespace zok;
using namespace zok::testing;

// The settings page's position among the window's page buttons, as showPage passes it to clickTab.
// It must follow any change in the order of those buttons.
constexpr int hvNetworkSettingsPage = 4;

// The helpers read the program's own copy of the amplifier's values and switch the settings page's
// tabs. They rely on the fixture's SetUp having bound the amplifier, since the data map is used
// without a check.
class HvNetworkInTheProgram : public HvAmplifierInTheProgram
{
protected:
    // An unknown parameter gives an empty text instead of a crash, so a wait that compares the
    // result simply goes on until its time is up.
    QString value(const char* name) const
    {
        const HvParameter* parameter = amplifier->dataMap()->getParameter(QLatin1String(name));
        return parameter ? parameter->value().toString() : QString();
    }

    // The last of the WIFI and of the LAN values the panels bind have come.
    bool networkArrived() const
    {
        // Both values are needed, because the WIFI and LAN groups can finish at different times.
        // They are the simulator's own settings, so the program cannot show them before it has
        // fetched them.
        return value("SETUP.WIFI.STA_PASS") == QLatin1String("house") && value("SETUP.LAN.DNS2") == QLatin1String("127.0.0.54");
    }

    static void showTab(processor_ui::HvPageWidget& page, const QString& text)
    {
        // Tabs are found by their text, so their order does not matter here. If no tab has that
        // text nothing is clicked, and the caller notices only through its own checks on the
        // panels.
        for (QAbstractButton* tab : page.tabButtons().buttons())
            if (tab->text() == text)
                QTest::mouseClick(tab, Qt::LeftButton);
        QApplication::processEvents();
    }


};

// The test goes through the tabs Network, Information and Library in one window. Each step takes a
// fresh position in the simulator's log before its click, so that it cannot be satisfied by what
// an earlier step sent.
TEST_F(HvNetworkInTheProgram, TheNetworkPasswordAndLibraryPanelsShowTheAmplifierAndReachIt)
{
    ASSERT_TRUE(runEventLoopUntil([&] { return networkArrived(); }, hvProgramWaitMs)) << sim.printed();
    // The program asks amplifiers on the standard HTTP port; the simulated one listens on another.
    ASSERT_TRUE(amplifier->dataMap()->device());
    // The port must be set before the library is requested, or the request would go to the
    // standard port, where the simulator does not listen. The answer comes later and is awaited on
    // the "Library" tab.
    amplifier->dataMap()->device()->connection().setHttpPort(sim.httpPort());
    amplifier->dataMap()->getPresetLibraryFromDevice(0);
    ProcessorDialog* dialog = openFromExplorer();
    ASSERT_TRUE(dialog && dialog->isVisible());
    dialog->resize(1500, 900);
    auto* page = showPage<processor_ui::HvSettingsPageWidget>(*dialog, hvNetworkSettingsPage);
    ASSERT_TRUE(page);

    // "Network": the WIFI beside the LAN, as the amplifier has them.
    showTab(*page, QStringLiteral("Network"));
    auto* wifi = page->findChild<processor_ui::HvSettingsNetWIFIWidget*>();
    auto* lan = page->findChild<processor_ui::HvSettingsNetLanWidget*>();
    ASSERT_TRUE(wifi && lan);
    EXPECT_TRUE(wifi->isVisible() && lan->isVisible());
    EXPECT_TRUE(wifi->isEnabled() && lan->isEnabled());
    EXPECT_TRUE(namedChild<QPushButton>(lan, "pushButtonStatic")->isChecked());
    EXPECT_EQ(namedChild<QLineEdit>(lan, "lineEditIPAddress")->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(namedChild<QLineEdit>(lan, "lineEditNetmask")->text(), QStringLiteral("255.0.0.0"));
    EXPECT_EQ(namedChild<QLineEdit>(wifi, "lineEditSSID")->text(), QStringLiteral("Amplifier"));
    EXPECT_TRUE(namedChild<QPushButton>(wifi, "pushButtonDisable30")->isChecked());
    // Hidden at first, this widget is the reference for the check after the access mode is
    // changed, where it must have appeared.
    EXPECT_TRUE(namedChild<QWidget>(wifi, "widgetSettingsChanged")->isHidden());
    saveShot(dialog, QStringLiteral("hv-settings-network"));

    int from = sim.allLines().size();
    // Typing another DNS address gives the panel a change to apply; the button is then required to
    // be enabled, since a click on a disabled one would do nothing.
    typeInto(namedChild<QLineEdit>(lan, "lineEditDNS1"), QStringLiteral("127.0.0.9"));
    ASSERT_TRUE(namedChild<QPushButton>(lan, "pushButtonApply")->isEnabled());
    QTest::mouseClick(namedChild<QPushButton>(lan, "pushButtonApply"), Qt::LeftButton);
    // One click on Apply has two effects: the changed value is written by a SET line, and a
    // JSON-RPC call then asks for the whole LAN setup to be applied. Both are searched from the
    // same mark, so their order is not tested.
    EXPECT_GE(sim.waitFor(QStringLiteral("rx"), QStringLiteral("SET SETUP.LAN.DNS1 \"127.0.0.9\""), hvProgramWaitMs, from), 0)
        << sim.printed();
    EXPECT_GE(sim.waitFor(QStringLiteral("jrpc"),
                          QStringLiteral(R"({"jsonrpc":"2.0","id":1,"method":"apply_lan","params":{"lan_setup":{)"
                                         R"("netmode":"static","ip":"127.0.0.1","netmask":"255.0.0.0",)"
                                         R"("gateway":"127.0.0.1","dns1":"127.0.0.9","dns2":"127.0.0.54"}}})"),
                          hvProgramWaitMs, from),
              0)
        << sim.printed();

    // The mark is taken anew because the LAN's Apply has already left a line of the kind "jrpc",
    // which the wait for the WIFI request must not find.
    from = sim.allLines().size();
    QTest::mouseClick(namedChild<QPushButton>(wifi, "pushButtonAccessModeClient"), Qt::LeftButton);
    // The same field shows a different network for each mode: "Amplifier" for the access point
    // before the click, "Venue" for the client mode after it.
    EXPECT_EQ(namedChild<QLineEdit>(wifi, "lineEditSSID")->text(), QStringLiteral("Venue"));
    ASSERT_FALSE(namedChild<QWidget>(wifi, "widgetSettingsChanged")->isHidden());
    saveShot(dialog, QStringLiteral("hv-settings-network-modified"));
    QTest::mouseClick(namedChild<QPushButton>(wifi, "pushButtonApply"), Qt::LeftButton);
    EXPECT_GE(sim.waitFor(QStringLiteral("rx"), QStringLiteral("SET SETUP.WIFI.MODE STA"), hvProgramWaitMs, from), 0)
        << sim.printed();
    // This wait only finds the request, and its text is checked afterwards. The index it returns
    // must be tested first, since a negative one cannot be used in the list of lines.
    const int request = sim.waitFor(QStringLiteral("jrpc"), QString(), hvProgramWaitMs, from);
    ASSERT_GE(request, 0) << sim.printed();
    // The mode is now that of a client, yet the access point's name is still sent as "Amplifier":
    // switching the field to "Venue" must not overwrite it.
    EXPECT_TRUE(sim.allLines().at(request).text.contains(QLatin1String(R"("mode":"sta","ap_ssid":"Amplifier")")))
        << sim.allLines().at(request).text.toStdString();

    // "Information": the password panel under the system panel.
    showTab(*page, QStringLiteral("Information"));
    auto* password = page->findChild<processor_ui::HvSettingsPasswordWidget*>();
    ASSERT_TRUE(password && password->isVisible());
    QTest::mouseClick(namedChild<QPushButton>(password, "pushButtonEnable"), Qt::LeftButton);
    // keyClicks sends one key event per character, as a user would, so the comparison of the two
    // fields runs while they are being filled. They match once the second text is complete.
    QTest::keyClicks(namedChild<QLineEdit>(password, "lineEditPass1"), QStringLiteral("Open 1"));
    QTest::keyClicks(namedChild<QLineEdit>(password, "lineEditPass2"), QStringLiteral("Open 1"));
    EXPECT_EQ(namedChild<QLabel>(password, "labelMatchText")->text(), QStringLiteral("Matching"));
    // The marks' new sizes are laid out.
    QApplication::processEvents();
    saveShot(dialog, QStringLiteral("hv-settings-password"));
    from = sim.allLines().size();
    QTest::mouseClick(namedChild<QPushButton>(password, "pushButtonApply"), Qt::LeftButton);
    const int switched = sim.waitFor(QStringLiteral("rx"), QStringLiteral("SET SYSTEM.SECURITY.PASSWORD_ENABLE 1"),
                                     hvProgramWaitMs, from);
    ASSERT_GE(switched, 0) << sim.printed();
    // The search starts one line after the switch, so the line received next must be the hash.
    // This also fixes the order: protection is enabled first, then the hash follows.
    const int hashed = sim.waitFor(QStringLiteral("rx"), QString(), hvProgramWaitMs, switched + 1);
    ASSERT_GT(hashed, switched);
    // Only the prefix is compared, which names bcrypt variant 2a with cost 12. What follows
    // depends on a random salt and differs from run to run.
    EXPECT_TRUE(sim.allLines().at(hashed).text.startsWith(QLatin1String("SET SYSTEM.SECURITY.PASSWORD_HASH $2a$12$")))
        << sim.printed();

    // "Library": the program's library beside the amplifier's; Send replaces the latter.
    showTab(*page, QStringLiteral("Library"));
    auto* presets = page->findChild<processor_ui::HvSettingsPresetsWidget*>();
    ASSERT_TRUE(presets && presets->isVisible());
    EXPECT_EQ(presets->programName()->text(), QStringLiteral("Demo library"));
    // The library was requested before the window was opened, but its answer arrives over HTTP at
    // its own pace, so the name is awaited and only then is the tree counted.
    ASSERT_TRUE(runEventLoopUntil([&] { return presets->amplifierName()->text() == QLatin1String("Amplifier library"); },
                                  hvProgramWaitMs))
        << sim.printed();
    EXPECT_GT(presets->amplifierTree()->topLevelItemCount(), 0);
    saveShot(dialog, QStringLiteral("hv-settings-library"));
    from = sim.allLines().size();
    // The question is answered here, not by the fixture's closer of dialogs.
    dialogs.stop();
    // The answer is armed before the click, because a modal box runs its own event loop and can
    // keep mouseClick from returning until it is closed. Restarting the closer inside the handler
    // lets the fixture deal with any later dialog.
    whenModal<QMessageBox>([this](QMessageBox* box) {
        box->button(QMessageBox::Ok)->click();
        dialogs.start();
    });
    QTest::mouseClick(presets->sendButton(), Qt::LeftButton);
    EXPECT_GE(sim.waitFor(QStringLiteral("library"), QString(), hvProgramWaitMs, from), 0) << sim.printed();
    EXPECT_EQ(presets->statusLabel()->text(), QStringLiteral("Updating ..."));
}

} // namespace
