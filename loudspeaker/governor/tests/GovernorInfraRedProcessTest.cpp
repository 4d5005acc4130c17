/*
 * Runs the real governor program against simulated infra-red hardware and checks how it sets up
 * its ports, learns its neighbours and answers echo and self tests. Requests go in as MANDOLIN
 * messages inside CMWrap frames, and answers are matched to them by sequence number. Infra-red
 * traffic is fed in and read back at the simulated windows, or passes between two governors whose
 * windows face each other. Since the governor is a process of its own, the tests wait with
 * deadlines for answers, table entries or printed lines before they compare. The last test also
 * moves the hardware into separate processes reached through a pipe.
 */
#include "governor/ManufacturingTest.h"
#include "mandolin/CMWrap.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsg.h"
#include "platform/tests/TempRoot.h"
#include "sim/loudspeaker/DaemonProcess.h"
#include "sim/loudspeaker/SimFrames.h"
#include "sim/loudspeaker/SimLoudspeaker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <unistd.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;
typedef std::vector<uint32_t> Words;

const uint64_t irClient = 0x0123456789ABCDEFull;
const uint32_t irda = MANDOLIN_CUSTOM_IRDA;

// Commands in the second word of an IRDA payload. 7 and 8 travel between cabinets and are refused
// when the PC sends them; the others here are taken from the PC.
enum : uint32_t {
    RESET = 1,
    GET = 2,
    TRANSMIT = 3,
    REQUEST = 4,
    SENDECHO = 6,
    SENDHARDWAREINFO = 8,
    SENDSELFTEST = 9,
    ECHO = 7
};

// Flags of 0 with no words mean that no answer came, since a real answer has the reply flag set.
struct IrReply {
    uint8_t flags = 0;
    Words words;
};

