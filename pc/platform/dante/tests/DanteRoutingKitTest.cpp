/*
 * Plays the hub with a raw socket and checks the routing half of the kit from three sides: the
 * device collection and its socket, the parser for a routing data body, and the stale marks on a
 * device's components. A single builder of routing bodies serves both the parser test and the
 * answers given to an open device. Requests are taken one at a time: the kit sends, the hand-made
 * hub replies under the same request number, and processing is pumped until nothing is in flight.
 * Each collection is made from an open environment and deleted before that environment is
 * released.
 */
#include "platform/dante/DanteKit.h"
#include "platform/dante/DanteRoutingInternal.h"
#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Only there so that a handler can be registered; no expectation depends on it being called.
void onSockets(dr_devices*) {}

TEST(DanteRoutingKitTest, TheCollectionKeepsItsLimitContextAndOneSocketThatProcessingDrains)
{
    kittest::RawSocket hub;
    // The hub's port has to be published before the collection is made, because that is when the
    // kit reads it.
    kittest::HubSetting setting(hub.port());
    aud_env* environment = nullptr;
    ASSERT_EQ(aud_env_open(&environment), AUD_RESULT_OK);
    dr_devices* devices = nullptr;
    EXPECT_EQ(dr_devices_create(nullptr, &devices), AUD_RESULT_BAD_ARGUMENT);
    ASSERT_EQ(dr_devices_create(environment, &devices), AUD_RESULT_OK);

    EXPECT_EQ(dr_devices_request_limit(devices), 128u);
    // Zero is refused as a limit, while 64 replaces the starting 128 and is read back.
    EXPECT_EQ(dr_devices_set_request_limit(devices, 0), AUD_RESULT_BAD_ARGUMENT);
    EXPECT_EQ(dr_devices_set_request_limit(devices, 64), AUD_RESULT_OK);
    EXPECT_EQ(dr_devices_request_limit(devices), 64u);
    int owner = 0;
    dr_devices_attach_context(devices, &owner);
    EXPECT_EQ(dr_devices_attached_context(devices), &owner);
    dr_devices_on_sockets_changed(devices, onSockets);
    EXPECT_EQ(dr_devices_requests_in_flight(devices), 0u);

    conmon_socket_list sockets{};
    EXPECT_EQ(dr_devices_get_sockets(devices, nullptr), AUD_RESULT_BAD_ARGUMENT);
    ASSERT_EQ(dr_devices_get_sockets(devices, &sockets), AUD_RESULT_OK);
    ASSERT_EQ(sockets.count, 1u);
    const int socket = sockets.socket[0];
    // No request is received in this test that would carry a sender address, so the destination is
    // read off the socket itself.
    const sockaddr_in kit = kittest::socketAddress(socket);

    // Processing reads the socket when the ready list names it or when no
    // list is given; a list without it leaves the socket alone.
    const DanteHubResult result{AUD_RESULT_OK};
    pollfd pending{socket, POLLIN, 0};
    // Nothing is in flight, so a result for request 7 answers no one; it only gives the socket
    // something to read.
    hub.sendTo(kit, dante_hub_datagram(DANTE_HUB_RESULT, 7, &result, sizeof result));
    ASSERT_EQ(poll(&pending, 1, 5000), 1);
    // A list with one entry that is not the collection's socket. The poll after it still returns
    // 1, which shows the datagram was left waiting.
    conmon_socket_list elsewhere{1, {socket + 100}};
    EXPECT_EQ(dr_devices_process(devices, &elsewhere), AUD_RESULT_OK);
    EXPECT_EQ(poll(&pending, 1, 0), 1);
    EXPECT_EQ(dr_devices_process(devices, &sockets), AUD_RESULT_OK);
    EXPECT_EQ(poll(&pending, 1, 0), 0);
    // Three bytes cannot hold a header, yet processing reports success and still takes them off
    // the socket.
    hub.sendTo(kit, std::vector<uint8_t>(3, 0xEE));
    ASSERT_EQ(poll(&pending, 1, 5000), 1);
    EXPECT_EQ(dr_devices_process(devices, nullptr), AUD_RESULT_OK);
    EXPECT_EQ(poll(&pending, 1, 0), 0);
    EXPECT_EQ(dr_devices_requests_in_flight(devices), 0u);

    dr_devices_delete(devices);
    aud_env_release(environment);
}

