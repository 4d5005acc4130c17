/*
 * Drives the add-processor and open-diagnostics actions of the main window against simulated
 * amplifiers found over loopback. Each test starts its simulators, waits in the event loop until a
 * device manager has found them, then triggers an action with a text that names a device by
 * serial, hardware address or uid. The registered factory answers with an OnlineAmplifier, which
 * records the product, name and mark the command gives it, so the tests read the outcome from the
 * document. The device managers are singletons, and teardown deletes them so that no found device
 * reaches the next test.
 */
#include "shell/tests/EditCommandsFixture.h"

#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/haverstrand/tests/SimAmplifierProcess.h"
#include "devices/processor/Processor.h"
#include "devices/processor/ProcessorRegistry.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/quembra/tests/QuembraFixtureDefinition.h"
#include "devices/quembra/vospa/tests/SimAmpProcess.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "devices/tarix/TarixDevice.h"
#include "devices/tarix/TarixManager.h"
#include "devices/tarix/WEXADiscoveryService.h"
#include "devices/tarix/tests/online/OnlineTestSupport.h"
#include "model/Processors.h"
#include "service/dialogs/DiagnosticViewDialog.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"
#include "win/IpHelper.h"

#include <QLabel>
#include <QPushButton>

namespace {

using namespace zok;
using namespace zok::testing;

const QString hvSerial = QStringLiteral("2226000001");

// A processor of any product, keeping its name and whether it was made for a
// dropped device.
class OnlineAmplifier : public Processor
{
public:
    OnlineAmplifier(const std::string& product, node::BaseNode* parent)
        : Processor(QStringLiteral("KV72"), parent), product(product)
    {
    }
    std::string typeName() const override { return "OnlineAmplifier"; }
    QString deviceName() const override { return name; }
    void setDeviceName(const QString& deviceName) override { name = deviceName; }
    void markCreatedFromDevice() override { fromDevice = true; }
    Processor* clone() const override { return new OnlineAmplifier(product, nullptr); }

    std::string product;
    QString name;
    bool fromDevice = false;
};

// The main window with the simulated amplifiers of two families on loopback.
class OnlineProcessors : public EditCommands
{
protected:
    static void SetUpTestSuite()
    {
        EditCommands::SetUpTestSuite();
        // The bound is inclusive, so KV72 gets the factory too. lastProcessor gives null for a
        // processor of another class, so the loop has to cover the products the simulators report.
        for (int model = 0; model <= int(ProcessorModel::KV72); ++model)
            registerProcessorClass(ProcessorModel(model), [](const QString& product, node::BaseNode* parent) -> Processor* {
                return new OnlineAmplifier(product.toStdString(), parent);
            });
    }

    void SetUp() override
    {
        EditCommands::SetUp();
        // The table is passed by address and belongs to the fixture, so TearDown has to reset it
        // to null before the fixture dies.
        win::setNeighbourTable(&neighbours);
    }

    void TearDown() override
    {
        if (auto* manager = HaverstrandDeviceManager::existingInstance(); manager && manager->isOnNetwork())
            manager->networkDisconnect();
        // Gives events posted by the disconnect 50 ms to arrive before the base fixture and the
        // managers are torn down.
        runEventLoopFor(50);
        EditCommands::TearDown();
        HaverstrandDeviceManager::deleteInstance();
        if (auto* quembra = QuembraManager::existingInstance())
            quembra->networkDisconnect();
        QuembraManager::deleteInstance();
        OnlineDeviceManager::deleteInstance();
        TarixManager::deleteInstance();
        WEXADiscoveryService::deleteInstance();
        win::setNeighbourTable(nullptr);
    }

    // Gives null both for an empty document and, through the dynamic_cast, for a last processor of
    // another class.
    OnlineAmplifier* lastProcessor() const
    {
        const auto& processors = document->processors().processors();
        return processors.empty() ? nullptr : dynamic_cast<OnlineAmplifier*>(processors.back());
    }

