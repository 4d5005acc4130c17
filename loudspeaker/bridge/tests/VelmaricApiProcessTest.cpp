/*
 * Drives a started bridge program from outside: requests go in through libcoap's command-line
 * client, and the checks read the answer, the frames the bridge writes to its pipe, the text it
 * prints and its configuration file. Each test first calls startApi, which returns once the server
 * thread has reported itself, and then coap, which runs one client process per request. The last
 * test also sends a request from the PC side and follows the shutdown it causes.
 */
#include "bridge/tests/BridgeFixture.h"
#include "bridge/tests/BridgeTestFrames.h"
#include "dantekit/ConMonKit.h"
#include "mandolin/MandolinIds.h"
#include "sim/loudspeaker/SimFrames.h"

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

const uint64_t apiClient = 0x00000C0A0000B0B0ull;

// What libcoap's own command-line client got back: the response code as
// "2.05" (empty when no answer came) and the body it printed.
struct CoapReply {
    std::string code;
    std::string body;
};

class VelmaricApiProcessTest : public BridgeProcessTest {
protected:
    // The bridge with the API switched on in its configuration file.
    void startApi(const std::string& program = DIVED_APP)
    {
        startBridge(program, true, 1);
        // A fatal assertion in startBridge ends only that function, so the failure has to be
        // checked here before bridge_ is used.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(bridge_->waitFor("VelmaricAPI: Thread started\n", 5000)) << bridge_->printed();
    }

    // Runs the client once; it waits at most waitSeconds for the answer.
    CoapReply coap(const std::string& method, const std::string& path, const std::string& payload = "",
                   int waitSeconds = 4)
    {
        // The body file is shared by all calls of a test. Removing it first makes an unanswered
        // request give an empty body and not the previous answer's.
        const std::string bodyFile = root_ + "/coap-body";
        std::remove(bodyFile.c_str());
        std::string command = std::string(COAP_CLIENT) + " -v 6 -B " + std::to_string(waitSeconds) + " -m " + method
                              + " -o " + bodyFile;
        // The payload stands between single quotes for the shell, so it must not contain one. An
        // empty payload leaves the option out.
        if (!payload.empty())
            command += " -e '" + payload + "'";
        command += " coap://127.0.0.1:" + std::to_string(coapPort_) + "/" + path + " 2>&1";
        CoapReply reply;
        FILE* output = popen(command.c_str(), "r");
        if (output == nullptr)
            return reply;
        std::string printed;
        char buffer[4096];
        size_t count;
        // Read to the end before pclose, so that the client can finish writing. pclose then waits
        // for its exit, after which the body file is complete.
        while ((count = fread(buffer, 1, sizeof buffer, output)) > 0)
            printed.append(buffer, count);
        pclose(output);
        // The client prints each answer it receives as "v:1 t:ACK c:2.03 ...".
        std::smatch match;
        // A sent request shows a method name after "c:" and an empty acknowledgement shows 0.00,
        // so neither matches; "t:ACK c:2.05" gives "2.05".
        if (std::regex_search(printed, match, std::regex(R"(t:(ACK|CON|NON) c:([2-5]\.[0-9]{2}))")))
            reply.code = match[2];
        std::ifstream body(bodyFile);
        std::stringstream text;
        text << body.rdbuf();
        reply.body = text.str();
        return reply;
    }

    // Waits for a parameter write in the pipe that matches in all its words: source 7 must appear
    // as {1, 0x20000300, 7}, with both addresses zero.
    bool pipedParameterSet(uint32_t parameter, uint32_t value, int timeoutMs = 3000)
    {
        return waitForPipeFrame(
            [&](const BridgeTestFrame& frame) {
                return frame.id == MANDOLIN_MSG_SET_APPLICATION_PARAMETER && frame.address1 == 0 && frame.address2 == 0
                       && frame.cmwrapFlags == CMWRAP_FLAG_REQUEST
                       && frame.words == std::vector<uint32_t>{parameter, 0x20000000u | 3u << 8, value};
            },
            timeoutMs);
    }