// Lays out the head, then the transmit channels, receive channels and flows in that order, with
// their counts in the head. `cut` removes bytes from the end after the counts are written, so the
// head then promises more than the body holds.
std::vector<uint8_t> routingData(uint32_t tx, uint32_t rx, const std::vector<DanteHubTxFlow>& flows, size_t cut = 0)
{
    DanteHubRoutingData head{};
    std::strcpy(head.device, "Peer");
    head.txCount = tx;
    head.rxCount = rx;
    head.flowCount = static_cast<uint32_t>(flows.size());
    std::vector<uint8_t> bytes(sizeof head);
    std::memcpy(bytes.data(), &head, sizeof head);
    for (uint32_t i = 0; i < tx; ++i) {
        DanteHubTxChannel channel{};
        channel.id = i + 1;
        // Every transmit channel claims 1000 labels, so the bodies sent to an open device carry
        // the excess count too.
        channel.labelCount = 1000;
        const auto* raw = reinterpret_cast<const uint8_t*>(&channel);
        bytes.insert(bytes.end(), raw, raw + sizeof channel);
    }
    // The added bytes are zero, so the receive channels are blank records that only matter by
    // their number.
    bytes.resize(bytes.size() + rx * sizeof(DanteHubRxChannel));
    for (const DanteHubTxFlow& flow : flows) {
        const auto* raw = reinterpret_cast<const uint8_t*>(&flow);
        bytes.insert(bytes.end(), raw, raw + sizeof flow);
    }
    bytes.resize(bytes.size() - cut);
    return bytes;
}

TEST(DanteRoutingWireTest, RoutingDataIsReadOnlyWithinItsBodyAndItsCounts)
{
    DanteHubTxFlow good{};
    good.id = 1;
    good.slotCount = 2;
    good.slotChannels[0] = 1;
    DanteHubTxFlow absurd = good;
    absurd.slotCount = 100000;
    DanteHubTxFlow tooManyAddresses = good;
    tooManyAddresses.addressCount = 3;

    dr_routing_data data;
    // The head's counts agree with the bytes here. A flow with 100000 slots or 3 addresses is
    // therefore kept in its place but marked unreadable, and the sound flow beside it stays
    // usable.
    std::vector<uint8_t> bytes = routingData(2, 1, {good, absurd, tooManyAddresses});
    ASSERT_TRUE(dr_routing_data_parse(bytes.data(), bytes.size(), &data));
    ASSERT_EQ(data.txChannels.size(), 2u);
    // A label count past the channel's room reads the room only.
    EXPECT_EQ(data.txChannels[0].labels.size(), size_t(DANTE_HUB_LABELS_MAX));
    EXPECT_EQ(data.rxChannels.size(), 1u);
    ASSERT_EQ(data.flows.size(), 3u);
    EXPECT_TRUE(data.flows[0].readable);
    EXPECT_FALSE(data.flows[1].readable);
    EXPECT_FALSE(data.flows[2].readable);

    // Counts the body does not hold, or beyond what a device has, refuse
    // the whole answer.
    const std::vector<std::vector<uint8_t>> refused = {
        routingData(2, 1, {good}, 1), routingData(3, 0, {}, sizeof(DanteHubTxChannel)),
        routingData(DANTE_HUB_TX_CHANNELS_MAX + 1, 0, {}), routingData(0, DANTE_HUB_RX_CHANNELS_MAX + 1, {}),
        std::vector<uint8_t>(sizeof(DanteHubRoutingData) - 1, 0)};
    // In order: a flow short of its last byte, three channels promised where two remain, one
    // transmit and one receive channel over the maximum, and a body one byte smaller than the
    // head. The output must hold no transmit channels after a refusal.
    for (const std::vector<uint8_t>& body : refused) {
        dr_routing_data untouched;
        EXPECT_FALSE(dr_routing_data_parse(body.data(), body.size(), &untouched));
        EXPECT_TRUE(untouched.txChannels.empty());
    }
}

