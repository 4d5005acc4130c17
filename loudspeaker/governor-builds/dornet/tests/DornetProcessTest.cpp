/*
 * Runs the governor program as a real process against simulated display hardware and judges it by
 * its printed text, its log files and the messages that reach the Dante module and the DSPs. Most
 * tests prepare the root directory or the DSP models, call start, and then wait on printed lines
 * or received frames. Anything the program reads at its start must be in place before that call.
 * One test replaces the in-process hardware with a second process and reads the governor's frames
 * from its pipe.
 */
#include "mandolin/CMWrap.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsg.h"
#include "platform/tests/TempRoot.h"
#include "sim/loudspeaker/DaemonProcess.h"
#include "sim/loudspeaker/SimDisplayLoudspeaker.h"
#include "sim/loudspeaker/SimFrames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <zlib.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// DornetGovernorApp as a process beside the display line's hardware, each run
// in a fresh root.

namespace {

typedef std::vector<uint8_t> Bytes;

const char started[] = "main - starting main loop\n";
const uint32_t stateWords = 4431;
// The last of the state's words lies 63 places on from here: 16 + 4351 + 63 = 4430, the highest
// index in 4431 words.
const uint32_t globalBase = 16 + 4351;
// Begins with a space because the program prints the name it was started under in front of it.
const char banner[] = " Version Oct 04, 2024 - V01.00, Build 002B\n";
// The last DSP's hard reboot comes between 5 and 10 s after the loop starts.
const int rebootWaitMs = 15000;

class DornetProcess : public testing::Test {
protected:
    void start(const std::vector<std::string>& arguments, const std::string& program = DORNET_GOVERNOR_APP)
    {
        hardware_ = std::make_unique<sim::SimDisplayLoudspeaker>(root_.path());
        ASSERT_TRUE(hardware_->ready());
        // The models are silenced before the governor exists, so not even its first ping gets an
        // answer.
        for (int dsp = 1; dsp <= 3; ++dsp)
            hardware_->dsp(dsp).setSilent(silentDsps_);
        // The program can be given by another path, which lets a test start it under a different
        // name.
        governor_ = std::make_unique<sim::DaemonProcess>(program, root_.path(), arguments);
        ASSERT_TRUE(governor_->waitFor(started)) << governor_->printed();
    }
    // Ends the process while the hardware models it talks to are still there.
    void TearDown() override { governor_.reset(); }

    const std::string& printed() { return governor_->printed(); }
    std::string log(const char* name) { return root_.read(std::string("/DebugLogs/") + name); }