    // Gives an empty string when the file is missing.
    std::string configuration()
    {
        std::ifstream file(root_ + "/etc/config/zok_velmaric_api.conf");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

TEST_F(VelmaricApiProcessTest, TheInputSourceTakesTheBuildsRange)
{
    startApi();
    EXPECT_EQ(coap("put", "param/input/1/source", "7").code, "2.03");
    // The accepted write went to the governor through the pipe.
    EXPECT_TRUE(pipedParameterSet(1, 7));
    EXPECT_EQ(coap("put", "param/input/1/source", "-1").code, "4.06");
}

TEST_F(VelmaricApiProcessTest, TheDrupBuildRefusesInputSourceSeven)
{
    startApi(DIVED_DRUP_APP);
    EXPECT_EQ(coap("put", "param/input/1/source", "7").code, "4.06");
    EXPECT_EQ(coap("put", "param/input/1/source", "5").code, "2.03");
    EXPECT_TRUE(pipedParameterSet(1, 5));
}

TEST_F(VelmaricApiProcessTest, GainIsAcceptedUpToTwentyAndShortPayloadsOnly)
{
    startApi();
    EXPECT_EQ(coap("put", "param/input/1/gain", "20.0").code, "2.03");
    // 0x41A00000 is 20.0 as an IEEE 754 single: 1.25 times 2 to the power 4.
    EXPECT_TRUE(pipedParameterSet(4, 0x41A00000));
    EXPECT_EQ(coap("put", "param/input/1/gain", "20.5").code, "4.06");
    // Forty characters whose value is 1, well within the range, so the refusal comes from the
    // length.
    EXPECT_EQ(coap("put", "param/input/1/gain", std::string(39, '0') + "1").code, "4.06");
    EXPECT_EQ(coap("put", "param/input/1/mute", "true").code, "4.06");
}

TEST_F(VelmaricApiProcessTest, DiagnosticsAnswerTheHeaderAndALineForEachChannel)
{
    startApi();
    CoapReply reply = coap("get", "status/diagnostics");
    EXPECT_EQ(reply.code, "2.05");
    std::string expected =
        "channel,temperature_fault,impedance_fault,amp_protect,limiter_on,amp_mute,dsp_unresponsive,temperature,"
        "impedance\n";
    // No channel has been reported yet, so the 36 rows hold zeros in all nine columns.
    for (int i = 0; i < 36; ++i)
        expected += "0,0,0,0,0,0,0,0,0\n";
    EXPECT_EQ(reply.body, expected);
}

TEST_F(VelmaricApiProcessTest, CustomFortyWithZeroFromThePcStopsTheServer)
{
    startApi();
    ASSERT_TRUE(waitForBridgeOnHub()) << bridge_->printed();
    ASSERT_EQ(coap("get", "action/preset").code, "2.05");

    // Later waits look only at text printed from here on, so an earlier line cannot satisfy them.
    size_t before = bridge_->printed().size();
    // The nested message starts with a word that joins the target node and, in the upper half, the
    // message id; its own payload, 40 and 0, follows.
    std::vector<uint32_t> words = {MANDOLIN_NODE_BROOKLYN | uint32_t(MANDOLIN_MSG_CUSTOM) << 16, 40, 0};
    ASSERT_TRUE(pc_->sendControl(
        deviceName_, frame(CMWRAP_FLAG_REQUEST, apiClient, sim::SimMandolinMessage(9, MANDOLIN_MSG_NESTED, 0, words))));
    EXPECT_TRUE(bridge_->waitFor("VelmaricAPI: disabled\n", 5000, before)) << bridge_->printed();
    // The server leaves at the end of its turn.
    EXPECT_TRUE(bridge_->waitFor("VelmaricAPI: Thread exit\n", 2000, before)) << bridge_->printed();
    EXPECT_EQ(configuration(), "0");

    // The PC gets its acknowledgement, nested for the module.
    auto acknowledged = [](const sim::SimDanteMessage& message) {
        if (message.channel != CONMON_CHANNEL_STATUS)
            return false;
        // The acknowledgement must repeat sequence 9 of the request and return the 40, without the
        // 0 that followed it.
        std::vector<BridgeTestFrame> frames = bridgeTestFrames(message.body);
        return frames.size() == 1 && frames[0].id == MANDOLIN_MSG_NESTED && frames[0].sequence == 9
               && frames[0].words == std::vector<uint32_t>{uint32_t(MANDOLIN_MSG_CUSTOM) << 16 | 1, 40};
    };
    EXPECT_TRUE(pc_->waitFor(acknowledged, 5000));
    // The module's platform is told on the local channel.
    EXPECT_NE(pc_->command("locals " + deviceName_).find("073700730000000001000000"), std::string::npos);

    // An empty code means that no answer came within the two seconds.
    EXPECT_EQ(coap("get", "action/preset", "", 2).code, "");
}

} // namespace
