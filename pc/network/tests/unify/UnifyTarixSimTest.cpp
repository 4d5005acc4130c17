/*
 * Runs the pairing dialog and the debug export against two simulated processors on loopback
 * addresses. Discovery fills the Tarix manager before a dialog is built, and the dialog picks up
 * the processors from there, while the Dante interfaces are announced by hand. Apply sends the new
 * Dante ids over the wire, and the answers are checked both on the devices and in the messages the
 * simulator received. The managers are singletons shared by the tests, so teardown deletes them
 * and clears the neighbour table.
 */
#include "../../../devices/tarix/tests/online/OnlineTestSupport.h"

#include "core/SelectionManager.h"
#include "core/TextFunctions.h"
#include "core/WorkspaceSettings.h"
#include "core/tests/SettingsFixture.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "definitions/ProductCodes.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteVersions.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "devices/tarix/tests/TarixDefinition.h"
#include "devices/tarix/TarixDevice.h"
#include "devices/tarix/TarixLibrary.h"
#include "devices/tarix/TarixManager.h"
#include "network/KVQExportDebugDialog.h"
#include "devices/tarix/TarixDevDebugManager.h"
#include "network/UnifyPendingWrites.h"
#include "network/UnifyProcessorComms.h"
#include "platform/win/IpHelper.h"
#include "testing/ModalWindows.h"
#include "testing/TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zok {
namespace {

using namespace zok::testing;

// One file serves both sides: it is loaded into the library and also passed to the simulator, so
// both agree on the parameters.
const QString productPath = QStringLiteral(UNIFY_TEST_DATA "/unify-tarix-product.xml");
const QString danteA = QStringLiteral("00:1d:c1:aa:bb:cc");
const QString danteB = QStringLiteral("00:1d:c1:dd:ee:ff");
// Where the Dante id parameter lives: object 3, method 7.
constexpr int danteIdObject = 3;
constexpr int danteIdMethod = 7;

// Model 3481 makes the dialog list the interface with the KVQ7220 prefix, which the search for
// "KVQ7220: Dante-B" relies on.
std::unique_ptr<DanteDevice> tovraDante(const QString& name, const QString& mac)
{
    auto device = std::make_unique<DanteDevice>(name, name, mac);
    DanteManfVersions versions;
    versions.manufacturerId = packedAsciiCode("TovraRes");
    versions.modelId = 3481;
    device->setManfVersions(versions);
    return device;
}

// Two simulated KVQ7220 processors found by discovery, the first reporting its
// Dante interface, with the product's parameters in the library.
class UnifyOnSimulatedTarix : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // Loopback addresses have no entries in the system's neighbour table, so the processors'
        // hardware addresses come from this one. The pointer refers to a member and must be
        // cleared again in TearDown.
        win::setNeighbourTable(&neighbours);
        initTarixLibrary();
        ASSERT_TRUE(testing::addTarixDefinition(QStringLiteral("KVQ7220"), productPath, QStringLiteral("zpt72")));
        // Created before discovery so that it is bound to this test's Tarix manager when the
        // processors appear.
        OnlineDeviceManager::instance();
        discoverAmps(sim, {"A", "B"});
        a = TarixManager::instance()->findDeviceByName("A");
        b = TarixManager::instance()->findDeviceByName("B");
        // Fatal, because the tests use both pointers without checking them again.
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
    }

    void TearDown() override
    {
        // The online device manager binds to the Tarix manager it first saw.
        OnlineDeviceManager::deleteInstance();
        TarixManager::deleteInstance();
        WEXADiscoveryService::deleteInstance();
        win::setNeighbourTable(nullptr);
        SettingsFixture::TearDown();
    }

    // The Dante id blobs the amplifier was sent, as hex.
    QStringList danteIdWrites(int amp)
    {
        QStringList writes;
        // Keeps only parameter writes to the Dante id, in the order they were received. Index 0 is
        // A and index 1 is B, as in the simulator's arguments.
        for (const WireMessage& message : messagesAtSim(sim, amp)) {
            if (message.code == int(tarix::MethodCode::SetParam) && message.object == danteIdObject
                && message.methodIndex == danteIdMethod)
                writes << QString::fromLatin1(message.blob.toHex());
        }
        return writes;
    }

    const QHash<win::IPAddr, quint64> neighbours{{0x7F000002, 0x001DC10A0B02ull}, {0x7F000003, 0x001DC10A0B03ull}};
    // Only A reports a Dante id, so only A starts out linked. Build 1500 is low enough for a
    // KVQ7220 link to be breakable.
    SimTarixProcess sim{{"address=127.0.0.2;name=A;modelname=KVQ7220;model=3550;firmware=1500;danteid=" + danteA
                             + ";params=" + productPath,
                         "address=127.0.0.3;name=B;modelname=KVQ7220;model=3550;firmware=1500;params=" + productPath}};
    // Both belong to the Tarix manager and dangle once TearDown has deleted it.
    TarixDevice* a = nullptr;
    TarixDevice* b = nullptr;
};

