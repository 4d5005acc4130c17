/*
 * Tests the CoAP server inside the test process, where it runs on its own thread and is reached
 * over UDP on a loopback address. Requests that the server makes of the governor land in
 * bridge_staging, from which the tests take them with takeStaged or let GovernorStandIn answer
 * them; fromGovernor feeds messages back in. Time for the server's periodic work is bridge_millis,
 * which the tests set by hand, while waits for answers use the real clock. The configuration file
 * has to be written before start_velmaric_api, and the server has to be switched off and joined
 * before its directory is removed.
 */
#include "bridge/VelmaricApi.h"

#include "bridge/Bridge.h"
#include "bridge/BridgeLocal.h"
#include "bridge/tests/FreeUdpPort.h"
#include "mandolin/CMWrap.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsg.h"
#include "platform/PlatRoot.h"

#include <coap3/coap.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Gives the bits a float has as a payload word, so 20.0f becomes 0x41A00000. The copy avoids
// reading a float through an integer pointer, which the language does not allow.
uint32_t floatBits(float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

// One answer as a CoAP client sees it; code 0 when none came.
struct CoapAnswer {
    // Class times 100 plus detail, so 2.05 is 205.
    int code = 0;
    std::string payload;
    // Stays at -1 when the answer has no Content-Format option; 0 would not do, because that is
    // the number of text/plain.
    int contentFormat = -1;
};

// A CoAP client on its own libcoap context, talking to one server address.
class CoapPeer {
public:
    // The object is stored as the session's application data, which is how the static handler
    // finds its way back to it. No thread is started: packets are handled only while serveUntil
    // runs.
    CoapPeer(const char* host, uint16_t port)
    {
        context_ = coap_new_context(nullptr);
        coap_address_t server;
        coap_address_init(&server);
        server.addr.sin.sin_family = AF_INET;
        server.addr.sin.sin_port = htons(port);
        inet_pton(AF_INET, host, &server.addr.sin.sin_addr);
        server.size = sizeof server.addr.sin;
        session_ = coap_new_client_session(context_, nullptr, &server, COAP_PROTO_UDP);
        coap_session_set_app_data(session_, this);
        coap_register_response_handler(context_, &CoapPeer::received);
    }
    // The session belongs to the context, so it is released first.
    ~CoapPeer()
    {
        coap_session_release(session_);
        coap_free_context(context_);
    }

    // Sends one confirmable request and returns the first answer that carries its token, or a
    // default CoapAnswer with code 0 after timeoutMs. A null payload sends none.
    CoapAnswer request(coap_pdu_code_t method, const std::string& path, const std::string* payload = nullptr,
                       int timeoutMs = 4000, bool observe = false)
    {
        // Without this, front() below could be an answer to the previous request.
        answers_.clear();
        coap_pdu_t* pdu = coap_pdu_init(COAP_MESSAGE_CON, method, coap_new_message_id(session_),
                                        coap_session_max_pdu_size(session_));
        // Only the first token byte changes from request to request; it is what lets the handler
        // tell a late answer from a current one. The counter wraps after 256 requests.
        token_[0] = ++tokens_;
        coap_add_token(pdu, sizeof token_, token_);
        // Observe is option 6 and Uri-Path option 11, and CoAP options are encoded in ascending
        // order, so this one comes first. The value for establishing is 0, which encodes to zero
        // bytes.
        if (observe) {
            uint8_t buffer[4];
            coap_add_option(pdu, COAP_OPTION_OBSERVE, coap_encode_var_safe(buffer, sizeof buffer, COAP_OBSERVE_ESTABLISH),
                            buffer);
        }
        std::stringstream segments(path);
        std::string segment;
        // Every path segment becomes an option of its own: "param/input/1/gain" gives four.
        while (std::getline(segments, segment, '/'))
            coap_add_option(pdu, COAP_OPTION_URI_PATH, segment.size(), reinterpret_cast<const uint8_t*>(segment.data()));
        if (payload != nullptr)
            coap_add_data(pdu, payload->size(), reinterpret_cast<const uint8_t*>(payload->data()));
        // coap_send takes over the PDU whether or not it succeeds, so it is not freed here.
        coap_send(session_, pdu);
        serveUntil([this] { return !answers_.empty(); }, timeoutMs);
        return answers_.empty() ? CoapAnswer() : answers_.front();
    }
    CoapAnswer get(const std::string& path, int timeoutMs = 4000)
    {
        return request(COAP_REQUEST_CODE_GET, path, nullptr, timeoutMs);
    }
    CoapAnswer put(const std::string& path, const std::string& payload, int timeoutMs = 4000)
    {
        return request(COAP_REQUEST_CODE_PUT, path, &payload, timeoutMs);
    }

    // Runs the client's input, output and retransmissions in slices of up to 20 ms until the
    // condition holds or the time is up. A condition that is never true serves for the whole time,
    // which is how tests check that nothing arrives.
    void serveUntil(const std::function<bool()>& done, int timeoutMs)
    {
        auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done() && Clock::now() < end)
            coap_io_process(context_, 20);
    }
    // Holds the first answer and, after an observe request, the notifications that follow under
    // the same token. The next request empties it.
    const std::vector<CoapAnswer>& answers() const { return answers_; }

private:
    // Called from within coap_io_process, hence on the thread that runs serveUntil, so answers_
    // needs no lock.
    static coap_response_t received(coap_session_t* session, const coap_pdu_t*, const coap_pdu_t* pdu, coap_mid_t)
    {
        CoapPeer* peer = static_cast<CoapPeer*>(coap_session_get_app_data(session));
        // A late answer to an earlier request is not this one's.
        coap_bin_const_t token = coap_pdu_get_token(pdu);
        // Returning OK lets the stray answer be acknowledged normally; COAP_RESPONSE_FAIL would
        // send a reset to the server.
        if (token.length != sizeof peer->token_ || memcmp(token.s, peer->token_, sizeof peer->token_) != 0)
            return COAP_RESPONSE_OK;
        CoapAnswer answer;
        coap_pdu_code_t code = coap_pdu_get_code(pdu);
        // The upper three bits of the code are the class and the lower five the detail: 0x45 gives
        // 2 * 100 + 5 = 205.
        answer.code = COAP_RESPONSE_CLASS(code) * 100 + (code & 0x1f);
        size_t length = 0;
        const uint8_t* data = nullptr;
        if (coap_get_data(pdu, &length, &data))
            answer.payload.assign(reinterpret_cast<const char*>(data), length);
        coap_opt_iterator_t options;
        if (coap_opt_t* format = coap_check_option(pdu, COAP_OPTION_CONTENT_FORMAT, &options))
            answer.contentFormat = int(coap_decode_var_bytes(coap_opt_value(format), coap_opt_length(format)));
        peer->answers_.push_back(answer);
        return COAP_RESPONSE_OK;
    }

    coap_context_t* context_ = nullptr;
    coap_session_t* session_ = nullptr;
    std::vector<CoapAnswer> answers_;
    uint8_t tokens_ = 0;
    uint8_t token_[4] = {0, 0x5a, 0x11, 0x7e};
};