// Reads four bytes, most significant first: 20 05 00 1A gives 0x2005001A. The caller must make
// sure that four bytes are there.
uint32_t wordAt(const Bytes& bytes, size_t at)
{
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

// Whole MANDOLIN messages in a stream of bytes, each with its flags,
// sequence and payload.
struct IrMessage {
    uint8_t sequence;
    uint8_t flags;
    uint8_t id;
    Words words;
};

// Walks the stream from its start and stops at the first message that is incomplete or lacks the
// start byte; it does not search for a later start. A message still arriving is found when the
// caller parses the longer stream again.
std::vector<IrMessage> irMessagesIn(const Bytes& stream)
{
    std::vector<IrMessage> found;
    size_t at = 0;
    while (at + MANDOLIN_HEADER_BYTES <= stream.size()) {
        uint32_t length = uint32_t(stream[at + 2]) << 8 | stream[at + 3];
        // Without payload a message is 8 bytes. With payload, 4 more bytes follow the words and
        // are skipped here: a length of 5 gives 4 * (5 + 3) = 32 bytes, with the words in bytes 8
        // to 27.
        size_t size = length == 0 ? 8 : 4 * (length + 3);
        if (stream[at] != MANDOLIN_START || at + size > stream.size())
            break;
        IrMessage message{stream[at + 1], stream[at + 4], stream[at + 5], {}};
        for (uint32_t i = 0; i < length; ++i)
            message.words.push_back(wordAt(stream, at + 8 + 4 * i));
        found.push_back(message);
        at += size;
    }
    return found;
}

// One loudspeaker's hardware with its governor process, spoken to as the
// PC speaks to it, through the Dante module.
class InfraRedLoudspeaker {
public:
    InfraRedLoudspeaker(const std::vector<uint8_t>& chips, const std::string& mac)
        : hardware_(root_.path(), chips)
    {
        // The address file has to be in place before start() launches the governor. An empty
        // address leaves the file out.
        if (!mac.empty())
            root_.write("/home/user/LoskGovernorApp/MACAddress.txt", mac);
    }

    bool start()
    {
        if (!hardware_.ready())
            return false;
        // The governor is launched only once the hardware is ready, and the tests go on only when
        // its main loop is reached, so the port lines of its initialisation can be checked
        // straight after this returns.
        governor_ = std::make_unique<sim::DaemonProcess>(LOSK_GOVERNOR_APP, root_.path(), std::vector<std::string>{});
        return governor_->waitFor("main - starting main loop\n");
    }

    // A CUSTOM IRDA request, or another, and the governor's answer to it.
    IrReply ask(const Words& words, uint8_t id = MANDOLIN_MSG_CUSTOM)
    {
        uint8_t sequence = nextSequence_++;
        // Only bytes received from here on are searched, so an answer to an earlier request is not
        // looked at again.
        size_t before = hardware_.module().received().size();
        hardware_.module().send(sim::SimCMWrapFrame(CMWRAP_FLAG_REQUEST, irClient,
                                                    sim::SimMandolinMessage(sequence, id, 0, words)));
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            Bytes received = hardware_.module().received();
            // Each pass starts again at the same place, because the last frame may have been
            // incomplete the time before.
            size_t at = before;
            while (at + 16 <= received.size()) {
                // A frame is a 16-byte header and as many 4-byte words as its bytes 2 and 3 say: a
                // count of 8 gives 48 bytes.
                size_t size = 16 + 4 * (uint32_t(received[at + 2]) << 8 | received[at + 3]);
                if (at + size > received.size())
                    break;
                for (const IrMessage& message : irMessagesIn(Bytes(received.begin() + long(at) + 16,
                                                               received.begin() + long(at + size)))) {
                    // The governor may send other messages in between, so id, reply flag and
                    // sequence must all match. A refusal is returned like any other answer, with
                    // its flags.
                    if (message.id == id && (message.flags & MANDOLIN_FLAG_REPLY)
                        && message.sequence == sequence)
                        return IrReply{message.flags, message.words};
                }
                at += size;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The failure is recorded here without ending the test, as a fatal assertion cannot be
        // used in a function that returns a value. The caller goes on with an empty reply.
        ADD_FAILURE() << "no answer to IRDA " << (words.size() > 1 ? words[1] : 0) << "\n" << governor_->printed();
        return IrReply{};
    }
    // Drops the flags, so a test that expects a refusal has to use ask() instead.
    Words answer(const Words& words) { return ask(words).words; }

    // Asks again while the exchange runs, until it ends or the time is up.
    Words untilDone(const Words& words, int timeoutMs)
    {
        // A third word of 2 means the exchange is still running, and repeating the same request
        // asks for its state. When the time is up the last running answer is returned, so the
        // caller's comparison fails and shows it.
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        Words got = answer(words);
        while (got.size() > 2 && got[2] == 2 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            got = answer(words);
        }
        return got;
    }

    // Every register write the governor made to a port's channel, as
    // (register, value) pairs, leaving out the chip-wide I/O registers.
    std::vector<std::pair<uint8_t, uint8_t>> channelWrites(uint8_t address, int channel)
    {
        std::vector<std::pair<uint8_t, uint8_t>> writes;
        for (const sim::SimI2cBus::RegisterWrite& write : hardware_.bus().writes()) {
            // The register byte holds the register from bit 3 up and the channel in bits 1 and 2:
            // 0x1A is register 3 of channel 1, 0x18 register 3 of channel 0.
            uint8_t reg = write.reg >> 3;
            if (write.address == address && ((write.reg >> 1) & 3) == channel && reg < sim::SimDualUart::REG_IODIR)
                writes.emplace_back(reg, write.value);
        }
        return writes;
    }

    uint32_t portsReported()
    {
        Words details = answer({MANDOLIN_CUSTOM_GET_HW_INFO_DETAILS, 2});
        // The count is the fourth of five words. An answer of any other size gives a value that no
        // test expects as a count.
        return details.size() == 5 ? details[3] : 0xFFFFFFFF;
    }

    // Passing an earlier length of the printed text as from keeps older lines from matching.
    bool waitFor(const std::string& text, size_t from = 0) { return governor_->waitFor(text, 5000, from); }
    const std::string& printed() const { return governor_->printed(); }
    sim::SimLoudspeaker& hardware() { return hardware_; }

private:
    // The order of the members matters: the hardware is built on the root's path, and on
    // destruction the governor's handle goes first, then the hardware, then the root.
    TempRoot root_;
    sim::SimLoudspeaker hardware_;
    std::unique_ptr<sim::DaemonProcess> governor_;
    uint8_t nextSequence_ = 1;
};

// Lays out the expected answer to GET: 4 leading words, 2 for each port's neighbour and 1 change
// count for each port, 16 in all. Port p has its neighbour at index 4 + 2p and its count at 12 +
// p, so port 1 is found at 6 and 13.
Words table(uint32_t identity0, uint32_t identity1, const Words& entries, const Words& counts)
{
    Words words = {irda, GET, identity0, identity1};
    words.insert(words.end(), entries.begin(), entries.end());
    words.insert(words.end(), counts.begin(), counts.end());
    return words;
}

TEST(GovernorInfraRedProcessTest, WithoutChipsEveryPortFailsAndNoRegisterIsWritten)
{
    InfraRedLoudspeaker loudspeaker({}, "");
    ASSERT_TRUE(loudspeaker.start());
    for (const char* line : {"IRDAMGR_Init: Port 0-TOP FAILED\n", "IRDAMGR_Init: Port 1-BOTTOM FAILED\n",
                             "IRDAMGR_Init: Port 2-LEFT FAILED\n", "IRDAMGR_Init: Port 3-RIGHT FAILED\n"})
        EXPECT_NE(loudspeaker.printed().find(line), std::string::npos) << line;
    EXPECT_EQ(loudspeaker.portsReported(), 0u);
    EXPECT_TRUE(loudspeaker.hardware().bus().writes().empty());
}

// Ports 0 and 1 are the two channels of one chip and ports 2 and 3 those of the other, so a
// missing chip takes a whole pair with it.
TEST(GovernorInfraRedProcessTest, ChipAtTheLowAddressOnlyGivesTheTopAndBottomPorts)
{
    InfraRedLoudspeaker loudspeaker({sim::SimLoudspeaker::UART_LOW_ADDRESS}, "");
    ASSERT_TRUE(loudspeaker.start());
    for (const char* line : {"IRDAMGR_Init: Port 0-TOP PASSED\n", "IRDAMGR_Init: Port 1-BOTTOM PASSED\n",
                             "IRDAMGR_Init: Port 2-LEFT FAILED\n", "IRDAMGR_Init: Port 3-RIGHT FAILED\n"})
        EXPECT_NE(loudspeaker.printed().find(line), std::string::npos) << line;
    EXPECT_EQ(loudspeaker.portsReported(), 2u);
}

TEST(GovernorInfraRedProcessTest, EveryPortIsProgrammedInOrderAfterItsFlushAndThePortsAreWiredAsTheWindows)
{
    InfraRedLoudspeaker loudspeaker({sim::SimLoudspeaker::UART_LOW_ADDRESS, sim::SimLoudspeaker::UART_HIGH_ADDRESS},
                                    "");
    ASSERT_TRUE(loudspeaker.start());
    EXPECT_EQ(loudspeaker.portsReported(), 4u);
    // Register and value in the order written. The order counts because register 3 changes what
    // other numbers reach: after 0x80 the writes to 1 and 0 go to the divisor latch and set a
    // divisor of 1, while the earlier write to 1 reaches the ordinary register.
    const std::vector<std::pair<uint8_t, uint8_t>> programming = {
        {3, 0xBF}, {2, 0x10}, {3, 0x00}, {1, 0x00}, {3, 0x80}, {1, 0x00},
        {0, 0x01}, {3, 0x00}, {3, 0x03}, {4, 0x40}, {2, 0x07}};
    struct Port {
        uint8_t address;
        int channel;
    };
    // The second chip is wired crosswise: port 2 is its channel 1 and port 3 its channel 0.
    const Port ports[] = {{0x48, 0}, {0x48, 1}, {0x49, 1}, {0x49, 0}};
    for (int port = 0; port < 4; ++port) {
        std::vector<std::pair<uint8_t, uint8_t>> writes = loudspeaker.channelWrites(ports[port].address,
                                                                                      ports[port].channel);
        // The presence test's scratch-pad byte comes first.
        ASSERT_FALSE(writes.empty()) << port;
        EXPECT_EQ(writes.front().first, sim::SimDualUart::REG_SPR) << port;
        // With the test byte removed the rest must equal the sequence exactly, so an extra or
        // repeated write fails as well.
        writes.erase(writes.begin());
        EXPECT_EQ(writes, programming) << port;
        EXPECT_NE(loudspeaker.printed().find("irctlr_flushRxBuffer: port = " + std::to_string(port) + "\n"),
                  std::string::npos);
        EXPECT_TRUE(loudspeaker.hardware().window(port).uart->irdaMode(loudspeaker.hardware().window(port).channel));
    }
    // Collects the 0xBF writes to the second chip in bus order, for both of its ports. 0x1A before
    // 0x18 means that channel 1, which is port 2, was programmed before channel 0, which is port
    // 3.
    std::vector<uint8_t> port2;
    for (const sim::SimI2cBus::RegisterWrite& write : loudspeaker.hardware().bus().writes()) {
        if (write.address == 0x49 && write.value == 0xBF)
            port2.push_back(write.reg);
    }
    EXPECT_EQ(port2, (std::vector<uint8_t>{0x1A, 0x18}));
}

// A governor whose windows the test feeds with infra-red bytes and whose
// answers it reads off the medium.
class InfraRedReceiveTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loudspeaker_.start());
        for (int port = 0; port < 4; ++port) {
            sim::SimInfraRedEnd end = loudspeaker_.hardware().window(port);
            // The callback holds the port by value, as the loop variable is gone when it runs, and
            // the fixture by pointer. It appends under the lock that sentOn() takes for reading.
            end.uart->setOutput(end.channel, [this, port](const Bytes& bytes) {
                std::lock_guard<std::mutex> lock(mutex_);
                sent_[port].insert(sent_[port].end(), bytes.begin(), bytes.end());
            });
        }
    }
    // The governor still runs: its windows must stop writing into this
    // fixture before its members go.
    void TearDown() override
    {
        for (int port = 0; port < 4; ++port)
            sim::SimInfraRedOpen(loudspeaker_.hardware().window(port));
    }

    // A frame into a port's receiver, no faster than the chip's FIFO takes it.
    void arrive(int port, const Bytes& frame)
    {
        sim::SimInfraRedEnd end = loudspeaker_.hardware().window(port);
        for (size_t at = 0; at < frame.size(); at += sim::SimDualUart::FIFO_BYTES) {
            // Each piece waits for the receiver to be emptied, so at most one FIFO's worth is
            // waiting in it. After five seconds the piece is sent regardless, and the test then
            // fails on what it waits for.
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (end.uart->rxLevel(end.channel) > 0 && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            size_t stop = std::min(frame.size(), at + sim::SimDualUart::FIFO_BYTES);
            end.uart->receive(end.channel, Bytes(frame.begin() + long(at), frame.begin() + long(stop)));
        }
    }
    // Delivers the frame and waits until the governor has taken it apart.
    void deliver(int port, const Bytes& frame, const std::string& handled)
    {
        // Taken before the frame goes in: the same line is often printed by an earlier delivery in
        // the test, and only a new one may count.
        size_t from = loudspeaker_.printed().size();
        arrive(port, frame);
        EXPECT_TRUE(loudspeaker_.waitFor(handled, from)) << handled;
    }
    // Builds what a neighbour would send: the sender's port, its two identity words, then any
    // data. The sequence is fixed at 0x21, which the echo test expects back in the answer.
    Bytes request(uint32_t command, uint32_t sender, uint32_t word0, uint32_t word1, Words data = {}, uint8_t flags = 0)
    {
        Words words = {irda, command, sender, word0, word1};
        words.insert(words.end(), data.begin(), data.end());
        return sim::SimMandolinMessage(0x21, MANDOLIN_MSG_CUSTOM, flags, words);
    }
    // The count covers all messages sent on the port since SetUp, not just new ones, as the bytes
    // are never cleared; a second answer is awaited with a count of 2. After five seconds it
    // returns what there is, so callers check the size.
    std::vector<IrMessage> sentOn(int port, size_t count)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            std::vector<IrMessage> messages;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                messages = irMessagesIn(sent_[port]);
            }
            if (messages.size() >= count || std::chrono::steady_clock::now() > until)
                return messages;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    Words entries() { return loudspeaker_.answer({irda, GET}); }

    // The identity follows from the address given below: 0x2005 and the first two bytes, 00 1a,
    // make the first word, and the other four bytes make the second.
    const uint32_t own0 = 0x2005001A;
    const uint32_t own1 = 0x2B3C4D5E;
    // Declared before the lock and the byte buffers, so it is destroyed after them. That is why
    // the window callbacks have to be taken off in TearDown.
    InfraRedLoudspeaker loudspeaker_{{0x48, 0x49}, "00.1a.2b.3c.4d.5e"};
    std::mutex mutex_;
    Bytes sent_[4];
};

