/*
 * Runs the channel health module through the main loop under a manual clock and checks what it
 * records, logs, sends and shows. A test feeds diagnostic reports or lets time pass; the fixture
 * runs the loop passes, sorts what leaves the two ports into dsp_ and dante_, and reads the log
 * files back from the test's own folder. The masks in GLOBAL 7 and 9 and the results in GLOBAL 15
 * and 16 are shared with the modules under test, so they are set before a test and zeroed after
 * it.
 */
#include "governor/tests/PortHarness.h"

#include "governor/ButtonManager.h"
#include "governor/ChannelHealth.h"
#include "governor/MainTemperature.h"
#include "governor/ParamStore.h"
#include "governor/RecordLog.h"
#include "sim/loudspeaker/SimSysfs.h"

#include <string>
#include <sys/inotify.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const char logFolder[] = "/home/user/LoskGovernorApp/Log";

// A message from a port, cut down to what the tests compare. collect() takes the flags from byte 4
// and the id from byte 5 of the message, and the words from its payload.
struct SentMessage {
    uint8_t flags;
    uint8_t id;
    std::vector<uint32_t> words;
};

// A record of a log file without its header: the type is header byte 4, and data holds as many
// bytes as the header's length field names.
struct LogRecord {
    uint8_t type;
    std::vector<uint8_t> data;
};

// Packs three signed readings into one report word: now in bits 16 to 23, high in bits 8 to 15,
// low in bits 0 to 7. The cast through uint8_t stops a negative reading from spreading its sign
// over its neighbours. For example, 40, 50, 30 becomes 0x0028321E.
uint32_t temperatures(int now, int high, int low)
{
    return uint32_t(uint8_t(now)) << 16 | uint32_t(uint8_t(high)) << 8 | uint8_t(low);
}

// Counts the writes of the status LED's two colour lines. The LED shows a
// colour once that colour's line was pulsed (written 1, then 0) after the
// other line was cleared: green is one write of the red line and two of the
// green one. The opens are watched too, so that the kernel does not fold two
// closes of one line into one event.
class LineWrites {
public:
    // The members are initialised in the order of their declaration, so fd_ is open before the two
    // watches are added to it. Both files must already exist, or adding the watch fails and
    // watching() turns false. IN_NONBLOCK is what lets take() stop once the queue is empty instead
    // of waiting for the next write.
    LineWrites(const std::string& red, const std::string& green)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          red_(inotify_add_watch(fd_, red.c_str(), IN_OPEN | IN_CLOSE_WRITE)),
          green_(inotify_add_watch(fd_, green.c_str(), IN_OPEN | IN_CLOSE_WRITE))
    {
    }
    ~LineWrites() { close(fd_); }
    bool watching() const { return fd_ >= 0 && red_ >= 0 && green_ >= 0; }

