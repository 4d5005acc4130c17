#include "DanteDeviceFixture.h"
#include "DanteNoticeRecorder.h"
#include "DanteRecordTestSpecifics.h"
#include "devices/dante/DanteMeterListener.h"
#include "network/services/NetworkLogWindow.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zok {
namespace {

using namespace recordtest;

class DanteDeviceTest : public ::testing::Test
{
protected:
    DanteDevice device{QStringLiteral("Stage-Left"), QStringLiteral("LOSK-0a0b0c"),
                       QStringLiteral("00:1d:c1:0a:0b:0c")};
    DanteNoticeRecorder recorder{device};
};

TEST_F(DanteDeviceTest, StartsEmptyWithNameDefaultNameAndId)
{
    EXPECT_EQ(device.name(), QStringLiteral("Stage-Left"));
    EXPECT_EQ(device.defaultName(), QStringLiteral("LOSK-0a0b0c"));
    EXPECT_EQ(device.id(), QStringLiteral("00:1d:c1:0a:0b:0c"));
    EXPECT_EQ(device.typeName(), "DanteDevice");
    EXPECT_FALSE(device.versions() || device.manfVersions() || device.networkInterface() || device.routingInfo()
                 || device.specifics());
    EXPECT_TRUE(device.txChannels().empty() && device.rxChannels().empty() && device.neighbors().empty());
    EXPECT_FALSE(device.isMetering());
    EXPECT_FALSE(device.statusItem());
}

TEST_F(DanteDeviceTest, TextSettersAnnounceOnlyAChange)
{
    EXPECT_FALSE(device.setName(QStringLiteral("Stage-Left")));
    EXPECT_FALSE(device.setId(device.id()));
    EXPECT_FALSE(device.setDefaultName(device.defaultName()));
    EXPECT_TRUE(recorder.seen.empty());

    EXPECT_TRUE(device.setName(QStringLiteral("Stage-Right")));
    EXPECT_TRUE(device.setDefaultName(QStringLiteral("LOSK-0d")));
    EXPECT_TRUE(device.setId(QStringLiteral("00:1d:c1:0a:0b:0d")));
    ASSERT_EQ(recorder.count(Notice::Changed, &device), 3);
    EXPECT_EQ(recorder.seen[0].flags, Notice::UndoableEdit);
}

TEST_F(DanteDeviceTest, SubRecordSettersAddOnceThenTakeOverChanges)
{
    EXPECT_TRUE(device.setVersions(brooklynVersions()));
    ASSERT_NE(device.versions(), nullptr);
    EXPECT_EQ(device.versions()->parent(), &device);
    EXPECT_EQ(recorder.count(Notice::Added, device.versions()), 1);
    EXPECT_EQ(recorder.seen.size(), 1u);

    EXPECT_FALSE(device.setVersions(brooklynVersions()));
    EXPECT_EQ(recorder.seen.size(), 1u);

    DanteVersions update = brooklynVersions();
    update.softwareBuild = 99;
    update.model = QStringLiteral("Brooklyn III");
    DanteVersions* const live = device.versions();
    EXPECT_TRUE(device.setVersions(update));
    EXPECT_EQ(device.versions(), live);
    EXPECT_EQ(recorder.count(Notice::Changed, live), 2);
    EXPECT_EQ(live->model, QStringLiteral("Brooklyn III"));

    EXPECT_TRUE(device.setInterface(*twoPortInterface()));
    EXPECT_EQ(device.networkInterface()->ports().size(), 2u);
    EXPECT_EQ(device.networkInterface()->ports()[0]->parent(), device.networkInterface());
    EXPECT_TRUE(device.setRoutingInfo(routingFigures()));
    EXPECT_FALSE(device.setRoutingInfo(routingFigures()));
    EXPECT_EQ(device.routingInfo()->parent(), &device);
}

TEST_F(DanteDeviceTest, ChildrenAreReportedInRecordOrderWithoutRoutingInfo)
{
    std::vector<std::unique_ptr<DanteTxChannel>> tx;
    tx.push_back(txChannel(1, QStringLiteral("01"), {}));
    tx.push_back(txChannel(2, QStringLiteral("02"), {}));
    std::vector<std::unique_ptr<DanteRxChannel>> rx;
    rx.push_back(rxChannel(1, QStringLiteral("In 1")));
    device.setRxChannels(channelList(rx));
    device.setTxChannels(channelList(tx));
    device.setRoutingInfo(routingFigures());
    device.setInterface(*twoPortInterface());
    const RecordTestSpecifics prototype;
    device.setSpecifics(&prototype);
    device.setManfVersions(loskManfVersions());
    device.setVersions(brooklynVersions());

    const std::vector<node::BaseNode*> expected = {device.versions(),       device.manfVersions(),
                                                   device.networkInterface(), device.specifics(),
                                                   device.txChannels()[0],  device.txChannels()[1],
                                                   device.rxChannels()[0]};
    EXPECT_EQ(device.getChildren(), expected);
}

TEST_F(DanteDeviceTest, CopyReplacesSameProductSpecificsByAFreshClone)
{
    RecordTestSpecifics ownPrototype;
    ownPrototype.restartName = QStringLiteral("own");
    device.setSpecifics(&ownPrototype);

    DanteDevice other(device.name(), device.defaultName(), device.id());
    RecordTestSpecifics otherPrototype;
    otherPrototype.restartName = QStringLiteral("other");
    other.setSpecifics(&otherPrototype);
    recorder.seen.clear();

    const int clonesBefore = RecordTestSpecifics::clones;
    device.copyFrom(other);
    EXPECT_EQ(RecordTestSpecifics::clones, clonesBefore + 1);
    ASSERT_NE(device.specifics(), nullptr);
    EXPECT_NE(device.specifics(), other.specifics());
    EXPECT_EQ(device.specifics()->restartName, QStringLiteral("other"));
    EXPECT_EQ(device.specifics()->parent(), &device);
    EXPECT_EQ(device.specifics()->device(), &device);
    EXPECT_EQ(recorder.count(Notice::Added, device.specifics()), 1);

    DanteDevice bare(device.name(), device.defaultName(), device.id());
    device.copyFrom(bare);
    EXPECT_EQ(device.specifics(), nullptr);
}

TEST_F(DanteDeviceTest, CopyTakesRecordsAndDropsThoseTheOtherLacks)
{
    DanteVersions meterOnly = brooklynVersions();
    meterOnly.capabilities = DanteHasMetering;
    device.setVersions(meterOnly);
    device.setInterface(*twoPortInterface());
    ASSERT_TRUE(device.setMetering(true));
    device.setStatusItem(true);

    DanteDevice other(QStringLiteral("Renamed"), device.defaultName(), device.id());
    other.setManfVersions(loskManfVersions());
    other.setRoutingInfo(routingFigures());
    other.mergeNeighbors(twoNeighbours());
    std::vector<std::unique_ptr<DanteTxChannel>> tx;
    tx.push_back(txChannel(1, QStringLiteral("01"), {QStringLiteral("Left")}));
    other.setTxChannels(channelList(tx));
    recorder.seen.clear();

    device.copyFrom(other);
    EXPECT_EQ(device.name(), QStringLiteral("Renamed"));
    EXPECT_EQ(device.versions(), nullptr);
    EXPECT_EQ(device.networkInterface(), nullptr);
    ASSERT_NE(device.manfVersions(), nullptr);
    EXPECT_TRUE(device.manfVersions()->equals(*other.manfVersions()));
    EXPECT_EQ(device.neighbors().size(), 2u);
    ASSERT_EQ(device.txChannels().size(), 1u);
    EXPECT_EQ(device.txChannels()[0]->displayName(), QStringLiteral("Left"));
    // Routing info, metering and the status item stay the record's own.
    EXPECT_EQ(device.routingInfo(), nullptr);
    EXPECT_TRUE(device.isMetering());
    EXPECT_TRUE(device.statusItem());
    // The dropped records announced their removal to the record's listeners.
    EXPECT_EQ(recorder.count(Notice::Removed, "DanteVersions"), 1);
    EXPECT_EQ(recorder.count(Notice::Removed, "DanteInterface"), 1);
    EXPECT_TRUE(device.equals(other));

    const DanteDevice copy(device);
    EXPECT_TRUE(copy.equals(device));
    EXPECT_FALSE(copy.isMetering());
    EXPECT_FALSE(copy.statusItem());
    EXPECT_EQ(copy.manfVersions()->parent(), &copy);
}

TEST_F(DanteDeviceTest, EqualityIgnoresRoutingStatusItemMeterListenersMeteringAndSpecifics)
{
    device.setVersions(brooklynVersions());
    device.setManfVersions(loskManfVersions());
    device.mergeNeighbors(twoNeighbours());
    std::vector<std::unique_ptr<DanteTxChannel>> tx;
    tx.push_back(txChannel(1, QStringLiteral("01"), {QStringLiteral("Left")}));
    device.setTxChannels(channelList(tx));
    DanteDevice worker(device);

    device.setRoutingInfo(routingFigures());
    device.setStatusItem(true);
    DanteMeterListener meterView;
    device.addMeterListener(&meterView);
    device.setMetering(true);
    const RecordTestSpecifics prototype;
    device.setSpecifics(&prototype);
    ASSERT_TRUE(device.isMetering());
    EXPECT_TRUE(device.equals(worker));
    EXPECT_TRUE(worker.equals(device));
    EXPECT_TRUE(worker.meterListeners().empty());

    QMap<int, DanteNeighbor> facing = twoNeighbours();
    facing[DantePositionTop].facingPosition = DantePositionTop;
    worker.mergeNeighbors(facing);
    EXPECT_FALSE(device.equals(worker));
}

TEST_F(DanteDeviceTest, EqualityComparesChannelsAndNeighbourPositions)
{
    device.mergeNeighbors(twoNeighbours());
    std::vector<std::unique_ptr<DanteTxChannel>> tx;
    tx.push_back(txChannel(1, QStringLiteral("01"), {QStringLiteral("Left")}));
    device.setTxChannels(channelList(tx));

    DanteDevice relabelled(device);
    tx[0]->labels()[0]->name = QStringLiteral("Right");
    relabelled.setTxChannels(channelList(tx));
    EXPECT_FALSE(device.equals(relabelled));

    DanteDevice moved(device.name(), device.defaultName(), device.id());
    QMap<int, DanteNeighbor> neighbours = twoNeighbours();
    neighbours.insert(DantePositionFront, neighbours.take(DantePositionRight));
    moved.mergeNeighbors(neighbours);
    std::vector<std::unique_ptr<DanteTxChannel>> original;
    original.push_back(txChannel(1, QStringLiteral("01"), {QStringLiteral("Left")}));
    moved.setTxChannels(channelList(original));
    EXPECT_FALSE(device.equals(moved));
}

TEST_F(DanteDeviceTest, TransmitChannelIgnoresMutedButReceiveChannelTakesIt)
{
    std::vector<std::unique_ptr<DanteTxChannel>> tx;
    tx.push_back(txChannel(1, QStringLiteral("01"), {}));
    std::vector<std::unique_ptr<DanteRxChannel>> rx;
    rx.push_back(rxChannel(1, QStringLiteral("In 1")));
    device.setTxChannels(channelList(tx));
    device.setRxChannels(channelList(rx));
    recorder.seen.clear();

    tx[0]->muted = true;
    EXPECT_FALSE(device.setTxChannels(channelList(tx)));
    EXPECT_FALSE(device.txChannels()[0]->muted);
    EXPECT_TRUE(recorder.seen.empty());

    rx[0]->muted = true;
    EXPECT_TRUE(device.setRxChannels(channelList(rx)));
    EXPECT_TRUE(device.rxChannels()[0]->muted);
    EXPECT_EQ(recorder.count(Notice::Changed, device.rxChannels()[0]), 1);
    EXPECT_EQ(recorder.seen.size(), 1u);
}

TEST_F(DanteDeviceTest, ChannelListsGrowAndShrinkFromTheEnd)
{
    std::vector<std::unique_ptr<DanteRxChannel>> rx;
    rx.push_back(rxChannel(1, QStringLiteral("In 1")));
    device.setRxChannels(channelList(rx));
    DanteRxChannel* const first = device.rxChannels()[0];
    rx.push_back(rxChannel(2, QStringLiteral("In 2")));
    rx.push_back(rxChannel(3, QStringLiteral("In 3")));
    recorder.seen.clear();

    EXPECT_TRUE(device.setRxChannels(channelList(rx)));
    ASSERT_EQ(device.rxChannels().size(), 3u);
    EXPECT_EQ(device.rxChannels()[0], first);
    EXPECT_EQ(device.rxChannels()[2]->parent(), &device);
    EXPECT_EQ(recorder.count(Notice::Added), 2);
    EXPECT_EQ(recorder.seen.size(), 2u);

    rx.resize(1);
    recorder.seen.clear();
    EXPECT_TRUE(device.setRxChannels(channelList(rx)));
    ASSERT_EQ(device.rxChannels().size(), 1u);
    EXPECT_EQ(device.rxChannels()[0], first);
    EXPECT_EQ(recorder.count(Notice::Removed), 2);
    EXPECT_EQ(recorder.count(Notice::Changed, &device), 1);
    // The removals come first, the record's change last.
    EXPECT_EQ(recorder.seen.back().source, &device);

    EXPECT_TRUE(device.setRxChannels({}));
    EXPECT_TRUE(device.rxChannels().empty());
    EXPECT_FALSE(device.setRxChannels({}));
}

TEST_F(DanteDeviceTest, TransmitLabelsChangeInPlaceWithoutNotices)
{
    std::vector<std::unique_ptr<DanteTxChannel>> tx;
    tx.push_back(txChannel(1, QStringLiteral("01"), {QStringLiteral("Left")}));
    device.setTxChannels(channelList(tx));
    DanteTxChannel* const live = device.txChannels()[0];
    DanteLabel* const firstLabel = live->labels()[0];
    recorder.seen.clear();

    auto relabelled = txChannel(1, QStringLiteral("01"), {QStringLiteral("Main"), QStringLiteral("Spare")});
    EXPECT_TRUE(device.setTxChannels({relabelled.get()}));
    ASSERT_EQ(live->labels().size(), 2u);
    EXPECT_EQ(live->labels()[0], firstLabel);
    EXPECT_EQ(live->labels()[0]->name, QStringLiteral("Main"));
    EXPECT_EQ(live->labels()[1]->name, QStringLiteral("Spare"));
    // An appended label is kept without a parent and without an added notice.
    EXPECT_EQ(live->labels()[1]->parent(), nullptr);
    EXPECT_TRUE(recorder.seen.empty());

    auto single = txChannel(1, QStringLiteral("01"), {QStringLiteral("Main")});
    EXPECT_TRUE(device.setTxChannels({single.get()}));
    EXPECT_EQ(live->labels().size(), 1u);
    EXPECT_TRUE(device.equals(device));
}

TEST_F(DanteDeviceTest, NeighbourMergeAnnouncesOnlyRealChanges)
{
    EXPECT_FALSE(device.mergeNeighbors({}));
    EXPECT_TRUE(recorder.seen.empty());

    EXPECT_TRUE(device.mergeNeighbors(twoNeighbours()));
    EXPECT_EQ(recorder.count(Notice::Changed, &device), 1);
    EXPECT_EQ(recorder.seen.size(), 1u);

    QMap<int, DanteNeighbor> codesOnly = twoNeighbours();
    codesOnly[DantePositionTop].manufacturerCode = 7;
    codesOnly[DantePositionTop].modelCode = 8;
    EXPECT_FALSE(device.mergeNeighbors(codesOnly));
    EXPECT_EQ(device.neighbor(DantePositionTop).manufacturerCode, 0x5a4f4b);
    EXPECT_EQ(recorder.seen.size(), 1u);

    QMap<int, DanteNeighbor> moved;
    moved.insert(DantePositionTop, {QStringLiteral("00:1d:c1:0a:0b:0e"), DantePositionBottom, 3, 4});
    EXPECT_TRUE(device.mergeNeighbors(moved));
    EXPECT_EQ(device.neighbor(DantePositionTop).modelCode, 4);
    // A merge never removes a position.
    EXPECT_EQ(device.neighbors().size(), 2u);
    EXPECT_EQ(recorder.seen.size(), 2u);

    const DanteNeighbor absent = device.neighbor(DantePositionBack);
    EXPECT_TRUE(absent.neighbor.isEmpty());
    EXPECT_EQ(absent.facingPosition, 0);
    EXPECT_EQ(absent.manufacturerCode, 0);
    EXPECT_EQ(absent.modelCode, 0);
}

TEST_F(DanteDeviceTest, SpecificsAreChosenOnceFromManufacturerVersions)
{
    registerRecordTestPrototype();
    DanteManfVersions manf = loskManfVersions();
    manf.manufacturerId = RecordTestSpecifics::manufacturerCode();
    manf.modelId = RecordTestSpecifics::modelCode();

    // No versions record yet: the manufacturer report alone chooses.
    EXPECT_TRUE(device.setManfVersions(manf));
    ASSERT_NE(device.specifics(), nullptr);
    EXPECT_NE(dynamic_cast<RecordTestSpecifics*>(device.specifics()), nullptr);
    EXPECT_EQ(device.specifics()->device(), &device);
    EXPECT_EQ(recorder.count(Notice::Added, device.specifics()), 1);
    DanteDeviceSpecifics* const chosen = device.specifics();

    manf.modelId = packedAsciiCode("LOSK");
    manf.manufacturerId = packedAsciiCode("ZOK");
    EXPECT_TRUE(device.setManfVersions(manf));
    EXPECT_EQ(device.specifics(), chosen);
}

TEST_F(DanteDeviceTest, UnknownModelGetsNoSpecifics)
{
    registerRecordTestPrototype();
    DanteManfVersions manf = loskManfVersions();
    manf.modelId = packedAsciiCode("NOSUCH");
    EXPECT_TRUE(device.setManfVersions(manf));
    EXPECT_EQ(device.specifics(), nullptr);
}

TEST_F(DanteDeviceTest, SetSpecificsKeepsTheSameClassAndReplacesAnother)
{
    EXPECT_FALSE(device.setSpecifics(nullptr));
    const RecordTestSpecifics prototype;
    EXPECT_TRUE(device.setSpecifics(&prototype));
    DanteDeviceSpecifics* const first = device.specifics();
    EXPECT_EQ(recorder.count(Notice::Added, first), 1);
    EXPECT_EQ(recorder.count(Notice::Changed, &device), 1);

    EXPECT_FALSE(device.setSpecifics(&prototype));
    EXPECT_EQ(device.specifics(), first);

    const OtherTestSpecifics other;
    EXPECT_TRUE(device.setSpecifics(&other));
    EXPECT_NE(dynamic_cast<OtherTestSpecifics*>(device.specifics()), nullptr);
    EXPECT_EQ(recorder.count(Notice::Changed, &device), 2);

    EXPECT_TRUE(device.setSpecifics(nullptr));
    EXPECT_EQ(device.specifics(), nullptr);
}

TEST_F(DanteDeviceTest, MeteringNeedsTheCapabilitiesWithoutSpecifics)
{
    EXPECT_FALSE(device.canMeter());
    EXPECT_FALSE(device.setMetering(true));

    DanteVersions versions = brooklynVersions();
    versions.capabilities = DanteCanIdentify;
    device.setVersions(versions);
    recorder.seen.clear();
    EXPECT_FALSE(device.setMetering(true));
    EXPECT_FALSE(device.isMetering());

    versions.capabilities = DanteHasMetering | DanteHasManufacturerVersions;
    device.setVersions(versions);
    recorder.seen.clear();
    EXPECT_FALSE(device.canMeter());
    EXPECT_FALSE(device.setMetering(true));
    EXPECT_TRUE(recorder.seen.empty());

    device.setManfVersions(loskManfVersions());
    recorder.seen.clear();
    EXPECT_TRUE(device.canMeter());
    EXPECT_TRUE(device.setMetering(true));
    EXPECT_TRUE(device.isMetering());
    EXPECT_EQ(recorder.count(Notice::Changed, &device), 1);
    EXPECT_FALSE(device.setMetering(true));
    EXPECT_EQ(recorder.seen.size(), 1u);
    EXPECT_TRUE(device.setMetering(false));
    EXPECT_FALSE(device.isMetering());

    DanteVersions meterOnly = brooklynVersions();
    meterOnly.capabilities = DanteHasMetering;
    DanteDevice plain(QStringLiteral("P"), QStringLiteral("P"), QStringLiteral("id"));
    plain.setVersions(meterOnly);
    EXPECT_TRUE(plain.setMetering(true));
}

TEST_F(DanteDeviceTest, MeteringWithSpecificsFollowsTheirAnswer)
{
    RecordTestSpecifics prototype;
    prototype.metering = false;
    device.setSpecifics(&prototype);
    device.setVersions(brooklynVersions());
    EXPECT_FALSE(device.canMeter());
    EXPECT_FALSE(device.setMetering(true));
    EXPECT_TRUE(prototype.parameterListCalls->empty());

    RecordTestSpecifics metering;
    device.setSpecifics(nullptr);
    device.setSpecifics(&metering);
    EXPECT_TRUE(device.canMeter());
    EXPECT_FALSE(device.providesOwnMeters());
    EXPECT_TRUE(device.setMetering(true));
    EXPECT_EQ(*metering.parameterListCalls, std::vector<bool>{true});
}

TEST_F(DanteDeviceTest, MeteringForAListenerGoesThroughTheSpecifics)
{
    DanteMeterListener view;
    EXPECT_FALSE(device.setMeteringFor(&view, true));

    RecordTestSpecifics refusing;
    refusing.acceptMeters = false;
    device.setSpecifics(&refusing);
    recorder.seen.clear();
    EXPECT_FALSE(device.setMeteringFor(&view, true));
    EXPECT_FALSE(device.isMetering());
    EXPECT_TRUE(recorder.seen.empty());

    device.setSpecifics(nullptr);
    const RecordTestSpecifics accepting;
    device.setSpecifics(&accepting);
    recorder.seen.clear();
    EXPECT_TRUE(device.setMeteringFor(&view, true));
    EXPECT_TRUE(device.isMetering());
    EXPECT_EQ(recorder.count(Notice::Changed, &device), 1);
    EXPECT_TRUE(device.setMeteringFor(&view, false));
    EXPECT_FALSE(device.isMetering());
}

TEST_F(DanteDeviceTest, ModelQueries)
{
    EXPECT_FALSE(device.modelIs(QString()));
    EXPECT_FALSE(device.isBrooklynII());
    EXPECT_FALSE(device.isBrooklyn3());

    device.setVersions(brooklynVersions());
    EXPECT_TRUE(device.modelIs(QStringLiteral("Brooklyn 3")));
    EXPECT_FALSE(device.modelIs(QStringLiteral("brooklyn 3")));
    EXPECT_TRUE(device.isBrooklyn3());
    EXPECT_FALSE(device.isBrooklynII());

    DanteVersions second = brooklynVersions();
    second.modelId = packedAsciiCode("Bklyn2");
    device.setVersions(second);
    EXPECT_TRUE(device.isBrooklynII());
    EXPECT_FALSE(device.isBrooklyn3());
}

TEST_F(DanteDeviceTest, LogLinesCarryTheNameAndTheirKind)
{
    EXPECT_EQ(device.logLine(QStringLiteral("no reply")), QStringLiteral("Stage-Left : no reply"));
    NetworkLogWindow window;
    device.log(QStringLiteral("no reply"), true);
    device.log(QStringLiteral("ready"), false);
    const QVector<NetworkLogWindow::Line> lines = window.takeLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].text, QStringLiteral("Stage-Left : no reply"));
    EXPECT_EQ(lines[0].kind, NetworkLogWindow::Error);
    EXPECT_EQ(lines[1].text, QStringLiteral("Stage-Left : ready"));
    EXPECT_EQ(lines[1].kind, NetworkLogWindow::Normal);
}

