#include "dantekit/ConMonKit.h"
#include "dantekit/DanteHubWire.h"
#include "platform/dante/DanteDeviceStatus.h"
#include "sim/dante/SimDanteController.h"
#include "sim/dante/SimDanteHub.h"
#include "sim/dante/tests/RawHubSocket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const uint8_t kZok[CONMON_VENDOR_ID_BYTES] = {'Z', 'O', 'K', 0, 0, 0, 0, 0};

// A message as the kit handed it over, with where the hub says it came from.
struct PeerMessage : sim::SimDanteMessage {
    std::vector<uint8_t> sourceId;
    uint16_t sourceProcess = 0;
};

// One kit client whose callbacks keep what reached it.
struct Peer {
    conmon_client* client = nullptr;
    std::vector<PeerMessage> messages;
    std::map<conmon_request_ref, std::vector<aud_result>> results;
    int nameChanges = 0;
    int networkChanges = 0;

    static Peer& of(conmon_client* client) { return *static_cast<Peer*>(conmon_client_attached_context(client)); }
    static void onResult(conmon_client* client, conmon_request_ref request, aud_result result)
    {
        of(client).results[request].push_back(result);
    }
    static void onMessage(conmon_client* client, const conmon_message_info* head, const conmon_message_data* body)
    {
        PeerMessage message;
        message.source = head->sourceName;
        message.channel = head->channel;
        message.vendorId.assign(head->vendorId, head->vendorId + CONMON_VENDOR_ID_BYTES);
        message.body.assign(body->data, body->data + head->bodySize);
        message.sourceId.assign(head->sourceId, head->sourceId + CONMON_DEVICE_ID_BYTES);
        message.sourceProcess = head->sourceProcess;
        of(client).messages.push_back(message);
    }
    static void onName(conmon_client* client) { ++of(client).nameChanges; }
    static void onNetworks(conmon_client* client) { ++of(client).networkChanges; }

    size_t count(uint16_t channel) const
    {
        size_t found = 0;
        for (const sim::SimDanteMessage& message : messages)
            found += message.channel == channel ? 1 : 0;
        return found;
    }
};

using simtest::RawSocket;

// Kit clients on a hub served on a thread of its own; the test thread runs
// every client's event loop, as the one thread a client belongs to.
class SimDanteHubTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(hub_.listening());
        hub_.start();
        ASSERT_EQ(aud_env_open(&environment_), AUD_RESULT_OK);
    }

    void TearDown() override
    {
        for (auto& peer : peers_)
            conmon_client_destroy(peer->client);
        aud_env_release(environment_);
    }

    Peer& add(const std::string& name, bool monitoring = true, uint16_t port = 0, bool host = false)
    {
        conmon_client_settings* config = conmon_client_settings_new("SimDanteHubTest");
        if (monitoring)
            conmon_client_settings_option_on(config, CONMON_CLIENT_OPTION_MONITORING);
        if (host)
            conmon_client_settings_host(config);
        conmon_client_settings_hub_port(config, port ? port : hub_.port());
        conmon_client_settings_name(config, name.c_str());
        peers_.push_back(std::make_unique<Peer>());
        Peer& peer = *peers_.back();
        EXPECT_EQ(conmon_client_create(environment_, config, &peer.client), AUD_RESULT_OK);
        conmon_client_settings_free(config);
        conmon_client_attach_context(peer.client, &peer);
        return peer;
    }

    // A registered device with its control callback and, when monitoring,
    // its monitoring callbacks.
    Peer& device(const std::string& name, bool monitoring = true, bool host = false)
    {
        Peer& peer = add(name, monitoring, 0, host);
        conmon_request_ref request = 0;
        EXPECT_EQ(await(peer, conmon_client_open_connection(peer.client, Peer::onResult, &request), request), AUD_RESULT_OK);
        EXPECT_EQ(await(peer, conmon_client_register_control_messages(peer.client, Peer::onResult, &request,
                                                                      Peer::onMessage),
                        request),
                  AUD_RESULT_OK);
        conmon_client_on_name_changed(peer.client, Peer::onName);
        conmon_client_on_networks_changed(peer.client, Peer::onNetworks);
        if (monitoring) {
            for (uint16_t channel : {CONMON_CHANNEL_METERING, CONMON_CHANNEL_STATUS})
                EXPECT_EQ(await(peer, conmon_client_register_monitoring_messages(peer.client, Peer::onResult,
                                                                                 &request, channel, 1,
                                                                                 Peer::onMessage),
                                request),
                          AUD_RESULT_OK);
        }
        return peer;
    }

    bool pump(const std::function<bool()>& done, int timeoutMs = 5000)
    {
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (Clock::now() > deadline)
                return false;
            std::vector<pollfd> sockets;
            for (auto& peer : peers_) {
                conmon_socket_list list{};
                conmon_client_sockets(peer->client, &list);
                sockets.push_back({list.socket[0], POLLIN, 0});
            }
            poll(sockets.data(), sockets.size(), 2);
            for (auto& peer : peers_)
                conmon_client_process_pending(peer->client, nullptr);
        }
        return true;
    }

    // The result of a request once its answer came.
    // The id is read after the request was made, whatever order the
    // arguments were worked out in.
    aud_result await(Peer& peer, aud_result made, const conmon_request_ref& request)
    {
        if (made != AUD_RESULT_OK)
            return made;
        if (!pump([&] { return peer.results.count(request) > 0; }))
            return -1;
        return peer.results[request].front();
    }

    aud_result control(Peer& from, const std::string& to, const std::vector<uint8_t>& body,
                        const uint8_t* vendorId = kZok)
    {
        conmon_request_ref request = 0;
        return await(from,
                     conmon_client_send_control_message(from.client, Peer::onResult, &request, to.c_str(),
                                                        CONMON_INSTANCE_ANY, vendorId, body.data(),
                                                        static_cast<uint16_t>(body.size())),
                     request);
    }

    aud_result monitoring(Peer& from, uint16_t channel, const std::vector<uint8_t>& body,
                           const uint8_t* vendorId = kZok)
    {
        conmon_request_ref request = 0;
        return await(from,
                     conmon_client_send_monitoring_message(from.client, Peer::onResult, &request, channel,
                                                           CONMON_INSTANCE_ANY, vendorId, body.data(),
                                                           static_cast<uint16_t>(body.size())),
                     request);
    }

    // The hub serves one socket in order, so once a control message sent
    // after everything else reached the peer, nothing routed earlier is
    // still on its way.
    void settle(Peer& from, Peer& to)
    {
        const size_t before = to.count(CONMON_CHANNEL_CONTROL);
        ASSERT_EQ(control(from, conmon_client_device_name(to.client), {0xEE}), AUD_RESULT_OK);
        ASSERT_TRUE(pump([&] { return to.count(CONMON_CHANNEL_CONTROL) > before; }));
    }

    void subscribeGlobalStatus(Peer& peer)
    {
        conmon_request_ref request = 0;
        ASSERT_EQ(await(peer, conmon_client_subscribe_global(peer.client, Peer::onResult, &request,
                                                             CONMON_CHANNEL_STATUS),
                        request),
                  AUD_RESULT_OK);
    }

    // The status messages of one type that reached the peer.
    static std::vector<PeerMessage> statusOf(const Peer& peer, uint16_t type)
    {
        std::vector<PeerMessage> found;
        for (const PeerMessage& message : peer.messages) {
            if (message.channel == CONMON_CHANNEL_STATUS &&
                dante_status_type(message.body.data(), static_cast<uint16_t>(message.body.size())) == type)
                found.push_back(message);
        }
        return found;
    }

    std::string command(const std::string& text)
    {
        sim::SimDanteController asker(hub_.port(), "Asker");
        return asker.command(text);
    }

    sim::SimDanteHub hub_;
    aud_env* environment_ = nullptr;
    std::vector<std::unique_ptr<Peer>> peers_;
};