// The hub's answer to the kit's next request, of the given type.
void answerNext(const kittest::RawSocket& hub, dr_devices* devices, uint16_t expected, uint16_t type,
                const std::vector<uint8_t>& body)
{
    DanteHubHeader header{};
    std::vector<uint8_t> request;
    sockaddr_in from{};
    ASSERT_TRUE(hub.receive(&header, &request, &from));
    ASSERT_EQ(header.type, expected);
    ASSERT_TRUE(hub.sendTo(from, dante_hub_datagram(type, header.request, body.data(), body.size())));
    // Works only with a single request outstanding: with a second one the count would not fall to
    // zero and the pump would run out of time.
    ASSERT_TRUE(kittest::pumpUntil([&] { return dr_devices_requests_in_flight(devices) == 0; },
                                   [&] { dr_devices_process(devices, nullptr); }));
}

TEST(DanteRoutingKitTest, AComponentMarkedStaleWhileItsUpdateIsOnItsWayStaysStale)
{
    kittest::RawSocket hub;
    kittest::HubSetting setting(hub.port());
    aud_env* environment = nullptr;
    ASSERT_EQ(aud_env_open(&environment), AUD_RESULT_OK);
    dr_devices* devices = nullptr;
    ASSERT_EQ(dr_devices_create(environment, &devices), AUD_RESULT_OK);
    const dr_device_open_config config{"Peer", 0, 0};
    dr_device* device = nullptr;
    ASSERT_EQ(dr_device_open_with_config(devices, &config, &device), AUD_RESULT_OK);
    const DanteHubResult ok{AUD_RESULT_OK};
    const auto* okBytes = reinterpret_cast<const uint8_t*>(&ok);
    // A fatal assertion inside a helper returns from the helper alone, so this wrapper is what
    // ends the test.
    ASSERT_NO_FATAL_FAILURE(answerNext(hub, devices, DANTE_HUB_ROUTING_OPEN, DANTE_HUB_RESULT,
                                       std::vector<uint8_t>(okBytes, okBytes + sizeof ok)));
    dr_request_id request = DR_REQUEST_ID_NONE;
    ASSERT_EQ(dr_device_query_capabilities(device, nullptr, &request), AUD_RESULT_OK);
    // The same body answers the capabilities query and both updates, so the outcome turns on when
    // the mark was set and not on what the data says.
    const std::vector<uint8_t> data = routingData(1, 1, {});
    ASSERT_NO_FATAL_FAILURE(
        answerNext(hub, devices, DANTE_HUB_ROUTING_CAPABILITIES, DANTE_HUB_ROUTING_DATA, data));
    ASSERT_EQ(dr_device_get_state(device), DR_DEVICE_STATE_ACTIVE);

    // The device announces a change after the update left: the answer holds
    // what it had before, so the component is still to be read.
    ASSERT_EQ(dr_device_update_component(device, nullptr, &request, DR_DEVICE_COMPONENT_RXCHANNELS), AUD_RESULT_OK);
    dr_device_mark_component_stale(device, DR_DEVICE_COMPONENT_RXCHANNELS);
    ASSERT_NO_FATAL_FAILURE(answerNext(hub, devices, DANTE_HUB_ROUTING_UPDATE, DANTE_HUB_ROUTING_DATA, data));
    EXPECT_TRUE(dr_device_is_component_stale(device, DR_DEVICE_COMPONENT_RXCHANNELS));

    // No mark comes between this update and its answer, so the receive side is cleared. The
    // transmit side stays stale although the body holds a transmit channel, because no update
    // asked for that component.
    ASSERT_EQ(dr_device_update_component(device, nullptr, &request, DR_DEVICE_COMPONENT_RXCHANNELS), AUD_RESULT_OK);
    ASSERT_NO_FATAL_FAILURE(answerNext(hub, devices, DANTE_HUB_ROUTING_UPDATE, DANTE_HUB_ROUTING_DATA, data));
    EXPECT_FALSE(dr_device_is_component_stale(device, DR_DEVICE_COMPONENT_RXCHANNELS));
    EXPECT_TRUE(dr_device_is_component_stale(device, DR_DEVICE_COMPONENT_TXCHANNELS));

    dr_devices_delete(devices);
    aud_env_release(environment);
}

} // namespace