// A MANDOLIN request that the API staged for the governor.
struct StagedRequest {
    uint8_t cmwrapFlags;
    uint32_t client[2];
    MandolinMsg message;
    std::vector<uint32_t> payload;
};

// Takes every frame staged so far, as the main loop would.
std::vector<StagedRequest> takeStaged()
{
    std::vector<uint8_t> bytes;
    {
        // Copying and emptying happen under one lock, so a frame staged meanwhile is neither lost
        // nor taken twice. Parsing works on the copy and does not hold the server up.
        std::lock_guard<std::mutex> guard(bridge_staging.lock);
        bytes.assign(bridge_staging.bytes, bridge_staging.bytes + bridge_staging.fill);
        bridge_staging.fill = 0;
    }
    std::vector<StagedRequest> requests;
    size_t at = 0;
    // Frames lie end to end. The header has the flags in byte 1, the payload length in words in
    // bytes 2 and 3, and the two client words in bytes 4 to 11, all with the high byte first.
    while (at + CMWRAP_HEADER_BYTES <= bytes.size()) {
        const uint8_t* header = &bytes[at];
        uint32_t words = uint32_t(header[2]) << 8 | header[3];
        StagedRequest request{};
        request.cmwrapFlags = header[1];
        request.client[0] = uint32_t(header[4]) << 24 | uint32_t(header[5]) << 16 | uint32_t(header[6]) << 8 | header[7];
        request.client[1] = uint32_t(header[8]) << 24 | uint32_t(header[9]) << 16 | uint32_t(header[10]) << 8 | header[11];
        const uint8_t* cursor = header + CMWRAP_HEADER_BYTES;
        uint16_t remaining = uint16_t(4 * words);
        // One word more than the payload buffer size; after parsing it is cut to the length that
        // the message states.
        std::vector<uint32_t> payload(MANDOLIN_PAYLOAD_BUFFER_WORDS + 1);
        if (MANDOLIN_ParseBuffer(&cursor, &remaining, &request.message, payload.data()) > 0) {
            payload.resize(request.message.length);
            request.payload = payload;
            requests.push_back(request);
        }
        // The step comes from the wrapper's own length and not from the parser, so a frame that
        // does not parse is skipped and the next one is still found. A length of 5 words moves on
        // by the header and 20 bytes.
        at += CMWRAP_HEADER_BYTES + 4 * words;
    }
    return requests;
}

// A message from the governor as the SPI-side router hands it over.
void fromGovernor(uint8_t id, uint8_t sequence, uint8_t flags, std::vector<uint32_t> words)
{
    // The extra word is left out of the length below. It also gives data() a word to point at when
    // the list is empty.
    words.push_back(0);
    MandolinMsg message{};
    message.id = id;
    message.flags = flags;
    message.length = uint16_t(words.size() - 1);
    message.payload = words.data();
    // Comes after the id, flags, length and payload have been set, and adds the sequence number by
    // which a reply is matched to its request.
    MANDOLIN_FinalizeHeader(&message, sequence);
    BridgeMandolinContext context{{0, 0}, false, &message, &bridge_spi_port};
    mandolin_handle_local_message(&bridge_spi_port, &context);
}

