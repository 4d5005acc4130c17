// The network view's online-devices tree in the running program, against the
// simulated hub with two simulated loudspeakers and a simulated amplifier of the
// Tarix, Quembra and Haverstrand families.
#include "shell/tests/DocumentWindowFixture.h"

#include "devices/haverstrand/HaverstrandClock.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/haverstrand/tests/SimAmplifierProcess.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/quembra/tests/QuembraFixtureDefinition.h"
#include "devices/quembra/vospa/tests/SimAmpProcess.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "devices/tarix/TarixManager.h"
#include "devices/tarix/WEXADiscoveryService.h"
#include "devices/tarix/tests/link/SimTarixProcess.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "network/DeviceListModel.h"
#include "network/NetworkDeviceItem.h"
#include "network/NetworkScene.h"
#include "network/NetworkView.h"
#include "network/tests/tree/TreeTexts.h"
#include "shell/tests/LoskRoadWindow.h"
#include "shell/tests/OnlineDeviceRows.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"
#include "win/IpHelper.h"

#include <QAction>
#include <QSplitter>
#include <QStandardItem>
#include <QTest>
#include <QTreeView>

#include <memory>

namespace zok {
namespace {

using testing::runEventLoopUntil;
using treetest::rowTexts;

// Discovery, handshakes and the hub's routing on a loaded machine.
constexpr int listedWithinMs = 30000;
const char secondSpeaker[] = "Losk-Second";

class NetworkTreeProgram : public testing::LoskRoadWindow<testing::DocumentWindow>
{
protected:
    void SetUp() override
    {
        LoskRoadWindow::SetUp();
        if (HasFatalFailure())
            return;
        win::setNeighbourTable(&neighbours);
        ASSERT_TRUE(secondBase.isValid());
        second = std::make_unique<sim::SimNetwork>(
            sim::SimNetworkPrograms{LOSK_GOVERNOR_APP, DIVED_APP, SIM_DANTE_HUB_APP}, secondBase.path().toStdString(),
            secondSpeaker, network->hubPort());
        ASSERT_TRUE(second->ready());
    }

    void TearDown() override
    {
        if (window)
            window->networkDisconnect();
        testing::runEventLoopFor(50);
        LoskRoadWindow::TearDown();
        second.reset();
        HaverstrandDeviceManager::deleteInstance();
        QuembraManager::deleteInstance();
        OnlineDeviceManager::deleteInstance();
        TarixManager::deleteInstance();
        WEXADiscoveryService::deleteInstance();
        win::setNeighbourTable(nullptr);
    }

    QStandardItem* onlineDevices() const { return window->networkView()->onlineDevicesItem(); }

    // The first row below "Online Devices", at any depth, whose text ends so.
    QStandardItem* rowEndingWith(const QString& end, QStandardItem* parent = nullptr) const
    {
        return testing::rowEndingWith(parent ? parent : onlineDevices(), end);
    }