TEST_F(InfraRedReceiveTest, TableTakesWhatTheWindowsCanSeeAndCountsOnlyChanges)
{
    const std::string processed = "IRDAMGR_ProcessRxMessage: Process PORT=";
    const std::string dropped = "IRDAMGR_ProcessRxMessage: Filtered-Mismatched PORT=";
    // Whether a sender is accepted depends on the receiving port: port 0 takes sender port 1 but
    // not 2, port 2 takes 5 but not 0.
    deliver(0, request(SENDHARDWAREINFO, 1, 0x20051122, 0x33445566), processed + "0");
    deliver(0, request(SENDHARDWAREINFO, 2, 0x20057777, 0x88888888), dropped + "0");
    deliver(2, request(SENDHARDWAREINFO, 5, 0x2005AAAA, 0xBBBBBBBB), processed + "2");
    deliver(2, request(SENDHARDWAREINFO, 0, 0x2005CCCC, 0xDDDDDDDD), dropped + "2");
    // The sender's port plus one is put into the top byte of the stored identity: 0x20051122 from
    // port 1 becomes 0x22051122, and 0x2005AAAA from port 5 becomes 0x2605AAAA.
    EXPECT_EQ(entries(), table(own0, own1, {0x22051122, 0x33445566, 0, 0, 0x2605AAAA, 0xBBBBBBBB, 0, 0}, {1, 0, 1, 0}));

    // An identical announcement is processed but leaves port 0's count at 1. One changed in its
    // last digit replaces the entry and raises the count to 2.
    deliver(0, request(SENDHARDWAREINFO, 1, 0x20051122, 0x33445566), processed + "0");
    EXPECT_EQ(entries()[12], 1u);
    deliver(0, request(SENDHARDWAREINFO, 1, 0x20051122, 0x33445567), processed + "0");
    EXPECT_EQ(entries()[12], 2u);

    deliver(1, request(SENDHARDWAREINFO, 1, own0, own1), "IRDAMGR_ProcessRxMessage: Filtered-Self PORT=1");
    // Port 1 does accept sender port 0, so this one is dropped for its length: the second identity
    // word is missing.
    deliver(1, sim::SimMandolinMessage(3, MANDOLIN_MSG_CUSTOM, 0, {irda, SENDHARDWAREINFO, 0, 0x20050101}),
            dropped + "1");
    // A refusal from a neighbour is only reported; the comparison below shows that it leaves the
    // table alone.
    deliver(1, request(ECHO, 0, 0x20050202, 0x03030303, {}, MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK),
            "IRDAMGR_ProcessRxMessage: received a NACK\n");
    EXPECT_EQ(entries(), table(own0, own1, {0x22051122, 0x33445567, 0, 0, 0x2605AAAA, 0xBBBBBBBB, 0, 0}, {2, 0, 1, 0}));

    // The reset clears neighbours and counts, while the governor's own identity stays in the
    // answer.
    EXPECT_EQ(loudspeaker_.answer({irda, RESET}), (Words{irda, RESET}));
    EXPECT_EQ(entries(), table(own0, own1, Words(8, 0), Words(4, 0)));
}