    // The writes of the red and the green line since the last call.
    std::pair<int, int> take()
    {
        std::pair<int, int> writes{0, 0};
        // The buffer is read through inotify_event pointers, so it needs that type's alignment.
        // One read may return several events.
        alignas(inotify_event) char buffer[4096];
        ssize_t got;
        while ((got = read(fd_, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < got;) {
                const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_CLOSE_WRITE) {
                    // The comparison adds 1 for a matching watch and 0 otherwise. Opens are
                    // filtered out above, so a line written once counts as one.
                    writes.first += event->wd == red_;
                    writes.second += event->wd == green_;
                }
                // Events have variable length: event->len bytes of name may follow the fixed part,
                // and skipping them is what keeps the next event in step.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return writes;
    }

private:
    int fd_;
    int red_;
    int green_;
};

// The health module on the main loop under the manual clock, with the DSP
// and the Dante module answering and every mask open unless a test says
// otherwise.
class HealthTest : public PortHarness {
protected:
    // Each test starts with both masks at 255, which lets the low eight flag bits through, and
    // with no fault or limit in the result globals. The two link messages count the DSP and the
    // Dante module as heard at the start, so silence is measured from time zero.
    void SetUp() override
    {
        PortHarness::SetUp();
        root_.makeFolder(logFolder);
        MAIN_TemperaturesInit();
        HEALTH_Init();
        setGlobal(7, prm_FloatToWord(255.0f));
        setGlobal(9, prm_FloatToWord(255.0f));
        setGlobal(15, 0);
        setGlobal(16, 0);
        MAIN_NoteLinkMessage(MANDOLIN_PORT_SHARC);
        MAIN_NoteLinkMessage(MANDOLIN_PORT_BROOKLYN);
    }

    void TearDown() override
    {
        for (uint32_t number : {7u, 9u, 15u, 16u})
            setGlobal(number, 0);
        PortHarness::TearDown();
    }

    // Sets a parameter of the GLOBAL target and drops the text this prints, since some of these
    // numbers make the LED manager print a line.
    static void setGlobal(uint32_t number, uint32_t value)
    {
        printedBy([&] { PRM_SetTargetParameter(PRM_TARGET_GLOBAL, number, value); });
    }
    static uint32_t global(uint32_t number) { return PRM_GetTargetParameter(PRM_TARGET_GLOBAL, number); }

    // Passes a second apart until the milliseconds have gone; keeps what
    // each port sent.
    void advance(int ms)
    {
        // The clock moves in whole seconds, so a time that is not a multiple of 1000 is rounded
        // up: 1500 ms would run two passes of a second. Collecting after each pass keeps the
        // messages in the order they left. The closing flush adds passes but no time.
        printedBy([&] {
            for (int done = 0; done < ms; done += 1000) {
                PLAT_ClockAdvanceUs(1000000LL);
                MAIN_LoopPass();
                collect();
            }
            flush();
        });
    }
    // A pass's transmit step comes before its receive step and its timers,
    // and the Dante module's port takes its two rings in turn, so what they
    // queue leaves in the passes after.
    void flush()
    {
        for (int i = 0; i < 4; ++i) {
            MAIN_LoopPass();
            collect();
        }
    }
    void collect()
    {
        for (const Bytes& message : messages(drain(&g_PortSharc1)))
            dsp_.push_back(SentMessage{message[4], message[5], payloadOf(message)});
        for (const Bytes& frame : frames(drain(&g_PortBrooklyn))) {
            // On the Dante port the message sits behind 16 bytes of framing. With those cut off,
            // flags and id are at the same offsets as on the DSP's link.
            Bytes message(frame.begin() + 16, frame.end());
            dante_.push_back(SentMessage{message[4], message[5], payloadOf(message)});
        }
    }
    // A DIAGNOSTIC report of the DSP, as it arrives on the DSP's link.
    void report(const std::vector<uint32_t>& blocks)
    {
        // After the two leading words come blocks of four words, one block for a channel: the
        // channel number counted from 1, its flags, its temperatures and its impedance readings.
        // The flush lets the report be handled and its consequences leave while the clock stands
        // still, so a report never uses up test time.
        std::vector<uint32_t> payload = {MANDOLIN_CUSTOM_DIAGNOSTIC, 1};
        payload.insert(payload.end(), blocks.begin(), blocks.end());
        feed(&g_PortSharc1, mandolinBytes(9, MANDOLIN_MSG_CUSTOM, MANDOLIN_FLAG_REPLY, payload));
        printedBy([&] { flush(); });
    }
    static std::vector<SentMessage> withId(const std::vector<SentMessage>& sent, uint8_t id)
    {
        std::vector<SentMessage> found;
        for (const SentMessage& message : sent) {
            if (message.id == id)
                found.push_back(message);
        }
        return found;
    }
    // Walks the file record by record. The length in header bytes 2 and 3 has its high byte first,
    // so 0x00 0x60 means 96 bytes of data, and the next header starts right behind them. The
    // marker bytes are checked at each header, and the final comparison fails if bytes are left
    // over that do not form a record.
    std::vector<LogRecord> records(const std::string& name) const
    {
        std::string bytes = root_.read(std::string(logFolder) + "/" + name);
        std::vector<LogRecord> found;
        size_t at = 0;
        while (at + RECLOG_HEADER_BYTES <= bytes.size()) {
            const uint8_t* header = reinterpret_cast<const uint8_t*>(bytes.data() + at);
            EXPECT_EQ(header[0], 0xA5);
            EXPECT_EQ(header[1], 0xC3);
            size_t length = size_t(header[2]) << 8 | header[3];
            found.push_back(LogRecord{header[4], std::vector<uint8_t>(header + RECLOG_HEADER_BYTES,
                                                                      header + RECLOG_HEADER_BYTES + length)});
            at += RECLOG_HEADER_BYTES + length;
        }
        EXPECT_EQ(at, bytes.size());
        return found;
    }
    // Word n of a type-4 record: channel n + 1's masked flags.
    static uint32_t wordOf(const LogRecord& record, size_t n)
    {
        // Here the least significant byte comes first, unlike the length in the record header.
        // Channel 2 is n = 1 and takes bytes 4 to 7.
        const uint8_t* at = record.data.data() + 4 * n;
        return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
    }

    // Both lists grow over the whole test. A test that counts the messages of one step clears them
    // first.
    std::vector<SentMessage> dsp_;
    std::vector<SentMessage> dante_;
};

TEST_F(HealthTest, SilentDspMarksItsChannelsAndTheCollectionLogsIt)
{
    // Heard last at 25 s, the DSP has been silent for 35 s at the collection
    // of 60 s: not yet more than 35 s.
    advance(25000);
    MAIN_NoteLinkMessage(MANDOLIN_PORT_SHARC);
    advance(35000);
    ASSERT_EQ(MAIN_DspSilence(), 35000u);
    EXPECT_EQ(HEALTH_Record(1)->flags, 0u) << "35 s of silence are not yet unresponsive";
    EXPECT_FALSE(root_.exists(std::string(logFolder) + "/ErrorLog.dat"));

    // Heard last at 84 s: 36 s of silence at the collection of 120 s.
    advance(24000);
    MAIN_NoteLinkMessage(MANDOLIN_PORT_SHARC);
    advance(36000);
    ASSERT_EQ(MAIN_DspSilence(), 36000u);
    // The flag belongs to the channels the DSP reports on. The channels above HEALTH_DSP_CHANNELS
    // are filled by the governor's own sensors, so a silent DSP must leave them at zero.
    for (uint32_t channel = 1; channel <= HEALTH_CHANNELS; ++channel) {
        uint32_t expected = channel <= HEALTH_DSP_CHANNELS ? HEALTH_FLAG_DSP_UNRESPONSIVE : 0u;
        EXPECT_EQ(HEALTH_Record(channel)->flags, expected) << "channel " << channel;
        EXPECT_EQ(HEALTH_Record(channel)->reportedFlags, expected) << "channel " << channel;
    }
    std::vector<LogRecord> logged = records("ErrorLog.dat");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].type, 4);
    // Four bytes for each of the 24 channels, written even for a channel without a fault.
    ASSERT_EQ(logged[0].data.size(), 96u);
    EXPECT_EQ(std::vector<uint8_t>(logged[0].data.begin(), logged[0].data.begin() + 4),
              (std::vector<uint8_t>{0x40, 0, 0, 0}))
        << "least significant byte first";
    for (size_t n = 0; n < HEALTH_CHANNELS; ++n)
        EXPECT_EQ(wordOf(logged[0], n), n < HEALTH_DSP_CHANNELS ? 0x40u : 0u) << "channel " << n + 1;
    EXPECT_EQ(HEALTH_FaultSummary(), 0x40u);
}

