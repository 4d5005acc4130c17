// The status lamps of the network view in the running program, against simulated
// Tarix, Quembra and Haverstrand amplifiers on loopback, each bound to a processor
// of the document: Connect, the traffic, a silent amplifier, the Hide Warnings keys
// and Disconnect.
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/processor/Processor.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "devices/tarix/TarixDevice.h"
#include "model/AbstractNetworkDevice.h"
#include "model/Model.h"
#include "network/NetworkAmplifierStatusItems.h"
#include "network/NetworkProcessor.h"
#include "network/NetworkScene.h"
#include "network/NetworkView.h"
#include "panels/dialog/ProcessorDialog.h"
#include "shell/tests/AmplifiersProgramFixture.h"
#include "testing/ShotFolder.h"

#include <QElapsedTimer>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace zok;
using namespace zok::testing;

const QString& tarixMac = tarixProgramMac;
const QString& quembraUid = quembraProgramUid;
const QString& haverstrandSerial = haverstrandProgramSerial;
constexpr int waitMs = 15000;
// The Tarix link counts as lost after 6 s without a reply.
constexpr int tarixSilenceMs = 6000;

// A processor of any family, bound by its device kind, that neither synchronises
// nor follows its device itself.
class FamilyAmplifier : public Processor
{
public:
    FamilyAmplifier(int32_t kind, node::BaseNode* parent) : Processor(QStringLiteral("KV72"), parent), kind(kind)
    {
        setDeviceKind(kind);
        renewNetworkDevice();
    }
    std::string typeName() const override { return "FamilyAmplifier"; }
    bool isTovra() const override { return kind == TarixKind; }
    bool isQuembra() const override { return kind == QuembraKind; }
    bool isHaverstrand() const override { return kind == HaverstrandKind; }
    QString deviceName() const override { return QString(); }
    void setDeviceName(const QString&) override {}
    Processor* clone() const override { return new FamilyAmplifier(kind, nullptr); }

    const int32_t kind;
};

class LampsInTheProgram : public AmplifiersProgramTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startAmplifiers());
        document = window->currentModel();
        ASSERT_TRUE(document);

        tovra = realTovra ? createProcessor(demoTovraAmplifier, document)
                          : new FamilyAmplifier(Processor::TarixKind, document);
        ASSERT_TRUE(tovra && tovra->networkDevice());
        ASSERT_TRUE(tovra->networkDevice()->setDeviceFromTexts(tarixBinding, QStringLiteral("Demo")));
        document->addProcessor(tovra);
        auto* delay = new FamilyAmplifier(Processor::QuembraKind, document);
        ASSERT_TRUE(delay->networkDevice()->setDeviceFromTexts(quembraUid, QStringLiteral("Delay Tower")));
        document->addProcessor(delay);
        auto* stage = new FamilyAmplifier(Processor::HaverstrandKind, document);
        ASSERT_TRUE(stage->networkDevice()->setDeviceFromTexts(haverstrandSerial, QStringLiteral("Stage Left")));
        document->addProcessor(stage);
    }

    template <class Lamp>
    Lamp* lamp() const
    {
        for (QGraphicsItem* item : window->networkView()->scene()->items()) {
            if (auto* found = dynamic_cast<Lamp*>(item))
                return found;
        }
        return nullptr;
    }

    std::vector<NetworkStatusItem*> lamps() const
    {
        return {lamp<NetworkOnlineStatusItem>(), lamp<NetworkQuembraStatusItem>(),
                lamp<NetworkHaverstrandStatusItem>()};
    }

    // The lamp's fill as the view shows it, a pixel inside its outline.
    QColor shown(const NetworkStatusItem* item) const
    {
        QGraphicsView* view = window->networkView()->graphicsView();
        // Items side by side may put a lamp beyond the visible part of the scene.
        view->ensureVisible(item->mapRectToScene(item->boundingRect()));
        const QImage image = view->viewport()->grab().toImage();
        return image.pixelColor(view->mapFromScene(item->mapToScene(QPointF(1.2, 1.2))));
    }

    void pressHideWarnings()
    {
        window->activateWindow();
        // A box closed before, such as the one telling that no Dante hub runs, leaves
        // no window active until the activation has gone through.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        for (int press = 0; press < 2; ++press)
            QTest::keyClick(window.get(), Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
        QApplication::processEvents();
    }

    // Connects and waits until each amplifier is found and each lamp shows it.
    void connectAll()
    {
        trigger("actionConnect");
        trigger("actionShowNetworkView");
        for (NetworkStatusItem* item : lamps())
            ASSERT_TRUE(item);
        HaverstrandDevice* stage = nullptr;
        ASSERT_TRUE(runEventLoopUntil(
            [&] { return (stage = HaverstrandDeviceManager::instance()->findDevice(haverstrandSerial)) != nullptr; },
            waitMs));
        // The Haverstrand processor opens the connection when it attaches, once the
        // system values are in; the stand-in does it here.
        ASSERT_TRUE(runEventLoopUntil([&] { return !stage->isCollecting(); }, waitMs));
        stage->netConnect();
        ASSERT_TRUE(runEventLoopUntil(
            [&] {
                for (NetworkStatusItem* item : lamps()) {
                    if (!item->devicePresent())
                        return false;
                }
                return true;
            },
            waitMs))
            << presence().toStdString();
    }

    QString presence() const
    {
        QStringList states;
        for (NetworkStatusItem* item : lamps())
            states << QStringLiteral("%1 running %2 present %3 tip %4")
                          .arg(item->metaObject()->className())
                          .arg(item->networkRunning())
                          .arg(item->devicePresent())
                          .arg(item->toolTip());
        return states.join(", ");
    }

    Model* document = nullptr;
    // The Tarix amplifier's processor is the demo product's own, which synchronises
    // with the amplifier and follows it, rather than a stand-in.
    bool realTovra = false;
    // What the Tovra processor's binding names the Tarix amplifier by.
    QString tarixBinding = tarixMac;
    Processor* tovra = nullptr;
};