TEST_F(InfraRedReceiveTest, EchoIsAnsweredWithItsDataInvertedAndAnOversizeOneIsRefusedWithoutData)
{
    deliver(3, request(ECHO, 2, 0x20059999, 0x12121212, {0x01020304, 0xF0F0F0F0}),
            "IRDAMGR_ProcessRxMessage: Process PORT=3");
    std::vector<IrMessage> answers = sentOn(3, 1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].flags, MANDOLIN_FLAG_REPLY);
    EXPECT_EQ(answers[0].sequence, 0x21);
    // The answer names the answering port and its identity first, then repeats the sender's three
    // words, then gives the data with every bit inverted: 0x01020304 comes back as 0xFEFDFCFB.
    EXPECT_EQ(answers[0].words, (Words{irda, ECHO, 3, own0, own1, 2, 0x20059999, 0x12121212, 0xFEFDFCFB, 0x0F0F0F0F}));

    // 101 data words are too many. The refusal still names both ends, so the asker can tell which
    // echo it belongs to, but carries no data.
    deliver(3, request(ECHO, 2, 0x20059999, 0x12121212, Words(101, 0x55AA55AA)),
            "IRDAMGR_ProcessRxMessage: Process PORT=3");
    answers = sentOn(3, 2);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1].flags, MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK);
    EXPECT_EQ(answers[1].words, (Words{irda, ECHO, 3, own0, own1, 2, 0x20059999, 0x12121212}));
}

