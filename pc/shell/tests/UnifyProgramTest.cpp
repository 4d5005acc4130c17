// Unifying and the debug export in the running program: a simulated Tarix processor
// (a process on loopback) and the simulated loudspeaker's Dante module on the hub,
// told to report itself as a Tovra Dante module.
#include "shell/tests/LoskRoadWindow.h"

#include "definitions/NetworkData.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/dante/DanteVersions.h"
#include "devices/tarix/TarixDevice.h"
#include "devices/tarix/TarixManager.h"
#include "devices/tarix/tests/TarixDefinition.h"
#include "devices/tarix/WEXADiscoveryService.h"
#include "devices/tarix/tests/link/SimTarixProcess.h"
#include "network/KVQExportDebugDialog.h"
#include "network/UnifyProcessorComms.h"
#include "sim/dante/tests/RawHubSocket.h"
#include "testing/ModalWindows.h"
#include "testing/ShotFolder.h"
#include "win/IpHelper.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace zok {
namespace {

using testing::runEventLoopUntil;

const QString productPath = QStringLiteral(UNIFY_TEST_DATA "/unify-tarix-product.xml");
const QString tarixMac = QStringLiteral("00:1D:C1:0A:0B:02");
constexpr int waitMs = 30000;

class UnifyInTheProgram : public testing::LoskRoadWindow<testing::DocumentWindow>
{
protected:
    void SetUp() override
    {
        LoskRoadWindow::SetUp();
        ASSERT_EQ(simtest::hubCommand(network->hubPort(),
                                      std::string("module ") + sim::SimNetwork::deviceName + " maker TovraRes 3481"),
                  "ok maker TovraRes 3481");
        // The processor's parameters, with the one that holds its Dante interface.
        ASSERT_TRUE(testing::addTarixDefinition(QStringLiteral("KVQ7220"), productPath, QStringLiteral("zpt72")));

        testing::keepOtherFamiliesOnLoopback();
        ASSERT_TRUE(tarix.started()) << tarix.printed().join('\n').toStdString();
        QSettings* settings = WorkspaceSettings::instance()->settings;
        settings->setValue("wexa/group", "127.0.0.2");
        settings->setValue("wexa/port", tarix.discoveryPort());
        win::setNeighbourTable(&neighbours);
    }

    void TearDown() override
    {
        LoskRoadWindow::TearDown();
        win::setNeighbourTable(nullptr);
    }

    // The Dante module once the PC knows it as a Tovra one.
    DanteDevice* tovraModule()
    {
        DanteDevice* device = nullptr;
        runEventLoopUntil(
            [&] {
                device = DanteManager::instance()->getDevice(QLatin1String(sim::SimNetwork::deviceName));
                return device && device->manfVersions()
                       && device->manfVersions()->manufacturerId == packedAsciiCode("TovraRes");
            },
            waitMs);
        return device;
    }

    TarixDevice* processor()
    {
        TarixDevice* device = nullptr;
        runEventLoopUntil(
            [&] {
                WEXADiscoveryService::instance()->tick();
                device = TarixManager::instance()->findDeviceByName("Amp1");
                return device != nullptr;
            },
            waitMs);
        return device;
    }

    const QHash<win::IPAddr, quint64> neighbours{{0x7F000002, 0x001DC10A0B02ull}};
    testing::SimTarixProcess tarix{
        {"address=127.0.0.2;name=Amp1;modelname=KVQ7220;model=3550;firmware=1500;danteid=00:00:00:00:00:00;params="
         + productPath}};
};

TEST_F(UnifyInTheProgram, UnifyWritesTheLinkAndTheExportWritesOneFilePerDevice)
{
    window->findChild<QAction*>(QStringLiteral("actionConnect"))->trigger();
    DanteDevice* module = tovraModule();
    ASSERT_NE(module, nullptr);
    TarixDevice* device = processor();
    ASSERT_NE(device, nullptr);
    const QString moduleMac = module->id();

    QStringList listed;
    testing::whenModal<UnifyProcessorComms>([&](UnifyProcessorComms* dialog) {
        auto* devices = dialog->findChild<QListWidget*>("listDevices");
        auto* dantes = dialog->findChild<QListWidget*>("listDante");
        for (QListWidget* rows : {devices, dantes}) {
            for (int i = 0; i < rows->count(); ++i)
                listed << rows->item(i)->text();
        }
        if (devices->count() == 1 && dantes->count() == 1) {
            devices->item(0)->setSelected(true);
            dantes->item(0)->setSelected(true);
            QTest::mouseClick(dialog->findChild<QPushButton*>("btnUnify"), Qt::LeftButton);
            saveShot(dialog, QStringLiteral("unify-processors"));
            QTest::mouseClick(dialog->findChild<QPushButton*>("btnApply"), Qt::LeftButton);
        } else {
            dialog->reject();
        }
    });
    window->findChild<QAction*>(QStringLiteral("actionUnifyProcNet"))->trigger();
    EXPECT_EQ(listed, (QStringList{device->displayName(), "KVQ7220: " + QLatin1String(sim::SimNetwork::deviceName)}));
    // What the processor reports back after the write becomes its Dante id.
    ASSERT_TRUE(runEventLoopUntil([&] { return device->danteId() == moduleMac; }, waitMs))
        << device->danteId().toStdString() << " " << moduleMac.toStdString();

    device->connectDevice();
    ASSERT_TRUE(runEventLoopUntil([&] { return device->isConnected(); }, waitMs));
    QTemporaryDir folder;
    QStringList choices;
    testing::whenModal<KVQExportDebugDialog>([&](KVQExportDebugDialog* dialog) {
        auto* combo = dialog->findChild<QComboBox*>("comboBoxExportDevices");
        for (int i = 0; i < combo->count(); ++i)
            choices << combo->itemText(i);
        dialog->findChild<QLineEdit*>("lineEditExportLocation")->setText(folder.path());
        QTest::mouseClick(dialog->findChild<QPushButton*>("pushButtonBegin"), Qt::LeftButton);
        saveShot(dialog, QStringLiteral("kvq-debug-export"));
        runEventLoopUntil([&] { return !QDir(folder.path()).entryList({"*.csv"}, QDir::Files).isEmpty(); }, waitMs);
        QTest::mouseClick(dialog->findChild<QPushButton*>("pushButtonCancel"), Qt::LeftButton);
    });
    ASSERT_NE(window->currentModel(), nullptr);
    ASSERT_TRUE(WEXADiscoveryService::instance()->isRunning());
    // The menu entry shows only in beta mode, which the settings of this test leave
    // off; the entry's slot is what it runs.
    window->networkExportKVQDiagnostics();
    EXPECT_EQ(choices, QStringList{"All devices: 1"});
    EXPECT_EQ(QDir(folder.path()).entryList({"*.csv"}, QDir::Files).size(), 1);
}

} // namespace
} // namespace zok
