/*
 * Steps the worker's routing code by hand and checks what each step leaves in the hub's log, in
 * the worker's tables and in the kit's device handles. A test adds peers to the hub, publishes
 * their names with setNames(), and then ticks or calls settle() until the device is active and
 * fully read. From that state it disturbs one thing, such as a failing request, a late answer, a
 * notice or a queued task, and ticks on to see the reaction. Ticks, answers and checks share the
 * test's thread, so the pending requests and the task queue can be read between two steps without
 * locking.
 */
#include "devices/dante/tests/routing/RoutingFixture.h"

#include "devices/dante/DanteRoutingInfo.h"
#include "devices/dante/DanteRxChannel.h"

#include <thread>

namespace zok::routingtest {
namespace {

// These must spell the names given to addPeer(), since the worker's device table is looked up by
// them.
const QString peer1 = QStringLiteral("Peer-1");
const QString peer2 = QStringLiteral("Peer-2");

// Each name brings its own leading space, so the result can be appended straight to a command:
// "Out" gives " Out1 Out2" and so on up to " Out16". Sixteen channels fill exactly two bytes of a
// notice's channel bitmap.
std::string sixteenChannels(const char* prefix)
{
    std::string names;
    for (int i = 1; i <= 16; ++i)
        names += std::string(" ") + prefix + std::to_string(i);
    return names;
}

TEST_F(RoutingDriveTest, LiveDeviceIsOpenedQueriedAndUpdatedOneRequestAtATimeThenClosed)
{
    addPeer("Peer-1");
    setNames({peer1});
    tick();
    ASSERT_NE(device(peer1), nullptr);
    // The handle must carry the worker's own context, the same pointer the fixture attached to the
    // collection.
    EXPECT_EQ(dr_device_get_context(device(peer1)), &worker->context);
    ASSERT_TRUE(pumpUntil([&] { return dr_device_get_state(device(peer1)) == DR_DEVICE_STATE_RESOLVED; }));

    // Resolved: one capability query, and nothing more while it runs.
    tick();
    EXPECT_EQ(pendingOf(peer1), 1);
    // No answer has been read since the last tick, because only pumpUntil() processes the socket.
    // The first request is therefore still pending and this tick must not add a second.
    tick();
    EXPECT_EQ(pendingOf(peer1), 1);
    ASSERT_TRUE(pumpUntil([&] { return dr_device_get_state(device(peer1)) == DR_DEVICE_STATE_ACTIVE; }));
    // Becoming active reads no component yet, so the channels start out stale and the following
    // ticks have work to do.
    EXPECT_TRUE(dr_device_is_component_stale(device(peer1), DR_DEVICE_COMPONENT_TXCHANNELS));
    EXPECT_TRUE(dr_device_is_component_stale(device(peer1), DR_DEVICE_COMPONENT_RXCHANNELS));

    // Active: one stale component per tick, in order.
    tick();
    tick();
    EXPECT_EQ(pendingOf(peer1), 1);
    ASSERT_TRUE(settle(peer1));
    // Comparing the whole log proves more than the order 0 to 5: it also shows that no component
    // was read twice and that the capabilities were asked for once.
    EXPECT_EQ(routingLog(), QStringList({"open Peer-1 0 0", "capabilities Peer-1", "update Peer-1 0",
                                         "update Peer-1 1", "update Peer-1 2", "update Peer-1 3",
                                         "update Peer-1 4", "update Peer-1 5"}));

    // Taking the name out of the set closes the device within one tick. Pending entries hold the
    // device's handle, so they have to go with it.
    setNames({});
    tick();
    EXPECT_EQ(device(peer1), nullptr);
    EXPECT_TRUE(worker->pendingRoutingRequests.empty());
}

TEST_F(RoutingDriveTest, FailedDeviceIsClosedAndReopenedAtTheNextTick)
{
    addPeer("Peer-1");
    setNames({peer1});
    ASSERT_TRUE(settle(peer1));
    dr_device* first = device(peer1);
    // The reply only arms the failure; it strikes the next request of Peer-1.
    EXPECT_EQ(command("routing Peer-1 fail 1"), "ok fail 1");
    // After settle() nothing is stale and a tick would send nothing. Marking one component gives
    // the tick a request that can fail.
    dr_device_mark_component_stale(first, DR_DEVICE_COMPONENT_PROPERTIES);
    tick();
    ASSERT_TRUE(pumpUntil([&] { return dr_device_get_state(first) == DR_DEVICE_STATE_ERROR; }));

    // Closing and reopening take a tick each. This one removes the failed handle, so "first" must
    // not be used from here on; the next one opens the name again because it is still in the set.
    tick();
    EXPECT_EQ(device(peer1), nullptr);
    EXPECT_EQ(pendingOf(peer1), 0);
    tick();
    ASSERT_NE(device(peer1), nullptr);
    ASSERT_TRUE(settle(peer1));
    // One opening from the start of the test and one after the failure.
    EXPECT_EQ(routingLog().filter(QStringLiteral("open ")).size(), 2);
    EXPECT_TRUE(routingLog().contains(QStringLiteral("failed Peer-1")));
}

TEST_F(RoutingDriveTest, AFailedRequestLeavesTheRecordsReceiveChannelsAlone)
{
    addPeer("Peer-1");
    // Comparing rfind("ok", 0) with 0 tests that the reply begins with "ok", whatever follows it.
    EXPECT_EQ(command("routing Peer-1 rx-channels 48000 In1 In2").rfind("ok", 0), 0u);
    setNames({peer1});
    // The record exists before the device is read, so that settle() has somewhere to deliver the
    // two channels.
    DanteDevice* record = addLiveDevice(peer1);
    ASSERT_TRUE(settle(peer1));
    ASSERT_EQ(record->rxChannels().size(), 2u);

    // The failed device has no receive channels to compare; the record keeps
    // what it last heard until the reopened device is read again.
    EXPECT_EQ(command("routing Peer-1 fail 1"), "ok fail 1");
    dr_device* failing = device(peer1);
    dr_device_mark_component_stale(failing, DR_DEVICE_COMPONENT_PROPERTIES);
    tick();
    ASSERT_TRUE(pumpUntil([&] { return dr_device_get_state(failing) == DR_DEVICE_STATE_ERROR; }));
    EXPECT_EQ(record->rxChannels().size(), 2u);
}

TEST_F(RoutingDriveTest, NothingStartsWhileTheCollectionIsAtItsLimit)
{
    addPeer("Peer-1");
    addPeer("Peer-2");
    // The limit counts for the whole collection, so the two devices compete for a single slot.
    ASSERT_EQ(dr_devices_set_request_limit(routing, 1), AUD_RESULT_OK);
    setNames({peer1, peer2});
    tick();
    // Both must be resolved first. Otherwise a single request could simply mean that the other
    // device was not ready to be asked.
    ASSERT_TRUE(pumpUntil([&] {
        return dr_device_get_state(device(peer1)) == DR_DEVICE_STATE_RESOLVED &&
               dr_device_get_state(device(peer2)) == DR_DEVICE_STATE_RESOLVED;
    }));
    tick();
    EXPECT_EQ(dr_devices_requests_in_flight(routing), 1u);
    // The sum is checked because the names come from an unordered set, which leaves open which
    // device gets the slot.
    EXPECT_EQ(pendingOf(peer1) + pendingOf(peer2), 1);
    tick();
    EXPECT_EQ(pendingOf(peer1) + pendingOf(peer2), 1);
}

TEST_F(RoutingDriveTest, UnansweredRequestIsCancelledAfterTheTimeOutOnlyWhileRequestsAreInFlight)
{
    addPeer("Peer-1");
    // Long enough that two ticks in a row never see it pass, even on a
    // loaded machine.
    worker->routingRequestTimeoutMs = 500;
    setNames({peer1});
    tick();
    ASSERT_TRUE(pumpUntil([&] { return dr_device_get_state(device(peer1)) == DR_DEVICE_STATE_RESOLVED; }));
    // The answer is held back far beyond the 500 ms time-out, so it cannot arrive before the
    // request is given up.
    EXPECT_EQ(command("routing-delay 3000"), "ok routing-delay 3000");
    tick();
    ASSERT_EQ(worker->pendingRoutingRequests.size(), 1u);
    // The table is keyed by request id. Keeping the id tells the cancelled request from the one
    // that replaces it, as the table holds one entry both before and after.
    const dr_request_id first = worker->pendingRoutingRequests.begin()->first;
    tick();
    EXPECT_EQ(worker->pendingRoutingRequests.count(first), 1u);

    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    tick();
    // Cancelled in the kit and forgotten; the device, resolved again, is
    // asked once more.
    EXPECT_EQ(worker->pendingRoutingRequests.count(first), 0u);
    EXPECT_EQ(worker->pendingRoutingRequests.size(), 1u);
    EXPECT_EQ(dr_devices_requests_in_flight(routing), 1u);

    // Answers come at once again and the time-out is raised, so that settle() is not disturbed by
    // another cancellation.
    EXPECT_EQ(command("routing-delay 0"), "ok routing-delay 0");
    worker->routingRequestTimeoutMs = 10000;
    ASSERT_TRUE(settle(peer1, 10000));
    // With nothing in flight, an entry the kit no longer knows goes at once,
    // however young.
    worker->pendingRoutingRequests[4242] = {worker->routingClock.elapsed(), device(peer1)};
    tick();
    EXPECT_TRUE(worker->pendingRoutingRequests.empty());
}

// One notice and what it must mark. Channels are given by their numbers, counted from 1,
// components by their indexes, counted from 0.
struct NoticeCase
{
    quint16 type;
    // Two bytes of length, high byte first, then one bit per channel with the lowest bit first. In
    // {0x00, 0x02, 0x05, 0x80} two bytes follow: 0x05 sets bits 0 and 2, channels 1 and 3, and
    // 0x80 sets the last bit of the second byte, channel 16.
    std::vector<quint8> bitmap;
    std::vector<quint32> txStale;
    std::vector<quint32> rxStale;
    std::vector<quint32> components;
};

TEST_F(RoutingDriveTest, StatusNoticesMarkChannelsAndComponentsStale)
{
    addPeer("Peer-1");
    EXPECT_EQ(command("module Peer-1 tx-channels 48000" + sixteenChannels("Out")).rfind("ok", 0), 0u);
    EXPECT_EQ(command("routing Peer-1 rx-channels 48000" + sixteenChannels("In")).rfind("ok", 0), 0u);
    setNames({peer1});
    ASSERT_TRUE(settle(peer1));
    // The loop below indexes sixteen channels in each direction, so a smaller count has to stop
    // the test here.
    ASSERT_EQ(dr_device_txchannel_count(device(peer1)), 16);
    ASSERT_EQ(dr_device_rxchannel_count(device(peer1)), 16);

    // The third case announces 256 bytes but holds one, 0x02, which names channel 2. The fourth
    // has a bitmap without a set bit, and then even component 1 stays fresh. Types 259 to 261 mark
    // one component each without a bitmap, 262 and 288 mark all six, and 17 marks none.
    const std::vector<NoticeCase> cases = {
        {257, {0x00, 0x02, 0x05, 0x80}, {1, 3, 16}, {}, {0}},
        {258, {0x00, 0x02, 0x05, 0x80}, {}, {1, 3, 16}, {1}},
        // A count past the body reads only what the body holds.
        {257, {0x01, 0x00, 0x02}, {2}, {}, {0}},
        // No channel named: nothing is marked.
        {258, {0x00, 0x01, 0x00}, {}, {}, {}},
        {259, {}, {}, {}, {2}},
        {260, {}, {}, {}, {3}},
        {261, {}, {}, {}, {4}},
        {262, {}, {}, {}, {0, 1, 2, 3, 4, 5}},
        {288, {}, {}, {}, {0, 1, 2, 3, 4, 5}},
        {17, {}, {}, {}, {}},
    };
    for (const NoticeCase& notice : cases) {
        SCOPED_TRACE(notice.type);
        // The type stands in the third and fourth byte, high byte first: 262 becomes 0x01, 0x06.
        // The bitmap starts after these eight bytes.
        std::vector<quint8> body = {0x00, 0x01, quint8(notice.type >> 8), quint8(notice.type), 0, 0, 0, 0};
        body.insert(body.end(), notice.bitmap.begin(), notice.bitmap.end());
        // A notice under a name that has no open device must leave the open one alone.
        danterouting::applyRoutingChangeNotice(worker, QStringLiteral("Not-Open"), body.data(), int(body.size()));
        EXPECT_FALSE(anyStale(device(peer1)));
        danterouting::applyRoutingChangeNotice(worker, peer1, body.data(), int(body.size()));

        dr_device* open = device(peer1);
        std::vector<quint32> tx, rx, components;
        // The kit counts channels from 0 while the notice and the expectations count from 1, hence
        // the i + 1 below.
        for (uint16_t i = 0; i < 16; ++i) {
            uint32_t muted, other, stale;
            dr_txchannel_get_flags(dr_device_txchannel_at(open, i), &muted, &other, &stale);
            if (stale)
                tx.push_back(i + 1);
            dr_rxchannel_get_flags(dr_device_rxchannel_at(open, i), &muted, &other, &stale);
            if (stale)
                rx.push_back(i + 1);
        }
        for (quint32 component = 0; component < DR_DEVICE_COMPONENT_COUNT; ++component) {
            if (dr_device_is_component_stale(open, component))
                components.push_back(component);
        }
        EXPECT_EQ(tx, notice.txStale);
        EXPECT_EQ(rx, notice.rxStale);
        EXPECT_EQ(components, notice.components);
        // Reads everything stale again, so that marks from this case do not show up in the next.
        ASSERT_TRUE(settle(peer1));
    }
}

TEST_F(RoutingDriveTest, ChannelNumbersBeyondTheDevicesChannelsMarkNothing)
{
    addPeer("Peer-1");
    EXPECT_EQ(command("module Peer-1 tx-channels 48000 A B").rfind("ok", 0), 0u);
    setNames({peer1});
    ASSERT_TRUE(settle(peer1));
    // Type 0x0101 is 257. The bitmap names channel 3 (0x04) and channels 9 to 16 (0xFF), while the
    // device has just channels 1 and 2. Since anyStale() looks at components, the check shows that
    // component 0 is left alone too when no number fits.
    const std::vector<quint8> body = {0x00, 0x01, 0x01, 0x01, 0, 0, 0, 0, 0x00, 0x02, 0x04, 0xFF};
    danterouting::applyRoutingChangeNotice(worker, peer1, body.data(), int(body.size()));
    EXPECT_FALSE(anyStale(device(peer1)));
}

TEST(RoutingChangeFlags, KitBitsMapToTheUpdatesFlags)
{
    // Pairs of kit bits and expected flags. Several bits share a flag, 0x040 and 0x400 give none,
    // and combined bits join their flags: 0x003 is 0x001 with 0x002, so 0x20 and 0x40 become 0x60.
    const std::vector<std::pair<quint32, quint32>> cases = {
        {0x001, 0x20}, {0x002, 0x40}, {0x004, 0x20}, {0x008, 0x10}, {0x010, 0x40},
        {0x020, 0x10}, {0x040, 0x00}, {0x080, 0x10}, {0x100, 0x10}, {0x200, 0x10},
        {0x003, 0x60}, {0x400, 0x00}};
    for (const auto& [bits, flags] : cases)
        EXPECT_EQ(danterouting::routingChangeFlags(bits), flags) << std::hex << bits;
}

TEST_F(RoutingDriveTest, FlowTasksCreateNamedMulticastFlowsOnceTheDeviceIsReady)
{
    addPeer("Peer-1");
    EXPECT_EQ(command("module Peer-1 tx-channels 48000" + sixteenChannels("Out")).rfind("ok", 0), 0u);
    setNames({peer1});
    addLiveDevice(peer1);
    // This queues a flow for one channel; the task below is built by hand because it carries two
    // channels in one flow.
    manager->ensureMulticastFlow(peer1, 7);
    DanteManager::PrivateImpl::DanteTask pair;
    pair.kind = DanteManager::PrivateImpl::DanteTask::MulticastFlow;
    pair.texts[2] = peer1;
    pair.channelIds = {1, 2};
    worker->queueTask(pair);
    // Waiting for the device's channels, the tasks stay queued.
    tick();
    EXPECT_EQ(worker->taskQueue.size(), 2u);
    ASSERT_TRUE(settle(peer1));
    // A round ticks and then waits until nothing is in flight, so that the next task finds the
    // slot free. Four rounds bound the loop if a task never leaves the queue.
    for (int i = 0; i < 4 && !worker->taskQueue.empty(); ++i) {
        tick();
        pumpUntil([&] { return dr_devices_requests_in_flight(routing) == 0; });
    }
    EXPECT_TRUE(worker->taskQueue.empty());
    // The flow's name runs its channel numbers together: channel 7 gives "CH 7", channels 1 and 2
    // give "CH 12". The channels themselves follow the name.
    EXPECT_EQ(command("routing Peer-1 flows"), "ok 2\n1 1 ZOK Flow CH 7 7\n2 2 ZOK Flow CH 12 1 2");
}

TEST_F(RoutingDriveTest, SnapshotHoldsChannelsLabelsAndTheFlowsUpToTheFirstUnreadableOne)
{
    addPeer("Peer-1");
    // Spaces separate channels and commas add labels to one: the first channel is Out1 with the
    // labels Left and Main, the second is Out2 without labels.
    EXPECT_EQ(command("module Peer-1 tx-channels 48000 Out1,Left,Main Out2").rfind("ok", 0), 0u);
    EXPECT_EQ(command("routing Peer-1 rx-channels 96000 In1").rfind("ok", 0), 0u);
    setNames({peer1});
    addLiveDevice(peer1);
    tick();
    ASSERT_TRUE(pumpUntil([&] { return dr_device_get_state(device(peer1)) == DR_DEVICE_STATE_RESOLVED; }));
    // A device that is resolved but not yet active has no channels to copy, and filling from it
    // must leave the snapshot without receive channels.
    DanteDevice early{QString(), QString(), QString()};
    danterouting::fillSnapshotFromRouting(device(peer1), early);
    EXPECT_TRUE(early.rxChannels().empty());

    ASSERT_TRUE(settle(peer1));
    // The flows are created one by one, with the unreadable one put in between, to get the order
    // readable, unreadable, readable.
    for (quint32 channel : {1u, 2u}) {
        manager->ensureMulticastFlow(peer1, channel);
        tick();
        ASSERT_TRUE(pumpUntil([&] { return dr_devices_requests_in_flight(routing) == 0; }));
        if (channel == 1)
            command("routing Peer-1 broken-flow");
    }
    // The worker last read the flows without the unreadable one, so they are marked to be read
    // again.
    dr_device_mark_component_stale(device(peer1), DR_DEVICE_COMPONENT_TXFLOWS);
    ASSERT_TRUE(settle(peer1));
    ASSERT_EQ(dr_device_txflow_count(device(peer1)), 3);

    DanteDevice snapshot{QString(), QString(), QString()};
    danterouting::fillSnapshotFromRouting(device(peer1), snapshot);
    EXPECT_EQ(snapshot.name(), peer1);
    ASSERT_EQ(snapshot.txChannels().size(), 2u);
    EXPECT_EQ(snapshot.txChannels()[0]->name, QStringLiteral("Out1"));
    ASSERT_EQ(snapshot.txChannels()[0]->labels().size(), 2u);
    EXPECT_EQ(snapshot.txChannels()[0]->labels()[1]->name, QStringLiteral("Main"));
    ASSERT_EQ(snapshot.rxChannels().size(), 1u);
    EXPECT_EQ(snapshot.rxChannels()[0]->name, QStringLiteral("In1"));
    EXPECT_EQ(snapshot.rxChannels()[0]->sampleRate, 96000u);
    ASSERT_NE(snapshot.routingInfo(), nullptr);
    // The kit counts three flows but the snapshot takes one: copying stops at the second, and the
    // third is left out although it can be read.
    ASSERT_EQ(snapshot.routingInfo()->flows.size(), 1u);
    const DanteRoutingTxFlow& flow = snapshot.routingInfo()->flows[0];
    EXPECT_EQ(flow.texts[0], QStringLiteral("ZOK Flow CH 1"));
    EXPECT_TRUE(flow.multicast);
    EXPECT_EQ(flow.slotChannels, std::vector<quint32>({1}));
    EXPECT_EQ(flow.destinations.size(), 1u);
}

TEST_F(RoutingDriveTest, SubscriptionTasksWaitForTheirChannelAndEmptyTransmitterUnsubscribes)
{
    addPeer("Peer-1");
    addPeer("Peer-2");
    // Commands travel through the first peer whichever device they name, so Peer-1 sets up Peer-2
    // here.
    EXPECT_EQ(command("module Peer-2 tx-channels 48000 Out1").rfind("ok", 0), 0u);
    EXPECT_EQ(command("routing Peer-1 rx-channels 48000 In1 In2").rfind("ok", 0), 0u);
    setNames({peer1, peer2});
    ASSERT_TRUE(settle(peer1));
    // Peer-1 has no channel of this name, so the task has to wait. It is queued first to show that
    // it does not hold up the one behind it.
    manager->subscribeChannel(peer1, QStringLiteral("Missing"), QStringLiteral("Out1"), peer2);
    manager->subscribeChannel(peer1, QStringLiteral("In2"), QStringLiteral("Out1"), peer2);
    for (int i = 0; i < 3; ++i) {
        tick();
        pumpUntil([&] { return dr_devices_requests_in_flight(routing) == 0; });
    }
    ASSERT_EQ(worker->taskQueue.size(), 1u);
    EXPECT_EQ(worker->taskQueue[0].texts[1], QStringLiteral("Missing"));
    // A line gives the channel's number and name, its source as channel@device and the
    // subscription status. A channel without a source shows "@ 0".
    EXPECT_EQ(command("routing Peer-1 subscriptions"), "ok 2\n1 In1 @ 0\n2 In2 Out1@Peer-2 9");

    // With both transmitter names empty, the task clears the subscription, and the line of In2
    // returns to "@ 0".
    manager->subscribeChannel(peer1, QStringLiteral("In2"), QString(), QString());
    for (int i = 0; i < 3; ++i) {
        tick();
        pumpUntil([&] { return dr_devices_requests_in_flight(routing) == 0; });
    }
    EXPECT_EQ(command("routing Peer-1 subscriptions"), "ok 2\n1 In1 @ 0\n2 In2 @ 0");
}

} // namespace
} // namespace zok::routingtest
