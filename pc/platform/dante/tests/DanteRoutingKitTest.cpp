#include "platform/dante/DanteKit.h"
#include "KitTestSupport.h"

#include <gtest/gtest.h>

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

} // namespace
