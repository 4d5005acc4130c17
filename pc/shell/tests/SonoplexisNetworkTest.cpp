// The main window's network commands against the simulated Dante network with one
// loudspeaker, each program a process of its own.
#include "shell/tests/DocumentWindowFixture.h"

#include "core/SelectionManager.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsMIRT2.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteManagerListener.h"
#include "devices/dante/SimulatedDeviceList.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/kestor/KestorConnectionManager.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/tarix/TarixManager.h"
#include "devices/tarix/WEXADiscoveryService.h"
#include "gui/SonoplexisStatusBar.h"
#include "model/Speaker.h"
#include "network/NetworkLogWindow.h"
#include "network/NetworkView.h"
#include "service/dialogs/FirmwareUpgradeDialog.h"
#include "shell/NetworkIndicators.h"
#include "shell/tests/NetworkProducts.h"
#include "sim/dante/tests/RawHubSocket.h"
#include "sim/loudspeaker/SimNetwork.h"
#include "testing/QtTextPrinters.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include <cstdlib>

namespace {

using namespace zok::testing;

// Upper limit for a device to be listed. loudspeaker() and the positive row of the debug list test
// use it; the negative row there waits 1000 ms, since it has to sit through its whole wait.
constexpr int listedWithinMs = 20000;

// Looks an action up by object name. The callers dereference the result directly, so the name has
// to be that of an action the window owns.
QAction* action(Sonoplexis& window, const char* name)
{
    return window.findChild<QAction*>(QLatin1String(name));
}

// Every layer's start and stop as its listeners hear it, with what the other layers
// are doing at that moment.
class LayerRecorder : public zok::DanteManagerListener,
                      public zok::TarixManagerListener,
                      public zok::QuembraManagerListener
{
public:
    // Registers with three process-wide managers, so events count from here on. A recorder local
    // to a test body is gone before TearDown, whose disconnect is therefore not recorded.
    LayerRecorder()
    {
        zok::DanteManager::instance()->addListener(this);
        zok::TarixManager::instance()->addListener(this);
        zok::QuembraManager::instance()->addListener(this);
    }
    // The managers outlive the recorder and were given its plain pointer. Without the removal, the
    // disconnect in TearDown would notify a destroyed object.
    ~LayerRecorder() override
    {
        zok::DanteManager::instance()->removeListener(this);
        zok::TarixManager::instance()->removeListener(this);
        zok::QuembraManager::instance()->removeListener(this);
    }

    // The state is read inside the callback, so the digits show the layers in the middle of a
    // connect or disconnect, not after it.
    void danteStarted() override { record("dante started"); }
    void danteStopped() override { record("dante stopped"); }
    // Device callbacks stay empty, here and for the other two layers, so the list holds layer
    // transitions alone and does not depend on when a device happens to be found.
    void deviceAdded(zok::DanteDevice*) override {}
    void deviceRemoved(zok::DanteDevice*) override {}
    void deviceChanged(zok::DanteDevice*) override {}
    void started() override { record("tarix started"); }
    void stopped() override { record("tarix stopped"); }
    void deviceAdded(zok::TarixDevice*) override {}
    void deviceRemoved(zok::TarixDevice*) override {}
    void deviceChanged(zok::TarixDevice*) override {}
    // Quembra's start is heard as a reset of its devices and its stop as their removal.
    void devicesReset() override { record("quembra reset"); }
    void devicesRemoved() override { record("quembra removed"); }
    void deviceAdded(zok::QuembraDevice*) override {}
    void deviceRemoved(zok::QuembraDevice*) override {}
    void deviceChanged(zok::QuembraDevice*) override {}

    // The event, then which layers run: Dante worker, Wexa discovery, Kestor manager,
    // Vospa discovery, Haverstrand.
    void record(const char* event)
    {
        const auto bit = [](bool on) { return on ? '1' : '0'; };
        // "tarix started 11000" reads: the Dante worker and Wexa discovery run, while Kestor,
        // Vospa and Haverstrand are not up yet. The third digit tells whether a Kestor manager
        // exists, not whether it is connected to anything.
        events << QStringLiteral("%1 %2%3%4%5%6")
                      .arg(QLatin1String(event))
                      .arg(bit(zok::DanteManager::instance()->isWorkerRunning()))
                      .arg(bit(zok::WEXADiscoveryService::instance()->isRunning()))
                      .arg(bit(zok::KestorConnectionManager::existingInstance() != nullptr))
                      .arg(bit(zok::QuembraManager::instance()->discovery().isDiscovering()))
                      .arg(bit(zok::HaverstrandDeviceManager::instance()->isOnNetwork()));
    }

    // Grows in order of arrival until a test clears it, so connecting and disconnecting can be
    // compared separately.
    QStringList events;
};

// Closes the parameter sync dialogs the window opens, noting whether each offered
// Upload: it does when the upload does not start at once.
class SyncDialogs
{
public:
    SyncDialogs()
    {
        // The dialog is modal and holds up the command that opened it, so a timer ticking in the
        // dialog's own event loop has to close it. The lambda captures this, so the object must
        // stay where it was built.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->windowTitle() != "Parameter Sync")
                return;
            // The texts are compared whole: a button counts as Upload only if its text is exactly
            // that word.
            QStringList buttons;
            for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
                buttons << button->text();
            opened << (buttons.contains("Upload") ? "offering upload" : "uploading");
            saveShot(dialog, QStringLiteral("parameter-sync"));
            // The shot is taken first, while the dialog is still visible. Once rejected, it is no
            // longer the active modal widget, so the next tick does not note it a second time.
            dialog->reject();
        });
        timer.start(5);
    }

    QStringList opened;