    const QHash<win::IPAddr, quint64> neighbours{{0x7F000002, 0x001DC10A0B02ull}};
    QTemporaryDir secondBase;
    std::unique_ptr<sim::SimNetwork> second;
};

TEST_F(NetworkTreeProgram, TheTreeListsTheLoudspeakersAndOneRowPerAmplifierAndFollowsTheirState)
{
    testing::SimTarixProcess tarix({"address=127.0.0.2;name=Tower;devname=Tower;modelname=KVQ7116;model=3547;firmware=1638"});
    ASSERT_TRUE(tarix.started());
    ASSERT_NE(quembra_test::installFixtureDefinition(), nullptr);
    vospa_test::SimAmpProcess quembra({QStringLiteral("--definition=" SIM_QUEMBRA_DEFINITION),
                                       QStringLiteral("--heartbeat-ms=100"),
                                       QStringLiteral("--uid=0102030405060708090a0b0c"), QStringLiteral("--name=Fill")});
    ASSERT_TRUE(quembra.running());
    ASSERT_TRUE(quembra.command(QStringLiteral("api 18")));
    auto haverstrand = std::make_unique<testing::SimAmplifierProcess>();
    ASSERT_TRUE(haverstrand->started());
    ASSERT_TRUE(haverstrand->control(QStringLiteral("mdns txt device_name=Stage Left")));
    QSettings* store = WorkspaceSettings::instance()->settings;
    store->setValue("wexa/port", tarix.discoveryPort());
    store->setValue("vospa/targets", QStringLiteral("127.0.0.1:%1").arg(quembra.primaryPort));
    store->setValue("haverstrand/targets", haverstrand->mdnsTarget());

    window->findChild<QAction*>(QStringLiteral("actionShowNetworkView"))->trigger();
    NetworkView* view = window->networkView();
    ASSERT_EQ(rowTexts(onlineDevices()), QStringList{"Not Online"});
    window->findChild<QAction*>(QStringLiteral("actionConnect"))->trigger();
    const QString first = QLatin1String(sim::SimNetwork::deviceName);
    const QString secondName = QLatin1String(secondSpeaker);
    ASSERT_TRUE(runEventLoopUntil(
        [&] {
            return rowEndingWith(first) && rowEndingWith(secondName) && rowEndingWith("Tower") && rowEndingWith("Fill")
                   && rowEndingWith("Stage Left");
        },
        listedWithinMs))
        << rowTexts(onlineDevices()).join(", ").toStdString();
    // Two loose loudspeakers, then the Quembra, Haverstrand and Tarix amplifiers.
    const QStringList listed = rowTexts(onlineDevices());
    ASSERT_EQ(listed.size(), 5) << listed.join(", ").toStdString();
    QStringList loose = listed.mid(0, 2);
    loose.sort();
    EXPECT_EQ(loose, QStringList({secondName, first}));
    EXPECT_TRUE(listed[2].endsWith("Fill"));
    EXPECT_TRUE(listed[3].endsWith("Stage Left"));
    EXPECT_TRUE(listed[4].endsWith("Tower"));
    for (int row = 2; row < 5; ++row)
        EXPECT_TRUE(onlineDevices()->child(row)->data(deviceroles::key).toString().startsWith("PID:")) << row;

    // Bound to a design module, the loudspeaker's row turns green.
    DanteDevice* speaker = loudspeaker(false);
    ASSERT_TRUE(speaker);
    auto* array = new LineArray();
    ASSERT_TRUE(array->addItemForProduct(QStringLiteral("Losk"), -1, false, false));
    array->setName("Left");
    window->currentModel()->addArray(array);
    ASSERT_TRUE(array->items().front()->networkDevice()->setDeviceFromTexts(speaker->id(), speaker->name()));
    ASSERT_TRUE(runEventLoopUntil(
        [&] { return rowEndingWith(first)->foreground().color() == QColor(Qt::darkGreen); }, listedWithinMs));
    EXPECT_FALSE(rowEndingWith(first)->isDragEnabled());
    EXPECT_TRUE(rowEndingWith(secondName)->isDragEnabled());

    EXPECT_EQ(rowEndingWith("Fill")->foreground().color(), view->palette().color(QPalette::WindowText))
        << "a supported firmware, not connected to a processor";
    view->scene()->rebuild();
    view->treeView()->clearSelection();
    QTest::qWait(100);
    saveShot(window.get(), QStringLiteral("network-tree-online"));

    // The amplifier stops answering discovery: once it is unseen for long enough, its
    // row turns orange.
    haverstrand.reset();
    haverstrand::advanceClock(HaverstrandDevice::unresponsiveAfterMs + 1);
    ASSERT_TRUE(runEventLoopUntil(
        [&] {
            const QStandardItem* row = rowEndingWith("Stage Left");
            return row && row->foreground().color() == QColor(QStringLiteral("orange"));
        },
        listedWithinMs));
    EXPECT_EQ(rowEndingWith("Stage Left")->toolTip(), "Not Responding");
    EXPECT_FALSE(rowEndingWith("Stage Left")->isDragEnabled());
    saveShot(window.get(), QStringLiteral("network-tree-not-responding"));

    window->findChild<QAction*>(QStringLiteral("actionDisconnect"))->trigger();
    EXPECT_TRUE(runEventLoopUntil([&] { return rowTexts(onlineDevices()) == QStringList{"Not Online"}; },
                                  listedWithinMs))
        << rowTexts(onlineDevices()).join(", ").toStdString();
}

} // namespace
} // namespace zok