// Plays the governor while a request is in flight: every staged request is
// kept and offered to the answer function.
class GovernorStandIn {
public:
    // The answer function runs on this object's thread, not the test's, and may be null for a
    // governor that stays silent.
    explicit GovernorStandIn(std::function<void(const StagedRequest&)> answer)
        : answer_(std::move(answer))
        , thread_([this] {
            while (!stop_) {
                for (const StagedRequest& request : takeStaged()) {
                    {
                        // Recorded before it is answered, so once a client has an answer that
                        // depended on the governor, seen() already holds the request. The lock is
                        // released before the answer function runs.
                        std::lock_guard<std::mutex> guard(lock_);
                        seen_.push_back(request);
                    }
                    if (answer_)
                        answer_(request);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        })
    {
    }
    // The thread uses the other members and has to end before they are destroyed; destroying a
    // joinable std::thread would also terminate the program.
    ~GovernorStandIn()
    {
        stop_ = true;
        thread_.join();
    }
    // Returns a copy, because the thread may append to the list at the same time.
    std::vector<StagedRequest> seen()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return seen_;
    }

private:
    std::function<void(const StagedRequest&)> answer_;
    std::atomic<bool> stop_{false};
    std::mutex lock_;
    std::vector<StagedRequest> seen_;
    // Declared last because members are initialised in this order: the thread starts at once and
    // reads stop_, lock_ and seen_.
    std::thread thread_;
};

// A missing file reads as an empty string, so a check for absence needs std::filesystem::exists.
std::string readFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The header line and the given number of zero rows. A row is 18 bytes long: nine digits, eight
// commas and the newline.
std::string zeroDiagnostics(int rows)
{
    std::string text =
        "channel,temperature_fault,impedance_fault,amp_protect,limiter_on,amp_mute,dsp_unresponsive,temperature,"
        "impedance\n";
    for (int i = 0; i < rows; ++i)
        text += "0,0,0,0,0,0,0,0,0\n";
    return text;
}

// Gives each test a root directory, a UDP port and reset module state of its own, since the API
// works on globals and environment variables.
class VelmaricApiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/sonoplexis-velmaric-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        std::filesystem::create_directories(root_ + "/etc/config");
        PLAT_RootSet(root_.c_str());
        port_ = freeUdpPort();
        ASSERT_NE(port_, 0);
        setenv("SONOPLEXIS_COAP_PORT", std::to_string(port_).c_str(), 1);
        // A test may leave an address in the environment; with none set and the primary address
        // zero, the server binds 127.0.0.1.
        unsetenv("SONOPLEXIS_COAP_ADDRESS");
        memset(bridge_module.primaryIp, 0, sizeof bridge_module.primaryIp);
        bridge_variant = &BRIDGE_VARIANT_DIVED;
        // The clock stands still unless a test moves it, so the server's periodic requests do not
        // mix with the ones a test counts.
        bridge_millis = 0;
        bridge_tables_reset();
        // Discards frames that an earlier test left staged.
        takeStaged();
        coap_startup();
    }

    void TearDown() override
    {
        // The order matters: switching off writes the configuration file under the root, and the
        // join makes sure that no server thread still uses the module state, the root or the
        // staging buffer when they are reset.
        velmaric_api_set_enabled(0);
        velmaric_api_join();
        takeStaged();
        bridge_variant = &BRIDGE_VARIANT_DIVED;
        PLAT_RootSet("/");
        std::filesystem::remove_all(root_);
    }

    std::string configPath() const { return root_ + "/etc/config/zok_velmaric_api.conf"; }
    // Under the module's lock, as the ConMon thread writes it: the server's thread reads it.
    static void setPrimaryIp(const uint8_t (&ip)[4])
    {
        std::lock_guard<std::mutex> held(bridge_module_lock);
        memcpy(bridge_module.primaryIp, ip, sizeof ip);
    }

    std::string root_;
    uint16_t port_ = 0;
};

// A server under test and a client of it.
class VelmaricServerTest : public VelmaricApiTest {
protected:
    void SetUp() override
    {
        VelmaricApiTest::SetUp();
        // Needs the port that the base class has just chosen.
        client_ = std::make_unique<CoapPeer>("127.0.0.1", port_);
    }
    void TearDown() override
    {
        client_.reset();
        VelmaricApiTest::TearDown();
    }

    // Writes the switch to the file first, because start_velmaric_api takes it from there, and
    // returns only when the server has answered a request.
    void startServer()
    {
        std::ofstream(configPath()) << 1;
        start_velmaric_api();
        ASSERT_TRUE(answering()) << "the server did not answer on port " << port_;
    }
    // Each probe has a client of its own, so that no retransmission of an
    // unanswered one reaches the server later.
    bool answering(const char* host = "127.0.0.1", int timeoutMs = 3000)
    {
        auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < end) {
            // The temporary client lives for one request of at most 300 ms, so the default 3000 ms
            // allow about ten probes.
            if (CoapPeer(host, port_).get("action/preset", 300).code == 205)
                return true;
        }
        return false;
    }

    std::unique_ptr<CoapPeer> client_;
};

// One PUT and its expected outcome, with the build variant it is sent to.
struct WriteCase {
    const BridgeVariant* variant;
    const char* path;
    std::string payload;
    int code;
    // The parameter written, or -1 when nothing may be staged.
    int parameter;
    // Compared with the last payload word as raw bits, so gains are given through floatBits.
    uint32_t value;
};