// Frees A's interface and gives B the other one, then closes the dialog at once, so the answers
// arrive when only the pending writes still hold the entries.
TEST_F(UnifyOnSimulatedTarix, ApplyWritesTheLinkAndTheAnswerBecomesTheDanteId)
{
    const auto interfaceA = tovraDante("Dante-A", danteA);
    const auto interfaceB = tovraDante("Dante-B", danteB);
    {
        UnifyProcessorComms dialog(nullptr);
        dialog.deviceManager().deviceAdded(interfaceA.get());
        dialog.deviceManager().deviceAdded(interfaceB.get());
        auto* unified = dialog.findChild<QListWidget*>("listUnified");
        // No processor was announced to this dialog: the link comes from A, which discovery had
        // found before the dialog was built.
        ASSERT_EQ(unified->count(), 1);
        unified->item(0)->setSelected(true);
        QTest::mouseClick(dialog.findChild<QPushButton*>("btnBreak"), Qt::LeftButton);
        // B is unified with the second interface.
        auto* devices = dialog.findChild<QListWidget*>("listDevices");
        auto* dantes = dialog.findChild<QListWidget*>("listDante");
        // B has not been changed yet, so its row carries no "[NEW]" mark and the exact match on
        // its display name works.
        devices->findItems(b->displayName(), Qt::MatchExactly).value(0)->setSelected(true);
        dantes->findItems("KVQ7220: Dante-B", Qt::MatchExactly).value(0)->setSelected(true);
        QTest::mouseClick(dialog.findChild<QPushButton*>("btnUnify"), Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QPushButton*>("btnApply"), Qt::LeftButton);
    }
    // The dialog is gone; the answers still reach the devices.
    ASSERT_TRUE(sim.waitFor([&] { return a->danteId() == "00:00:00:00:00:00" && b->danteId() == danteB; }, 10000))
        << a->danteId().toStdString() << " " << b->danteId().toStdString();
    // Breaking a link is written as six zero bytes. The one-element lists also prove that each
    // processor was written to exactly once.
    EXPECT_EQ(danteIdWrites(0), QStringList{"000000000000"});
    EXPECT_EQ(danteIdWrites(1), QStringList{"001dc1ddeeff"});
    runEventLoopFor(20);
    EXPECT_EQ(UnifyPendingWrites::count(), 0);
}

TEST_F(UnifyOnSimulatedTarix, AFailedWriteNamesTheDevice)
{
    // The amplifier stops answering, so the write is never confirmed.
    ASSERT_TRUE(sim.command("answers off"));
    const auto interfaceA = tovraDante("Dante-A", danteA);
    // Declared outside the dialog's scope because the message box comes up only after the dialog
    // is gone, once the write has failed.
    AnsweredBoxes boxes;
    {
        UnifyProcessorComms dialog(nullptr);
        dialog.deviceManager().deviceAdded(interfaceA.get());
        auto* unified = dialog.findChild<QListWidget*>("listUnified");
        ASSERT_EQ(unified->count(), 1);
        unified->item(0)->setSelected(true);
        // The slots are called directly, without the buttons. What matters here is the failure
        // that follows.
        dialog.theOppositeOfUnify();
        dialog.applyChanges();
    }
    // Allows twice as long as the other waits, as the write first has to be given up on.
    ASSERT_TRUE(sim.waitFor([&] { return !boxes.texts.isEmpty(); }, 20000));
    const QString name = a->displayName().trimmed();
    // The whole list is compared, so a second box for the same failure would also fail the test.
    EXPECT_EQ(boxes.titles, QStringList{name});
    EXPECT_EQ(boxes.texts, QStringList{name + " failed to change unification!\n\nMake sure the device is powered on and "
                                              "connected correctly."});
}