    TempRoot root_;
    // DSPs that never answer, set before the start.
    bool silentDsps_ = false;
    std::unique_ptr<sim::SimDisplayLoudspeaker> hardware_;
    std::unique_ptr<sim::DaemonProcess> governor_;
};

TEST_F(DornetProcess, OptionsAreFlooredAndCutAsTheTableSays)
{
    // The rate has a floor of 500, so 100 becomes 500 and 700 stays. The minimum read is held
    // between 10 and 1500, so 5 becomes 10 and 2000 becomes 1500. A level that is not a number
    // reads as 0.
    const struct {
        std::vector<std::string> arguments;
        const char* line;
    } table[] = {
        {{"-r", "100"}, "Brooklyn Rate = 500 uSec\n"},
        {{"-d", "700"}, "Brooklyn Rate = 700 uSec\n"},
        {{"-b", "5"}, "Brooklyn MinRX = 10 uSec\n"},
        {{"--brookminrx=2000"}, "Brooklyn MinRX = 1500 uSec\n"},
        {{"-S", "none"}, "Sharc   Debug Log Level = 0\n"},
    };
    for (const auto& row : table) {
        // Each row has a root and a process of its own. The process is declared second, so it is
        // gone before its directory is removed.
        TempRoot root;
        sim::DaemonProcess governor(DORNET_GOVERNOR_APP, root.path(), row.arguments);
        EXPECT_TRUE(governor.waitFor(row.line)) << governor.printed();
        // Position 0 means the banner is the very first output and the rate line follows it
        // directly.
        EXPECT_EQ(governor.printed().find(std::string("DornetGovernorApp") + banner + "Brooklyn Rate = "), 0u)
            << governor.printed();
    }
}

TEST_F(DornetProcess, AnUnknownOptionPrintsTheUsageAndWritesNothing)
{
    sim::DaemonProcess governor(DORNET_GOVERNOR_APP, root_.path(), {"-x"});
    // The program ends by itself here, so neither the hardware nor start() is needed.
    EXPECT_EQ(governor.exitStatus(), 1);
    const std::string& text = governor.printed();
    const std::string usage = std::string("Usage: ") + DORNET_GOVERNOR_APP + " [-cCSK]\n";
    const size_t at = text.find(usage);
    ASSERT_NE(at, std::string::npos) << text;
    const std::string help = text.substr(at + usage.size());
    EXPECT_EQ(help.find("  -w --dedarevu               Run GovernorApp as DedarEvu"), 0u) << help;
    EXPECT_NE(help.find("  -b --brookminrx             when dataavaible, min read\n\n"), std::string::npos);
    size_t emptyLines = 0;
    // Stepping on by two keeps the line ends of one empty line from being counted again for the
    // next.
    for (size_t from = help.find("\n\n"); from != std::string::npos; from = help.find("\n\n", from + 2))
        ++emptyLines;
    EXPECT_EQ(emptyLines, 10u) << help;
    EXPECT_EQ(text.find("Brooklyn Rate"), std::string::npos);
    // The options are judged before the program creates any file, its debug logs included.
    EXPECT_TRUE(std::filesystem::is_empty(root_.path()));
}

TEST_F(DornetProcess, ASilentDspIsHardRebootedOnceEachAndItsLogsAreItsOwn)
{
    silentDsps_ = true;
    start({"-S", "0"});
    EXPECT_EQ(printed().find(std::string("DornetGovernorApp") + banner), 0u) << printed();
    EXPECT_NE(printed().find("PortDesc_Init Sharc1\nPortDesc_Init Sharc2\nPortDesc_Init Sharc3\n"
                             "PortDesc_Init Brooklyn\nPortDesc_Init 5:0\nPortDesc_Init 5:1\n"),
              std::string::npos);
    // The third DSP is the last to be rebooted, so once its line is there the text holds the lines
    // of all three.
    ASSERT_TRUE(governor_->waitFor("Attempting hard reboot of DSP 3\n", rebootWaitMs)) << printed();
    for (int dsp = 1; dsp <= 3; ++dsp) {
        const int own = sim::SimDisplayLoudspeaker::DSP_RESET_GPIOS[dsp - 1];
        char line[400];
        std::snprintf(line, sizeof line,
                      "Attempting hard reboot of DSP %d\n(cd /sys/class/gpio/; echo out | tee gpio50/direction "
                      "gpio%d/direction && echo 1 | tee  gpio50/value gpio%d/value && echo 0 > gpio%d/value)\n",
                      dsp, own, own, own);
        // The first search proves the reboot happened, the second, starting one character on, that
        // it was not repeated.
        const size_t first = printed().find(line);
        EXPECT_NE(first, std::string::npos) << line;
        EXPECT_EQ(printed().find(line, first + 1), std::string::npos) << line;
    }
    // The command raises gpio50 and the DSP's own line together and then lowers only its own, so
    // gpio50 is left at 1.
    EXPECT_EQ(hardware_->gpio(50), 1);
    EXPECT_EQ(hardware_->gpio(45), 0);
    EXPECT_EQ(hardware_->gpioDirection(45), "out");
    // Each DSP's pings and their time-outs go to its own log.
    const std::string sharc2 = log("DebugLogSharc2.txt");
    EXPECT_NE(sharc2.find("Sharc 2 ***Timeout TX: port(1:1) msgid=0x01"), std::string::npos) << sharc2;
    EXPECT_EQ(sharc2.find("port(1:0)"), std::string::npos) << sharc2;
    // Only the start's date line, asctime's text with the log's line end.
    EXPECT_EQ(log("DebugLogSocket0.txt").find('\n'), log("DebugLogSocket0.txt").size() - 3);
}

TEST_F(DornetProcess, UnderTheRecoveryNameNoDspIsPingedYetEachIsRebooted)
{
    const std::string link = root_.at("/YubGovernorDedarEvu");
    // The program looks at the name it was called by, so a link to the same binary is enough to
    // change its behaviour.
    std::filesystem::create_symlink(DORNET_GOVERNOR_APP, link);
    start({"-S", "0"}, link);
    EXPECT_EQ(printed().find(std::string("YubGovernorDedarEvu") + banner), 0u) << printed();
    ASSERT_TRUE(governor_->waitFor("Attempting hard reboot of DSP 3\n", rebootWaitMs)) << printed();
    EXPECT_NE(printed().find("Attempting hard reboot of DSP 1\n"), std::string::npos);
    EXPECT_NE(printed().find("Sending Ping directed at Broolyn\n"), std::string::npos);
    for (const char* name : {"DebugLogSharc1.txt", "DebugLogSharc2.txt", "DebugLogSharc3.txt"}) {
        const std::string text = log(name);
        // A time-out line contains TX, so its absence after the last reboot shows that no request
        // to a DSP was left waiting in all that time.
        EXPECT_EQ(text.find("TX"), std::string::npos) << name << ": " << text;
    }
}

TEST_F(DornetProcess, TheDanteModuleIsPingedAsNodeOneInACheckedFrame)
{
    // The file is read during the start, before the main loop is announced, so it must be written
    // first.
    root_.write("/home/user/DornetGovernorApp/MACAddress.txt", "00.1a.2b.3c.4d.5e");
    start({});
    EXPECT_NE(printed().find("Mac Address = 00.1a.2b.3c.4d.5e\n"), std::string::npos) << printed();
    ASSERT_TRUE(governor_->waitFor("Sending Ping directed at Broolyn\n")) << printed();
    // The ping itself takes 16 bytes: 8 of header, one payload word and the payload check. The
    // other 16 are for the frame around it.
    ASSERT_TRUE(hardware_->module().waitForReceived(16 + 16, 5000));
    int badFrames = 0;
    const std::vector<Bytes> messages = sim::SimCMWrapMessages(hardware_->module().received(), &badFrames);
    EXPECT_EQ(badFrames, 0);
    ASSERT_FALSE(messages.empty());
    const Bytes& ping = messages[0];
    ASSERT_EQ(ping.size(), 16u);
    // Byte 1 is the sequence number, bytes 2 and 3 the length in words, byte 4 the flags and byte
    // 5 the message id.
    EXPECT_NE(ping[1], 0);
    EXPECT_EQ(ping[2] << 8 | ping[3], 1);
    EXPECT_EQ(ping[4], 0);
    EXPECT_EQ(ping[5], 113);
    EXPECT_EQ(Bytes(ping.begin() + 8, ping.begin() + 12), (Bytes{0x00, 0x01, 0x00, 0x01}));
    EXPECT_EQ(hardware_->module().badPackets(), 0);
}

TEST_F(DornetProcess, TheNewerStateFileIsTakenAndTheFirstTiltReportFollowsSevenAndAHalfSecondsOn)
{
    // Every value at its place in the range, the last GLOBAL one included.
    std::vector<uint32_t> words(stateWords, 0);
    const float lowest = 1000.0f;
    // This value's range begins at 1000, so the zero that serves for the other words would be out
    // of range here.
    std::memcpy(&words[globalBase + 63], &lowest, 4);
    for (uint32_t generation : {7u, 8u}) {
        // The generation goes into the words before the checksum is taken, because the checksum
        // covers it. The header repeats it next to the word count.
        words[16 + 4] = generation;
        const uint32_t header[4] = {1, generation, stateWords,
                                    uint32_t(crc32(0, reinterpret_cast<const Bytef*>(words.data()), 4 * stateWords))};
        std::string bytes(reinterpret_cast<const char*>(header), sizeof header);
        bytes.append(reinterpret_cast<const char*>(words.data()), 4 * words.size());
        // Generation 7 goes to file 0 and generation 8 to file 1, so a program that simply took
        // the first valid file would be noticed.
        root_.write("/home/user/DornetGovernorApp/Current/CurrentState" + std::to_string(generation - 7) + ".dat",
                    bytes);
    }
    start({});
    // In this test the name means a time and hides the text constant used by start(). The clock is
    // read only after the main loop's line has been seen, so the measured span comes out a little
    // short, which is why 7000 ms is accepted below for seven and a half seconds.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_NE(printed().find("Using Current State file 1\r"), std::string::npos) << printed();
    EXPECT_NE(printed().find("TSACCELEROMETER_Init: ADXL345 found in the system.\n"), std::string::npos);
    // Each bank is reported exactly once; a missing line and a repeated one both fail.
    for (int bank = 0; bank < 5; ++bank) {
        const std::string line = "GPIO_BANKS: bank " + std::to_string(bank) + ", 0x";
        const size_t at = printed().find(line);
        EXPECT_NE(at, std::string::npos) << line;
        EXPECT_EQ(printed().find(line, at + 1), std::string::npos) << line;
    }

    std::vector<Bytes> reports;
    // The whole stream is parsed again each round, but the loop ends with the first report found,
    // so none is collected twice.
    while (reports.empty() && std::chrono::steady_clock::now() < started + std::chrono::seconds(15)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        int badFrames = 0;
        for (const Bytes& message : sim::SimCMWrapMessages(hardware_->module().received(), &badFrames)) {
            if (message[5] == 112)
                reports.push_back(message);
        }
    }
    const auto after = std::chrono::steady_clock::now() - started;
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_GE(after, std::chrono::milliseconds(7000));
    const Bytes& report = reports[0];
    EXPECT_EQ(report[4], 8);
    // Header, four payload words and payload check, 28 bytes in all.
    ASSERT_EQ(report.size(), 8u + 4 * 4 + 4);
    EXPECT_EQ(Bytes(report.begin() + 8, report.begin() + 16), (Bytes{0, 0, 0, 13, 0, 0, 0, 3}));
}

TEST_F(DornetProcess, WithoutAMacAddressFileThereIsNoMacLine)
{
    start({});
    // The root is new for each test, so no address file exists unless the test writes one.
    EXPECT_EQ(printed().find("Mac Address"), std::string::npos) << printed();
}

// The display line's hardware as a process of its own, reached through its SPI
// pipe as the bridge reaches it.
TEST(DornetRoadTest, ThePingLeavesThroughThePipeOfTheHardwaresProcess)
{
    TempRoot root;
    const std::string governorRoot = root.at("/unit");
    const std::string pipe = root.at("/unit.pipe");
    // The governor's root lies inside the hardware's directory and the pipe beside it. The
    // hardware is made first and so, as the earlier local, is also the last to go.
    sim::DaemonProcess hardware(SIM_LOUDSPEAKER_HARDWARE, root.path(),
                                {"--governor-root=" + governorRoot, "--pipe=" + pipe, "--line=display"});
    ASSERT_TRUE(hardware.waitFor("loudspeaker hardware ready")) << hardware.printed();
    sim::DaemonProcess governor(DORNET_GOVERNOR_APP, governorRoot, {});
    ASSERT_TRUE(governor.waitFor(started)) << governor.printed();
    int link = open(pipe.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(link, 0);
    Bytes received;
    std::vector<Bytes> messages;
    int badFrames = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (messages.empty() && std::chrono::steady_clock::now() < until) {
        pollfd readable = {link, POLLIN, 0};
        // Both a quiet interval of 50 ms and a failed poll just go round again, until the ten
        // seconds are over.
        if (poll(&readable, 1, 50) <= 0)
            continue;
        uint8_t bytes[4096];
        ssize_t count = read(link, bytes, sizeof bytes);
        if (count > 0)
            received.insert(received.end(), bytes, bytes + count);
        // A frame may arrive split over several reads, so all bytes so far are kept and parsed
        // together each time.
        messages = sim::SimCMWrapMessages(received, &badFrames);
    }
    close(link);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0][5], 113);
}

} // namespace