TEST_F(InfraRedReceiveTest, SelfTestSucceedsOnAReflectingWindow)
{
    // The window must reflect before the test is requested, since the governor has to hear its own
    // message on the same port.
    sim::SimInfraRedReflect(loudspeaker_.hardware().window(2));
    EXPECT_EQ(loudspeaker_.answer({irda, SENDSELFTEST, 2}), (Words{irda, SENDSELFTEST, 2, 10}));
    // The same request now serves as the poll; the answer shrinks to three words, with 1 for
    // success, once the reflection has been heard.
    EXPECT_EQ(loudspeaker_.untilDone({irda, SENDSELFTEST, 2}, 5000), (Words{irda, SENDSELFTEST, 1}));
    EXPECT_TRUE(loudspeaker_.waitFor("IRDAMGR_ProcessRxMessage: success\n"));
}

// Two cabinets of an array: A's bottom window faces B's top one.
class TwoGovernorsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(a_.start());
        ASSERT_TRUE(b_.start());
    }

    const uint32_t a0 = 0x20050011;
    const uint32_t a1 = 0x22334455;
    const uint32_t b0 = 0x20050066;
    const uint32_t b1 = 0x77889900;
    InfraRedLoudspeaker a_{{0x48, 0x49}, "00.11.22.33.44.55"};
    InfraRedLoudspeaker b_{{0x48, 0x49}, "00.66.77.88.99.00"};
    // Declared last, so the path is built after both sets of hardware and destroyed before them.
    sim::SimInfraRedPath path_{a_.hardware().window(1), b_.hardware().window(0)};
};