TEST(DanteDeviceLifetimeTest, DestructionAnnouncesRemovalFirstAndSwitchesMeteringOff)
{
    RecordTestSpecifics prototype;
    auto device = std::make_unique<DanteDevice>(QStringLiteral("D"), QStringLiteral("D"), QStringLiteral("id"));
    device->setSpecifics(&prototype);
    device->setVersions(brooklynVersions());
    device->setInterface(*twoPortInterface());
    std::vector<std::unique_ptr<DanteTxChannel>> tx;
    tx.push_back(txChannel(1, QStringLiteral("01"), {QStringLiteral("Left")}));
    device->setTxChannels(channelList(tx));
    ASSERT_TRUE(device->setMetering(true));

    DanteNoticeRecorder recorder(*device);
    DanteNoticeRecorder versionsRecorder(*device->versions());
    DanteNoticeRecorder channelRecorder(*device->txChannels()[0]);
    const DanteDevice* const address = device.get();
    recorder.forget();
    versionsRecorder.forget();
    channelRecorder.forget();
    device.reset();

    ASSERT_FALSE(recorder.seen.empty());
    EXPECT_EQ(recorder.seen[0].source, address);
    EXPECT_EQ(recorder.seen[0].kind, Notice::Removed);
    EXPECT_EQ(*prototype.parameterListCalls, (std::vector<bool>{true, false}));
    // Sub-records are detached before they go: each announces its own removal.
    ASSERT_EQ(versionsRecorder.seen.size(), 1u);
    EXPECT_EQ(versionsRecorder.seen[0].kind, Notice::Removed);
    ASSERT_FALSE(channelRecorder.seen.empty());
    EXPECT_EQ(channelRecorder.seen[0].type, "DanteTxChannel");
    EXPECT_EQ(channelRecorder.count(Notice::Removed, "DanteLabel"), 1);
    EXPECT_EQ(recorder.count(Notice::Removed), 1);
}