TEST_F(HealthTest, PersistentFaultIsLoggedOnceAndAgainAfterTheHalfHourClear)
{
    // The DSP keeps talking, so only its report's impedance fault is seen.
    const std::vector<uint32_t> faulty = {0x00000002, HEALTH_FLAG_IMPEDANCE_FAULT | HEALTH_FLAG_LIMITER_ON,
                                          temperatures(40, 40, 40), temperatures(8, 8, 8)};
    report(faulty);
    ASSERT_EQ(records("ErrorLog.dat").size(), 1u);
    // The loop brings the clock to 1790 s, with a report every 10 s. That is well inside the 35 s
    // of allowed silence, so the unresponsive flag does not add a record of its own.
    for (int second = 10; second < 1800; second += 10) {
        advance(10000);
        report(faulty);
    }
    EXPECT_EQ(records("ErrorLog.dat").size(), 1u) << "the same fault is not logged twice";

    // This step reaches 1800 s, where the memory of logged faults is cleared. The unchanged fault
    // then counts as new once, and the report at 1810 s adds nothing.
    advance(10000);
    report(faulty);
    std::vector<LogRecord> logged = records("ErrorLog.dat");
    ASSERT_EQ(logged.size(), 2u);
    for (const LogRecord& record : logged) {
        EXPECT_EQ(wordOf(record, 1), HEALTH_FLAG_IMPEDANCE_FAULT) << "only the fault bits are logged";
        EXPECT_EQ(wordOf(record, 0), 0u);
    }
    advance(10000);
    report(faulty);
    EXPECT_EQ(records("ErrorLog.dat").size(), 2u);

    // A further fault bit is new even while the old one stays.
    report({0x00000002, HEALTH_FLAG_IMPEDANCE_FAULT | HEALTH_FLAG_AMP_MUTE, 0, 0});
    EXPECT_EQ(records("ErrorLog.dat").size(), 3u);
}