TEST_F(VelmaricServerTest, WritesAreCheckedAndAcceptedOnesStagedForTheGovernor)
{
    // The source is read as a leading integer: "  3 inputs" counts as 3 and "none" as 0, but an
    // empty payload is refused. Its upper limit depends on the variant: 7 passes for DIVED and not
    // for DRUP, 5 passes for LOSK and 6 does not. Gain runs from -100 to 20 with both ends
    // included, and takes at most 31 characters: thirty zeros and a 1 pass, one more zero does
    // not. Mute must be exactly "0" or "1"; the string with length 2 keeps its zero byte and is
    // refused.
    const std::vector<WriteCase> cases = {
        {&BRIDGE_VARIANT_DIVED, "param/input/1/source", "7", 203, 1, 7},
        {&BRIDGE_VARIANT_DRUP, "param/input/1/source", "7", 406, -1, 0},
        {&BRIDGE_VARIANT_LOSK, "param/input/1/source", "5", 203, 1, 5},
        {&BRIDGE_VARIANT_DIVED, "param/input/1/source", "8", 406, -1, 0},
        {&BRIDGE_VARIANT_DIVED, "param/input/1/source", "-1", 406, -1, 0},
        {&BRIDGE_VARIANT_DRUP, "param/input/1/source", "-1", 406, -1, 0},
        {&BRIDGE_VARIANT_LOSK, "param/input/1/source", "6", 406, -1, 0},
        {&BRIDGE_VARIANT_DIVED, "param/input/1/source", "  3 inputs", 203, 1, 3},
        {&BRIDGE_VARIANT_DIVED, "param/input/1/source", "none", 203, 1, 0},
        {&BRIDGE_VARIANT_DIVED, "param/input/1/source", "99999999999999999999", 406, -1, 0},
        {&BRIDGE_VARIANT_DIVED, "param/input/1/source", "", 406, -1, 0},
        {&BRIDGE_VARIANT_DIVED, "param/input/1/gain", "20.0", 203, 4, floatBits(20.0f)},
        {&BRIDGE_VARIANT_DIVED, "param/input/1/gain", "20.5", 406, -1, 0},
        {&BRIDGE_VARIANT_DIVED, "param/input/1/gain", "-100", 203, 4, floatBits(-100.0f)},
        {&BRIDGE_VARIANT_DIVED, "param/input/1/gain", "-100.01", 406, -1, 0},
        {&BRIDGE_VARIANT_DIVED, "param/input/1/gain", "-6.5dB", 203, 4, floatBits(-6.5f)},
        {&BRIDGE_VARIANT_DIVED, "param/input/1/gain", "nan", 406, -1, 0},
        {&BRIDGE_VARIANT_DIVED, "param/input/1/gain", "inf", 406, -1, 0},
        {&BRIDGE_VARIANT_DIVED, "param/input/1/gain", std::string(39, '0') + "1", 406, -1, 0},
        {&BRIDGE_VARIANT_DIVED, "param/input/1/gain", std::string(31, '0') + "1", 406, -1, 0},
        {&BRIDGE_VARIANT_DIVED, "param/input/1/gain", std::string(30, '0') + "1", 203, 4, floatBits(1.0f)},
        {&BRIDGE_VARIANT_DIVED, "param/input/1/mute", "1", 203, 3, 1},
        {&BRIDGE_VARIANT_DIVED, "param/input/1/mute", "0", 203, 3, 0},
        {&BRIDGE_VARIANT_DIVED, "param/input/1/mute", "true", 406, -1, 0},
        {&BRIDGE_VARIANT_DIVED, "param/input/1/mute", "1 ", 406, -1, 0},
        {&BRIDGE_VARIANT_DIVED, "param/input/1/mute", std::string("1\0", 2), 406, -1, 0},
        {&BRIDGE_VARIANT_DIVED, "action/preset", "0", 406, -1, 0},
        {&BRIDGE_VARIANT_DIVED, "action/preset", "11", 406, -1, 0},
        {&BRIDGE_VARIANT_DIVED, "action/preset", "first", 406, -1, 0},
    };
    startServer();
    // Removes what the server staged while starting, so the first case sees only its own frame.
    takeStaged();
    for (const WriteCase& write : cases) {
        SCOPED_TRACE(std::string(write.variant->programName) + " " + write.path + " \"" + write.payload + "\"");
        bridge_variant = write.variant;
        // The empty case is sent without any payload.
        CoapAnswer answer = write.payload.empty() ? client_->request(COAP_REQUEST_CODE_PUT, write.path)
                                                  : client_->put(write.path, write.payload);
        EXPECT_EQ(answer.code, write.code);
        // Taken as soon as the answer is in, so this also requires an accepted write to be staged
        // before it is answered.
        std::vector<StagedRequest> staged = takeStaged();
        if (write.parameter < 0) {
            EXPECT_TRUE(staged.empty());
            continue;
        }
        ASSERT_EQ(staged.size(), 1u);
        const StagedRequest& request = staged[0];
        EXPECT_EQ(request.cmwrapFlags, CMWRAP_FLAG_REQUEST);
        EXPECT_EQ(request.client[0], 0u);
        EXPECT_EQ(request.client[1], 0u);
        EXPECT_EQ(request.message.id, MANDOLIN_MSG_SET_APPLICATION_PARAMETER);
        EXPECT_EQ(request.message.flags, MANDOLIN_FLAG_NO_REPLY);
        // Parameter 1 is the source, 3 the mute and 4 the gain. The middle word is 0x20000300 for
        // all three.
        EXPECT_EQ(request.payload, (std::vector<uint32_t>{uint32_t(write.parameter), 0x20000000u | 3u << 8, write.value}));
    }
}

TEST_F(VelmaricServerTest, ReadingsAskTheGovernorAndAnswerItsValueAsText)
{
    startServer();
    GovernorStandIn governor([](const StagedRequest& request) {
        if (request.message.id != MANDOLIN_MSG_GET_APPLICATION_PARAMETER)
            return;
        uint32_t id = request.payload[0];
        uint32_t value = id == 1 ? 5u : id == 4 ? floatBits(-3.5f) : id == 3 ? 1u : 0u;
        // The reply repeats the request's id, sequence, parameter and second word, and adds the
        // value as third word.
        fromGovernor(request.message.id, request.message.sequence, MANDOLIN_FLAG_REPLY,
                     {id, request.payload[1], value});
    });
    // The gain comes back with six decimals whatever its value, the source and mute as plain
    // integers.
    const std::vector<std::pair<const char*, const char*>> readings = {
        {"param/input/1/source", "5"}, {"param/input/1/gain", "-3.500000"}, {"param/input/1/mute", "1"}};
    for (const auto& reading : readings) {
        SCOPED_TRACE(reading.first);
        CoapAnswer answer = client_->get(reading.first);
        EXPECT_EQ(answer.code, 205);
        EXPECT_EQ(answer.payload, reading.second);
        EXPECT_EQ(answer.contentFormat, COAP_MEDIATYPE_TEXT_PLAIN);
    }
    std::vector<StagedRequest> seen = governor.seen();
    ASSERT_EQ(seen.size(), 3u);
    // The parameters come in the order of the readings, 1, 4 and 3, with no value word in a
    // request.
    EXPECT_EQ(seen[0].payload, (std::vector<uint32_t>{1, 0x20000300}));
    EXPECT_EQ(seen[1].payload, (std::vector<uint32_t>{4, 0x20000300}));
    EXPECT_EQ(seen[2].payload, (std::vector<uint32_t>{3, 0x20000300}));
}

