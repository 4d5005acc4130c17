/*
 * Drives the Dante interface dialog through its form and checks what it sends to a simulated hub
 * running as a separate process. The fixture starts the hub and puts its address in an environment
 * variable before a dialog is built. Text commands then set the interfaces and configuration the
 * hub reports, and the tests wait in the event loop until the two combo boxes show them. Confirmed
 * choices are judged from the hub's state line, mostly after the dialog is destroyed, because a
 * waiting change goes out on closing. The last test swaps the hub for a silent socket to bound how
 * long closing may take.
 */
#include "service/dialogs/DanteConfigDialog.h"

#include "resources/Resources.h"
#include "sim/dante/tests/RawHubSocket.h"
#include "sim/loudspeaker/DaemonProcess.h"
#include "sim/loudspeaker/SimHubPort.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace zok {
namespace {

using testing::runEventLoopUntil;

// The hub counts three interfaces here, one per line after the command word: the address up to the
// first space, then a name that may hold spaces itself. The third name is UTF-8 and contains the
// euro sign, which Latin-1 lacks, so a conversion through Latin-1 would fail the comparisons
// below.
const char* const threeInterfaces = "manager-interfaces\n"
                                    "02:00:00:00:0a:01 Ethernet\n"
                                    "02:00:00:00:0a:02 Ethernet 2\n"
                                    "02:00:00:00:0a:03 Wi-Fi \xc3\x9f\xe2\x82\xac\n";

QStringList items(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// The machine's ConMon service: the hub of the simulated Dante network as a
// process of its own, which the kit is pointed at.
class DanteConfig : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { initSonoplexisResources(); }

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // Port 0 lets the system pick a free port, so runs side by side do not collide; the number
        // chosen is then obtained from the process, and 0 counts as failure.
        hub = std::make_unique<sim::DaemonProcess>(SIM_DANTE_HUB_APP, root.path().toStdString(),
                                                   std::vector<std::string>{"--port=0"}, true);
        port = sim::SimHubPort(*hub);
        ASSERT_NE(port, 0) << hub->printed();
        setenv("SONOPLEXIS_DANTE_HUB", ("127.0.0.1:" + std::to_string(port)).c_str(), 1);
    }

    void TearDown() override
    {
        // The dialog goes while the hub still runs and the variable is still set, since destroying
        // it may send a waiting change.
        dialog.reset();
        unsetenv("SONOPLEXIS_DANTE_HUB");
    }

    std::string command(const std::string& text) const { return simtest::hubCommand(port, text); }

    // The dialog once the kit's first report has filled its lists.
    void open(int interfaces)
    {
        dialog = std::make_unique<DanteConfigDialog>();
        ASSERT_NE(dialog->form(), nullptr);
        primary = dialog->form()->findChild<QComboBox*>(QStringLiteral("comboBoxPrimary"));
        secondary = dialog->form()->findChild<QComboBox*>(QStringLiteral("comboBoxSecondary"));
        ASSERT_NE(primary, nullptr);
        ASSERT_NE(secondary, nullptr);
        // The lists fill from the event loop, so the count is polled for up to five seconds. This
        // waits for the interface list only; tests that depend on the configuration wait for a
        // combo text as well. With 0 the condition holds at once.
        ASSERT_TRUE(runEventLoopUntil([&] { return primary->count() >= interfaces; }, 5000)) << hub->printed();
    }