TEST_F(LampsInTheProgram, TheLampsFollowConnectTrafficSilenceHiddenWarningsAndDisconnect)
{
    for (NetworkStatusItem* item : lamps()) {
        ASSERT_TRUE(item);
        EXPECT_EQ(item->lampColour(), QColor(Qt::darkGray)) << "before Connect";
    }
    ASSERT_NO_FATAL_FAILURE(connectAll());
    // A link still settling may show a moment of orange.
    const auto allGreen = [&] {
        for (NetworkStatusItem* item : lamps()) {
            if (item->lampColour() != Qt::darkGreen && item->lampColour() != Qt::green)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(runEventLoopUntil(allGreen, waitMs)) << presence().toStdString();
    EXPECT_EQ(lamp<NetworkHaverstrandStatusItem>()->toolTip(), "Stage Left");
    EXPECT_EQ(lamp<NetworkQuembraStatusItem>()->toolTip(), "Delay Tower");

    // The Tarix and Quembra lamps flash with their traffic; the Haverstrand lamp has
    // no traffic signal to follow.
    bool tarixFlashed = false;
    bool quembraFlashed = false;
    bool haverstrandFlashed = false;
    runEventLoopUntil(
        [&] {
            tarixFlashed |= lamp<NetworkOnlineStatusItem>()->isFlashing();
            quembraFlashed |= lamp<NetworkQuembraStatusItem>()->isFlashing();
            haverstrandFlashed |= lamp<NetworkHaverstrandStatusItem>()->isFlashing();
            return false;
        },
        8000);
    EXPECT_TRUE(tarixFlashed);
    EXPECT_TRUE(quembraFlashed);
    EXPECT_FALSE(haverstrandFlashed);
    ASSERT_TRUE(runEventLoopUntil([&] { return !lamp<NetworkOnlineStatusItem>()->isFlashing(); }, waitMs));
    EXPECT_EQ(shown(lamp<NetworkHaverstrandStatusItem>()).rgb(), QColor(Qt::darkGreen).rgb());
    saveShot(window.get(), QStringLiteral("network-view-lamps"));

    // The Tarix amplifier falls silent: red once its link is given up.
    auto* tarixLamp = lamp<NetworkOnlineStatusItem>();
    const QString before = dialogTitles.join(", ") + " id " + tarixLamp->bindingId();
    QElapsedTimer silent;
    silent.start();
    tarix.reset();
    ASSERT_TRUE(runEventLoopUntil([&] { return tarixLamp->lampColour() == Qt::red; }, 4 * tarixSilenceMs))
        << tarixLamp->lampColour().name().toStdString() << " " << presence().toStdString() << " unresponsive "
        << tarixLamp->isUnresponsive() << " device " << (tarixLamp->device() != nullptr) << " dialogs "
        << dialogTitles.join(", ").toStdString() << " before " << before.toStdString();
    RecordProperty("silentUntilRedMs", int(silent.elapsed()));
    EXPECT_GE(silent.elapsed(), tarixSilenceMs * 9 / 10);
    EXPECT_EQ(shown(tarixLamp).rgb(), QColor(Qt::red).rgb());

    pressHideWarnings();
    EXPECT_TRUE(tarixLamp->hidesWarnings());
    EXPECT_EQ(shown(tarixLamp).rgb(), QColor(Qt::darkGreen).rgb()) << "warnings hidden";
    pressHideWarnings();
    EXPECT_EQ(shown(tarixLamp).rgb(), QColor(Qt::red).rgb()) << "warnings shown again";

    trigger("actionDisconnect");
    runEventLoopFor(200);
    for (NetworkStatusItem* item : lamps())
        EXPECT_EQ(shown(item).rgb(), QColor(Qt::darkGray).rgb()) << item->toolTip().toStdString();
    EXPECT_TRUE(dialogTitles.isEmpty()) << dialogTitles.join(", ").toStdString();
}

TEST_F(LampsInTheProgram, AQuembraLampHearsOnlyItsOwnDevice)
{
    ASSERT_NO_FATAL_FAILURE(connectAll());
    auto* item = lamp<NetworkQuembraStatusItem>();
    QuembraDevice* device = QuembraManager::instance()->deviceByUid(quembraUid);
    ASSERT_TRUE(device && item->device() == device);

    QuembraDevice other(nullptr);
    QObject::connect(&other, &QuembraDevice::connectionChanged, item, &NetworkQuembraStatusItem::onConnectionChanged);
    emit other.connectionChanged({VospaConnection::Stale, VospaConnection::Connected});
    EXPECT_FALSE(item->isUnresponsive()) << "another device's state";

    const struct
    {
        VospaConnection::ConnectionState state;
        bool unresponsive;
    } states[] = {{VospaConnection::Stale, true},      {VospaConnection::Online, false},
                  {VospaConnection::Offline, true},    {VospaConnection::Connecting, false},
                  {VospaConnection::Stale, true},      {VospaConnection::Connected, false}};
    for (const auto& each : states) {
        emit device->connectionChanged({each.state, VospaConnection::Connected});
        EXPECT_EQ(item->isUnresponsive(), each.unresponsive) << int(each.state);
    }

    // A binding id that is no hex text names no device.
    AbstractNetworkDevice* binding = item->binding();
    ASSERT_TRUE(binding->setDeviceFromTexts(QStringLiteral("01:02:03:04:05:06:07:08:09:0a:0b:0g"),
                                            QStringLiteral("Typed")));
    EXPECT_EQ(item->device(), nullptr);
    EXPECT_EQ(item->toolTip(), "Typed");
    EXPECT_EQ(item->lampColour(), QColor(Qt::red));
}

TEST_F(LampsInTheProgram, AQuembraPingFromTheWorkerThreadFlashesOnTheGuiThread)
{
    ASSERT_NO_FATAL_FAILURE(connectAll());
    auto* item = lamp<NetworkQuembraStatusItem>();
    QuembraDevice* device = item->device();
    ASSERT_TRUE(device);
    ASSERT_TRUE(device->connection());
    // The ping's own flash, not one of the heartbeat's.
    ASSERT_TRUE(runEventLoopUntil([&] { return !item->isFlashing(); }, waitMs));
    std::thread worker([&] { emit device->connection()->devicePing(QDateTime::currentDateTimeUtc()); });
    worker.join();
    EXPECT_FALSE(item->isFlashing()) << "queued, not called on the worker";
    EXPECT_TRUE(runEventLoopUntil([&] { return item->isFlashing(); }, 1000));
}

TEST_F(LampsInTheProgram, RebuildingTheSceneLetsGoOfAnAmplifierNothingElseFollows)
{
    ASSERT_NO_FATAL_FAILURE(connectAll());
    auto* device = dynamic_cast<TarixDevice*>(OnlineDeviceManager::instance()->findTarixDevice(tarixMac));
    ASSERT_TRUE(device);
    ASSERT_TRUE(runEventLoopUntil([&] { return device->isConnected(); }, waitMs));
    int disconnecting = 0;
    QObject::connect(device, &TarixDevice::goDisconnecting, [&] { ++disconnecting; });
    window->networkView()->scene()->rebuild();
    EXPECT_EQ(disconnecting, 1);
    // The new lamp takes the amplifier up again once it answers.
    EXPECT_TRUE(runEventLoopUntil([&] { return device->isConnected(); }, waitMs));
    EXPECT_EQ(lamp<NetworkOnlineStatusItem>()->device(), device);
}

class LampsOfTheDemoAmplifier : public LampsInTheProgram
{
protected:
    void SetUp() override
    {
        realTovra = true;
        LampsInTheProgram::SetUp();
    }
};

TEST_F(LampsOfTheDemoAmplifier, RebuildingTheSceneLeavesTheAmplifierOfAnOpenControlWindowConnected)
{
    ASSERT_NO_FATAL_FAILURE(connectAll());
    auto* device = dynamic_cast<TarixDevice*>(OnlineDeviceManager::instance()->findTarixDevice(tarixMac));
    ASSERT_TRUE(device);
    ASSERT_TRUE(runEventLoopUntil([&] { return device->isConnected(); }, waitMs));
    window->editProcessor(tovra);
    ASSERT_FALSE(ProcessorDialog::openDialogs().empty());
    runEventLoopFor(200);

    int disconnecting = 0;
    QObject::connect(device, &TarixDevice::goDisconnecting, [&] { ++disconnecting; });
    window->networkView()->scene()->rebuild();
    runEventLoopFor(500);
    EXPECT_EQ(disconnecting, 0);
    EXPECT_TRUE(device->isConnected());
    ASSERT_TRUE(lamp<NetworkOnlineStatusItem>());
    EXPECT_EQ(lamp<NetworkOnlineStatusItem>()->device(), device);
}

// The demo design's own binding: on loopback the amplifier reports no MAC, so the
// design names it by its discovery name, and the demo product has no parameter
// tables for its processor to compare.
class LampsOfTheDemoAmplifierByName : public LampsOfTheDemoAmplifier
{
protected:
    void SetUp() override
    {
        tarixBinding = QStringLiteral("Amp1");
        LampsOfTheDemoAmplifier::SetUp();
        win::setNeighbourTable(nullptr);
    }
};

TEST_F(LampsOfTheDemoAmplifierByName, TheAmplifierStaysBoundAndConnectedAndNamesItsItem)
{
    ASSERT_NO_FATAL_FAILURE(connectAll());
    auto* device = dynamic_cast<TarixDevice*>(OnlineDeviceManager::instance()->findTarixDevice(QStringLiteral("Amp1")));
    ASSERT_TRUE(device);
    EXPECT_EQ(device->macAddress(), QStringLiteral("00:00:00:00:00:00"));
    NetworkOnlineStatusItem* tarixLamp = lamp<NetworkOnlineStatusItem>();
    // Traffic flashes it green.
    const auto connectedColour = [&] {
        return tarixLamp->lampColour() == Qt::darkGreen || tarixLamp->lampColour() == Qt::green;
    };
    ASSERT_TRUE(runEventLoopUntil(connectedColour, waitMs)) << tarixLamp->lampColour().name().toStdString();
    // Longer than a capture waits for answers that do not come.
    runEventLoopFor(7000);
    EXPECT_TRUE(device->isConnected());
    EXPECT_EQ(tarixLamp->device(), device);
    EXPECT_TRUE(connectedColour()) << tarixLamp->lampColour().name().toStdString();
    EXPECT_EQ(tovra->networkDevice()->id(), "Amp1");
    EXPECT_FALSE(dialogTitles.contains(QStringLiteral("Failed Sync"))) << dialogTitles.join(", ").toStdString();
    EXPECT_EQ(tovra->displayTitle(), QStringLiteral("KVQ7120: Demo"));
    for (QGraphicsItem* each : window->networkView()->scene()->items()) {
        if (auto* item = dynamic_cast<NetworkProcessor*>(each); item && item->processor() == tovra) {
            EXPECT_EQ(item->titleItem()->toPlainText(), QStringLiteral("KVQ7120: Demo"));
        }
    }
}

} // namespace