    const QHash<win::IPAddr, quint64> neighbours{{0x7F000002, 0x001DC10A0B02ull}, {0x7F000003, 0x001DC10A0B03ull}};
};

TEST_F(OnlineProcessors, AHaverstrandAmplifierIsAddedUnderItsNameAndOpensItsDiagnostics)
{
    SimAmplifierProcess sim;
    ASSERT_TRUE(sim.started());
    ASSERT_TRUE(sim.control(QStringLiteral("mdns txt device_name=Stage Left")));
    QSettings* settings = WorkspaceSettings::instance()->settings;
    // The target and port are stored before networkConnect runs. By socket convention, port 0 lets
    // the system pick a free one.
    settings->setValue(QStringLiteral("haverstrand/targets"), sim.mdnsTarget());
    settings->setValue(QStringLiteral("haverstrand/bindPort"), 0);
    HaverstrandDeviceManager* manager = HaverstrandDeviceManager::instance();
    manager->networkConnect();
    ASSERT_TRUE(runEventLoopUntil([&] { return manager->findDevice(hvSerial) != nullptr; }, 8000));

    trigger("actionAddProcessor", QStringLiteral("drop/") + hvSerial);
    OnlineAmplifier* added = lastProcessor();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->product, "KVQ7113");
    EXPECT_EQ(added->name, "Stage Left");
    EXPECT_TRUE(added->fromDevice) << "a drop from the online devices marks the processor";

    // The same device may be added twice. Without the "drop/" prefix the processor is not marked,
    // and since Stage Left is taken the second becomes Stage Left 1.
    trigger("actionAddProcessor", hvSerial);
    ASSERT_EQ(document->processors().processors().size(), 2u);
    EXPECT_EQ(lastProcessor()->name, "Stage Left 1");
    EXPECT_FALSE(lastProcessor()->fromDevice);

    trigger("actionOpenDiagnosticDialog", QStringLiteral("HV") + hvSerial);
    trigger("actionOpenDiagnosticDialog", QStringLiteral("HV:unknown"));
    EXPECT_TRUE(DiagnosticViewDialog::openDialogs().isEmpty()) << "no prefix, or a key no manager knows";
    // Both keys lead to the same device, with or without the trailing ":7", so the second trigger
    // must reuse the first window instead of opening another.
    trigger("actionOpenDiagnosticDialog", QStringLiteral("HV:") + hvSerial + QStringLiteral(":7"));
    trigger("actionOpenDiagnosticDialog", QStringLiteral("HV:") + hvSerial);
    ASSERT_EQ(DiagnosticViewDialog::openDialogs().size(), 1) << "one window per device";
    // QPointer turns null when the dialog is destroyed, which lets the last check look at it after
    // the manager is gone.
    QPointer<DiagnosticViewDialog> diagnostics = DiagnosticViewDialog::openDialogs().front();
    EXPECT_TRUE(diagnostics->isVisible());
    EXPECT_EQ(diagnostics->findChild<QLabel*>("labelProductVersionVal")->text(), hvSerial);
    // Plain text keeps markup in a device name from being rendered.
    EXPECT_EQ(diagnostics->findChild<QLabel*>("labelDeviceNameVal")->textFormat(), Qt::PlainText);
    saveShot(diagnostics, QStringLiteral("diagnostics-haverstrand"));

    manager->networkDisconnect();
    HaverstrandDeviceManager::deleteInstance();
    EXPECT_TRUE(runEventLoopUntil([&] { return diagnostics.isNull(); }, 2000)) << "the window goes with its device";
}

TEST_F(OnlineProcessors, ATarixAmplifierWithUnsupportedFirmwareIsRefused)
{
    // The two devices share a model and differ in firmware: 1500 is refused below, 1638 is
    // accepted. The markup in the first devname shows whether the message passes names through
    // unchanged.
    SimTarixProcess sim({"address=127.0.0.2;name=Old;devname=Old <i>one</i>;modelname=KVQ7116;model=3547;firmware=1500",
                         "address=127.0.0.3;name=Current;devname=Current;modelname=KVQ7116;model=3547;firmware=1638"});
    discoverAmps(sim, {"Old", "Current"});
    boxes.answers << QMessageBox::Cancel;
    trigger("actionAddProcessor", QStringLiteral("drop/00:1D:C1:0A:0B:02"));
    EXPECT_TRUE(document->processors().processors().empty());
    ASSERT_EQ(boxes.titles(), QStringList{"Unsupported Firmware"});
    const QString model = TarixManager::instance()->getDevice("00:1D:C1:0A:0B:02")->modelName();
    EXPECT_EQ(boxes.shown.front().text,
              QString("The %1 \"Old <i>one</i>\" is using unsupported firmware and must be\nupgraded before using. "
                      "Please resolve this issue using the firmware manager.\n")
                  .arg(model));

    // "Firmware Manager" opens the firmware upgrade window.
    boxes.paused = true;
    // With the scripted answers paused, this callback handles the message box and finds the button
    // by its caption. It has to exist before the trigger, which returns only once the box is
    // closed.
    ModalAnswer manager([](QWidget* modal) {
        for (QPushButton* button : modal->findChildren<QPushButton*>())
            if (button->text() == "Firmware Manager")
                button->click();
    });
    trigger("actionAddProcessor", QStringLiteral("00:1D:C1:0A:0B:02"));
    EXPECT_TRUE(document->processors().processors().empty());
    boxes.paused = false;
    EXPECT_TRUE(manager.answered);
    auto* firmware = window->findChild<QWidget*>("FirmwareUpgradeDialog");
    ASSERT_NE(firmware, nullptr);
    EXPECT_TRUE(firmware->isVisible());

    // The upgrade window is still open here and does not stop an amplifier with accepted firmware
    // from being added.
    trigger("actionAddProcessor", QStringLiteral("00:1D:C1:0A:0B:03"));
    ASSERT_NE(lastProcessor(), nullptr);
    EXPECT_EQ(lastProcessor()->name, "Current");
    EXPECT_EQ(QString::fromStdString(lastProcessor()->product), model);
}