TEST_F(VelmaricServerTest, ActionsReachTheGovernorAndASilentGovernorGivesGatewayTimeout)
{
    startServer();
    {
        GovernorStandIn governor([](const StagedRequest& request) {
            // The system event behind identify is sent without asking for a reply, so it is left
            // unanswered here and the PUT still succeeds.
            if (request.message.id == MANDOLIN_MSG_PING || request.message.id == MANDOLIN_MSG_TRIGGER_APPLICATION_EVENT)
                fromGovernor(request.message.id, request.message.sequence, MANDOLIN_FLAG_REPLY, {});
        });
        EXPECT_EQ(client_->put("action/ping", "").code, 205);
        CoapAnswer identify = client_->put("action/identify", "");
        EXPECT_EQ(identify.code, 205);
        EXPECT_TRUE(identify.payload.empty());
        EXPECT_EQ(client_->put("action/preset", "4").code, 203);
        // Identify does not wait for the governor, but the preset recall after it does, and frames
        // are taken in order; so all three are recorded by now.
        std::vector<StagedRequest> seen = governor.seen();
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[1].message.id, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT);
        EXPECT_EQ(seen[1].message.flags, MANDOLIN_FLAG_NO_REPLY);
        EXPECT_EQ(seen[1].payload, (std::vector<uint32_t>{4, 10000}));
        EXPECT_EQ(seen[2].message.id, MANDOLIN_MSG_TRIGGER_APPLICATION_EVENT);
        EXPECT_EQ(seen[2].payload, (std::vector<uint32_t>{1, 4}));
    }
    // Without an answer function requests are still taken from the buffer, but get no reply.
    GovernorStandIn silent(nullptr);
    auto before = Clock::now();
    EXPECT_EQ(client_->get("param/input/1/gain", 6000).code, 504);
    EXPECT_EQ(client_->put("action/ping", "", 6000).code, 504);
    // A preset recall waits as long, and is answered as accepted all the same.
    EXPECT_EQ(client_->put("action/preset", "2", 6000).code, 203);
    // Three requests that each wait about two seconds; 1900 ms apiece leaves some tolerance, so at
    // least 5700 ms must have passed.
    EXPECT_GE(Clock::now() - before, std::chrono::milliseconds(3 * 1900));
}

// A client whose answer is late sends its confirmable request again, with
// the same message id and token. The copy is answered as the request was,
// and the governor is asked once.
TEST_F(VelmaricServerTest, ARetransmittedRequestIsCarriedOutOnceAndAnsweredAlike)
{
    startServer();
    GovernorStandIn governor([](const StagedRequest& request) {
        if (request.message.id == MANDOLIN_MSG_GET_APPLICATION_PARAMETER)
            fromGovernor(request.message.id, request.message.sequence, MANDOLIN_FLAG_REPLY,
                         {request.payload[0], request.payload[1], floatBits(-6.0f)});
    });
    // A plain socket is used so that the test controls the exact bytes and can send the same
    // datagram twice at once.
    int peer = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(peer, 0);
    sockaddr_in server = {};
    server.sin_family = AF_INET;
    server.sin_port = htons(port_);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Bounds each recv, so a missing answer fails the test and does not hang it.
    timeval wait = {6, 0};
    setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    // CON GET, message id 0x1234, token 0xC0FFEE01, Uri-Path "param", "input", "1", "gain".
    const std::vector<uint8_t> get = {0x44, 0x01, 0x12, 0x34, 0xC0, 0xFF, 0xEE, 0x01, 0xB5, 'p', 'a', 'r', 'a', 'm',
                                      0x05, 'i',  'n',  'p',  'u',  't',  0x01, '1',  0x04, 'g', 'a', 'i', 'n'};
    // Both copies are sent before any answer is read. In the datagram, 0x44 means version 1,
    // confirmable, four token bytes; 0xB5 is option 11 with length 5, and 0x05 the same option
    // again with length 5.
    for (int copy = 0; copy < 2; ++copy)
        ASSERT_EQ(sendto(peer, get.data(), get.size(), 0, reinterpret_cast<sockaddr*>(&server), sizeof server),
                  ssize_t(get.size()));
    std::vector<uint8_t> answers[2];
    for (std::vector<uint8_t>& answer : answers) {
        answer.resize(256);
        ssize_t length = recv(peer, answer.data(), answer.size(), 0);
        // recv returns -1 on a timeout; that becomes an empty answer, which the size check or the
        // comparison below reports.
        answer.resize(size_t(std::max<ssize_t>(length, 0)));
    }
    close(peer);
    ASSERT_GE(answers[0].size(), 8u);
    // 0x64 is version 1, type acknowledgement and four token bytes, so the result travels in the
    // acknowledgement itself.
    EXPECT_EQ(answers[0][0], 0x64) << "a piggybacked acknowledgement";
    EXPECT_EQ(answers[0][1], 0x45) << "2.05";
    // Bytes 2 to 7 are the message id and the token, which must come back as they were sent.
    EXPECT_EQ(std::vector<uint8_t>(answers[0].begin() + 2, answers[0].begin() + 8),
              std::vector<uint8_t>(get.begin() + 2, get.begin() + 8));
    const std::string text = "-6.000000";
    // Searched for, because options and the payload marker stand before the text.
    EXPECT_TRUE(std::search(answers[0].begin(), answers[0].end(), text.begin(), text.end()) != answers[0].end());
    // Equal byte for byte, although the governor was asked once.
    EXPECT_EQ(answers[1], answers[0]);
    EXPECT_EQ(governor.seen().size(), 1u);
}