    // Runs the form modally, does what the user does, and presses Ok.
    bool confirm(const std::function<void()>& choose)
    {
        // Queued before exec(), because exec() blocks in its own event loop and only that loop can
        // run the clicks. The references stay valid since this method does not return until exec()
        // has ended.
        QTimer::singleShot(0, dialog->form(), [&] {
            if (choose)
                choose();
            auto* buttons = dialog->form()->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        return dialog->exec();
    }

    // Closing the dialog sends what waits; the hub's state then.
    std::string closeAndState()
    {
        dialog.reset();
        return command("manager-state");
    }

    QTemporaryDir root;
    std::unique_ptr<sim::DaemonProcess> hub;
    uint16_t port = 0;
    std::unique_ptr<DanteConfigDialog> dialog;
    // Both combo boxes belong to the form, so these pointers dangle once the dialog is reset,
    // until open() looks them up again.
    QComboBox* primary = nullptr;
    QComboBox* secondary = nullptr;
};

TEST_F(DanteConfig, WithOneInterfaceOnlyThePrimaryIsShown)
{
    ASSERT_EQ(command("manager-interfaces\n02:00:00:00:0a:01 Ethernet"), "ok manager-interfaces 1");
    open(1);
    QDialog* form = dialog->form();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Configure Dante Network Interfaces"));
    EXPECT_EQ(form->minimumSize(), QSize(410, 200));
    EXPECT_EQ(form->maximumSize(), QSize(410, 200));
    EXPECT_FALSE(form->windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(items(primary), QStringList{"Ethernet"});
    form->show();
    EXPECT_TRUE(primary->isVisible());
    EXPECT_FALSE(secondary->isVisible());
    EXPECT_FALSE(form->findChild<QLabel*>(QStringLiteral("labelSecondary"))->isVisible());
    saveShot(form, QStringLiteral("dante-config-one-interface"));
    form->hide();

    // The configuration is the one interface: nothing to send.
    EXPECT_TRUE(confirm(nullptr));
    // The first number counts the configurations sent to the hub; the other four follow the order
    // of manager-config, with the primary's interface number first and the secondary's third. Here
    // nothing was sent and interface 1 is primary.
    EXPECT_EQ(closeAndState(), "ok manager-state 0 1 0 0 0");
}

TEST_F(DanteConfig, TheSecondaryOffersTheOthersAndNoneAndOkSendsOnlyAChange)
{
    ASSERT_EQ(command(threeInterfaces), "ok manager-interfaces 3");
    ::testing::internal::CaptureStdout();
    open(3);
    // The capture spans open() because the text is printed while the reports come in, and it ends
    // only when "None" shows that the secondary has been filled too.
    ASSERT_TRUE(runEventLoopUntil([&] { return secondary->currentText() == QStringLiteral("None"); }, 5000));
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("  Ethernet 2(02:00:00:00:0a:02)\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("System status: OK (0000)\n"), std::string::npos) << printed;
    // An empty secondary slot prints as a blank name with an all-zero address.
    EXPECT_NE(printed.find("Current config:\n  Ethernet(02:00:00:00:0a:01)\n  (00:00:00:00:00:00)\nPending config:\n"
                           "Processes:\n"),
              std::string::npos)
        << printed;

    const QString wifi = QStringLiteral("Wi-Fi \u00df\u20ac");
    EXPECT_EQ(items(primary), (QStringList{"Ethernet", "Ethernet 2", wifi}));
    EXPECT_EQ(primary->currentText(), QStringLiteral("Ethernet"));
    // The secondary leaves out whatever the primary shows and ends with "None".
    EXPECT_EQ(items(secondary), (QStringList{"Ethernet 2", wifi, "None"}));
    dialog->form()->show();
    EXPECT_TRUE(secondary->isVisible());
    saveShot(dialog->form(), QStringLiteral("dante-config-two-interfaces"));
    dialog->form()->hide();

    // The secondary shows "None" for the configuration's empty slot: no change.
    EXPECT_TRUE(confirm(nullptr));
    EXPECT_EQ(command("manager-state"), "ok manager-state 0 1 0 0 0");

    // Cancel sends nothing either.
    QTimer::singleShot(0, dialog->form(), [&] {
        // Index 1 is the Wi-Fi entry, a real change that Ok would have sent, so the unchanged
        // state below proves that rejecting drops it.
        secondary->setCurrentIndex(1);
        dialog->form()->reject();
    });
    EXPECT_FALSE(dialog->exec());
    EXPECT_EQ(closeAndState(), "ok manager-state 0 1 0 0 0");

    // The third interface, named in no Latin-1 text, as secondary.
    open(3);
    ASSERT_TRUE(runEventLoopUntil([&] { return secondary->count() == 3; }, 5000));
    EXPECT_TRUE(confirm([&] { secondary->setCurrentIndex(secondary->findText(wifi)); }));
    // One configuration sent: interface 1 stays primary and interface 3 becomes secondary.
    EXPECT_EQ(closeAndState(), "ok manager-state 1 1 0 3 0");
}

TEST_F(DanteConfig, NoneAsSecondarySendsThePrimaryAndAnEmptySlot)
{
    ASSERT_EQ(command(threeInterfaces), "ok manager-interfaces 3");
    // Set before the dialog opens, so interface 2 is primary and interface 1 secondary from the
    // start.
    ASSERT_EQ(command("manager-config 2 0 1 0"), "ok manager-config 2 0 1 0");
    open(3);
    ASSERT_TRUE(runEventLoopUntil([&] { return primary->currentText() == QStringLiteral("Ethernet 2"); }, 5000));
    EXPECT_EQ(secondary->currentText(), QStringLiteral("Ethernet"));
    EXPECT_TRUE(confirm([&] { secondary->setCurrentIndex(secondary->findText(QStringLiteral("None"))); }));
    EXPECT_EQ(closeAndState(), "ok manager-state 1 2 0 0 0");
}

TEST_F(DanteConfig, TheListsFollowTheServicesEvents)
{
    ASSERT_EQ(command(threeInterfaces), "ok manager-interfaces 3");
    ASSERT_EQ(command("manager-config 1 0 2 0"), "ok manager-config 1 0 2 0");
    open(3);
    ASSERT_TRUE(runEventLoopUntil([&] { return secondary->currentText() == QStringLiteral("Ethernet 2"); }, 5000));

    // Another primary: the secondary stays the configuration's, or "None"
    // when the new primary is that one.
    primary->setCurrentIndex(2);
    EXPECT_EQ(items(secondary), (QStringList{"Ethernet", "Ethernet 2", "None"}));
    EXPECT_EQ(secondary->currentText(), QStringLiteral("Ethernet 2"));
    primary->setCurrentIndex(1);
    EXPECT_EQ(items(secondary), (QStringList{"Ethernet", QStringLiteral("Wi-Fi \u00df\u20ac"), "None"}));
    EXPECT_EQ(secondary->currentText(), QStringLiteral("None"));
    // Ethernet is picked by hand as secondary and then taken as primary, so it leaves the
    // secondary's list and the configured Ethernet 2 is selected again.
    secondary->setCurrentIndex(0);
    primary->setCurrentIndex(0);
    EXPECT_EQ(secondary->currentText(), QStringLiteral("Ethernet 2")) << "restored from the configuration";

    // A configuration whose primary the list no longer holds.
    ASSERT_EQ(command("manager-config 9 0 3 0"), "ok manager-config 9 0 3 0");
    ASSERT_TRUE(runEventLoopUntil([&] { return primary->currentText() == QStringLiteral("None"); }, 5000));
    EXPECT_EQ(items(primary).last(), QStringLiteral("None"));
    EXPECT_EQ(secondary->currentText(), QStringLiteral("Wi-Fi \u00df\u20ac"));

    // A list of one: the secondary goes.
    ASSERT_EQ(command("manager-interfaces\n02:00:00:00:0a:01 Ethernet"), "ok manager-interfaces 1");
    ASSERT_TRUE(runEventLoopUntil([&] { return primary->count() == 1; }, 5000));
    dialog->form()->show();
    EXPECT_FALSE(secondary->isVisible());
}

TEST_F(DanteConfig, NamesFromTheServiceOfAnyFormAreListed)
{
    // The three names cover a missing one, listed as an empty string, one of 100 characters, cut
    // to 63, and one with two invalid UTF-8 bytes, each shown as a replacement character.
    const std::string longName(100, 'n');
    ASSERT_EQ(command("manager-interfaces\n02:00:00:00:0a:01\n02:00:00:00:0a:02 " + longName +
                      "\n02:00:00:00:0a:03 bad \xff\xc3 bytes"),
              "ok manager-interfaces 3");
    open(3);
    EXPECT_EQ(items(primary), (QStringList{QString(), QString(63, QLatin1Char('n')),
                                          QStringLiteral("bad \ufffd\ufffd bytes")}));
    // With the first interface as primary, index 1 of the secondary is the third interface, whose
    // shown name no longer matches its bytes; the hub still receives number 3.
    EXPECT_TRUE(confirm([&] { secondary->setCurrentIndex(1); }));
    EXPECT_EQ(closeAndState(), "ok manager-state 1 1 0 3 0");
}

TEST_F(DanteConfig, AConfirmedChangeThatCannotBeSentDoesNotHoldTheDialogOpen)
{
    // Nobody answers on the port: the manager's connect fails and the loop ends.
    simtest::RawSocket silent;
    setenv("SONOPLEXIS_DANTE_HUB", ("127.0.0.1:" + std::to_string(silent.port())).c_str(), 1);
    open(0);
    // No service will report anything, so the test calls the handlers itself: two interfaces, with
    // Ethernet as primary and an empty secondary.
    dialog->handleAvailableInterfacesChanged({QStringLiteral("Ethernet"), QStringLiteral("Ethernet 2")});
    dialog->handleConfigChanged({QStringLiteral("Ethernet"), QString()});
    // Index 0 is Ethernet 2, a change from the empty slot, so something is waiting to be sent when
    // the dialog closes.
    EXPECT_TRUE(confirm([&] { secondary->setCurrentIndex(0); }));
    QElapsedTimer closing;
    closing.start();
    dialog.reset();
    // Twice the send wait leaves slack for a slow machine and still fails if closing hangs on the
    // unanswered connection.
    EXPECT_LT(closing.elapsed(), 2 * DanteConfigDialog::sendWaitMs);
}

} // namespace
} // namespace zok