TEST_F(OnlineProcessors, AQuembraAmplifierNeedsFirmwareOfLevel18Or19)
{
    ASSERT_NE(quembra_test::installFixtureDefinition(), nullptr);
    // The same twelve bytes as in the simulator's --uid option, there without colons; lookups and
    // the action use this form.
    const QString uid = QStringLiteral("01:02:03:04:05:06:07:08:09:0a:0b:0c");
    vospa_test::SimAmpProcess sim({QStringLiteral("--definition=" SIM_QUEMBRA_DEFINITION),
                                   QStringLiteral("--heartbeat-ms=100"), QStringLiteral("--uid=0102030405060708090a0b0c"),
                                   QStringLiteral("--name=Delay <b>Tower</b>")});
    ASSERT_TRUE(sim.running());
    ASSERT_TRUE(sim.command(QStringLiteral("api 17")));
    QSettings* settings = WorkspaceSettings::instance()->settings;
    settings->setValue(QStringLiteral("vospa/targets"), QStringLiteral("127.0.0.1:%1").arg(sim.primaryPort));
    settings->setValue(QStringLiteral("vospa/bindPort"), 0);
    QuembraManager* manager = QuembraManager::instance();
    manager->discovery().startDiscovery();
    manager->networkStarted();
    ASSERT_TRUE(runEventLoopUntil([&] { return manager->deviceByUid(uid) != nullptr; }, 8000));
    ASSERT_EQ(manager->deviceByUid(uid)->firmwareFeatureLevel(), 17);

    boxes.answers << QMessageBox::Cancel;
    trigger("actionAddProcessor", QStringLiteral("drop/") + uid);
    EXPECT_TRUE(document->processors().processors().empty());
    ASSERT_EQ(boxes.titles(), QStringList{"Unsupported Firmware"});
    EXPECT_TRUE(boxes.shown.front().text.startsWith("The KVQ7126 \"Delay <b>Tower</b>\" is using unsupported"))
        << boxes.shown.front().text.toStdString();

    // The old manager still holds the device with level 17. Deleting it and fetching a new one
    // forces a fresh discovery, and the earlier pointer must not be used in between.
    manager->networkDisconnect();
    QuembraManager::deleteInstance();
    ASSERT_TRUE(sim.command(QStringLiteral("api 18")));
    manager = QuembraManager::instance();
    manager->discovery().startDiscovery();
    manager->networkStarted();
    // Presence alone is not enough: the wait also needs level 18 to be read, and tests the device
    // for null first as it is absent until found.
    ASSERT_TRUE(runEventLoopUntil(
        [&] { return manager->deviceByUid(uid) && manager->deviceByUid(uid)->firmwareFeatureLevel() == 18; }, 8000));
    trigger("actionAddProcessor", QStringLiteral("drop/") + uid);
    ASSERT_NE(lastProcessor(), nullptr);
    EXPECT_EQ(lastProcessor()->product, "KVQ7126");
    EXPECT_EQ(lastProcessor()->name, "Delay <b>Tower</b>");
    EXPECT_TRUE(lastProcessor()->fromDevice);
}

} // namespace