TEST_F(VelmaricServerTest, MethodsThatAResourceDoesNotTakeAreNotAllowed)
{
    startServer();
    EXPECT_EQ(client_->get("action/identify").code, 405);
    EXPECT_EQ(client_->get("action/ping").code, 405);
    EXPECT_EQ(client_->put("status/diagnostics", "1").code, 405);
    EXPECT_EQ(client_->put("status/input_meter", "1").code, 405);
    // A path that is not registered gives 4.04, unlike a known one with the wrong method.
    EXPECT_EQ(client_->get("param/input/2/source").code, 404);
    EXPECT_TRUE(takeStaged().empty());
}

TEST_F(VelmaricServerTest, DiagnosticsListTheChannelTableAsCsvWithTheBuildsRowCount)
{
    startServer();
    CoapAnswer empty = client_->get("status/diagnostics");
    EXPECT_EQ(empty.code, 205);
    EXPECT_EQ(empty.contentFormat, COAP_MEDIATYPE_TEXT_PLAIN);
    EXPECT_EQ(empty.payload, zeroDiagnostics(36));

    // Channel 7: amp protect, limiter and DSP unresponsive; -5 degrees; channel 9: both faults, 0x7f ohms.
    fromGovernor(MANDOLIN_MSG_CUSTOM, 9, MANDOLIN_FLAG_REPLY,
                 {11, 1, 7, 0x45, 0x00FB0000, 0x00100000, 9, 0x12, 0x00200000, 0x007F0000});
    // In the message above each channel takes four words. For channel 7, 0x45 sets flag bits 0, 2
    // and 6; the upper half of 0x00FB0000 is 0x00FB, whose low byte as a signed number is -5, and
    // 0x00100000 gives 16. For channel 9, 0x12 sets bits 1 and 4, and the readings are 32 and 127.
    std::string filled = client_->get("status/diagnostics").payload;
    std::string expected = zeroDiagnostics(36);
    size_t first = expected.find('\n') + 1;
    // Replaces the first two zero rows of 18 bytes each. Rows follow the order of the report and
    // not the channel number, so channel 7 comes first.
    expected.replace(first, 2 * 18, "7,0,0,1,1,0,1,-5,16\n9,1,1,0,0,0,0,32,127\n");
    EXPECT_EQ(filled, expected);

    // The table is kept and only the number of rows changes: this variant lists two.
    bridge_variant = &BRIDGE_VARIANT_DRUP;
    EXPECT_EQ(client_->get("status/diagnostics").payload,
              expected.substr(0, first) + "7,0,0,1,1,0,1,-5,16\n9,1,1,0,0,0,0,32,127\n");
    bridge_variant = &BRIDGE_VARIANT_LOSK;
    std::string losk = client_->get("status/diagnostics").payload;
    // The header and 14 rows.
    EXPECT_EQ(std::count(losk.begin(), losk.end(), '\n'), 15);
}

TEST_F(VelmaricServerTest, InputMeterObserversAreNotifiedEverySecondOfTheModulesClock)
{
    startServer();
    // Two values are sent, and the meter resource answers with the second, -12.25.
    fromGovernor(MANDOLIN_MSG_SET_APPLICATION_PARAMETER, 3, MANDOLIN_FLAG_NO_REPLY,
                 {0, 0x20000100, floatBits(-1.0f), 1, floatBits(-12.25f)});
    CoapAnswer first = client_->request(COAP_REQUEST_CODE_GET, "status/input_meter", nullptr, 4000, true);
    EXPECT_EQ(first.code, 205);
    EXPECT_EQ(first.payload, "-12.250000");

    std::vector<CoapAnswer> notifications;
    for (int second = 1; second <= 3; ++second) {
        // 1001, 2002 and 3003: each step is just over 1000 ms.
        bridge_millis = uint32_t(1001 * second);
        // Counting after the clock has moved misses nothing, since the client takes packets only
        // inside serveUntil.
        size_t before = client_->answers().size();
        client_->serveUntil([&] { return client_->answers().size() > before; }, 2000);
        ASSERT_GT(client_->answers().size(), before) << "no notification in second " << second;
    }
    // Within one second of the clock nothing more comes.
    size_t settled = client_->answers().size();
    // The clock stays at 3003 while 400 ms of real time pass.
    client_->serveUntil([] { return false; }, 400);
    EXPECT_EQ(client_->answers().size(), settled);
    EXPECT_EQ(client_->answers().back().payload, "-12.250000");
}

TEST_F(VelmaricServerTest, DiagnosticsObserversAreNotifiedAfterFiveSecondsOfTheModulesClock)
{
    startServer();
    CoapAnswer first = client_->request(COAP_REQUEST_CODE_GET, "status/diagnostics", nullptr, 4000, true);
    EXPECT_EQ(first.code, 205);
    size_t before = client_->answers().size();
    // Exactly 5000 ms is still too early; the notification needs more than that, hence 5001 below.
    bridge_millis = 5000;
    client_->serveUntil([] { return false; }, 400);
    EXPECT_EQ(client_->answers().size(), before) << "notified before more than 5000 ms had passed";

    bridge_millis = 5001;
    client_->serveUntil([&] { return client_->answers().size() > before; }, 2000);
    ASSERT_GT(client_->answers().size(), before);
    EXPECT_EQ(client_->answers().back().code, 205);
    EXPECT_EQ(client_->answers().back().contentFormat, COAP_MEDIATYPE_TEXT_PLAIN);
    EXPECT_EQ(client_->answers().back().payload, zeroDiagnostics(36));
}