namespace {

// The flags must match exactly, so 0 finds requests only and never the reply with the same id.
bool hasMessage(const sim::SimSharcDsp& dsp, uint8_t id, uint8_t flags)
{
    for (const sim::SimSharcDsp::Message& message : dsp.received())
        if (message.id == id && message.flags == flags)
            return true;
    return false;
}

// The time-out is counted in sleeps of 10 ms, so 5000 allows 500 looks; the time spent looking is
// not counted.
bool waitForMessage(const sim::SimSharcDsp& dsp, uint8_t id, uint8_t flags, int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        if (hasMessage(dsp, id, flags))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST_F(DornetProcess, DspThreesFirstMessageStartsItsExchangeOverItsOwnLink)
{
    start({});
    sim::SimSharcDsp& dsp3 = hardware_->dsp(3);
    // The DSP speaks first, and its message is what makes the governor begin the exchange on that
    // link.
    dsp3.sendRequest(MANDOLIN_MSG_PING, {});
    ASSERT_TRUE(waitForMessage(dsp3, MANDOLIN_MSG_SUBSCRIBE_APPLICATION_PARAMETER, 0, 5000)) << printed();
    // Read after the subscription has been seen, so the list already holds everything that was
    // sent before it.
    const std::vector<sim::SimSharcDsp::Message> received = dsp3.received();
    std::vector<uint8_t> requests;
    for (const sim::SimSharcDsp::Message& message : received) {
        // The pings of a link that is down come before and between.
        if (message.flags == 0 && message.id != MANDOLIN_MSG_PING)
            requests.push_back(message.id);
        if (message.id == MANDOLIN_MSG_SUBSCRIBE_APPLICATION_PARAMETER) {
            EXPECT_EQ(message.words, (std::vector<uint32_t>{1, 0x1F000100, 0x00640000}));
        }
    }
    ASSERT_GE(requests.size(), 2u);
    // The order matters: the software info is asked for before the readings are subscribed to.
    EXPECT_EQ(requests[0], MANDOLIN_MSG_GET_SOFTWARE_INFO);
    EXPECT_EQ(requests[1], MANDOLIN_MSG_SUBSCRIBE_APPLICATION_PARAMETER);
    EXPECT_TRUE(waitForMessage(dsp3, MANDOLIN_MSG_PING, MANDOLIN_FLAG_REPLY, 5000));
    // Then the whole state.
    EXPECT_TRUE(dsp3.waitForMessage(MANDOLIN_MSG_SET_APPLICATION_PARAMETER, std::chrono::milliseconds(5000)));
    // Every write on each link is a checked packet asking for 364 bytes.
    for (int dsp = 1; dsp <= 3; ++dsp) {
        for (const sim::SimSharcDsp::Write& write : hardware_->dsp(dsp).writes()) {
            EXPECT_TRUE(write.checked) << dsp;
            EXPECT_EQ(write.answerBytes, 372u) << dsp;
        }
    }
}

TEST_F(DornetProcess, APcRequestNestedForDspThreeComesBackWithItsNumberAndClient)
{
    start({});
    const uint64_t client = 0x0102030405060708ull;
    // The payload word is 0x00030005, with the number of the DSP in its upper half. The sequence
    // number 0x21 is what the answer is recognised by later.
    const Bytes request = sim::SimMandolinMessage(0x21, MANDOLIN_MSG_NESTED, 0, {3u << 16 | 5});
    hardware_->module().send(sim::SimCMWrapFrame(CMWRAP_FLAG_REQUEST, client, request));
    sim::SimSharcDsp& dsp3 = hardware_->dsp(3);
    ASSERT_TRUE(waitForMessage(dsp3, MANDOLIN_MSG_NESTED, 0, 5000)) << printed();
    // The DSP model answers NESTED for its node; the answer goes back to the PC.
    bool answered = false;
    for (int waited = 0; waited < 5000 && !answered; waited += 20) {
        int badFrames = 0;
        for (const Bytes& message : sim::SimCMWrapMessages(hardware_->module().received(), &badFrames))
            answered = answered || (message[5] == MANDOLIN_MSG_NESTED && message[1] == 0x21 && (message[4] & 1));
        if (!answered)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(answered) << printed();
    // Checked once the answer is back, when a copy sent to the wrong DSP would have had time to
    // arrive.
    EXPECT_FALSE(hasMessage(hardware_->dsp(1), MANDOLIN_MSG_NESTED, 0));
}

} // namespace
