/*
 * Sends a control message to a second process through a simulated hub and checks that it comes
 * back unchanged. The hub starts first, then the echo peer, and the test's own client connects
 * once the peer is ready. Results and echoes arrive through callbacks while the client is
 * processed, and are collected in a Sender found through the client's attached context.
 */
#include "dantekit/ConMonKit.h"
#include "sim/dante/SimDanteHub.h"
#include "sim/loudspeaker/DaemonProcess.h"
#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

const uint8_t kZok[CONMON_VENDOR_ID_BYTES] = {'Z', 'O', 'K', 0, 0, 0, 0, 0};

struct Sender {
    // Keyed by request, so that an answer can be matched to the call it belongs to.
    std::map<conmon_request_ref, aud_result> results;
    std::vector<std::vector<uint8_t>> echoes;
    std::vector<std::string> sources;

    static Sender& of(conmon_client* client) { return *static_cast<Sender*>(conmon_client_attached_context(client)); }
    static void onResult(conmon_client* client, conmon_request_ref request, aud_result result)
    {
        of(client).results[request] = result;
    }
    static void onControl(conmon_client* client, const conmon_message_info* head, const conmon_message_data* body)
    {
        // Copies the bytes, with the length taken from the head, because the body pointer alone
        // doesn't tell where they end.
        of(client).echoes.emplace_back(body->data, body->data + head->bodySize);
        of(client).sources.emplace_back(head->sourceName);
    }
};

TEST(DanteKitEchoProcessTest, TwoProcessesExchangeAFullControlBodyThroughTheHubAndALongerOneIsRefused)
{
    sim::SimDanteHub hub;
    ASSERT_TRUE(hub.listening());
    hub.start();
    sim::DaemonProcess peer(DANTE_KIT_ECHO_PEER, "/tmp", {"--name=EchoPeer"}, true,
                            {"SONOPLEXIS_DANTE_HUB=127.0.0.1:" + std::to_string(hub.port())});
    ASSERT_TRUE(peer.started());
    // The peer prints this after it has registered for control messages; a message sent sooner
    // might find nobody to echo it.
    ASSERT_TRUE(peer.waitFor("ready\n")) << peer.printed();

    aud_env* environment = nullptr;
    ASSERT_EQ(aud_env_open(&environment), AUD_RESULT_OK);
    conmon_client_settings* config = conmon_client_settings_new("DanteKitEchoProcessTest");
    conmon_client_settings_hub_port(config, hub.port());
    conmon_client_settings_name(config, "Sender");
    conmon_client* client = nullptr;
    ASSERT_EQ(conmon_client_create(environment, config, &client), AUD_RESULT_OK);
    conmon_client_settings_free(config);
    Sender sender;
    // Must come before the first request, as the callbacks cast the attached context without
    // checking it.
    conmon_client_attach_context(client, &sender);
    const auto serve = [&] { conmon_client_process_pending(client, nullptr); };
    const auto answered = [&](conmon_request_ref request) {
        // Looks with count first, since indexing the map would itself create an entry for a
        // request that hasn't been answered.
        return kittest::pumpUntil([&] { return sender.results.count(request) > 0; }, serve) &&
               sender.results[request] == AUD_RESULT_OK;
    };
    conmon_request_ref request = 0;
    ASSERT_EQ(conmon_client_open_connection(client, Sender::onResult, &request), AUD_RESULT_OK);
    ASSERT_TRUE(answered(request));
    ASSERT_EQ(conmon_client_register_control_messages(client, Sender::onResult, &request, Sender::onControl),
              AUD_RESULT_OK);
    ASSERT_TRUE(answered(request));

    // Every byte value, in an order that shows a shift or a lost byte.
    std::vector<uint8_t> body(CONMON_MESSAGE_MAX_BODY_SIZE);
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<uint8_t>(i * 7 + i / 256);
    ASSERT_EQ(conmon_client_send_control_message(client, Sender::onResult, &request, "EchoPeer", CONMON_INSTANCE_ANY,
                                                 kZok, body.data(), static_cast<uint16_t>(body.size())),
              AUD_RESULT_OK);
    ASSERT_TRUE(answered(request));
    // The result above answers the send itself. The echo is a message of its own and needs a
    // separate wait.
    ASSERT_TRUE(kittest::pumpUntil([&] { return !sender.echoes.empty(); }, serve));
    EXPECT_EQ(sender.sources.front(), "EchoPeer");
    EXPECT_EQ(sender.echoes.front(), body);

    // One byte beyond the largest body. The call itself refuses it, and the unchanged count shows
    // that no request was left waiting for an answer.
    body.push_back(0x5A);
    const size_t inFlight = conmon_client_requests_in_flight(client);
    EXPECT_EQ(conmon_client_send_control_message(client, Sender::onResult, &request, "EchoPeer", CONMON_INSTANCE_ANY,
                                                 kZok, body.data(), static_cast<uint16_t>(body.size())),
              AUD_RESULT_TOO_LONG);
    EXPECT_EQ(conmon_client_requests_in_flight(client), inFlight);

    // The client was created in the environment and goes before it.
    conmon_client_destroy(client);
    aud_env_release(environment);
}

} // namespace