private:
    // Declared after opened and so destroyed before it: no tick can reach a list that is already
    // gone. Polling ends with the scope of the object.
    QTimer timer;
};

// Closes each message box as it shows, without pressing any of its buttons; the
// answerer of the fixture leaves a box marked answered alone.
class BoxCloser : public QObject
{
public:
    // A filter on the application sees the events of its widgets, wherever a box is created. Qt
    // calls the filter installed last first, so this one gets a box before filters installed on
    // the application earlier.
    BoxCloser() { QApplication::instance()->installEventFilter(this); }
    ~BoxCloser() override { QApplication::instance()->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        // A property never set reads as false, so a new box passes. Marking it keeps a second Show
        // of the same box from being noted and closed again.
        if (box && event->type() == QEvent::Show && !box->property("answered").toBool()) {
            box->setProperty("answered", true);
            closed << box->windowTitle();
            // Posted instead of called at once, because the box is still being shown and its event
            // loop may not have begun. With the box as context, the call is dropped if the box is
            // destroyed first.
            QTimer::singleShot(0, box, [box] { box->done(QMessageBox::Cancel); });
        }
        // False lets the event go on, so the box really shows.
        return false;
    }

    QStringList closed;
};

// Gives a test a simulated network of its own in a temporary folder and points the window to it
// through environment variables. Tests connect themselves; TearDown disconnects whatever state
// they leave.
class NetworkWindow : public DocumentWindow
{
protected:
    // Hides the static function of the base, which googletest then does not call by itself, hence
    // the explicit call. It runs once before the first test, so the products are shared by the
    // whole suite.
    static void SetUpTestSuite()
    {
        DocumentWindow::SetUpTestSuite();
        NetworkProducts::addAll();
    }

    // A failed assertion here leaves SetUp early and skips the test body, but TearDown still runs
    // and has to cope with a half-built fixture.
    void SetUp() override
    {
        DocumentWindow::SetUp();
        ASSERT_TRUE(base.isValid());
        network = std::make_unique<sim::SimNetwork>(sim::SimNetworkPrograms{LOSK_GOVERNOR_APP, DIVED_APP, SIM_DANTE_HUB_APP},
                                                    base.path().toStdString());
        ASSERT_TRUE(network->ready());
        // The port comes from the running network, so the address can only be put together here,
        // before a test connects. setenv copies the text, so the temporary string may go right
        // after the call.
        setenv("SONOPLEXIS_DANTE_HUB", ("127.0.0.1:" + std::to_string(network->hubPort())).c_str(), 1);
        setenv("SONOPLEXIS_DANTE_NAME", "SonoplexisPC", 1);
        keepOtherFamiliesOnLoopback();
    }