TEST_F(SimDanteHubTest, ControlMessagesReachTheNamedDeviceOnly)
{
    Peer& pc = device("PC");
    Peer& first = device("First");
    Peer& second = device("Second");
    const std::vector<uint8_t> body = {0xAC, 0x02, 0x00, 0x01, 1, 2, 3, 4};

    EXPECT_EQ(control(pc, "First", body), AUD_RESULT_OK);
    ASSERT_TRUE(pump([&] { return !first.messages.empty(); }));
    EXPECT_EQ(first.messages[0].source, "PC");
    EXPECT_EQ(first.messages[0].channel, CONMON_CHANNEL_CONTROL);
    EXPECT_EQ(first.messages[0].vendorId, std::vector<uint8_t>(kZok, kZok + 8));
    EXPECT_EQ(first.messages[0].body, body);

    EXPECT_EQ(control(pc, "Nobody", body), AUD_RESULT_NO_SUCH_DEVICE);
    settle(pc, second);
    EXPECT_EQ(second.count(CONMON_CHANNEL_CONTROL), 1u);
    EXPECT_TRUE(pc.messages.empty());
}

TEST_F(SimDanteHubTest, StatusGoesToGlobalSubscribersAndMeteringToSubscribersOfThatDevice)
{
    Peer& module = device("Module");
    Peer& other = device("Other");
    Peer& pc = device("PC");
    Peer& silent = device("Silent");
    conmon_request_ref request = 0;
    ASSERT_EQ(await(pc, conmon_client_subscribe_global(pc.client, Peer::onResult, &request, CONMON_CHANNEL_STATUS),
                    request),
              AUD_RESULT_OK);
    ASSERT_EQ(await(pc, conmon_client_subscribe(pc.client, Peer::onResult, &request, CONMON_CHANNEL_METERING,
                                                "Module"),
                    request),
              AUD_RESULT_OK);
    for (Peer* sender : {&module, &other})
        ASSERT_EQ(await(*sender, conmon_client_set_tx_metering_enabled(sender->client, Peer::onResult, &request, true),
                        request),
                  AUD_RESULT_OK);

    EXPECT_EQ(monitoring(module, CONMON_CHANNEL_STATUS, {1}), AUD_RESULT_OK);
    EXPECT_EQ(monitoring(other, CONMON_CHANNEL_STATUS, {2}), AUD_RESULT_OK);
    EXPECT_EQ(monitoring(module, CONMON_CHANNEL_METERING, {3}), AUD_RESULT_OK);
    EXPECT_EQ(monitoring(other, CONMON_CHANNEL_METERING, {4}), AUD_RESULT_OK);
    settle(module, pc);
    settle(module, silent);

    ASSERT_EQ(pc.count(CONMON_CHANNEL_STATUS), 2u);
    ASSERT_EQ(pc.count(CONMON_CHANNEL_METERING), 1u);
    EXPECT_EQ(pc.messages[0].source, "Module");
    EXPECT_EQ(pc.messages[0].body, std::vector<uint8_t>{1});
    EXPECT_EQ(pc.messages[1].source, "Other");
    EXPECT_EQ(pc.messages[2].channel, CONMON_CHANNEL_METERING);
    EXPECT_EQ(pc.messages[2].body, std::vector<uint8_t>{3});
    EXPECT_EQ(silent.count(CONMON_CHANNEL_STATUS) + silent.count(CONMON_CHANNEL_METERING), 0u);
    EXPECT_TRUE(module.messages.empty());

    // Metering stops with the subscription, and with the sender's metering.
    ASSERT_EQ(await(pc, conmon_client_unsubscribe(pc.client, Peer::onResult, &request, CONMON_CHANNEL_METERING,
                                                  "Module"),
                    request),
              AUD_RESULT_OK);
    EXPECT_EQ(monitoring(module, CONMON_CHANNEL_METERING, {5}), AUD_RESULT_OK);
    ASSERT_EQ(await(pc, conmon_client_subscribe(pc.client, Peer::onResult, &request, CONMON_CHANNEL_METERING,
                                                "Other"),
                    request),
              AUD_RESULT_OK);
    ASSERT_EQ(await(other, conmon_client_set_tx_metering_enabled(other.client, Peer::onResult, &request, false),
                    request),
              AUD_RESULT_OK);
    EXPECT_EQ(monitoring(other, CONMON_CHANNEL_METERING, {6}), AUD_RESULT_OK);
    settle(module, pc);
    EXPECT_EQ(pc.count(CONMON_CHANNEL_METERING), 1u);
}

TEST_F(SimDanteHubTest, RenameAndLinkChangesArePushedToTheDevice)
{
    Peer& pc = device("PC");
    Peer& module = device("Module");
    ASSERT_EQ(conmon_client_interfaces(module.client)->count, 1u);
    const conmon_interface_info primary = conmon_client_interfaces(module.client)->interfaces[0];
    EXPECT_EQ(primary.linkUp, 1);
    EXPECT_EQ(primary.ipv4[0], 127);
    EXPECT_EQ(primary.ipv4[3], 1);

    EXPECT_EQ(command("rename Module Renamed"), "ok renamed Module Renamed");
    ASSERT_TRUE(pump([&] { return module.nameChanges == 1; }));
    EXPECT_STREQ(conmon_client_device_name(module.client), "Renamed");
    EXPECT_EQ(module.networkChanges, 0);
    EXPECT_EQ(control(pc, "Module", {1}), AUD_RESULT_NO_SUCH_DEVICE);
    EXPECT_EQ(control(pc, "Renamed", {1}), AUD_RESULT_OK);

    EXPECT_EQ(command("link Renamed 0"), "ok link Renamed 0");
    ASSERT_TRUE(pump([&] { return module.networkChanges == 1; }));
    EXPECT_EQ(conmon_client_interfaces(module.client)->interfaces[0].linkUp, 0);
    EXPECT_EQ(std::memcmp(conmon_client_interfaces(module.client)->interfaces[0].mac, primary.mac, 6), 0);
    EXPECT_EQ(command("link Renamed 1"), "ok link Renamed 1");
    ASSERT_TRUE(pump([&] { return module.networkChanges == 2; }));
    EXPECT_EQ(module.nameChanges, 1);

    const std::vector<std::pair<std::string, std::string>> refused = {
        {"rename Nobody X", "error no device Nobody"},
        {"rename Renamed PC", "error name taken PC"},
        {"link Renamed 2", "error link needs 0 or 1"},
        {"drop many", "error drop needs a count"},
        {"fly Renamed", "error unknown command"},
    };
    for (const auto& [text, reply] : refused)
        EXPECT_EQ(command(text), reply) << text;

    EXPECT_EQ(command("remove Renamed"), "ok removed Renamed");
    EXPECT_EQ(control(pc, "Renamed", {1}), AUD_RESULT_NO_SUCH_DEVICE);
    EXPECT_EQ(monitoring(module, CONMON_CHANNEL_STATUS, {1}), AUD_RESULT_NOT_CONNECTED);
}

TEST_F(SimDanteHubTest, TheRequestTableCountsRequestsUntilTheirAnswers)
{
    Peer& pc = device("PC");
    device("Module");
    ASSERT_EQ(conmon_client_set_request_limit(pc.client, 3), AUD_RESULT_OK);
    EXPECT_EQ(conmon_client_request_limit(pc.client), 3u);
    EXPECT_EQ(conmon_client_requests_in_flight(pc.client), 0u);

    const uint8_t body[1] = {7};
    std::vector<conmon_request_ref> requests(4, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(conmon_client_send_control_message(pc.client, Peer::onResult, &requests[i], "Module",
                                                     CONMON_INSTANCE_ANY, kZok, body, 1),
                  AUD_RESULT_OK);
        EXPECT_EQ(conmon_client_requests_in_flight(pc.client), uint32_t(i + 1));
    }
    EXPECT_EQ(conmon_client_send_control_message(pc.client, Peer::onResult, &requests[3], "Module",
                                                 CONMON_INSTANCE_ANY, kZok, body, 1),
              AUD_RESULT_TABLE_FULL);
    EXPECT_EQ(requests[3], CONMON_REQUEST_REF_NONE);
    EXPECT_NE(requests[0], requests[1]);

    ASSERT_TRUE(pump([&] { return conmon_client_requests_in_flight(pc.client) == 0; }));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pc.results[requests[i]], std::vector<aud_result>{AUD_RESULT_OK});
}