TEST_F(TwoGovernorsTest, AnnouncedNeighboursStandAtTheFacingPortsInTheSixteenWordTable)
{
    // 0xF has one bit for each of the four ports. The 1 in the answer does not mean that a
    // neighbour has heard anything, hence the waits for both logs before the tables are read.
    EXPECT_EQ(a_.answer({irda, TRANSMIT, 0xF}), (Words{irda, TRANSMIT, 1}));
    EXPECT_EQ(b_.answer({irda, TRANSMIT, 0xF}), (Words{irda, TRANSMIT, 1}));
    ASSERT_TRUE(a_.waitFor("IRDAMGR_ProcessRxMessage: Process PORT=1")) << a_.printed();
    ASSERT_TRUE(b_.waitFor("IRDAMGR_ProcessRxMessage: Process PORT=0")) << b_.printed();
    // A's port 1 faces B's port 0, so A stores B with 0 + 1 in the top byte, 0x21050066, and B
    // stores A with 1 + 1, 0x22050011.
    EXPECT_EQ(a_.answer({irda, GET}), table(a0, a1, {0, 0, 0x21050066, b1, 0, 0, 0, 0}, {0, 1, 0, 0}));
    EXPECT_EQ(b_.answer({irda, GET}), table(b0, b1, {0x22050011, a1, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0}));
    EXPECT_EQ(a_.answer({irda, RESET}), (Words{irda, RESET}));
    EXPECT_EQ(a_.answer({irda, GET}), table(a0, a1, Words(8, 0), Words(4, 0)));
    // A's reset is local: B still holds its entry for A.
    EXPECT_EQ(b_.answer({irda, GET})[4], 0x22050011u);
    // The commands that travel between cabinets are refused from the PC.
    for (uint32_t command : {5u, 7u, 8u, 10u}) {
        IrReply refusal = a_.ask({irda, command, 1, a0, a1});
        EXPECT_EQ(refusal.flags, MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK) << command;
        EXPECT_EQ(refusal.words, (Words{irda, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID})) << command;
    }
}