    void TearDown() override
    {
        // Disconnects while both the window and the simulated programs still exist; the network
        // goes after the window, so nothing loses its hub while connected. The window may be null,
        // and a test may have disconnected already, so this can be a second disconnect.
        if (window)
            window->networkDisconnect();
        DocumentWindow::TearDown();
        network.reset();
        // Later tests in this process must not find the address of a hub that has ended.
        unsetenv("SONOPLEXIS_DANTE_HUB");
        unsetenv("SONOPLEXIS_DANTE_NAME");
    }

    // The window's deferred refresh of its actions has run.
    static void settle() { runEventLoopFor(20); }

    // Sends one command straight to the hub, past the window, and returns the reply. Tests use it
    // to set the module's model before connecting.
    std::string hub(const std::string& command) { return simtest::hubCommand(network->hubPort(), command); }

    // The loudspeaker once the manager lists it with its specifics.
    zok::DanteDevice* loudspeaker()
    {
        zok::DanteDevice* device = nullptr;
        // A device can be listed before its specifics are known, so both are awaited. It is looked
        // up anew on every pass instead of keeping a pointer from an earlier one.
        runEventLoopUntil(
            [&] {
                device = zok::DanteManager::instance()->getDevice(QLatin1String(sim::SimNetwork::deviceName));
                return device && device->specifics();
            },
            listedWithinMs);
        // Running out of time gives null in both cases, device missing or specifics missing, so
        // one ASSERT_TRUE in the caller covers them.
        return device && device->specifics() ? device : nullptr;
    }

    // A fresh document: the window's own question about the old one is answered.
    zok::Model& newDocument()
    {
        boxes.answers = {QMessageBox::Discard};
        window->fileNew();
        // Drops the question about the old document as well, so boxes.titles() later lists just
        // what the command under test showed.
        boxes.answers.clear();
        boxes.shown.clear();
        return *window->currentModel();
    }

    // Declared before network and so destroyed after it: the folder outlasts the programs that
    // were given it.
    QTemporaryDir base;
    std::unique_ptr<sim::SimNetwork> network;
};

// Compares the order in which the layers start and stop, without waiting: the events must have
// been heard by the time each command returns.
TEST_F(NetworkWindow, ConnectAndDisconnectDriveTheLayersInOrder)
{
    // Starts the third digit at 0. With a manager left from an earlier test, the first event would
    // read "dante started 10100".
    zok::KestorConnectionManager::deleteInstance();
    LayerRecorder layers;
    window->networkConnect();
    // Haverstrand is still 0 in the last event and on the network once the command returns, so it
    // comes after the three recorded layers.
    EXPECT_EQ(layers.events, QStringList({"dante started 10000", "tarix started 11000", "quembra reset 11110"}));
    EXPECT_TRUE(zok::HaverstrandDeviceManager::instance()->isOnNetwork());
    // Unlike the layers, the loudspeaker is found later, so this needs the event loop to run.
    zok::DanteDevice* device = loudspeaker();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->name(), sim::SimNetwork::deviceName);
    EXPECT_FALSE(action(*window, "actionConnect")->isEnabled());
    EXPECT_TRUE(action(*window, "actionDisconnect")->isEnabled());
    // On the network, but the design binds no arrays: neither indicator shows.
    runEventLoopFor(20);
    EXPECT_TRUE(window->findChild<NetworkSyncStatus*>(QStringLiteral("networkSyncStatus"))->isNetworkRunning());
    EXPECT_FALSE(window->findChild<NetworkSyncStatus*>(QStringLiteral("networkSyncStatus"))->isVisible());
    EXPECT_TRUE(window->findChild<NetworkHealthStatus*>(QStringLiteral("networkHealthStatus"))->state().networkRunning);
    EXPECT_FALSE(window->findChild<NetworkHealthStatus*>(QStringLiteral("networkHealthStatus"))->isVisible());

    layers.events.clear();
    window->networkDisconnect();
    // Dante goes first, with the other four still up. By the time Quembra's devices are removed,
    // Wexa and Vospa discovery are off, while the Kestor manager still exists and Haverstrand is
    // still on the network; it has left when the command returns.
    EXPECT_EQ(layers.events, QStringList({"dante stopped 01111", "tarix stopped 01111", "quembra removed 00101"}));
    EXPECT_FALSE(zok::DanteManager::instance()->isWorkerRunning());
    EXPECT_FALSE(zok::HaverstrandDeviceManager::instance()->isOnNetwork());
    EXPECT_EQ(zok::DanteManager::instance()->getDevice(QLatin1String(sim::SimNetwork::deviceName)), nullptr);
    EXPECT_TRUE(action(*window, "actionConnect")->isEnabled());
}