TEST_F(SimDanteHubTest, ARequestTheHubNeverAnswersTimesOut)
{
    const int silent = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&address), &size), 0);

    Peer& lost = add("Lost", true, ntohs(address.sin_port));
    conmon_request_ref request = 0;
    const Clock::time_point sent = Clock::now();
    ASSERT_EQ(conmon_client_open_connection(lost.client, Peer::onResult, &request), AUD_RESULT_OK);
    EXPECT_EQ(conmon_client_subscribe_global(lost.client, Peer::onResult, nullptr, CONMON_CHANNEL_STATUS),
              AUD_RESULT_NOT_CONNECTED);
    EXPECT_EQ(conmon_client_requests_in_flight(lost.client), 1u);
    ASSERT_TRUE(pump([&] { return lost.results.count(request) > 0; }, CONMON_REQUEST_TIMEOUT_MS + 3000));
    EXPECT_GE(Clock::now() - sent, std::chrono::milliseconds(CONMON_REQUEST_TIMEOUT_MS));
    EXPECT_EQ(lost.results[request], std::vector<aud_result>{AUD_RESULT_TIMED_OUT});
    EXPECT_EQ(conmon_client_requests_in_flight(lost.client), 0u);
    close(silent);
}

TEST_F(SimDanteHubTest, DroppedDuplicatedAndDelayedMessages)
{
    Peer& pc = device("PC");
    Peer& module = device("Module");

    EXPECT_EQ(command("drop 1"), "ok drop 1");
    EXPECT_EQ(control(pc, "Module", {1}), AUD_RESULT_OK);
    EXPECT_EQ(control(pc, "Module", {2}), AUD_RESULT_OK);
    ASSERT_TRUE(pump([&] { return !module.messages.empty(); }));
    EXPECT_EQ(module.messages[0].body, std::vector<uint8_t>{2});

    // Only what the named device sends.
    EXPECT_EQ(command("drop-from Module 1"), "ok drop-from Module 1");
    EXPECT_EQ(command("drop-from Module"), "error drop-from needs a device and a count");
    EXPECT_EQ(control(module, "PC", {7}), AUD_RESULT_OK);
    EXPECT_EQ(control(pc, "Module", {8}), AUD_RESULT_OK);
    EXPECT_EQ(control(module, "PC", {9}), AUD_RESULT_OK);
    ASSERT_TRUE(pump([&] { return !pc.messages.empty() && module.messages.size() == 2; }));
    EXPECT_EQ(pc.messages[0].body, std::vector<uint8_t>{9});
    EXPECT_EQ(module.messages[1].body, std::vector<uint8_t>{8});
    pc.messages.clear();
    module.messages.erase(module.messages.begin() + 1);

    EXPECT_EQ(command("duplicate 1"), "ok duplicate 1");
    EXPECT_EQ(control(pc, "Module", {3}), AUD_RESULT_OK);
    EXPECT_EQ(control(pc, "Module", {4}), AUD_RESULT_OK);
    ASSERT_TRUE(pump([&] { return module.messages.size() == 4; }));
    EXPECT_EQ(module.messages[1].body, std::vector<uint8_t>{3});
    EXPECT_EQ(module.messages[2].body, std::vector<uint8_t>{3});
    EXPECT_EQ(module.messages[3].body, std::vector<uint8_t>{4});

    EXPECT_EQ(command("delay 300"), "ok delay 300");
    const Clock::time_point sent = Clock::now();
    EXPECT_EQ(control(pc, "Module", {5}), AUD_RESULT_OK);
    ASSERT_TRUE(pump([&] { return module.messages.size() == 5; }));
    EXPECT_GE(Clock::now() - sent, std::chrono::milliseconds(300));
    EXPECT_EQ(command("delay 0"), "ok delay 0");
    settle(pc, module);
    EXPECT_EQ(module.messages.size(), 6u);
}

