#include "platform/dante/DanteKit.h"
#include "platform/dante/DanteRoutingInternal.h"
#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

void onSockets(dr_devices*) {}

TEST(DanteRoutingKitTest, TheCollectionKeepsItsLimitContextAndOneSocketThatProcessingDrains)
{
    kittest::RawSocket hub;
    kittest::HubSetting setting(hub.port());
    aud_env* environment = nullptr;
    ASSERT_EQ(aud_env_open(&environment), AUD_RESULT_OK);
    dr_devices* devices = nullptr;
    EXPECT_EQ(dr_devices_create(nullptr, &devices), AUD_RESULT_BAD_ARGUMENT);
    ASSERT_EQ(dr_devices_create(environment, &devices), AUD_RESULT_OK);

    EXPECT_EQ(dr_devices_request_limit(devices), 128u);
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
    const sockaddr_in kit = kittest::socketAddress(socket);

    // Processing reads the socket when the ready list names it or when no
    // list is given; a list without it leaves the socket alone.
    const DanteHubResult result{AUD_RESULT_OK};
    pollfd pending{socket, POLLIN, 0};
    hub.sendTo(kit, dante_hub_datagram(DANTE_HUB_RESULT, 7, &result, sizeof result));
    ASSERT_EQ(poll(&pending, 1, 5000), 1);
    conmon_socket_list elsewhere{1, {socket + 100}};
    EXPECT_EQ(dr_devices_process(devices, &elsewhere), AUD_RESULT_OK);
    EXPECT_EQ(poll(&pending, 1, 0), 1);
    EXPECT_EQ(dr_devices_process(devices, &sockets), AUD_RESULT_OK);
    EXPECT_EQ(poll(&pending, 1, 0), 0);
    hub.sendTo(kit, std::vector<uint8_t>(3, 0xEE));
    ASSERT_EQ(poll(&pending, 1, 5000), 1);
    EXPECT_EQ(dr_devices_process(devices, nullptr), AUD_RESULT_OK);
    EXPECT_EQ(poll(&pending, 1, 0), 0);
    EXPECT_EQ(dr_devices_requests_in_flight(devices), 0u);

    dr_devices_delete(devices);
    aud_env_release(environment);
}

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
        channel.labelCount = 1000;
        const auto* raw = reinterpret_cast<const uint8_t*>(&channel);
        bytes.insert(bytes.end(), raw, raw + sizeof channel);
    }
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
    for (const std::vector<uint8_t>& body : refused) {
        dr_routing_data untouched;
        EXPECT_FALSE(dr_routing_data_parse(body.data(), body.size(), &untouched));
        EXPECT_TRUE(untouched.txChannels.empty());
    }
}

} // namespace