// Follows the button's text and colour through a connection, then what the menu action and the
// button open with the internal setting on and off.
TEST_F(NetworkWindow, TheNetworkLogCountsOnTheStatusButtonAndTheMenuAndButtonShowIt)
{
    auto* button = window->findChild<QPushButton*>(QStringLiteral("NetworkStatus"));
    ASSERT_TRUE(button);
    zok::NetworkLogWindow* log = window->networkView()->logWindow();
    ASSERT_TRUE(log);
    EXPECT_EQ(log->parent(), window->formWindow());
    QSettings* settings = WorkspaceSettings::instance()->settings;
    settings->setValue("internal", true);

    window->networkConnect();
    EXPECT_EQ(button->text(), QStringLiteral("Online - 0 msgs"));
    EXPECT_EQ(button->styleSheet(), QStringLiteral("color:rgb(0,255,0);"));
    for (int line = 0; line < 3; ++line)
        zok::NetworkLogWindow::log(QStringLiteral("sent"), zok::NetworkLogWindow::Normal);
    for (int line = 0; line < 2; ++line)
        zok::NetworkLogWindow::log(QStringLiteral("failed"), zok::NetworkLogWindow::Error);
    // Messages reach the log through the event loop. The two errors are sent last, so once both
    // are counted the three normal ones are in as well: 3 + 2 = 5 on the button.
    ASSERT_TRUE(runEventLoopUntil([&] { return log->count(zok::NetworkLogWindow::Error) == 2; }, 2000));
    EXPECT_EQ(button->text(), QStringLiteral("Online - 5 msgs"));
    // Errors decide the colour, even though normal messages outnumber them three to two.
    EXPECT_EQ(button->styleSheet(), QStringLiteral("color:rgb(255,0,0);"));
    window->networkDisconnect();
    EXPECT_EQ(button->text(), QStringLiteral("Offline"));
    EXPECT_EQ(button->styleSheet(), QStringLiteral("color:;"));

    // The menu action toggles the log, so two triggers show and hide it; the button below only
    // opens it.
    action(*window, "actionNetworkLog")->trigger();
    EXPECT_TRUE(log->isVisible());
    action(*window, "actionNetworkLog")->trigger();
    EXPECT_FALSE(log->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(log->isVisible()) << "the button opens the log while logging is enabled";
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(log->isVisible()) << "and leaves it open";
    // Needed for the last check of this test, which expects the log to stay hidden when the button
    // opens the configuration.
    log->hide();

    // Each call flips the setting; the second brings it back to where it began.
    window->hideWarnings();
    EXPECT_TRUE(log->hideWarnings());
    window->hideWarnings();
    EXPECT_FALSE(log->hideWarnings());

    // Without logging the button opens the network configuration instead.
    settings->setValue("internal", false);
    QString opened;
    // Armed before the click, because the click does not return until the modal dialog closes. If
    // no dialog comes up, opened stays empty and the comparison fails.
    QTimer::singleShot(50, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            opened = dialog->objectName();
            saveShot(dialog, QStringLiteral("dante-config"));
            dialog->close();
        }
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(opened, QStringLiteral("DanteConfigDialog"));
    EXPECT_FALSE(log->isVisible());
}

// Leaves the debugDeviceList setting on for both rows, so the internal setting alone decides
// whether DEBUG1 is listed.
TEST_F(NetworkWindow, TheDebugDeviceListIsBuiltOnlyInInternalMode)
{
    std::unique_ptr<QSettings> list = zok::SimulatedDeviceList::openUserList();
    // Top-level keys are what the file shows under [General].
    list->setValue("Arrays", "Main");
    list->setValue("Main/SizeX", 1);
    list->setValue("Main/SizeY", 1);
    list->setValue("Main/Column1", "DEBUG1");
    // Writes the entries out before the first connect, when the list is needed.
    list->sync();
    struct Row
    {
        bool internal;
        bool simulated;
    };
    QSettings* settings = WorkspaceSettings::instance()->settings;
    settings->setValue("debugDeviceList", true);
    for (const Row& row : {Row{false, false}, Row{true, true}}) {
        settings->setValue("internal", row.internal);
        window->networkConnect();
        // The negative row uses up its full 1000 ms to give the device a chance to appear; the
        // positive one ends as soon as it is listed.
        const bool listed = runEventLoopUntil(
            [] { return zok::DanteManager::instance()->getDevice(QStringLiteral("DEBUG1")) != nullptr; },
            row.simulated ? listedWithinMs : 1000);
        EXPECT_EQ(listed, row.simulated) << row.internal;
        // The next row needs a fresh connect to take up its changed setting.
        window->networkDisconnect();
    }
    settings->setValue("internal", false);
    // The list is a stored file that would outlast the test, so its entries are removed and the
    // removal is written out.
    list->clear();
    list->sync();
}

TEST_F(NetworkWindow, TheUploadChecksTheModelTheNetworkTheModesAndTheModules)
{
    // The loudspeaker is a Mirt2 module.
    ASSERT_EQ(hub(std::string("module ") + sim::SimNetwork::deviceName + " model MIRT2 MIRT2"),
              "ok model MIRT2 MIRT2");
    window->networkConnect();
    zok::DanteDevice* device = loudspeaker();
    ASSERT_TRUE(device);
    // The rows below rest on the module being seen as a Mirt2; a different type should stop the
    // test here and not show up as a wrong warning.
    ASSERT_TRUE(dynamic_cast<zok::DanteDeviceSpecificsMIRT2*>(device->specifics()));
    // Copied as text because two rows run around a disconnect, after which the manager no longer
    // lists the device and the pointer must not be used.
    const std::string id = device->id().toStdString();
    const std::string name = device->name().toStdString();

    // One design, the network state, and what the upload should bring up: titles lists the message
    // boxes in order, opened what SyncDialogs noted. An empty opened means the command ended
    // before its dialog.
    struct Row
    {
        const char* what;
        std::function<void(zok::Model&)> design;
        bool online;
        QStringList titles;
        QStringList opened;
    };
    // A DMV array beside them lets the upload run without computed values.
    const auto dmv = [](zok::Model& model) { NetworkProducts::array(model, "DMV", {"DMVLOCAL"}); };
    // Binds one module of a group to the loudspeaker and sets the given operating mode on its
    // speaker.
    const auto group = [&](zok::Model& model, const char* mode) {
        zok::LineArrayGroup* bound = NetworkProducts::group(model, "Group", {"NETPLAIN"});
        zok::LineArrayItem* item = bound->columns().front()->items().front();
        NetworkProducts::bind(*item, id, name);
        item->speaker()->setOperatingMode(QLatin1String(mode), false);
    };
    // The two rows with mode "Main" share a design: online it gets the mode warning and goes on,
    // offline just "Network Offline", so the network is checked before the modes. Modules that are
    // all absent end the command, while some absent give a warning and then the upload. An absent
    // module that is excluded does not count.
    const Row rows[] = {
        {"model not calculated",
         [&](zok::Model& model) {
             NetworkProducts::bind(*NetworkProducts::array(model, "Steer", {"NETSTEER"})->items().front(), id, name);
         },
         true, {"The acoustic model has not been calculated."}, {}},
        {"V2 modules with a V1 mode", [&](zok::Model& model) { dmv(model); group(model, "Main"); }, true,
         {"Operating mode warning"}, {"uploading"}},
        {"offline with mixed modes", [&](zok::Model& model) { dmv(model); group(model, "Main"); }, false,
         {"Network Offline"}, {}},
        {"all bound offline",
         [&](zok::Model& model) {
             dmv(model);
             NetworkProducts::bind(*NetworkProducts::array(model, "Gone", {"NETPLAIN"})->items().front(), "00:00:00:00:00:09",
                                   "Absent");
         },
         true, {"Speakers are offline"}, {}},
        {"some offline",
         [&](zok::Model& model) {
             dmv(model);
             zok::LineArray* array = NetworkProducts::array(model, "Mixed", {"NETPLAIN", "NETPLAIN", "NETPLAIN"});
             NetworkProducts::bind(*array->items()[0], id, name);
             NetworkProducts::bind(*array->items()[1], "00:00:00:00:00:09", "Absent");
             // A binding naming no device counts as offline as well.
         },
         true, {"One or more modules are offline"}, {"uploading"}},
        {"offline ones all excluded",
         [&](zok::Model& model) {
             dmv(model);
             zok::LineArray* array = NetworkProducts::array(model, "Mixed", {"NETPLAIN", "NETPLAIN"});
             NetworkProducts::bind(*array->items()[0], id, name);
             NetworkProducts::bind(*array->items()[1], "00:00:00:00:00:09", "Absent");
             array->items()[1]->excluded = true;
         },
         true, {}, {"uploading"}},
        {"no bound modules", dmv, true, {}, {"uploading"}},
    };
    for (const Row& row : rows) {
        if (!row.online)
            window->networkDisconnect();
        row.design(newDocument());
        // Lets the window's deferred refresh take in the arrays just added; without it the command
        // would run on the state of the empty document.
        settle();
        // Made anew for each row, so opened starts empty and polling stops when the row ends.
        SyncDialogs sync;
        if (std::string(row.what) == "model not calculated")
            saveShot(window->sonoplexisStatusBar(), QStringLiteral("status-bar-bound-steerable"));
        window->uploadArrayParameters();
        EXPECT_EQ(boxes.titles(), row.titles) << row.what;
        EXPECT_EQ(sync.opened, row.opened) << row.what;
        if (!row.online) {
            // The following rows expect to be online with the loudspeaker listed, and
            // disconnecting has emptied the list.
            window->networkConnect();
            ASSERT_TRUE(loudspeaker());
        }
    }

    // Closing the offline warning ends the command.
    zok::Model& mixed = newDocument();
    dmv(mixed);
    zok::LineArray* array = NetworkProducts::array(mixed, "Mixed", {"NETPLAIN", "NETPLAIN"});
    // Only the first of the two modules is bound; the unbound second one is enough to bring up the
    // offline warning.
    NetworkProducts::bind(*array->items()[0], id, name);
    settle();
    {
        SyncDialogs sync;
        // Takes the box away from the fixture's answerer. The same warning, when answered in the
        // table above, went on to the upload; here it is closed without a button.
        BoxCloser closing;
        window->uploadArrayParameters();
        EXPECT_EQ(closing.closed, QStringList{"One or more modules are offline"});
        EXPECT_TRUE(sync.opened.isEmpty());
    }

    // All modules excluded: the upload stays off and says why.
    zok::Model& excluded = newDocument();
    // No DMV array this time, so the design depends on a calculated model, and its single module
    // is excluded.
    zok::LineArray* steer = NetworkProducts::array(excluded, "Steer", {"NETSTEER"});
    NetworkProducts::bind(*steer->items().front(), id, name);
    steer->items().front()->excluded = true;
    settle();
    {
        SyncDialogs notOpened;
        window->uploadArrayParameters();
        EXPECT_TRUE(notOpened.opened.isEmpty());
    }
    // Has to be fatal: the next line reads the first box, which must exist.
    ASSERT_EQ(boxes.titles(), QStringList{"The acoustic model has not been calculated."});
    EXPECT_EQ(boxes.shown.front().text, "The acoustic model can not be calculated because all modules are currently "
                                        "excluded. Select Refresh Network to re-enable them.");

    // From the synchronisation icon the dialog shows the state first.
    zok::Model& plain = newDocument();
    dmv(plain);
    settle();
    SyncDialogs sync;
    auto* icon = window->findChild<NetworkSyncStatus*>(QStringLiteral("networkSyncStatus"));
    ASSERT_TRUE(icon->isVisible());
    saveShot(window->sonoplexisStatusBar(), QStringLiteral("status-bar-online"));
    QTest::mouseClick(icon, Qt::LeftButton);
    // The same design uploads at once in the row "no bound modules". Started from the icon, the
    // dialog waits and offers Upload instead.
    EXPECT_EQ(sync.opened, QStringList{"offering upload"});
    EXPECT_EQ(action(*window, "actionUploadArrayParameters")->data(), QVariant(true));
}

// Expects the refusal to end the command, unlike the mode warning for V2 modules, after which the
// upload goes on.
TEST_F(NetworkWindow, AMirtModuleWithAV2ModeIsRefused)
{
    ASSERT_EQ(hub(std::string("module ") + sim::SimNetwork::deviceName + " model MIRT MIRT"), "ok model MIRT MIRT");
    window->networkConnect();
    zok::DanteDevice* device = loudspeaker();
    ASSERT_TRUE(device);
    zok::Model& model = newDocument();
    // Keeps the command from stopping earlier at the model that has not been calculated.
    NetworkProducts::array(model, "DMV", {"DMVLOCAL"});
    zok::LineArrayGroup* group = NetworkProducts::group(model, "Group", {"NETSTEER"});
    zok::LineArrayItem* item = group->columns().front()->items().front();
    NetworkProducts::bind(*item, device->id().toStdString(), device->name().toStdString());
    // Excluding the module does not spare it from the mode check: the refusal is still expected.
    item->excluded = true;
    // Asserted because a speaker that does not take the mode would leave nothing to refuse.
    ASSERT_TRUE(item->speaker()->setOperatingMode(QStringLiteral("V2 Main"), false));
    settle();
    SyncDialogs sync;
    window->uploadArrayParameters();
    ASSERT_EQ(boxes.titles(), QStringList{"Operating mode not supported for this configuration"});
    EXPECT_EQ(boxes.shown.front().text, "One or more Mirt V1 arrays is using a V2 operating mode. This operating "
                                        "mode is not supported when using Mirt V1 modules.");
    EXPECT_TRUE(sync.opened.isEmpty());
}

TEST_F(NetworkWindow, DiagnosticsFilterByTheOneSelectedDeviceAndCanBeAborted)
{
    window->networkConnect();
    zok::DanteDevice* device = loudspeaker();
    ASSERT_TRUE(device);
    zok::Model& model = newDocument();
    // Two modules but one binding, so that selecting the second adds one without a device.
    zok::LineArray* array = NetworkProducts::array(model, "Bound", {"NETPLAIN", "NETPLAIN"});
    NetworkProducts::bind(*array->items().front(), device->id().toStdString(), device->name().toStdString());
    zok::SelectionManager* selection = zok::SelectionManager::instance();

    // Reads the report dialog, copies it and closes it.
    const auto run = [&](bool abort) {
        QString shown;
        bool progressSeen = false;
        QTimer reader;
        // networkDiagnostics() blocks while its dialogs are up, so the timer both watches the
        // progress and handles the report from inside the call.
        QObject::connect(&reader, &QTimer::timeout, [&] {
            // The progress dialog may exist without being shown, so only a visible one counts as
            // seen.
            if (auto* progress = window->findChild<QProgressDialog*>(); progress && progress->isVisible()) {
                progressSeen = true;
                EXPECT_EQ(progress->labelText(), "Querying Network Diagnostic Information...");
                if (abort)
                    for (QPushButton* button : progress->findChildren<QPushButton*>())
                        if (button->text() == "Abort Query")
                            button->click();
            }
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->windowTitle() != "Network Diagnostic Information")
                return;
            // Read before Close is pressed, while the dialog still exists. After an abort no
            // report comes up, shown stays empty, and that is what the last check relies on.
            shown = dialog->findChild<QPlainTextEdit*>()->toPlainText();
            saveShot(dialog, QStringLiteral("network-diagnostics"));
            // Copy comes before Close, so the clipboard can be compared with the returned text.
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->text() == "Copy to Clipboard")
                    button->click();
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->text() == "Close")
                    button->click();
        });
        reader.start(5);
        window->networkDiagnostics();
        EXPECT_TRUE(progressSeen);
        return shown;
    };

    const QString selectedName = QStringLiteral("Name: ") + sim::SimNetwork::deviceName;
    selection->select(device, false);
    QString report = run(false);
    EXPECT_TRUE(report.contains("Selected Device Information")) << report.toStdString();
    EXPECT_TRUE(report.contains(selectedName));
    EXPECT_EQ(QApplication::clipboard()->text(), report);

    // Selecting a module in the design leads to the device it is bound to, so the report matches
    // that of the device itself in this respect.
    selection->select(array->items().front(), false);
    EXPECT_TRUE(run(false).contains(selectedName));
    // True adds to the selection where false replaces it. With two modules selected there is no
    // single device, and the report covers the whole network.
    selection->select(array->items().back(), true);
    report = run(false);
    EXPECT_FALSE(report.contains("Selected Device Information"));
    EXPECT_TRUE(report.contains("All Network Devices"));
    // The selection manager is shared by the process and must not keep an item of this test's
    // model.
    selection->select(nullptr, false);

    EXPECT_TRUE(run(true).isEmpty()) << "no report after an abort";
}