TEST_F(TwoGovernorsTest, EchoThroughTheNeighbourRunsUntilItsInvertedAnswerArrives)
{
    // Short enough that request and answer each fit the receiver's FIFO
    // when the held air lets them through at once.
    Words echo = {irda, SENDECHO, 1, 0x01020304, 0xA0B0C0D0};
    // With the air held no echo can come back, so both answers are certain to find the exchange
    // still running, however fast the governors are.
    path_.hold(true);
    EXPECT_EQ(a_.answer(echo), (Words{irda, SENDECHO, 2, 10}));
    EXPECT_EQ(a_.answer(echo), (Words{irda, SENDECHO, 2, 50}));
    // The path must open before the polling starts, or the echo would never end within its time.
    path_.hold(false);
    EXPECT_EQ(a_.untilDone(echo, 5000), (Words{irda, SENDECHO, 1}));
    EXPECT_TRUE(a_.waitFor("msg=MANDOLIN_CUSTOM_IRDA_ECHO Reply MATCH\n"));
}

TEST_F(TwoGovernorsTest, ManufacturingEchoTestPassesThroughTheNeighbour)
{
    const Words request = {0x47, 1};
    Words running = a_.ask(request, MANDOLIN_MSG_TEST).words;
    // While the test runs the answer has four words, the third being 2. The fourth is left out of
    // the comparison.
    ASSERT_EQ(running.size(), 4u) << a_.printed();
    EXPECT_EQ(Words(running.begin(), running.begin() + 3), (Words{0x47, 1, 2}));
    // The governor gives its verdict once the echo is back or its polls are
    // spent; a loaded machine may take most of that.
    auto until = std::chrono::steady_clock::now()
                 + std::chrono::milliseconds((MHT_IRDA_ATTEMPTS + 2) * MHT_IRDA_RETRY_MS);
    Words got = running;
    // The verdict has only three words, so the loop ends on success and on failure alike and the
    // comparison below tells them apart.
    while (got.size() == 4 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        got = a_.ask(request, MANDOLIN_MSG_TEST).words;
    }
    EXPECT_EQ(got, (Words{0x47, 1, 1})) << a_.printed();
    EXPECT_TRUE(a_.waitFor("msg=MANDOLIN_CUSTOM_IRDA_ECHO Reply MATCH\n"));
}

TEST_F(TwoGovernorsTest, InterrogatedNeighbourAnswersBeforeTheTimeOut)
{
    // The request takes a port mask, where 0x2 is bit 1 and so port 1; the echo command above
    // takes the port number itself.
    EXPECT_EQ(a_.answer({irda, REQUEST, 0x2}), (Words{irda, REQUEST, 2, 10}));
    EXPECT_EQ(a_.untilDone({irda, REQUEST, 0x2}, 5000), (Words{irda, REQUEST, 1}));
    EXPECT_TRUE(a_.waitFor("msg=MANDOLIN_CUSTOM_IRDA_INTERROGATE_NEIGHBOR Reply"));
    // Neither side has announced itself in this test, so the entry for port 1 can only come from
    // the neighbour's answer.
    EXPECT_EQ(a_.answer({irda, GET})[6], 0x21050066u);
}

// A loudspeaker whose hardware runs as a process of its own, reached as
// the bridge reaches it: CMWrap frames through the SPI pipe.
class HardwareProcessLoudspeaker {
public:
    HardwareProcessLoudspeaker(const TempRoot& base, const std::string& name, const std::string& mac,
                               const std::string& window)
        : root_(base.at("/" + name)), pipe_(base.at("/" + name + ".pipe"))
    {
        base.write("/" + name + "/home/user/LoskGovernorApp/MACAddress.txt", mac);
        // The hardware process is launched here and the governor only in start(), so a test can
        // have both cabinets' hardware running before either governor begins.
        hardware_ = std::make_unique<sim::DaemonProcess>(
            SIM_LOUDSPEAKER_HARDWARE, root_,
            std::vector<std::string>{"--governor-root=" + root_, "--pipe=" + pipe_, "--ir-window=" + window});
    }
    ~HardwareProcessLoudspeaker()
    {
        // This runs before the members are destroyed, so the pipe is closed while both process
        // handles still exist. The descriptor stays -1 if start() never opened it.
        if (pipeFd_ >= 0)
            close(pipeFd_);
    }