TEST_F(VelmaricServerTest, TheTurnAsksForDiagnosticsAndRenewsAStaleMeterSubscription)
{
    // The intervals count from 100 here, so 5100 is exactly 5000 ms later and 5200 is past the
    // limit.
    bridge_millis = 100;
    startServer();
    takeStaged();
    bridge_millis = 5100;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(takeStaged().empty()) << "asked again before 5000 ms had passed";

    bridge_millis = 5200;
    std::vector<StagedRequest> staged;
    auto end = Clock::now() + std::chrono::seconds(2);
    // Collected over several takes, since the two requests need not be in the buffer at the same
    // moment.
    while (staged.size() < 2 && Clock::now() < end) {
        for (const StagedRequest& request : takeStaged())
            staged.push_back(request);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(staged.size(), 2u);
    // The diagnostics request comes first, then the subscription, because no meter value has
    // arrived since the start.
    EXPECT_EQ(staged[0].message.id, MANDOLIN_MSG_CUSTOM);
    EXPECT_EQ(staged[0].message.flags, MANDOLIN_FLAG_NO_REPLY);
    EXPECT_EQ(staged[0].payload, (std::vector<uint32_t>{11, 1, 0}));
    EXPECT_EQ(staged[1].message.id, MANDOLIN_MSG_SUBSCRIBE_APPLICATION_PARAMETER);
    EXPECT_EQ(staged[1].payload, (std::vector<uint32_t>{1, 0x1F000100, 100u << 16}));

    // Fresh meters keep the subscription as it is at the next check.
    bridge_millis = 10000;
    // The meters arrive at 10000, so they are 202 ms old at the next check, which 10202 sets off
    // 5002 ms after the last one.
    fromGovernor(MANDOLIN_MSG_SET_APPLICATION_PARAMETER, 4, MANDOLIN_FLAG_NO_REPLY, {1, 0x20000100, 0});
    bridge_millis = 10202;
    std::vector<StagedRequest> later;
    end = Clock::now() + std::chrono::seconds(2);
    while (later.empty() && Clock::now() < end) {
        later = takeStaged();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A turn more, for a subscription that the check might still send.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (const StagedRequest& request : takeStaged())
        later.push_back(request);
    // Only the diagnostics request is repeated; a second entry would be a renewed subscription.
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].message.id, MANDOLIN_MSG_CUSTOM);
}

TEST_F(VelmaricServerTest, SwitchingOffStopsTheServerAndOnStartsItAgainOnTheSamePort)
{
    startServer();
    // The file and the switch change before the call returns, while the thread ends later; hence
    // the join before the check that nothing answers.
    velmaric_api_set_enabled(0);
    EXPECT_EQ(readFile(configPath()), "0");
    EXPECT_EQ(velmaric_api_switch, 0);
    velmaric_api_join();
    EXPECT_EQ(client_->get("action/preset", 1500).code, 0);

    // Off and on within one turn, several times: a server answers, and none
    // started before the one before it had ended.
    testing::internal::CaptureStdout();
    for (int i = 0; i < 5; ++i) {
        velmaric_api_set_enabled(1);
        velmaric_api_set_enabled(0);
    }
    velmaric_api_set_enabled(1);
    EXPECT_EQ(readFile(configPath()), "1");
    EXPECT_TRUE(answering());
    velmaric_api_set_enabled(0);
    // The join comes before the captured text is read, so that the last exit line is in it.
    velmaric_api_join();
    std::istringstream printed(testing::internal::GetCapturedStdout());
    std::string line;
    std::string next = "VelmaricAPI: Thread started";
    int servers = 0;
    while (std::getline(printed, line)) {
        // Keeps only lines that begin with this prefix; rfind with position 0 compares at the
        // start of the line.
        if (line.rfind("VelmaricAPI: Thread ", 0) != 0)
            continue;
        EXPECT_EQ(line, next) << "after " << servers << " servers";
        servers += line == "VelmaricAPI: Thread started" ? 1 : 0;
        // Started and exit lines have to alternate. Two starts in a row would mean that two
        // servers ran at once.
        next = line == "VelmaricAPI: Thread started" ? "VelmaricAPI: Thread exit" : "VelmaricAPI: Thread started";
    }
    // How many servers start depends on timing, as quick changes can pass before a thread acts on
    // them, so only one is required.
    EXPECT_GE(servers, 1);
    EXPECT_EQ(next, "VelmaricAPI: Thread started") << "the last server did not end";

    // Equal values leave the file alone.
    std::filesystem::remove(configPath());
    // The switch is already 0, so the call writes nothing and the removed file stays away.
    velmaric_api_set_enabled(0);
    EXPECT_FALSE(std::filesystem::exists(configPath()));
}

TEST_F(VelmaricServerTest, TheServerMovesToTheModulesAddressWhenTheNetworkReportsOrDropsIt)
{
    startServer();
    // No restart is requested here: the running server has to notice the new address by itself and
    // leave the old one.
    setPrimaryIp({127, 0, 0, 3});
    EXPECT_TRUE(answering("127.0.0.3"));
    EXPECT_EQ(CoapPeer("127.0.0.1", port_).get("action/preset", 800).code, 0);

    // Link down: the address is 0.0.0.0 again, and the loopback serves.
    setPrimaryIp({0, 0, 0, 0});
    EXPECT_TRUE(answering("127.0.0.1"));
    EXPECT_EQ(CoapPeer("127.0.0.3", port_).get("action/preset", 800).code, 0);
}