TEST_F(NetworkWindow, TheWindowDisconnectsWhenItClosesAndConnectsForAnUpgrade)
{
    // A pending upgrade pair connects once the window was shown.
    window.reset();
    // A new window is needed because the pair has to be set before the window is first shown.
    window = std::make_unique<Sonoplexis>(&updater, QStringList());
    window->setPendingUpgrade(QStringLiteral("ZOKFW"), QStringLiteral("all"));
    window->show();
    // The connection is made from the event loop after show(), not inside it.
    runEventLoopFor(50);
    EXPECT_TRUE(zok::DanteManager::instance()->isWorkerRunning());
    EXPECT_TRUE(zok::HaverstrandDeviceManager::instance()->isOnNetwork());
    zok::FirmwareUpgradeDialog* upgrade = nullptr;
    for (QObject* child : window->children())
        if (auto* dialog = dynamic_cast<zok::FirmwareUpgradeDialog*>(child))
            upgrade = dialog;
    ASSERT_TRUE(upgrade);
    EXPECT_EQ(upgrade->automaticUpgradeFirst(), "ZOKFW");
    EXPECT_EQ(upgrade->automaticUpgradeSecond(), "all");
    EXPECT_TRUE(upgrade->form()->isVisible());
    saveShot(upgrade->form(), QStringLiteral("firmware-upgrade"));
    // The pair is used up once the upgrade dialog has taken it over.
    EXPECT_TRUE(window->pendingUpgradeFirst().isEmpty());
    EXPECT_TRUE(window->pendingUpgradeSecond().isEmpty());
    ASSERT_TRUE(loudspeaker());

    // Cancel in the question about unsaved changes keeps the window and the network.
    edit();
    // Answers are queued before close(), which blocks on the question until it has one.
    boxes.answers << QMessageBox::Cancel;
    EXPECT_FALSE(window->close());
    ASSERT_EQ(boxes.titles(), QStringList{"Zok Sonoplexis"});
    EXPECT_EQ(boxes.shown.front().text, "Save changes to Untitled?");
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(zok::DanteManager::instance()->isWorkerRunning());

    QSettings* settings = WorkspaceSettings::instance()->settings;
    // Removes values stored earlier, so those compared below can only come from this close.
    settings->remove("geometry");
    settings->remove("windowState");
    boxes.answers << QMessageBox::Discard;
    EXPECT_TRUE(window->close());
    EXPECT_EQ(settings->value("geometry").toByteArray(), window->saveGeometry());
    EXPECT_EQ(settings->value("windowState").toByteArray(), window->formWindow()->saveState(0));
    // Checked before TearDown, whose own disconnect would hide a window that stayed on the network
    // after closing.
    EXPECT_FALSE(zok::DanteManager::instance()->isWorkerRunning());
    EXPECT_FALSE(zok::HaverstrandDeviceManager::instance()->isOnNetwork());
}

} // namespace