TEST_F(HealthTest, MasksDecideWhatReachesGlobalFifteenAndSixteen)
{
    struct Case {
        float reportMask;
        float summaryMask;
        uint32_t faultGlobal;
        uint32_t limitGlobal;
        uint32_t faultSummary;
        uint32_t limitSummary;
    };
    // Channel 5 reports 0x0E, of which 0x0A are fault bits and 0x04 is a limit bit. GLOBAL 9 masks
    // what goes into GLOBAL 15 and 16, GLOBAL 7 what goes into the two summaries, and neither
    // affects the other. The masks are stored as floats and truncated: 8.9 becomes 8, so only
    // fault bit 0x08 passes and the limit result is 0.
    const Case cases[] = {
        {0.0f, 255.0f, 0, 0, 0x0A, 0x04},
        {255.0f, 0.0f, 0x0A, 0x04, 0, 0},
        {8.9f, 255.0f, 0x08, 0, 0x0A, 0x04},
        {255.0f, 2.0f, 0x0A, 0x04, 0x02, 0},
    };
    const std::vector<uint32_t> channel5 = {0x00000005, 0x0E, temperatures(40, 40, 40), temperatures(8, 8, 8)};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "GLOBAL 9 " << c.reportMask << ", GLOBAL 7 " << c.summaryMask);
        // Each case needs a fresh start: health records without the previous case's flags, and
        // result globals at zero, because the Dante module is told only when a result differs from
        // the value before. The message lists are cleared last, so that they hold only what this
        // report causes.
        HEALTH_Init();
        setGlobal(15, 0);
        setGlobal(16, 0);
        setGlobal(9, prm_FloatToWord(c.reportMask));
        setGlobal(7, prm_FloatToWord(c.summaryMask));
        dsp_.clear();
        dante_.clear();
        report(channel5);
        EXPECT_EQ(global(15), c.faultGlobal);
        EXPECT_EQ(global(16), c.limitGlobal);
        EXPECT_EQ(HEALTH_FaultSummary(), c.faultSummary);
        EXPECT_EQ(HEALTH_LimitSummary(), c.limitSummary);

        // Both results travel in one message, even when just one of them is other than zero, as in
        // the case with mask 8.9.
        const std::vector<uint32_t> sent = {15, 0x20000200, c.faultGlobal, 16, c.limitGlobal};
        std::vector<SentMessage> toDsp = withId(dsp_, MANDOLIN_MSG_SET_APPLICATION_PARAMETER);
        ASSERT_EQ(toDsp.size(), 1u) << "the DSP hears of every collection";
        EXPECT_EQ(toDsp[0].words, sent);
        std::vector<SentMessage> toDante = withId(dante_, MANDOLIN_MSG_SET_APPLICATION_PARAMETER);
        ASSERT_EQ(toDante.size(), c.faultGlobal || c.limitGlobal ? 1u : 0u) << "the Dante module only of a change";
        if (!toDante.empty()) {
            EXPECT_EQ(toDante[0].words, sent);
        }
    }

    // Unchanged summaries: the DSP hears them again, the Dante module not.
    dsp_.clear();
    dante_.clear();
    report(channel5);
    EXPECT_EQ(withId(dsp_, MANDOLIN_MSG_SET_APPLICATION_PARAMETER).size(), 1u);
    EXPECT_TRUE(withId(dante_, MANDOLIN_MSG_SET_APPLICATION_PARAMETER).empty());
    // The fault clearing is a change again.
    report({0x00000005, 0, temperatures(40, 40, 40), temperatures(8, 8, 8)});
    EXPECT_EQ(global(15), 0u);
    EXPECT_EQ(global(16), 0u);
    EXPECT_EQ(withId(dante_, MANDOLIN_MSG_SET_APPLICATION_PARAMETER).size(), 1u);
}