TEST_F(UnifyOnSimulatedTarix, DebugExportOfSelectedAndAllDevices)
{
    a->connectDevice();
    b->connectDevice();
    ASSERT_TRUE(sim.waitFor([&] { return a->isConnected() && b->isConnected(); }, 10000));
    // Gives the dialog its "Selected: 1" choice, which is also the one it starts with: the label
    // first reads "0 of 1".
    SelectionManager::instance()->select(a, false);
    QTemporaryDir folder;
    {
        KVQExportDebugDialog dialog(nullptr);
        auto* choices = dialog.findChild<QComboBox*>("comboBoxExportDevices");
        ASSERT_EQ(choices->count(), 2);
        EXPECT_EQ(choices->itemText(0), "Selected: 1");
        EXPECT_EQ(choices->itemText(1), "All devices: 2");
        EXPECT_EQ(dialog.findChild<QLabel*>("labelCompletedValue")->text(), "0 of 1");
        EXPECT_EQ(dialog.findChild<QLineEdit*>("lineEditExportLocation")->text().toStdString(),
                  (fromJuceString(settingsDirectory().getFullPathName()) + "/KVQ_Debug").toStdString());

        // A folder that cannot be made stops Begin.
        QFile blocker(folder.filePath("file"));
        // An ordinary file named "file" makes it impossible to create the directory "file/sub" on
        // any platform, without relying on permissions.
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        dialog.findChild<QLineEdit*>("lineEditExportLocation")->setText(folder.filePath("file/sub"));
        {
            // Scoped to this one click, so that it answers only the box about the missing folder.
            AnsweredBoxes boxes;
            QTest::mouseClick(dialog.findChild<QPushButton*>("pushButtonBegin"), Qt::LeftButton);
            EXPECT_EQ(boxes.titles, QStringList{"Path does not exist"});
            EXPECT_EQ(boxes.texts, QStringList{"Failed to create export directory."});
            EXPECT_EQ(boxes.icons, QList<QMessageBox::Icon>{QMessageBox::Question});
        }
        EXPECT_EQ(dialog.findChild<QPushButton*>("pushButtonBegin")->text(), "Begin");
        // The failed start must leave no export running, or the next Begin would not start from a
        // clean state.
        EXPECT_TRUE(dialog.exportManager()->runningLists().isEmpty());

        // A fresh folder that does not exist yet.
        dialog.findChild<QLineEdit*>("lineEditExportLocation")->setText(folder.path() + "/fresh");
        // Changing the choice recounts the devices straight away, before anything is started.
        choices->setCurrentIndex(1);
        EXPECT_EQ(dialog.findChild<QLabel*>("labelCompletedValue")->text(), "0 of 2");
        QTest::mouseClick(dialog.findChild<QPushButton*>("pushButtonBegin"), Qt::LeftButton);
        // While the export runs, the same button reads "Complete". It goes back to "Begin" when
        // both devices are done.
        EXPECT_EQ(dialog.findChild<QPushButton*>("pushButtonBegin")->text(), "Complete");
        QTest::mouseClick(dialog.findChild<QPushButton*>("pushButtonExportAvailable"), Qt::LeftButton);
        const QDir written(folder.path() + "/fresh");
        // The user files are there as soon as the click returns, with no waiting.
        EXPECT_EQ(written.entryList({"*-user.csv"}, QDir::Files).size(), 2);
        // Two devices with two files each make four. The pattern also matches the user files
        // counted above, so the wait is for the remaining two.
        ASSERT_TRUE(sim.waitFor([&] { return written.entryList({"*.csv"}, QDir::Files).size() == 4; }, 10000))
            << written.entryList().join(' ').toStdString();
        EXPECT_EQ(dialog.findChild<QLabel*>("labelCompletedValue")->text(), "2 of 2");
        EXPECT_EQ(dialog.findChild<QPushButton*>("pushButtonBegin")->text(), "Begin");
        QFile csv(written.filePath(written.entryList({"*.csv"}, QDir::Files).value(0)));
        ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
        EXPECT_TRUE(csv.readAll().contains("Device / Device Manager / Firmware Version"));
    }
    // The selection manager is a singleton and would otherwise keep pointing at a device that
    // TearDown deletes.
    SelectionManager::instance()->select(nullptr, false);
}

} // namespace
} // namespace zok