TEST(DanteDeviceLifetimeTest, SubRecordsGoInRecordOrderAndChannelsFromTheLast)
{
    const RecordTestSpecifics prototype;
    auto device = std::make_unique<DanteDevice>(QStringLiteral("D"), QStringLiteral("D"), QStringLiteral("id"));
    device->setSpecifics(&prototype);
    device->setRoutingInfo(routingFigures());
    device->setInterface(*twoPortInterface());
    device->setManfVersions(loskManfVersions());
    device->setVersions(brooklynVersions());
    std::vector<std::unique_ptr<DanteTxChannel>> tx;
    tx.push_back(txChannel(1, QStringLiteral("01"), {}));
    tx.push_back(txChannel(2, QStringLiteral("02"), {}));
    device->setTxChannels(channelList(tx));
    std::vector<std::unique_ptr<DanteRxChannel>> rx;
    rx.push_back(rxChannel(1, QStringLiteral("In 1")));
    device->setRxChannels(channelList(rx));

    const std::vector<node::BaseNode*> expected = {
        device->versions(),       device->manfVersions(), device->networkInterface(), device->routingInfo(),
        device->specifics(),      device->rxChannels()[0], device->txChannels()[1],   device->txChannels()[0]};
    // One listener on every sub-record, so that their removals show in one sequence.
    DanteNoticeRecorder recorder(*expected[0]);
    for (node::BaseNode* record : expected)
        record->addListener(&recorder);
    recorder.forget();
    device.reset();

    std::vector<node::BaseNode*> removed;
    for (const DanteNoticeRecorder::Seen& notice : recorder.seen)
        if (notice.kind == Notice::Removed
            && std::find(expected.begin(), expected.end(), notice.source) != expected.end())
            removed.push_back(notice.source);
    EXPECT_EQ(removed, expected);
}

} // namespace
} // namespace zok