TEST_F(SimDanteHubTest, BodiesAndRequestsTheKitRefuses)
{
    Peer& pc = device("PC");
    Peer& module = device("Module");
    Peer& deaf = device("Deaf", false);

    std::vector<uint8_t> largest(CONMON_MESSAGE_MAX_BODY_SIZE);
    for (size_t i = 0; i < largest.size(); ++i)
        largest[i] = static_cast<uint8_t>(i * 7);
    EXPECT_EQ(control(pc, "Module", largest), AUD_RESULT_OK);
    ASSERT_TRUE(pump([&] { return !module.messages.empty(); }));
    EXPECT_EQ(module.messages[0].body, largest);

    const std::vector<uint8_t> tooLarge(CONMON_MESSAGE_MAX_BODY_SIZE + 1);
    const std::vector<uint8_t> shortAudinate(CONMON_PLATFORM_HEADER_BYTES - 1);
    const std::vector<uint8_t> audinate = {0x07, 0x37, 0x00, 0x63, 0, 0, 0, 0};
    struct Case {
        const char* what;
        std::function<aud_result()> call;
        aud_result expected;
    };
    const std::vector<Case> cases = {
        {"control body over the limit", [&] { return control(pc, "Module", tooLarge); }, AUD_RESULT_TOO_LONG},
        {"status body over the limit", [&] { return monitoring(pc, CONMON_CHANNEL_STATUS, tooLarge); }, AUD_RESULT_TOO_LONG},
        {"Audinate body shorter than its header",
         [&] { return control(pc, "Module", shortAudinate, CONMON_VENDOR_ID_AUDINATE); }, AUD_RESULT_TOO_LONG},
        {"Audinate header alone", [&] { return control(pc, "Module", audinate, CONMON_VENDOR_ID_AUDINATE); },
         AUD_RESULT_OK},
        {"no target", [&] { return control(pc, "", {1}); }, AUD_RESULT_BAD_ARGUMENT},
        {"monitoring on the control channel", [&] { return monitoring(pc, CONMON_CHANNEL_CONTROL, {1}); },
         AUD_RESULT_BAD_ARGUMENT},
        {"subscription without the monitoring option",
         [&] {
             return conmon_client_subscribe(deaf.client, Peer::onResult, nullptr, CONMON_CHANNEL_METERING, "Module");
         },
         AUD_RESULT_BAD_ARGUMENT},
        {"metering without the monitoring option",
         [&] { return conmon_client_set_tx_metering_enabled(deaf.client, Peer::onResult, nullptr, true); },
         AUD_RESULT_BAD_ARGUMENT},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(entry.call(), entry.expected) << entry.what;
    ASSERT_TRUE(pump([&] { return module.messages.size() == 2; }));
    EXPECT_EQ(module.messages[1].vendorId,
              std::vector<uint8_t>(CONMON_VENDOR_ID_AUDINATE, CONMON_VENDOR_ID_AUDINATE + 8));
    EXPECT_EQ(conmon_platform_message_type(module.messages[1].body.data(), 8), CONMON_PLATFORM_IDENTIFY);
    EXPECT_EQ(conmon_client_requests_in_flight(pc.client), 0u);
}

TEST_F(SimDanteHubTest, LocalMessagesStayWithTheHubAsAudinateBodies)
{
    Peer& pc = device("PC");
    Peer& module = device("Module");
    conmon_request_ref request = 0;
    ASSERT_EQ(await(pc, conmon_client_subscribe_global(pc.client, Peer::onResult, &request, CONMON_CHANNEL_STATUS),
                    request),
              AUD_RESULT_OK);

    uint8_t body[CONMON_MESSAGE_MAX_BODY_SIZE];
    const uint8_t on[4] = {1, 0, 0, 0};
    const uint16_t size =
        conmon_platform_message_build(body, sizeof body, CONMON_PLATFORM_LOCAL_SETTING, on, sizeof on);
    ASSERT_EQ(size, 12u);
    EXPECT_EQ(conmon_platform_message_type(body, size), CONMON_PLATFORM_LOCAL_SETTING);
    EXPECT_EQ(monitoring(module, CONMON_CHANNEL_LOCAL, std::vector<uint8_t>(body, body + size),
                         CONMON_VENDOR_ID_AUDINATE),
              AUD_RESULT_OK);
    EXPECT_EQ(monitoring(module, CONMON_CHANNEL_LOCAL, {0xAB, 0xCD}), AUD_RESULT_OK);
    EXPECT_EQ(command("locals Module"), "ok 2\n073700730000000001000000\nABCD");
    EXPECT_EQ(command("locals PC"), "ok 0");
    settle(module, pc);
    EXPECT_EQ(pc.count(CONMON_CHANNEL_LOCAL) + pc.count(CONMON_CHANNEL_STATUS), 0u);

    uint8_t small[11];
    EXPECT_EQ(conmon_platform_message_build(small, sizeof small, 0x73, on, sizeof on), 0u);
    EXPECT_EQ(conmon_platform_message_type(small, 7), 0u);
}

TEST_F(SimDanteHubTest, NamesAndAddressesOfRegisteredDevices)
{
    Peer& named = device("");
    const conmon_interface_info& interface = conmon_client_interfaces(named.client)->interfaces[0];
    char expected[16];
    std::snprintf(expected, sizeof expected, "ZOK-%02X%02X%02X", interface.mac[3], interface.mac[4],
                  interface.mac[5]);
    EXPECT_STREQ(conmon_client_device_name(named.client), expected);

    // From the environment, as the module's daemon is configured.
    const std::string hub = "127.0.0.1:" + std::to_string(hub_.port());
    setenv("SONOPLEXIS_DANTE_HUB", hub.c_str(), 1);
    setenv("SONOPLEXIS_DANTE_NAME", "Module", 1);
    conmon_client_settings* config = conmon_client_settings_new("ConMonClient LIB");
    peers_.push_back(std::make_unique<Peer>());
    Peer& module = *peers_.back();
    ASSERT_EQ(conmon_client_create(environment_, config, &module.client), AUD_RESULT_OK);
    conmon_client_attach_context(module.client, &module);
    conmon_request_ref request = 0;
    EXPECT_EQ(await(module, conmon_client_open_connection(module.client, Peer::onResult, &request), request), AUD_RESULT_OK);
    EXPECT_STREQ(conmon_client_device_name(module.client), "Module");

    for (const char* wrong : {"127.0.0.1:port", "127.0.0.1:70000", "somewhere:5"}) {
        setenv("SONOPLEXIS_DANTE_HUB", wrong, 1);
        conmon_client* refused = nullptr;
        EXPECT_EQ(conmon_client_create(environment_, config, &refused), AUD_RESULT_BAD_ARGUMENT) << wrong;
    }
    unsetenv("SONOPLEXIS_DANTE_HUB");
    unsetenv("SONOPLEXIS_DANTE_NAME");
    conmon_client_settings_free(config);

    // A module that comes back under its name takes it over, with its MAC.
    Peer& restarted = device("Module");
    Peer& pc = device("PC");
    EXPECT_EQ(control(pc, "Module", {9}), AUD_RESULT_OK);
    ASSERT_TRUE(pump([&] { return !restarted.messages.empty(); }));
    EXPECT_TRUE(module.messages.empty());
    EXPECT_EQ(std::memcmp(conmon_client_interfaces(restarted.client)->interfaces[0].mac,
                          conmon_client_interfaces(module.client)->interfaces[0].mac, 6),
              0);
    EXPECT_NE(std::memcmp(conmon_client_interfaces(pc.client)->interfaces[0].mac,
                          conmon_client_interfaces(module.client)->interfaces[0].mac, 6),
              0);

    sim::SimDanteController browser(hub_.port(), "Browser");
    ASSERT_TRUE(browser.connected());
    EXPECT_EQ(browser.browse(), (std::vector<std::string>{expected, "Module", "PC", "Browser"}));
    const std::string devices = browser.command("devices");
    EXPECT_EQ(devices.substr(0, 5), "ok 4\n");
    EXPECT_NE(devices.find("\nModule 02:5A:4B:"), std::string::npos);
    EXPECT_NE(devices.find(" 127.0.0.1 link 1"), std::string::npos);
}

TEST_F(SimDanteHubTest, TheControllerPlaysThePcOnTheNetwork)
{
    Peer& module = device("Module");
    sim::SimDanteController pc(hub_.port());
    ASSERT_TRUE(pc.connected());

    const std::vector<uint8_t> frame = {0xAC, 0x02, 0x00, 0x00, 0, 0, 0, 1, 0, 0, 0, 2, 0xFF, 0xFF, 0x00, 0x00};
    EXPECT_TRUE(pc.sendControl("Module", frame));
    EXPECT_TRUE(pc.sendControl("Module", {0x07, 0x37, 0x00, 0x90, 0, 0, 0, 0}, true));
    EXPECT_FALSE(pc.sendControl("Nobody", frame));
    EXPECT_FALSE(pc.sendControl("Module", std::vector<uint8_t>(CONMON_MESSAGE_MAX_BODY_SIZE + 1)));
    ASSERT_TRUE(pump([&] { return module.messages.size() == 2; }));
    EXPECT_EQ(module.messages[0].source, "SonoplexisPC");
    EXPECT_EQ(module.messages[0].vendorId, std::vector<uint8_t>(kZok, kZok + 8));
    EXPECT_EQ(module.messages[0].body, frame);
    EXPECT_EQ(conmon_platform_message_type(module.messages[1].body.data(), 8),
              CONMON_PLATFORM_SYSTEM_RESET);

    conmon_request_ref request = 0;
    ASSERT_EQ(await(module, conmon_client_set_tx_metering_enabled(module.client, Peer::onResult, &request, true),
                    request),
              AUD_RESULT_OK);
    EXPECT_EQ(monitoring(module, CONMON_CHANNEL_METERING, {1}), AUD_RESULT_OK);
    EXPECT_EQ(monitoring(module, CONMON_CHANNEL_STATUS, {2}), AUD_RESULT_OK);
    sim::SimDanteMessage status;
    ASSERT_TRUE(pc.waitFor([](const sim::SimDanteMessage& m) { return m.channel == CONMON_CHANNEL_STATUS; }, 5000, 0,
                           &status));
    EXPECT_EQ(status.source, "Module");
    EXPECT_EQ(status.body, std::vector<uint8_t>{2});

    ASSERT_TRUE(pc.subscribeMetering("Module"));
    EXPECT_EQ(monitoring(module, CONMON_CHANNEL_METERING, {3}), AUD_RESULT_OK);
    ASSERT_TRUE(pc.waitFor([](const sim::SimDanteMessage& m) { return m.channel == CONMON_CHANNEL_METERING; }, 5000));
    const std::vector<sim::SimDanteMessage> received = pc.received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].body, std::vector<uint8_t>{3});
    EXPECT_FALSE(pc.waitFor([](const sim::SimDanteMessage&) { return true; }, 50, received.size()));
}