TEST_F(HealthTest, ImpedanceReadingsMoveTheExtremesTheyReach)
{
    const int8_t none = HEALTH_NO_VALUE;
    struct Case {
        int8_t before[3]; // impNow, impHigh, impLow, as the log extremes too
        int8_t reading[3]; // now, high, low
        int8_t after[3];
    };
    // An extreme moves only when the reading carries extremes of its own, and then the present
    // value counts too. A reading of 8 with high 5 and low 10 gives 8 for both, since 8 lies
    // beyond each. A reading of 30 with high 25 and low 1 on 20..2 gives 30..1. With no extremes
    // in the reading, 6 changes the present value and leaves 20..2 alone.
    const Case cases[] = {
        {{none, none, none}, {8, 9, 7}, {8, 9, 7}},
        {{none, none, none}, {8, 5, 10}, {8, 8, 8}},
        {{none, none, none}, {8, none, none}, {8, none, none}},
        {{8, 20, 2}, {8, 9, 7}, {8, 20, 2}},
        {{8, 20, 2}, {30, 25, 1}, {30, 30, 1}},
        {{8, 20, 2}, {6, none, none}, {6, 20, 2}},
        {{8, 20, 2}, {none, none, none}, {none, 20, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "reading " << int(c.reading[0]) << "/" << int(c.reading[1]) << "/"
                                        << int(c.reading[2]) << " on " << int(c.before[1]) << ".." << int(c.before[2]));
        health_RecordsInit();
        // The earlier state goes in through the same routine. Its present value lies between its
        // extremes, so 8, 20, 2 is stored unchanged. Without an earlier state the records stay as
        // health_RecordsInit left them.
        if (c.before[0] != none)
            HEALTH_UpdateImpedance(7, c.before[0], c.before[1], c.before[2]);
        HEALTH_UpdateImpedance(7, c.reading[0], c.reading[1], c.reading[2]);
        const ChannelHealthRecord* record = HEALTH_Record(7);
        EXPECT_EQ(record->impNow, c.after[0]);
        EXPECT_EQ(record->impHigh, c.after[1]);
        EXPECT_EQ(record->impLow, c.after[2]);
        // No log record is written between the two updates, so the extremes kept for the log must
        // equal the ones shown.
        EXPECT_EQ(record->impLogHigh, c.after[1]);
        EXPECT_EQ(record->impLogLow, c.after[2]);
    }
}

TEST_F(HealthTest, LogRecordsCarryTheExtremesSinceTheLastRecords)
{
    report({0x00000001, 0, temperatures(40, 50, 30), temperatures(8, 9, 7)});
    advance(15000);
    std::vector<LogRecord> hot = records("TemperatureLog.dat");
    std::vector<LogRecord> impedance = records("ImpedanceLog.dat");
    ASSERT_EQ(hot.size(), 1u);
    ASSERT_EQ(impedance.size(), 1u);
    EXPECT_EQ(hot[0].type, 2);
    EXPECT_EQ(impedance[0].type, 3);
    // The temperature record has one byte for a channel, its high value. The impedance record has
    // two, high and then low, hence 24 and 48 bytes. 0x80 stands for a channel without a value.
    std::vector<uint8_t> expectedHot(24, 0x80);
    expectedHot[0] = 50;
    EXPECT_EQ(hot[0].data, expectedHot);
    std::vector<uint8_t> expectedImpedance(48, 0x80);
    expectedImpedance[0] = 9;
    expectedImpedance[1] = 7;
    EXPECT_EQ(impedance[0].data, expectedImpedance);

    // The next records start from the readings of the last one.
    report({0x00000001, 0, temperatures(35, 36, 34), temperatures(6, 6, 5)});
    // The first records were written at 15 s and the next are due 300 s later, so 314 s still
    // shows one record and 315 s two.
    advance(299000);
    EXPECT_EQ(records("TemperatureLog.dat").size(), 1u);
    advance(1000);
    hot = records("TemperatureLog.dat");
    impedance = records("ImpedanceLog.dat");
    ASSERT_EQ(hot.size(), 2u);
    ASSERT_EQ(impedance.size(), 2u);
    // Writing a record sets the log extremes to the last reading, 40 for the temperature and 8 for
    // the impedance. The later temperature high of 36 stays below 40, so 40 is logged. The
    // impedance high stays 8 and the low follows the new reading down to 5.
    EXPECT_EQ(hot[1].data[0], 40);
    EXPECT_EQ(hot[1].data[22], uint8_t(-120)) << "the board sensor, unreadable here";
    EXPECT_EQ(hot[1].data[23], uint8_t(-120)) << "the processor sensor, unreadable here";
    EXPECT_EQ(impedance[1].data[0], 8);
    EXPECT_EQ(impedance[1].data[1], 5);
    EXPECT_EQ(impedance[1].data[2], 0x80);
}

TEST_F(HealthTest, DspIsAskedEveryHalfMinuteUnlessItsFirmwareIsBeingUpgraded)
{
    // dsp_ is not cleared in this test, so the counts below are running totals: the first request
    // comes at 15 s, the second at 45 s.
    auto requests = [&] { return withId(dsp_, MANDOLIN_MSG_CUSTOM); };
    // Marks the DSP as heard before every second, because a silent DSP gets no request and the
    // schedule could not be seen.
    auto keepTalking = [&](int ms) {
        for (int done = 0; done < ms; done += 1000) {
            MAIN_NoteLinkMessage(MANDOLIN_PORT_SHARC);
            advance(1000);
        }
    };
    keepTalking(14000);
    EXPECT_TRUE(requests().empty());
    keepTalking(1000);
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(requests()[0].flags, 0);
    EXPECT_EQ(requests()[0].words, (std::vector<uint32_t>{MANDOLIN_CUSTOM_DIAGNOSTIC, 1, 0}));
    keepTalking(29000);
    EXPECT_EQ(requests().size(), 1u);
    keepTalking(1000);
    EXPECT_EQ(requests().size(), 2u);

    // Ending away from a collection, whose message would hold the request
    // until the DSP answered it.
    g_PortSharc1.dspUpgrade.active = 1;
    keepTalking(110000);
    g_PortSharc1.dspUpgrade.active = 0;
    EXPECT_EQ(requests().size(), 2u) << "held while the upgrade runs";
    keepTalking(14000);
    EXPECT_EQ(requests().size(), 2u);
    keepTalking(1000);
    EXPECT_EQ(requests().size(), 3u) << "15 s after the upgrade";

    // A silent DSP is not asked.
    advance(60000);
    EXPECT_EQ(requests().size(), 3u);
}

TEST_F(HealthTest, StatusLedTurnsRedWhileTheMaskedFaultSummaryHoldsABit)
{
    sim::SimSysfs sysfs(root_.path());
    // The simulated sysfs has to be there first, since a watch can only be put on an existing
    // file. GPIO 102 is the red line and 103 the green one.
    LineWrites lines(sysfs.gpioPath(102), sysfs.gpioPath(103));
    ASSERT_TRUE(lines.watching());
    const std::pair<int, int> none{0, 0}, green{1, 2}, red{2, 1};
    BM_Init();
    // The LED manager applies a change at its next 20 ms step, which these
    // passes all reach.
    int at = 0;
    // The argument is the time since BM_Init, not a duration, because at carries over from call to
    // call. The result holds only the writes since the previous call. Reports between calls do not
    // move the clock, so the checks stay at 300, 800, 1300, 1800 and 2300 ms.
    auto stepTo = [&](int ms) {
        printedBy([&] {
            for (; at < ms; at += 20) {
                PLAT_ClockAdvanceUs(20000);
                MAIN_LoopPass();
            }
        });
        return lines.take();
    };
    const std::vector<uint32_t> faulty = {0x00000002, HEALTH_FLAG_IMPEDANCE_FAULT, 0, 0};
    const std::vector<uint32_t> healthy = {0x00000002, 0, 0, 0};

    EXPECT_EQ(stepTo(280), none);
    EXPECT_EQ(stepTo(300), green) << "first after 300 ms";
    report(faulty);
    EXPECT_EQ(stepTo(780), none);
    EXPECT_EQ(stepTo(800), red) << "then every 500 ms";
    EXPECT_EQ(stepTo(1300), none) << "an unchanged colour is not written again";
    report(healthy);
    EXPECT_EQ(stepTo(1780), none);
    EXPECT_EQ(stepTo(1800), green);

    setGlobal(7, 0);
    report(faulty);
    EXPECT_EQ(stepTo(2300), none) << "GLOBAL 7 masks the fault away";
}

TEST_F(HealthTest, GovernorSensorsFillTheLastTwoChannels)
{
    const std::string lradc = "/sys/bus/platform/drivers/mxs-lradc/80050000.lradc/iio:device0/";
    // With the first file at 0, a raw value of 1455 in the second reads as 95 and 1296 as 55.
    // Reading at once, and asserting the result, makes sure the health module later finds a known
    // temperature.
    root_.write(lradc + "in_temp8_raw", "0\n");
    root_.write(lradc + "in_temp9_raw", "1455\n");
    main_ProcessorTemperatureRead();
    ASSERT_EQ(MAIN_ProcessorTemperature(), 95);

    advance(15000);
    const ChannelHealthRecord* processor = HEALTH_Record(24);
    const ChannelHealthRecord* board = HEALTH_Record(23);
    EXPECT_EQ(processor->tempNow, 95);
    EXPECT_EQ(processor->tempHigh, 95);
    EXPECT_EQ(processor->tempLow, 95);
    EXPECT_EQ(processor->flags, HEALTH_FLAG_TEMPERATURE_FAULT);
    // The board sensor has no file here and reads as -120. That value is recorded, but it raises
    // no fault.
    EXPECT_EQ(board->tempNow, -120);
    EXPECT_EQ(board->flags, 0u);

    root_.write(lradc + "in_temp9_raw", "1296\n");
    main_ProcessorTemperatureRead();
    ASSERT_EQ(MAIN_ProcessorTemperature(), 55);
    advance(30000);
    EXPECT_EQ(processor->tempNow, 55);
    // The extremes keep the earlier reading: 95 stays the high value while 55 becomes the low one.
    // The live flag clears with the new reading.
    EXPECT_EQ(processor->tempHigh, 95);
    EXPECT_EQ(processor->tempLow, 55);
    EXPECT_EQ(processor->flags, 0u);
    EXPECT_EQ(processor->reportedFlags, HEALTH_FLAG_TEMPERATURE_FAULT) << "until the Dante module has seen it";
}

} // namespace