TEST_F(VelmaricServerTest, AnUnwritableConfigurationKeepsTheSwitchAndTheServer)
{
    startServer();
    // Without its directory the configuration file cannot be written, and the switch must then
    // keep its old value.
    std::filesystem::remove_all(root_ + "/etc/config");
    velmaric_api_set_enabled(0);
    EXPECT_EQ(velmaric_api_switch, 1);
    // Gives the server time to stop if it had been told to.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_EQ(client_->get("action/preset").code, 205);
    // TearDown switches the server off, which needs a writable file; otherwise the switch would
    // stay at 1 as shown above.
    std::filesystem::create_directories(root_ + "/etc/config");
}

TEST_F(VelmaricServerTest, ABusyPortEndsTheThreadWithTheSwitchLeftOn)
{
    // Occupies the address and port that the server is going to bind.
    int holder = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port_);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::ofstream(configPath()) << 1;
    start_velmaric_api();
    // Returns without any switching off, because the thread ends by itself when it cannot bind.
    velmaric_api_join();
    EXPECT_EQ(velmaric_api_switch, 1);
    // The port has to be free before the retry. Off comes first there, because setting the value
    // the switch already has does nothing.
    close(holder);
    // Off and on again retries.
    velmaric_api_set_enabled(0);
    velmaric_api_set_enabled(1);
    EXPECT_TRUE(answering());
}

TEST_F(VelmaricApiTest, TheConfigurationFileSetsTheSwitch)
{
    // The number is taken as it stands, so 7 stays 7; text without a number and an empty file give
    // 0.
    const std::vector<std::pair<std::string, int>> files = {{"1", 1}, {"0", 0}, {"7\n", 7}, {"on", 0}, {"", 0}};
    for (const auto& file : files) {
        std::ofstream(configPath()) << file.first;
        EXPECT_EQ(read_velmaric_api_config(), file.second) << file.first;
        EXPECT_EQ(velmaric_api_switch, file.second);
    }
    std::filesystem::remove(configPath());
    // Set to 1 so that the check shows a missing file actively clearing the switch.
    velmaric_api_switch = 1;
    EXPECT_EQ(read_velmaric_api_config(), 0);
    EXPECT_EQ(velmaric_api_switch, 0);
    // Off in the file: nothing starts.
    start_velmaric_api();
    // Joining is allowed when no server was started.
    velmaric_api_join();
    CoapPeer peer("127.0.0.1", port_);
    EXPECT_EQ(peer.get("action/preset", 500).code, 0);
}

TEST_F(VelmaricApiTest, TheServerBindsTheConfiguredInterfaceOnly)
{
    sockaddr_in address;
    char text[INET_ADDRSTRLEN];
    auto boundTo = [&] {
        inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
        return std::string(text) + ":" + std::to_string(ntohs(address.sin_port));
    };
    const std::string port = std::to_string(port_);
    ASSERT_TRUE(velmaric_api_bind_address(&address));
    EXPECT_EQ(boundTo(), "127.0.0.1:" + port);
    const uint8_t primary[4] = {192, 168, 7, 21};
    // Written without the module's lock, since no server thread is running yet.
    memcpy(bridge_module.primaryIp, primary, 4);
    ASSERT_TRUE(velmaric_api_bind_address(&address));
    EXPECT_EQ(boundTo(), "192.168.7.21:" + port);
    // An address from the environment takes precedence over the module's own.
    setenv("SONOPLEXIS_COAP_ADDRESS", "127.0.0.3", 1);
    ASSERT_TRUE(velmaric_api_bind_address(&address));
    EXPECT_EQ(boundTo(), "127.0.0.3:" + port);
    // With no port set, the standard CoAP port 5683 is used.
    unsetenv("SONOPLEXIS_COAP_PORT");
    ASSERT_TRUE(velmaric_api_bind_address(&address));
    EXPECT_EQ(boundTo(), "127.0.0.3:5683");
    // Zero, a value above 65535 and trailing characters are refused, and no default takes their
    // place.
    for (const char* wrong : {"0", "65536", "56x"}) {
        setenv("SONOPLEXIS_COAP_PORT", wrong, 1);
        EXPECT_FALSE(velmaric_api_bind_address(&address)) << wrong;
    }
    setenv("SONOPLEXIS_COAP_PORT", port.c_str(), 1);
    // Only a numeric address of one interface is accepted: neither a host name nor the wildcard.
    for (const char* wrong : {"localhost", "0.0.0.0"}) {
        setenv("SONOPLEXIS_COAP_ADDRESS", wrong, 1);
        EXPECT_FALSE(velmaric_api_bind_address(&address)) << wrong;
    }

    // Bound to 127.0.0.3, the server does not answer on another loopback address.
    setenv("SONOPLEXIS_COAP_ADDRESS", "127.0.0.3", 1);
    std::ofstream(configPath()) << 1;
    start_velmaric_api();
    bool answered = false;
    // Up to 20 probes of 300 ms, each with a new client, while the server starts.
    for (int i = 0; i < 20 && !answered; ++i)
        answered = CoapPeer("127.0.0.3", port_).get("action/preset", 300).code == 205;
    EXPECT_TRUE(answered);
    CoapPeer elsewhere("127.0.0.1", port_);
    // No answer within 800 ms on the same port shows that the socket is not bound to all
    // addresses.
    EXPECT_EQ(elsewhere.get("action/preset", 800).code, 0);
}

} // namespace