// The kit plays a device to a hand-made hub that lies about its lengths.
TEST_F(SimDanteHubTest, TheKitTakesOnlyWhatTheHubsDatagramsHold)
{
    RawSocket fakeHub;
    RawSocket stranger;
    Peer& module = add("Module", true, fakeHub.port());
    const DanteHubResult ok{AUD_RESULT_OK};
    DanteHubHeader header{};
    std::vector<uint8_t> body;
    sockaddr_in kit{};

    conmon_request_ref request = 0;
    ASSERT_EQ(conmon_client_open_connection(module.client, Peer::onResult, &request), AUD_RESULT_OK);
    ASSERT_TRUE(fakeHub.receive(&header, &body, &kit));
    ASSERT_EQ(header.type, DANTE_HUB_CONNECT);
    DanteHubState state{};
    std::memset(state.name, 'N', sizeof state.name);
    state.count = 1000;
    state.interfaces[0].linkUp = 1;
    fakeHub.sendTo(kit, dante_hub_datagram(DANTE_HUB_STATE, 0, &state, sizeof state - 1));
    // Loopback hands the datagram over within sendto, so it is pending now.
    EXPECT_EQ(conmon_client_process_pending(module.client, nullptr), AUD_RESULT_OK);
    EXPECT_EQ(conmon_client_interfaces(module.client)->count, 0u);
    fakeHub.sendTo(kit, dante_hub_datagram(DANTE_HUB_STATE, 0, &state, sizeof state));
    fakeHub.sendTo(kit, dante_hub_datagram(DANTE_HUB_RESULT, header.request, &ok, sizeof ok - 1));
    fakeHub.sendTo(kit, dante_hub_datagram(DANTE_HUB_RESULT, header.request, &ok, sizeof ok));
    ASSERT_TRUE(pump([&] { return module.results.count(request) > 0; }));
    EXPECT_EQ(module.results[request], std::vector<aud_result>{AUD_RESULT_OK});
    EXPECT_EQ(conmon_client_interfaces(module.client)->count, uint32_t(CONMON_INTERFACES_MAX));
    EXPECT_EQ(std::string(conmon_client_device_name(module.client)),
              std::string(CONMON_NAME_BYTES - 1, 'N'));

    ASSERT_EQ(conmon_client_register_control_messages(module.client, Peer::onResult, &request, Peer::onMessage),
              AUD_RESULT_OK);
    ASSERT_TRUE(fakeHub.receive(&header, &body));
    fakeHub.sendTo(kit, dante_hub_datagram(DANTE_HUB_RESULT, header.request, &ok, sizeof ok));
    ASSERT_TRUE(pump([&] { return module.results.count(request) > 0; }));

    DanteHubMessage message{};
    std::memset(message.device, 'S', sizeof message.device);
    std::memcpy(message.vendorId, kZok, sizeof message.vendorId);
    message.channel = CONMON_CHANNEL_CONTROL;
    message.size = 4;
    std::memcpy(message.body, "\x01\x02\x03\x04", 4);
    const auto deliver = [](const DanteHubMessage& from, size_t size) {
        std::vector<uint8_t> datagram = dante_hub_datagram(DANTE_HUB_DELIVER, 0, &from, std::min(size, sizeof from));
        datagram.resize(sizeof(DanteHubHeader) + size);
        return datagram;
    };
    DanteHubMessage overLimit = message;
    overLimit.size = CONMON_MESSAGE_MAX_BODY_SIZE + 1;
    DanteHubMessage offChannel = message;
    offChannel.channel = 9;
    std::vector<uint8_t> wrongMagic = deliver(message, DANTE_HUB_MESSAGE_FIXED_BYTES + 4);
    wrongMagic[0] ^= 0xFF;

    fakeHub.sendTo(kit, deliver(message, DANTE_HUB_MESSAGE_FIXED_BYTES + 3));
    fakeHub.sendTo(kit, deliver(message, DANTE_HUB_MESSAGE_FIXED_BYTES - 1));
    fakeHub.sendTo(kit, deliver(overLimit, sizeof overLimit + 1));
    fakeHub.sendTo(kit, deliver(offChannel, DANTE_HUB_MESSAGE_FIXED_BYTES + 4));
    fakeHub.sendTo(kit, wrongMagic);
    stranger.sendTo(kit, deliver(message, DANTE_HUB_MESSAGE_FIXED_BYTES + 4));
    fakeHub.sendTo(kit, deliver(message, DANTE_HUB_MESSAGE_FIXED_BYTES + 4));
    ASSERT_TRUE(pump([&] { return !module.messages.empty(); }));
    message.body[0] = 9;
    fakeHub.sendTo(kit, deliver(message, DANTE_HUB_MESSAGE_FIXED_BYTES + 4));
    ASSERT_TRUE(pump([&] { return module.messages.size() >= 2; }));

    ASSERT_EQ(module.messages.size(), 2u);
    EXPECT_EQ(module.messages[0].source, std::string(CONMON_NAME_BYTES - 1, 'S'));
    EXPECT_EQ(module.messages[0].body, (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(module.messages[1].body, (std::vector<uint8_t>{9, 2, 3, 4}));
}

// A hand-made device speaks to the real hub with lengths that do not fit.
TEST_F(SimDanteHubTest, TheHubRefusesDatagramsThatDoNotHoldWhatTheySay)
{
    Peer& module = device("Module");
    RawSocket raw;
    uint32_t lastId = 0;
    std::string pushedName;
    // The hub's answer to one request, the state it pushes on the way noted.
    const auto ask = [&](uint16_t type, const void* body, size_t size) {
        const uint32_t id = ++lastId;
        raw.sendTo(hub_.port(), dante_hub_datagram(type, id, body, size));
        DanteHubHeader header{};
        std::vector<uint8_t> answer;
        while (raw.receive(&header, &answer)) {
            if (header.type == DANTE_HUB_STATE && answer.size() >= sizeof(DanteHubState))
                pushedName.assign(reinterpret_cast<const char*>(answer.data()));
            if (header.type != DANTE_HUB_RESULT)
                continue;
            DanteHubResult result{};
            if (header.request != id || answer.size() != sizeof result)
                return -1;
            std::memcpy(&result, answer.data(), sizeof result);
            return static_cast<int>(result.result);
        }
        return -1;
    };

    DanteHubMessage message{};
    std::strcpy(message.device, "Module");
    std::memcpy(message.vendorId, kZok, sizeof message.vendorId);
    message.channel = CONMON_CHANNEL_CONTROL;
    message.size = 1;
    message.body[0] = 7;
    const size_t whole = DANTE_HUB_MESSAGE_FIXED_BYTES + 1;
    EXPECT_EQ(ask(DANTE_HUB_SEND, &message, whole), AUD_RESULT_NOT_CONNECTED);

    DanteHubConnect connect{};
    std::memset(connect.name, 'R', sizeof connect.name);
    EXPECT_EQ(ask(DANTE_HUB_CONNECT, &connect, sizeof connect - 1), AUD_RESULT_BAD_ARGUMENT);
    EXPECT_EQ(ask(DANTE_HUB_CONNECT, &connect, sizeof connect), AUD_RESULT_OK);
    EXPECT_EQ(pushedName, std::string(DANTE_HUB_NAME_BYTES - 1, 'R'));

    DanteHubMessage longer = message;
    longer.size = 2;
    const DanteHubValue value{1};
    DanteHubSubscription subscription{};
    std::memset(subscription.device, 'M', sizeof subscription.device);
    std::vector<uint8_t> oversized(sizeof message + 1);
    std::memcpy(oversized.data(), &message, sizeof message);
    struct Case {
        const char* what;
        uint16_t type;
        const void* body;
        size_t size;
        int expected;
    };
    const std::vector<Case> cases = {
        {"size beyond the datagram", DANTE_HUB_SEND, &longer, whole, AUD_RESULT_TOO_LONG},
        {"size short of the datagram", DANTE_HUB_SEND, &message, whole + 1, AUD_RESULT_TOO_LONG},
        {"shorter than a message's fixed part", DANTE_HUB_SEND, &message, DANTE_HUB_MESSAGE_FIXED_BYTES - 1,
         AUD_RESULT_BAD_ARGUMENT},
        {"longer than any message", DANTE_HUB_SEND, oversized.data(), oversized.size(), AUD_RESULT_BAD_ARGUMENT},
        {"metering switch without its value", DANTE_HUB_TX_METERING, &value, sizeof value - 1,
         AUD_RESULT_BAD_ARGUMENT},
        {"global subscription without its channel", DANTE_HUB_SUBSCRIBE_GLOBAL, &value, sizeof value - 1,
         AUD_RESULT_BAD_ARGUMENT},
        {"subscription short of its name", DANTE_HUB_SUBSCRIBE, &subscription, sizeof subscription - 1,
         AUD_RESULT_BAD_ARGUMENT},
        {"subscription to a name without its end", DANTE_HUB_SUBSCRIBE, &subscription, sizeof subscription,
         AUD_RESULT_OK},
        {"a type no device sends", DANTE_HUB_RESULT, &value, sizeof value, AUD_RESULT_BAD_ARGUMENT},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(ask(entry.type, entry.body, entry.size), entry.expected) << entry.what;

    // Less than a header is no request at all: the next answer is the next request's.
    raw.sendTo(hub_.port(), std::vector<uint8_t>(sizeof(DanteHubHeader) - 1, 0));
    EXPECT_EQ(ask(DANTE_HUB_SEND, &message, whole), AUD_RESULT_OK);
    ASSERT_TRUE(pump([&] { return !module.messages.empty(); }));
    ASSERT_EQ(module.messages.size(), 1u);
    EXPECT_EQ(module.messages[0].source, std::string(DANTE_HUB_NAME_BYTES - 1, 'R'));
    EXPECT_EQ(module.messages[0].body, std::vector<uint8_t>{7});
}

// An Audinate query, as the PC sends it: protocol word, opcode, 1000000.
std::vector<uint8_t> audinateQuery(uint16_t opcode, size_t size = 8)
{
    std::vector<uint8_t> body = {0x07, 0x26, static_cast<uint8_t>(opcode >> 8), static_cast<uint8_t>(opcode),
                                 0x00, 0x0F, 0x42, 0x40};
    body.resize(size);
    return body;
}

std::vector<uint8_t> danteIdOf(const uint8_t* mac)
{
    return {mac[0], mac[1], mac[2], 0xFF, 0xFE, mac[3], mac[4], mac[5]};
}

TEST_F(SimDanteHubTest, TheModuleAnswersInterfaceAndVersionQueriesAsStatusOfItsDevice)
{
    Peer& pc = device("PC");
    Peer& module = device("Loudspeaker");
    Peer& watcher = device("Watcher");
    Peer& silent = device("Silent");
    subscribeGlobalStatus(pc);
    conmon_request_ref request = 0;
    ASSERT_EQ(await(watcher, conmon_client_subscribe(watcher.client, Peer::onResult, &request, CONMON_CHANNEL_STATUS,
                                                     "Loudspeaker"),
                    request),
              AUD_RESULT_OK);
    const uint8_t* mac = conmon_client_interfaces(module.client)->interfaces[0].mac;

    const uint8_t* audinate = CONMON_VENDOR_ID_AUDINATE;
    ASSERT_EQ(control(pc, "Loudspeaker", audinateQuery(DANTE_QUERY_INTERFACE, 16), audinate), AUD_RESULT_OK);
    ASSERT_EQ(control(pc, "Loudspeaker", audinateQuery(DANTE_QUERY_VERSIONS), audinate), AUD_RESULT_OK);
    ASSERT_EQ(control(pc, "Loudspeaker", audinateQuery(DANTE_QUERY_MANF_VERSIONS), audinate), AUD_RESULT_OK);
    // Identify gets no status answer, and a maker's body with a query's opcode is no query.
    ASSERT_EQ(control(pc, "Loudspeaker", audinateQuery(DANTE_REQUEST_IDENTIFY), audinate), AUD_RESULT_OK);
    ASSERT_EQ(control(pc, "Loudspeaker", audinateQuery(DANTE_QUERY_VERSIONS)), AUD_RESULT_OK);
    ASSERT_TRUE(pump([&] { return pc.count(CONMON_CHANNEL_STATUS) >= 3 && watcher.count(CONMON_CHANNEL_STATUS) >= 3; }));
    settle(module, pc);
    settle(module, silent);

    // The module's daemon had every request as well.
    ASSERT_EQ(module.count(CONMON_CHANNEL_CONTROL), 5u);
    EXPECT_EQ(module.messages[0].sourceId, danteIdOf(conmon_client_interfaces(pc.client)->interfaces[0].mac));
    EXPECT_EQ(pc.count(CONMON_CHANNEL_STATUS), 3u);
    EXPECT_EQ(watcher.count(CONMON_CHANNEL_STATUS), 3u);
    EXPECT_EQ(silent.count(CONMON_CHANNEL_STATUS), 0u);

    const uint16_t moduleProcess = statusOf(pc, DANTE_STATUS_INTERFACE).at(0).sourceProcess;
    EXPECT_NE(moduleProcess, 0);
    EXPECT_NE(module.messages[0].sourceProcess, moduleProcess);
    for (const Peer* receiver : {&pc, &watcher}) {
        for (const PeerMessage& message : receiver->messages) {
            if (message.channel != CONMON_CHANNEL_STATUS)
                continue;
            EXPECT_EQ(message.source, "Loudspeaker");
            EXPECT_EQ(message.vendorId, std::vector<uint8_t>(audinate, audinate + CONMON_VENDOR_ID_BYTES));
            EXPECT_EQ(message.sourceId, danteIdOf(mac));
            EXPECT_EQ(message.sourceProcess, moduleProcess);
        }
    }

    const std::vector<uint8_t> interfaceBody = statusOf(pc, DANTE_STATUS_INTERFACE).at(0).body;
    dante_status_interfaces interfaces{};
    ASSERT_TRUE(dante_status_interfaces_read(interfaceBody.data(), static_cast<uint16_t>(interfaceBody.size()),
                                             &interfaces));
    ASSERT_EQ(interfaces.count, 1);
    EXPECT_EQ(interfaces.ports[0].flags, DANTE_STATUS_PORT_LINK_UP);
    EXPECT_EQ(interfaces.ports[0].linkSpeed, 1000u);
    EXPECT_EQ(std::memcmp(interfaces.ports[0].mac, mac, 6), 0);
    const uint8_t loopback[4] = {127, 0, 0, 1};
    const uint8_t netmask[4] = {255, 0, 0, 0};
    EXPECT_EQ(std::memcmp(interfaces.ports[0].ipv4, loopback, 4), 0);
    EXPECT_EQ(std::memcmp(interfaces.ports[0].netmask, netmask, 4), 0);

    const std::vector<uint8_t> versionsBody = statusOf(pc, DANTE_STATUS_VERSIONS).at(0).body;
    dante_status_versions versions{};
    ASSERT_TRUE(dante_status_versions_read(versionsBody.data(), static_cast<uint16_t>(versionsBody.size()), &versions));
    EXPECT_EQ(std::memcmp(versions.modelId, "Bklyn3\0\0", 8), 0);
    EXPECT_EQ(versions.capabilities, 0x1u | 0x2u | 0x40u | 0x1000u | 0x8000u);
    EXPECT_GT(std::make_pair(versions.firmwareVersion, versions.firmwareBuild), std::make_pair(0x0100000Fu, 0u));

    const std::vector<uint8_t> manfBody = statusOf(pc, DANTE_STATUS_MANF_VERSIONS).at(0).body;
    dante_status_manf_versions manf{};
    ASSERT_TRUE(dante_status_manf_versions_read(manfBody.data(), static_cast<uint16_t>(manfBody.size()), &manf));
    EXPECT_EQ(std::memcmp(manf.manufacturerId, "ZOK\0\0\0\0\0", 8), 0);
    EXPECT_STREQ(manf.manufacturer, "ZOK");
    EXPECT_EQ(std::memcmp(manf.modelId, "LOSK\0\0\0\0", 8), 0);
    EXPECT_STREQ(manf.model, "LOSK");
}

TEST_F(SimDanteHubTest, ModuleCommandsChangeWhatTheFirmwareReports)
{
    Peer& pc = device("PC");
    device("Loudspeaker");
    subscribeGlobalStatus(pc);
    EXPECT_EQ(command("module Loudspeaker firmware 1.0.15 0"), "ok firmware 1.0.15 0");
    EXPECT_EQ(command("module Loudspeaker model MIRT Mirt-Sub"), "ok model MIRT Mirt-Sub");
    EXPECT_EQ(command("module Loudspeaker capabilities 3"), "ok capabilities 3");
    EXPECT_EQ(command("module Loudspeaker type UltimoX2"), "ok type UltimoX2");
    EXPECT_EQ(command("module Loudspeaker address 0.0.0.0"), "ok address 0.0.0.0");
    const uint8_t* audinate = CONMON_VENDOR_ID_AUDINATE;
    ASSERT_EQ(control(pc, "Loudspeaker", audinateQuery(DANTE_QUERY_VERSIONS), audinate), AUD_RESULT_OK);
    ASSERT_EQ(control(pc, "Loudspeaker", audinateQuery(DANTE_QUERY_MANF_VERSIONS), audinate), AUD_RESULT_OK);
    ASSERT_EQ(control(pc, "Loudspeaker", audinateQuery(DANTE_QUERY_INTERFACE), audinate), AUD_RESULT_OK);
    ASSERT_TRUE(pump([&] { return pc.count(CONMON_CHANNEL_STATUS) == 3; }));

    dante_status_versions versions{};
    const std::vector<uint8_t> versionsBody = statusOf(pc, DANTE_STATUS_VERSIONS).at(0).body;
    ASSERT_TRUE(dante_status_versions_read(versionsBody.data(), static_cast<uint16_t>(versionsBody.size()), &versions));
    EXPECT_EQ(versions.firmwareVersion, 0x0100000Fu);
    EXPECT_EQ(versions.firmwareBuild, 0u);
    EXPECT_EQ(versions.capabilities, 3u);
    EXPECT_STREQ(versions.model, "UltimoX2");
    const std::vector<uint8_t> interfaceBody = statusOf(pc, DANTE_STATUS_INTERFACE).at(0).body;
    dante_status_interfaces interfaces{};
    ASSERT_TRUE(dante_status_interfaces_read(interfaceBody.data(), static_cast<uint16_t>(interfaceBody.size()),
                                             &interfaces));
    const uint8_t none[4] = {0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(interfaces.ports[0].ipv4, none, 4), 0);
    dante_status_manf_versions manf{};
    const std::vector<uint8_t> manfBody = statusOf(pc, DANTE_STATUS_MANF_VERSIONS).at(0).body;
    ASSERT_TRUE(dante_status_manf_versions_read(manfBody.data(), static_cast<uint16_t>(manfBody.size()), &manf));
    EXPECT_EQ(std::memcmp(manf.modelId, "MIRT\0\0\0\0", 8), 0);
    EXPECT_STREQ(manf.model, "Mirt-Sub");
    EXPECT_EQ(manf.firmwareVersion, 0x0100000Fu);

    // Another maker's module with a numeric model id.
    EXPECT_EQ(command("module Loudspeaker maker TovraRes 3481"), "ok maker TovraRes 3481");
    ASSERT_EQ(control(pc, "Loudspeaker", audinateQuery(DANTE_QUERY_MANF_VERSIONS), audinate), AUD_RESULT_OK);
    ASSERT_TRUE(pump([&] { return statusOf(pc, DANTE_STATUS_MANF_VERSIONS).size() == 2; }));
    const std::vector<uint8_t> makerBody = statusOf(pc, DANTE_STATUS_MANF_VERSIONS).at(1).body;
    ASSERT_TRUE(dante_status_manf_versions_read(makerBody.data(), static_cast<uint16_t>(makerBody.size()), &manf));
    EXPECT_EQ(std::memcmp(manf.manufacturerId, "TovraRes", 8), 0);
    EXPECT_EQ(std::memcmp(manf.modelId, "\0\0\0\0\0\0\x0d\x99", 8), 0);

    // The maker's name alone; every module answers "ZOK" until told otherwise.
    EXPECT_STREQ(manf.manufacturer, "TovraRes");
    EXPECT_EQ(command("module Loudspeaker manufacturer OtherAudio"), "ok manufacturer OtherAudio");
    ASSERT_EQ(control(pc, "Loudspeaker", audinateQuery(DANTE_QUERY_MANF_VERSIONS), audinate), AUD_RESULT_OK);
    ASSERT_TRUE(pump([&] { return statusOf(pc, DANTE_STATUS_MANF_VERSIONS).size() == 3; }));
    const std::vector<uint8_t> namedBody = statusOf(pc, DANTE_STATUS_MANF_VERSIONS).at(2).body;
    ASSERT_TRUE(dante_status_manf_versions_read(namedBody.data(), static_cast<uint16_t>(namedBody.size()), &manf));
    EXPECT_STREQ(manf.manufacturer, "OtherAudio");
    EXPECT_EQ(std::memcmp(manf.manufacturerId, "TovraRes", 8), 0) << "the id stays";

    const std::vector<std::pair<std::string, std::string>> refused = {
        {"module Nobody firmware 1.0.0 1", "error no device Nobody"},
        {"module Loudspeaker", "error module needs a setting"},
        {"module Loudspeaker fly 1", "error unknown module setting fly"},
        {"module Loudspeaker manufacturer", "error manufacturer needs a text of at most 31 characters"},
        {"module Loudspeaker manufacturer " + std::string(32, 'M'),
         "error manufacturer needs a text of at most 31 characters"},
        {"module Loudspeaker firmware 1.0 1", "error firmware needs <major.minor.patch> <build>"},
        {"module Loudspeaker firmware 1.256.0 1", "error firmware needs <major.minor.patch> <build>"},
        {"module Loudspeaker firmware 1.0.0 -1", "error firmware needs <major.minor.patch> <build>"},
        {"module Loudspeaker model TOOLONGID x", "error model id takes 1 to 8 characters, its text at most 31"},
        {"module Loudspeaker model LOSK", "error model needs <id> <text>"},
        {"module Loudspeaker maker TovraResX 3481", "error maker needs <id of 1 to 8 characters> <model number>"},
        {"module Loudspeaker maker TovraRes", "error maker needs <id of 1 to 8 characters> <model number>"},
        {"module Loudspeaker capabilities 0x10", "error capabilities needs a number"},
        {"module Loudspeaker type " + std::string(32, 'T'), "error type needs a text of at most 31 characters"},
        {"module Loudspeaker address 10.0.0", "error address needs an IPv4 address"},
        {"module Loudspeaker address 10.0.0.256", "error address needs an IPv4 address"},
        {"module Loudspeaker address 10.0.0.1x", "error address needs an IPv4 address"},
        {"module Loudspeaker browse-status 99999999999", "error browse-status needs a number"},
        {"module Loudspeaker tx-channels 0 A", "error tx-channels needs a sample rate"},
        {"module Loudspeaker tx-channels 48000 A,,B", "error bad channel name in A,,B"},
        {"module Loudspeaker tx-channels 48000 A,1,2,3", "error tx-channels takes at most two labels: A,1,2,3"},
        {"module Loudspeaker tx-channels 48000 " + std::string(32, 'N'), "error bad channel name in " + std::string(32, 'N')},
        {"module Loudspeaker tx-channels 48000 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17",
         "error tx-channels takes at most 16 channels"},
    };
    for (const auto& [text, reply] : refused)
        EXPECT_EQ(command(text), reply) << text;
}

// The hub serves its socket in order, so the first answer to come is the
// one to the last, well-formed query: those before it got none.
TEST_F(SimDanteHubTest, ChannelsAreAnsweredForAListedDeviceOnly)
{
    device("Module");
    device("Console", true, true);
    ASSERT_EQ(command("module Module tx-channels 48000 Out,Main"), "ok tx-channels 1");
    RawSocket raw;
    DanteHubChannelsQuery query{};
    const auto ask = [&](const char* name, size_t size, uint32_t id, uint16_t version = DANTE_HUB_VERSION) {
        query = DanteHubChannelsQuery{};
        std::memcpy(query.device, name, strnlen(name, sizeof query.device));
        std::vector<uint8_t> datagram = dante_hub_datagram(DANTE_HUB_BROWSE_CHANNELS, id, &query, sizeof query);
        std::memcpy(datagram.data() + offsetof(DanteHubHeader, version), &version, sizeof version);
        datagram.resize(sizeof(DanteHubHeader) + size);
        raw.sendTo(hub_.port(), datagram);
    };
    ask("Module", sizeof query - 1, 1);
    ask("Module", sizeof query + 1, 2);
    ask("Module", sizeof query, 3, DANTE_HUB_VERSION - 1);
    ask("Nobody", sizeof query, 4);
    ask("Console", sizeof query, 5);
    ask(std::string(sizeof query.device, 'M').c_str(), sizeof query, 6);
    ask("Module", sizeof query, 7);

    DanteHubHeader header{};
    std::vector<uint8_t> body;
    ASSERT_TRUE(raw.receive(&header, &body));
    EXPECT_EQ(header.type, DANTE_HUB_DEVICE_CHANNELS);
    EXPECT_EQ(header.request, 7u);
    ASSERT_EQ(body.size(), DANTE_HUB_CHANNELS_FIXED_BYTES + sizeof(DanteHubTxChannel));
    DanteHubDeviceChannels channels{};
    std::memcpy(&channels, body.data(), body.size());
    EXPECT_STREQ(channels.device, "Module");
    EXPECT_NE(channels.revision, 0u);
    ASSERT_EQ(channels.count, 1u);
    EXPECT_EQ(channels.channels[0].id, 1u);
    EXPECT_EQ(channels.channels[0].sampleRate, 48000u);
    EXPECT_STREQ(channels.channels[0].name, "Out");
    ASSERT_EQ(channels.channels[0].labelCount, 1u);
    EXPECT_STREQ(channels.channels[0].labels[0], "Main");
}

// The firmware answers only the queries that reached the module: a query
// lost on the way gets no answer, one that came twice gets two.
TEST_F(SimDanteHubTest, TheModuleAnswersOnlyTheQueriesThatReachedIt)
{
    Peer& pc = device("PC");
    Peer& module = device("Module");
    subscribeGlobalStatus(pc);
    const uint8_t* audinate = CONMON_VENDOR_ID_AUDINATE;

    EXPECT_EQ(command("drop 1"), "ok drop 1");
    ASSERT_EQ(control(pc, "Module", audinateQuery(DANTE_QUERY_VERSIONS), audinate), AUD_RESULT_OK);
    settle(pc, module);
    EXPECT_EQ(module.count(CONMON_CHANNEL_CONTROL), 1u);
    EXPECT_EQ(pc.count(CONMON_CHANNEL_STATUS), 0u);

    EXPECT_EQ(command("duplicate 1"), "ok duplicate 1");
    ASSERT_EQ(control(pc, "Module", audinateQuery(DANTE_QUERY_VERSIONS), audinate), AUD_RESULT_OK);
    settle(pc, module);
    settle(module, pc);
    EXPECT_EQ(module.count(CONMON_CHANNEL_CONTROL), 4u);
    EXPECT_EQ(statusOf(pc, DANTE_STATUS_VERSIONS).size(), 2u);
}

TEST_F(SimDanteHubTest, AudinateRequestsShorterThanTheirHeaderAreRoutedButNotAnswered)
{
    Peer& pc = device("PC");
    Peer& module = device("Module");
    subscribeGlobalStatus(pc);
    RawSocket raw;
    DanteHubConnect connect{};
    std::strcpy(connect.name, "Raw");
    raw.sendTo(hub_.port(), dante_hub_datagram(DANTE_HUB_CONNECT, 1, &connect, sizeof connect));
    DanteHubHeader header{};
    std::vector<uint8_t> answer;
    while (raw.receive(&header, &answer) && header.type != DANTE_HUB_RESULT) {
    }
    ASSERT_EQ(header.type, DANTE_HUB_RESULT);

    DanteHubMessage message{};
    std::strcpy(message.device, "Module");
    std::memcpy(message.vendorId, CONMON_VENDOR_ID_AUDINATE, sizeof message.vendorId);
    message.channel = CONMON_CHANNEL_CONTROL;
    const std::vector<uint8_t> query = audinateQuery(DANTE_QUERY_VERSIONS);
    std::memcpy(message.body, query.data(), query.size());
    uint32_t id = 1;
    for (uint16_t size : {0, 3, 4, 7, 8}) {
        message.size = size;
        raw.sendTo(hub_.port(), dante_hub_datagram(DANTE_HUB_SEND, ++id, &message, DANTE_HUB_MESSAGE_FIXED_BYTES + size));
    }
    ASSERT_TRUE(pump([&] { return module.count(CONMON_CHANNEL_CONTROL) == 5 && pc.count(CONMON_CHANNEL_STATUS) == 1; }));
    settle(module, pc);
    EXPECT_EQ(pc.count(CONMON_CHANNEL_STATUS), 1u);
    EXPECT_EQ(statusOf(pc, DANTE_STATUS_VERSIONS).size(), 1u);
}

TEST_F(SimDanteHubTest, AHostIsReachedByNameButNeverBrowsed)
{
    Peer& host = device("Console", true, true);
    Peer& module = device("Module");
    sim::SimDanteController browser(hub_.port(), "Browser");
    ASSERT_TRUE(browser.connected());
    EXPECT_EQ(browser.browse(), (std::vector<std::string>{"Module", "Browser"}));

    EXPECT_EQ(control(module, "Console", {1, 2}), AUD_RESULT_OK);
    ASSERT_TRUE(pump([&] { return host.count(CONMON_CHANNEL_CONTROL) == 1; }));
    EXPECT_EQ(host.messages[0].source, "Module");
    conmon_request_ref request = 0;
    ASSERT_EQ(await(host, conmon_client_subscribe(host.client, Peer::onResult, &request, CONMON_CHANNEL_STATUS,
                                                  "Module"),
                    request),
              AUD_RESULT_OK);
    EXPECT_EQ(monitoring(module, CONMON_CHANNEL_STATUS, {3}), AUD_RESULT_OK);
    ASSERT_TRUE(pump([&] { return host.count(CONMON_CHANNEL_STATUS) == 1; }));

    // A host has no module of its own to answer the platform's queries.
    EXPECT_EQ(control(module, "Console", audinateQuery(DANTE_QUERY_VERSIONS), CONMON_VENDOR_ID_AUDINATE),
              AUD_RESULT_OK);
    settle(module, host);
    EXPECT_EQ(host.count(CONMON_CHANNEL_STATUS), 1u);
    EXPECT_EQ(browser.browse(), (std::vector<std::string>{"Module", "Browser"}));
}

} // namespace

TEST_F(SimDanteHubTest, TheRoutingCommandSetsTheStatusAReceiveChannelReports)
{
    Peer& pc = device("PC");
    device("Loudspeaker");
    subscribeGlobalStatus(pc);
    ASSERT_EQ(command("routing Loudspeaker rx-channels 48000 In1 In2").rfind("ok", 0), 0u);
    ASSERT_TRUE(pump([&] { return pc.count(CONMON_CHANNEL_STATUS) == 1; }));
    EXPECT_EQ(command("routing Loudspeaker rx-status 2 27"), "ok rx-status 2 27");
    ASSERT_TRUE(pump([&] { return pc.count(CONMON_CHANNEL_STATUS) == 2; }));
    EXPECT_EQ(command("routing Loudspeaker subscriptions"), "ok 2\n1 In1 @ 0\n2 In2 @ 27");
    EXPECT_EQ(command("routing Loudspeaker rx-status 3 1"), "error no rx channel 3");
    EXPECT_EQ(command("routing Loudspeaker rx-status 1"), "error rx-status needs a channel id and a status code");
    EXPECT_EQ(command("routing Loudspeaker rx-status x 1"), "error rx-status needs a channel id and a status code");
}