    bool start()
    {
        if (!hardware_->waitFor("loudspeaker hardware ready"))
            return false;
        governor_ = std::make_unique<sim::DaemonProcess>(LOSK_GOVERNOR_APP, root_, std::vector<std::string>{});
        // Opened for both directions, since requests and answers share the pipe. O_NOCTTY keeps a
        // terminal device from becoming the test's controlling terminal, and O_CLOEXEC keeps the
        // descriptor out of programs launched later, such as the second cabinet's governor.
        pipeFd_ = open(pipe_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        return pipeFd_ >= 0 && governor_->waitFor("main - starting main loop\n");
    }

    // Unlike ask(), this records no failure of its own: a short write or no answer within five
    // seconds gives an empty result, which the caller's comparison has to catch.
    Words answer(const Words& words)
    {
        uint8_t sequence = nextSequence_++;
        Bytes frame = sim::SimCMWrapFrame(CMWRAP_FLAG_REQUEST, irClient,
                                          sim::SimMandolinMessage(sequence, MANDOLIN_MSG_CUSTOM, 0, words));
        if (write(pipeFd_, frame.data(), frame.size()) != ssize_t(frame.size()))
            return {};
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            pollfd readable = {pipeFd_, POLLIN, 0};
            // The short wait lets the loop look at its deadline even when nothing arrives.
            if (poll(&readable, 1, 50) > 0) {
                uint8_t bytes[4096];
                ssize_t count = read(pipeFd_, bytes, sizeof bytes);
                // A read may end in the middle of a frame, so the bytes are kept in a member and
                // the rest is added by a later read or a later call.
                if (count > 0)
                    stream_.insert(stream_.end(), bytes, bytes + count);
            }
            while (stream_.size() >= 16) {
                size_t size = 16 + 4 * (uint32_t(stream_[2]) << 8 | stream_[3]);
                // Bytes ahead of a frame's first byte, 0xAC, are dropped one at a time until a
                // frame stands at the front. The size worked out above is not used until this has
                // passed.
                if (stream_[0] != 0xAC) {
                    stream_.erase(stream_.begin());
                    continue;
                }
                if (stream_.size() < size)
                    break;
                Bytes payload(stream_.begin() + 16, stream_.begin() + long(size));
                // The frame is taken off before its messages are examined, so frames without the
                // wanted answer do not pile up and are not seen again.
                stream_.erase(stream_.begin(), stream_.begin() + long(size));
                for (const IrMessage& message : irMessagesIn(payload)) {
                    if ((message.flags & MANDOLIN_FLAG_REPLY) && message.sequence == sequence)
                        return message.words;
                }
            }
        }
        return {};
    }

    // What both processes printed so far.
    std::string console()
    {
        // The wait is for a byte that is not expected in the text, so it normally runs its full
        // 100 ms and gives late output time to arrive.
        governor_->waitFor("\x01", 100);
        hardware_->waitFor("\x01", 100);
        return governor_->printed() + hardware_->printed();
    }

private:
    std::string root_;
    std::string pipe_;
    std::unique_ptr<sim::DaemonProcess> hardware_;
    std::unique_ptr<sim::DaemonProcess> governor_;
    int pipeFd_ = -1;
    Bytes stream_;
    uint8_t nextSequence_ = 1;
};

TEST(GovernorInfraRedAcrossProcessesTest, WindowsOfTwoHardwareProcessesFaceEachOther)
{
    TempRoot base;
    // The window argument is the port, its own path and the path of the other side. The two paths
    // are swapped between a and b, so port 1 of a faces port 0 of b.
    HardwareProcessLoudspeaker a(base, "a", "00.11.22.33.44.55", "1:" + base.at("/a.ir") + ":" + base.at("/b.ir"));
    HardwareProcessLoudspeaker b(base, "b", "00.66.77.88.99.00", "0:" + base.at("/b.ir") + ":" + base.at("/a.ir"));
    ASSERT_TRUE(a.start());
    ASSERT_TRUE(b.start());
    EXPECT_EQ(a.answer({irda, TRANSMIT, 0xF}), (Words{irda, TRANSMIT, 1}));
    EXPECT_EQ(b.answer({irda, TRANSMIT, 0xF}), (Words{irda, TRANSMIT, 1}));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    Words tableA = a.answer({irda, GET});
    // The neighbour's announcement arrives in its own time, so the table is read again until port
    // 1's entry at index 6 is filled. The size is checked first, as an empty answer has no such
    // word.
    while ((tableA.size() != 16 || tableA[6] == 0) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        tableA = a.answer({irda, GET});
    }
    EXPECT_EQ(tableA, table(0x20050011, 0x22334455, {0, 0, 0x21050066, 0x77889900, 0, 0, 0, 0}, {0, 1, 0, 0}))
        << a.console() << b.console();
}

} // namespace
