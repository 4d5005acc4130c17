#include "governor/tests/PortHarness.h"

#include "governor/Accelerometer.h"
#include "governor/ChannelHealth.h"
#include "governor/I2cInterface.h"
#include "governor/IrdaManager.h"
#include "governor/Main.h"
#include "governor/MandolinCustom.h"
#include "governor/MandolinSend.h"
#include "governor/MicSweep.h"
#include "governor/ParamStore.h"
#include "governor/TiltManager.h"
#include "governor/UpgradeManager.h"
#include "platform/PlatRoot.h"
#include "platform/PlatSandbox.h"
#include "platform/PlatShell.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const uint64_t customClient = 0x0102030405060708ull;

struct CustomAnswer {
    uint8_t sequence;
    uint8_t flags;
    uint8_t id;
    std::vector<uint32_t> words;
};

CustomAnswer parse(const Bytes& message)
{
    return CustomAnswer{message[1], message[4], message[5], payloadOf(message)};
}

// Both links answering; requests come from the Dante module, as the PC's do.
class CustomTest : public PortHarness {
protected:
    void SetUp() override
    {
        PortHarness::SetUp();
        MAIN_NoteLinkMessage(MANDOLIN_PORT_SHARC);
        MAIN_NoteLinkMessage(MANDOLIN_PORT_BROOKLYN);
        printedBy([] {
            MICSWEEP_Init();
            IRDAMGR_Init();
            UPM_Init();
        });
        health_RecordsInit();
    }

    // Runs passes; keeps what each port sent and what was printed.
    void run(int count = 4)
    {
        printed_ += printedBy([&] {
            for (int i = 0; i < count; ++i) {
                MAIN_LoopPass();
                // The tilt reports that a tilt manager started by an earlier
                // test sends by itself are no answers.
                for (const Bytes& frame : frames(drain(&g_PortBrooklyn))) {
                    CustomAnswer message = parse(Bytes(frame.begin() + 16, frame.end()));
                    if (message.flags & MANDOLIN_FLAG_REPLY)
                        dante_.push_back(message);
                }
                for (const Bytes& message : messages(drain(&g_PortSharc1)))
                    dsp_.push_back(parse(message));
            }
        });
    }
    std::vector<CustomAnswer> ask(const std::vector<uint32_t>& payload, uint8_t flags = 0)
    {
        dante_.clear();
        feed(&g_PortBrooklyn, frame(CMWRAP_FLAG_REQUEST, customClient, mandolinBytes(5, MANDOLIN_MSG_CUSTOM, flags, payload)));
        run();
        return dante_;
    }
    // The one data answer, which must keep the request's id and sequence.
    std::vector<uint32_t> answer(const std::vector<uint32_t>& payload)
    {
        std::vector<CustomAnswer> answers = ask(payload);
        EXPECT_EQ(answers.size(), 1u);
        if (answers.size() != 1)
            return {};
        EXPECT_EQ(answers[0].id, MANDOLIN_MSG_CUSTOM);
        EXPECT_EQ(answers[0].sequence, 5);
        EXPECT_EQ(answers[0].flags, MANDOLIN_FLAG_REPLY);
        return answers[0].words;
    }
    std::vector<uint32_t> linuxCommand(const std::string& text)
    {
        return answer(withText({MANDOLIN_CUSTOM_LINUX_COMMAND}, text));
    }
    void fromDsp(const std::vector<uint32_t>& payload)
    {
        feed(&g_PortSharc1, mandolinBytes(9, MANDOLIN_MSG_CUSTOM, MANDOLIN_FLAG_REPLY, payload));
        run();
    }

    std::vector<CustomAnswer> dante_;
    std::vector<CustomAnswer> dsp_;
    std::string printed_;
};

TEST_F(CustomTest, SimpleCommandsAnswerAsTheirSubIdAsks)
{
    struct Case {
        std::vector<uint32_t> request;
        uint8_t flags;
        std::vector<uint32_t> words;
    };
    const Case cases[] = {
        {{}, nack, {0, MANDOLIN_ERROR_LENGTH_MISMATCH}},
        {{MANDOLIN_CUSTOM_ECHO, 0xDEADBEEF, 3}, ack, {MANDOLIN_CUSTOM_ECHO, 0xDEADBEEF, 3}},
        {{MANDOLIN_CUSTOM_FLASH_ERASE}, ack, {MANDOLIN_CUSTOM_FLASH_ERASE}},
        {{39}, ack, {39}},
        {{MANDOLIN_CUSTOM_MEMORY_READ, 0x80056080, 4}, ack, {MANDOLIN_CUSTOM_MEMORY_READ, 0x80056080}},
        {{MANDOLIN_CUSTOM_MEMORY_READ, 0x80056080}, nack, {MANDOLIN_CUSTOM_MEMORY_READ, MANDOLIN_ERROR_INVALID_DATA}},
        {{MANDOLIN_CUSTOM_MEMORY_READ2, 1, 2}, ack, {MANDOLIN_CUSTOM_MEMORY_READ2}},
        {{MANDOLIN_CUSTOM_TIME}, nack, {MANDOLIN_CUSTOM_TIME, MANDOLIN_ERROR_INVALID_DATA}},
        {{MANDOLIN_CUSTOM_TIME, 3}, nack, {MANDOLIN_CUSTOM_TIME, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID}},
        {{MANDOLIN_CUSTOM_MICSWEEP, 9}, nack, {MANDOLIN_CUSTOM_MICSWEEP, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID}},
        {{MANDOLIN_CUSTOM_IRDA, 5}, nack, {MANDOLIN_CUSTOM_IRDA, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID}},
        {{MANDOLIN_CUSTOM_TILTSENSOR, 3}, nack, {MANDOLIN_CUSTOM_TILTSENSOR, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID}},
        {{MANDOLIN_CUSTOM_GET_HW_INFO_DETAILS, 1}, nack,
         {MANDOLIN_CUSTOM_GET_HW_INFO_DETAILS, MANDOLIN_ERROR_INVALID_DATA}},
        {{MANDOLIN_CUSTOM_SET_MODEL_TYPE, 1}, nack, {MANDOLIN_CUSTOM_SET_MODEL_TYPE, MANDOLIN_ERROR}},
        {{MANDOLIN_CUSTOM_SET_MODEL_TYPE, 7}, nack, {MANDOLIN_CUSTOM_SET_MODEL_TYPE, MANDOLIN_ERROR_INVALID_DATA}},
    };
    for (const Case& c : cases) {
        std::vector<CustomAnswer> answers = ask(c.request);
        ASSERT_EQ(answers.size(), 1u) << c.request.size();
        EXPECT_EQ(answers[0].flags, c.flags) << (c.request.empty() ? 0 : c.request[0]);
        EXPECT_EQ(answers[0].words, c.words) << (c.request.empty() ? 0 : c.request[0]);
    }
}

TEST_F(CustomTest, DataAnswersAreSentEvenWhenNoReplyIsWanted)
{
    std::vector<CustomAnswer> echoed = ask({MANDOLIN_CUSTOM_ECHO, 7}, MANDOLIN_FLAG_NO_REPLY);
    ASSERT_EQ(echoed.size(), 1u);
    EXPECT_EQ(echoed[0].flags, MANDOLIN_FLAG_NO_REPLY | MANDOLIN_FLAG_REPLY);
    EXPECT_TRUE(ask({39}, MANDOLIN_FLAG_NO_REPLY).empty());
}

TEST_F(CustomTest, FactoryDefaultsAreAcknowledgedOnlyWhenStored)
{
    std::vector<CustomAnswer> refused = ask({MANDOLIN_CUSTOM_MAKE_FACTORY});
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].words, (std::vector<uint32_t>{MANDOLIN_CUSTOM_MAKE_FACTORY, MANDOLIN_ERROR}));

    root_.makeFolder("/home/user/LoskGovernorApp/Snapshot");
    std::vector<CustomAnswer> stored = ask({MANDOLIN_CUSTOM_MAKE_FACTORY});
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].flags, MANDOLIN_FLAG_REPLY);
    EXPECT_EQ(stored[0].words, (std::vector<uint32_t>{MANDOLIN_CUSTOM_MAKE_FACTORY}));
    EXPECT_TRUE(root_.exists("/home/user/LoskGovernorApp/Snapshot/Snapshot0.dat"));
}

TEST_F(CustomTest, TimeIsReadInUtcFromTheClockAndSetThroughTheCommandRunner)
{
    setManualClockUtc(2024, 3, 5, 13, 7, 9, 250000);

    EXPECT_EQ(answer({MANDOLIN_CUSTOM_TIME, 2}),
              (std::vector<uint32_t>{MANDOLIN_CUSTOM_TIME, 2, (2024u << 16) + (3u << 8) + 5, (13u << 16) + (7u << 8) + 9}));

    EXPECT_EQ(answer({MANDOLIN_CUSTOM_TIME, 1, (2025u << 16) + (12u << 8) + 31, (23u << 16) + (59u << 8) + 58}),
              (std::vector<uint32_t>{MANDOLIN_CUSTOM_TIME, 1, 1}));
    EXPECT_TRUE(contains(root_.read("/.platform/recorded-commands.txt"), "date -u -s 2025.12.31-23:59:58\n"));
    EXPECT_EQ(answer({MANDOLIN_CUSTOM_TIME, 2}), (std::vector<uint32_t>{MANDOLIN_CUSTOM_TIME, 2,
                                                                        (2025u << 16) + (12u << 8) + 31,
                                                                        (23u << 16) + (59u << 8) + 58}))
        << "the governor's clock follows the setting";
}

// Whether this machine lets a command run in a sandbox; where it does not,
// every command is refused and only the refusal can be seen.
bool sandboxAllowed()
{
    pid_t child;
    if (PLAT_ShellStartContained("true", &child) != 1)
        return false;
    PLAT_ShellWait(child);
    return true;
}

const std::vector<uint32_t> linuxCommandFailed = {MANDOLIN_CUSTOM_LINUX_COMMAND, 0, 0, 0, 0, 0, 0, 0};

// The answers of commands that run.
class LinuxCommandTest : public CustomTest {
protected:
    void SetUp() override
    {
        CustomTest::SetUp();
        root_.makeFolder("/var/tmp");
        root_.makeFolder("/home/user/LoskGovernorApp");
        if (!sandboxAllowed())
            GTEST_SKIP() << "this machine allows no sandbox, so every command is refused";
    }
};

TEST_F(LinuxCommandTest, OutputFollowsFromByte8ClosedByAZeroByte)
{
    std::vector<uint32_t> words = linuxCommand("printf 'abcdef'");
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[0], uint32_t(MANDOLIN_CUSTOM_LINUX_COMMAND));
    EXPECT_EQ(words[1], 1u);
    EXPECT_EQ(textIn(words, 2), "abcdef");
    EXPECT_EQ(words[3] & 0xFFFF, 0u);
    EXPECT_TRUE(contains(printed_, "MANDOLIN_handle_CUSTOM_LINUX_COMMAND: printf 'abcdef' > /var/tmp/CommandOutput.txt\n"))
        << printed_;
    EXPECT_EQ(root_.read("/var/tmp/CommandOutput.txt"), "abcdef");

    EXPECT_EQ(linuxCommand("true"), (std::vector<uint32_t>{MANDOLIN_CUSTOM_LINUX_COMMAND, 1, 0}));
}

TEST_F(LinuxCommandTest, LongOutputIsCutTo320Words)
{
    std::vector<uint32_t> words = linuxCommand("printf '%2000s' x");
    ASSERT_EQ(words.size(), 320u);
    EXPECT_EQ(words[1], 1u);
    EXPECT_EQ(textIn(words, 2), std::string(4 * 318, ' '));
    EXPECT_TRUE(contains(printed_, "MANDOLIN_handle_CUSTOM_LINUX_COMMAND: Reading 2000 chars\n"));
    EXPECT_TRUE(contains(printed_, "MANDOLIN_handle_CUSTOM_LINUX_COMMAND:Sending Msg with 503 payload\n"));
    EXPECT_TRUE(contains(printed_, "MANDOLIN_handle_CUSTOM_LINUX_COMMAND:Truncing Msg to 320 payload\n"));
}

TEST_F(LinuxCommandTest, NoAnswerPassesThe320Words)
{
    struct Case {
        size_t bytes;
        bool whole;
    };
    // 1271 bytes and their closing zero fill 318 words exactly; one more byte
    // needs a 319th.
    for (const Case& c : {Case{1271, true}, Case{1272, false}, Case{1275, false}}) {
        printed_.clear();
        std::vector<uint32_t> words = linuxCommand("printf '%" + std::to_string(c.bytes) + "s' x");
        ASSERT_EQ(words.size(), 320u) << c.bytes;
        EXPECT_EQ(textIn(words, 2).size(), c.whole ? c.bytes : 4 * 318u) << c.bytes;
        EXPECT_EQ(contains(printed_, "Truncing Msg to 320 payload"), !c.whole) << c.bytes;
    }
}

TEST_F(LinuxCommandTest, AnOutputFileThatDoesNotOpenAnswersEightWordsWithWord1Zero)
{
    std::filesystem::remove_all(root_.at("/var/tmp"));
    std::vector<uint32_t> words = linuxCommand("printf 'lost'");
    EXPECT_EQ(words, linuxCommandFailed);
    EXPECT_TRUE(contains(printed_, "MANDOLIN_handle_CUSTOM_LINUX_COMMAND: Unable to open /var/tmp/CommandOutput.txt\n"));
}

TEST_F(LinuxCommandTest, CommandsStayInsideTheRootAndAreEndedAfterTheTimeLimit)
{
    linuxCommand("printf 'kept' > /home/user/LoskGovernorApp/made.txt; printf done");
    EXPECT_EQ(root_.read("/home/user/LoskGovernorApp/made.txt"), "kept");
    linuxCommand("printf 'here' > relative.txt; printf done");
    EXPECT_EQ(root_.read("/home/user/LoskGovernorApp/relative.txt"), "here");

    auto start = std::chrono::steady_clock::now();
    int ran = 1;
    printedBy([&] { ran = MAIN_DoSystemCallContained("sleep 20", 200); });
    EXPECT_EQ(ran, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// The device's root folder lies two folders down in the test's own, so that
// whatever climbs out of it lands where the test looks and nowhere else; the
// home folder lies outside it too.
class LinuxCommandContainmentTest : public CustomTest {
protected:
    void SetUp() override
    {
        CustomTest::SetUp();
        device_ = root_.at("/outside/device");
        std::filesystem::create_directories(device_ + "/var/tmp");
        std::filesystem::create_directories(device_ + "/home/user/LoskGovernorApp");
        std::filesystem::create_directories(root_.at("/outside/home"));
        const char* home = std::getenv("HOME");
        savedHome_ = home ? home : "";
        setenv("HOME", root_.at("/outside/home").c_str(), 1);
        PLAT_RootSet(device_.c_str());
        allowed_ = sandboxAllowed();
    }
    void TearDown() override
    {
        PLAT_SandboxForbid(0);
        PLAT_RootSet(root_.path().c_str());
        setenv("HOME", savedHome_.c_str(), 1);
        CustomTest::TearDown();
    }
    std::vector<std::string> filesOutsideTheDevice() const
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root_.at("/outside"))) {
            std::string path = entry.path().string();
            if (entry.is_regular_file() && path.compare(0, device_.size() + 1, device_ + "/") != 0)
                found.push_back(path);
        }
        return found;
    }
    void expectRefused(const std::vector<uint32_t>& words) const
    {
        EXPECT_EQ(words, linuxCommandFailed);
        EXPECT_TRUE(contains(printed_, "refused: this machine allows no sandbox to keep it inside the root folder\n"))
            << printed_;
    }

    std::string device_;
    std::string savedHome_;
    bool allowed_ = false;
};

TEST_F(LinuxCommandContainmentTest, NoPathTheCommandMakesLeadsOutOfTheRoot)
{
    struct Case {
        const char* command;
        const char* landsAt;
    };
    const Case cases[] = {
        {"printf x > ../../../../climbed; printf done", "/climbed"},
        {"cd ~; printf x > at-home; printf done", "/home/user/LoskGovernorApp/at-home"},
        {"printf x > $(dirname $PWD)/../../../made-at-run-time; printf done", "/made-at-run-time"},
    };
    RecordProperty("sandbox", allowed_ ? "allowed" : "refused");
    for (const Case& c : cases) {
        printed_.clear();
        std::vector<uint32_t> words = linuxCommand(c.command);
        EXPECT_EQ(filesOutsideTheDevice(), std::vector<std::string>()) << c.command;
        if (!allowed_) {
            expectRefused(words);
            continue;
        }
        ASSERT_EQ(words.size(), 4u) << c.command;
        EXPECT_EQ(words[1], 1u) << c.command;
        EXPECT_EQ(textIn(words, 2), "done") << c.command;
        EXPECT_TRUE(std::filesystem::exists(device_ + c.landsAt)) << c.command;
    }
}

TEST_F(LinuxCommandContainmentTest, WithoutASandboxTheCommandIsRefusedAndEarlierOutputIsNotSent)
{
    std::ofstream(device_ + "/var/tmp/CommandOutput.txt") << "earlier";
    PLAT_SandboxForbid(1);
    expectRefused(linuxCommand("printf ran > made.txt"));
    EXPECT_FALSE(std::filesystem::exists(device_ + "/home/user/LoskGovernorApp/made.txt"));
    EXPECT_EQ(filesOutsideTheDevice(), std::vector<std::string>());
}

TEST_F(CustomTest, HardwareDetailsTellNoSensorNoInfraRedLinkAndTheDspThatSpoke)
{
    printedBy([] {
        I2CI_Close();
        TSACCELEROMETER_Init();
    });
    EXPECT_EQ(answer({MANDOLIN_CUSTOM_GET_HW_INFO_DETAILS, 2}),
              (std::vector<uint32_t>{MANDOLIN_CUSTOM_GET_HW_INFO_DETAILS, 2, 0xFFFFFFFF, 0, 1}));
    EXPECT_TRUE(contains(printed_, "MANDOLIN_CUSTOM_GETHARDWAREINFODETAILS_GOV: Accel=-1,IRDA=0,DSP=1\n")) << printed_;
    MAIN_LinkForget(MANDOLIN_PORT_SHARC);
    EXPECT_EQ(answer({MANDOLIN_CUSTOM_GET_HW_INFO_DETAILS, 2}).back(), 0u);
}

TEST_F(CustomTest, InfraRedTableAnswersSixteenWordsInPortOrderAndLinkCommandsAreNotThePcs)
{
    uint32_t identity[2];
    MAIN_HardwareIdentityGet(identity);
    std::vector<uint32_t> empty = {MANDOLIN_CUSTOM_IRDA, 2, identity[0], identity[1]};
    empty.resize(16, 0);
    EXPECT_EQ(answer({MANDOLIN_CUSTOM_IRDA, 2}), empty);
    EXPECT_EQ(answer({MANDOLIN_CUSTOM_IRDA, 1}), (std::vector<uint32_t>{MANDOLIN_CUSTOM_IRDA, 1}));
    for (uint32_t command : {5u, 7u, 8u, 10u}) {
        std::vector<CustomAnswer> answers = ask({MANDOLIN_CUSTOM_IRDA, command, 0, 0, 0});
        ASSERT_EQ(answers.size(), 1u) << command;
        EXPECT_EQ(answers[0].flags, nack) << command;
        EXPECT_EQ(answers[0].words, (std::vector<uint32_t>{MANDOLIN_CUSTOM_IRDA, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID}))
            << command;
    }
    EXPECT_EQ(answer({MANDOLIN_CUSTOM_IRDA, 6, 4, 0x01020304}), (std::vector<uint32_t>{MANDOLIN_CUSTOM_IRDA, 6, 0}));
    EXPECT_TRUE(contains(printed_, "IRDAMGR_SendEcho: FAIL: port 4 not in range\n"));
    EXPECT_EQ(answer({MANDOLIN_CUSTOM_IRDA, 6}), (std::vector<uint32_t>{MANDOLIN_CUSTOM_IRDA, 6, 0}));
    EXPECT_TRUE(contains(printed_, "IRDAMGR_SendEcho: FAIL: port -1 not in range\n"));
    EXPECT_EQ(answer({MANDOLIN_CUSTOM_IRDA, 9, 7}), (std::vector<uint32_t>{MANDOLIN_CUSTOM_IRDA, 9, 0}));
}

class TiltTest : public CustomTest {
protected:
    std::vector<uint32_t> tilt(float x, float y, float tareX, float tareY, uint32_t command)
    {
        return {MANDOLIN_CUSTOM_TILTSENSOR, command, prm_FloatToWord(x), prm_FloatToWord(y), prm_FloatToWord(tareX),
                prm_FloatToWord(tareY)};
    }
};

TEST_F(TiltTest, AnglesAreTheReadingsLessTheStoredTare)
{
    root_.write("/home/user/LoskGovernorApp/TiltTare.txt", "1.5\n-2.25\n");
    printedBy([] { TILTMGR_Init(); });
    EXPECT_EQ(answer({MANDOLIN_CUSTOM_TILTSENSOR, 1}), tilt(-1.5f, 2.25f, 1.5f, -2.25f, 1));

    // Taring X alone keeps the relative tilt until it is next refreshed.
    EXPECT_EQ(answer({MANDOLIN_CUSTOM_TILTSENSOR, 2, 1}), tilt(-1.5f, 2.25f, 0.0f, -2.25f, 2));
    EXPECT_EQ(root_.read("/home/user/LoskGovernorApp/TiltTare.txt"), "0.000000\n-2.250000\n");
    EXPECT_EQ(answer({MANDOLIN_CUSTOM_TILTSENSOR, 1}), tilt(0.0f, 2.25f, 0.0f, -2.25f, 1));
    EXPECT_EQ(answer({MANDOLIN_CUSTOM_TILTSENSOR, 2}), tilt(0.0f, 0.0f, 0.0f, 0.0f, 2));
}

TEST_F(TiltTest, WithoutATareFileTheCurrentReadingBecomesTheTare)
{
    root_.makeFolder("/home/user/LoskGovernorApp");
    std::string printed = printedBy([] { TILTMGR_Init(); });
    EXPECT_TRUE(contains(printed, "Tare file not read.. initialize with current read  0.00,  0.00\n")) << printed;
    EXPECT_EQ(root_.read("/home/user/LoskGovernorApp/TiltTare.txt"), "0.000000\n0.000000\n");
}

class SetModelTypeTest : public CustomTest {
protected:
    void SetUp() override
    {
        CustomTest::SetUp();
        root_.write("/home/user/YubManuGovernorApp/YubManuGovernorApp2", "manufacturing");
        root_.write("/home/user/YubGovernorApp/YubGovernorApp", "other");
    }
};

TEST_F(SetModelTypeTest, Type4BringsBackTheManufacturingApplication)
{
    EXPECT_EQ(answer({MANDOLIN_CUSTOM_SET_MODEL_TYPE, 4}), (std::vector<uint32_t>{MANDOLIN_CUSTOM_SET_MODEL_TYPE, 4, 0}));
    EXPECT_EQ(root_.read("/home/user/YubManuGovernorApp/YubManuGovernorApp"), "manufacturing");
    EXPECT_FALSE(root_.exists("/home/user/YubManuGovernorApp/YubManuGovernorApp2"));
}

TEST_F(SetModelTypeTest, Type5NeedsThisApplicationAndPutsTheOthersAside)
{
    std::vector<CustomAnswer> refused = ask({MANDOLIN_CUSTOM_SET_MODEL_TYPE, 5});
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].words, (std::vector<uint32_t>{MANDOLIN_CUSTOM_SET_MODEL_TYPE, MANDOLIN_ERROR}));

    root_.write("/home/user/LoskGovernorApp/LoskGovernorApp", "this");
    root_.write("/home/user/YubManuGovernorApp/YubManuGovernorApp", "current");
    EXPECT_EQ(answer({MANDOLIN_CUSTOM_SET_MODEL_TYPE, 5}), (std::vector<uint32_t>{MANDOLIN_CUSTOM_SET_MODEL_TYPE, 5, 0}));
    EXPECT_FALSE(root_.exists("/home/user/YubGovernorApp"));
    EXPECT_EQ(root_.read("/home/user/YubManuGovernorApp/YubManuGovernorApp2"), "current");
}

TEST_F(CustomTest, LocalFilesJoinOnlyTheUpgradeOfThePortThatOpenedIt)
{
    root_.write("/home/user/YubManuGovernorApp/Sharc.ldr", "firmware");
    root_.write("/home/user/Empty.bin", "");
    // The longest name, with the folder put in front, still joins the table.
    const std::string longName = std::string(MANDOLIN_LOCAL_FILE_NAME_MAX - 4, 'a') + ".ldr";
    root_.write("/home/user/YubManuGovernorApp/" + longName, "firmware");
    const uint32_t local = MANDOLIN_CUSTOM_UPDATE_FROM_LOCAL_FILE;
    EXPECT_EQ(answer(withText({local, 0}, "Sharc.ldr")), (std::vector<uint32_t>{local, 0, 1}));

    ASSERT_EQ(UPM_BeginUpdate(&g_PortBrooklyn), MANDOLIN_NO_ERROR);
    struct Case {
        std::string name;
        uint32_t result;
    };
    const Case cases[] = {{"", 12}, {"Missing.ldr", 12}, {"/home/user/Empty.bin", 12}, {"Sharc.ldr", 0}, {longName, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(answer(withText({local, 0}, c.name)), (std::vector<uint32_t>{local, 0, c.result})) << c.name;
    ASSERT_EQ(UPM_UpgradeFileCount(), 2);
    uint32_t size = 0;
    const char* path = nullptr;
    for (int entry = 0; entry < UPM_FILE_ENTRIES && !path; ++entry)
        path = UPM_UpgradeFile(entry, &size);
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(path, "/home/user/YubManuGovernorApp/Sharc.ldr");
    EXPECT_EQ(size, 8u);
    UPM_EndTransfer(&g_PortBrooklyn);
}

class MicSweepTest : public CustomTest {
protected:
    std::vector<uint32_t> status()
    {
        std::vector<uint32_t> words = answer({MANDOLIN_CUSTOM_MICSWEEP, 2});
        EXPECT_EQ(words.size(), 18u);
        return words;
    }
    static uint32_t entry(uint32_t channel, uint32_t state, uint32_t percent, uint32_t attempt)
    {
        return channel << 24 | (state & 0xFF) << 16 | percent << 8 | attempt;
    }
};

TEST_F(MicSweepTest, ASingleSweepAsksForTheDspFileOnceTheDspReportsTheChannelDone)
{
    EXPECT_EQ(answer({MANDOLIN_CUSTOM_MICSWEEP, 4, 3, prm_FloatToWord(-6.0f), 1500}),
              (std::vector<uint32_t>{MANDOLIN_CUSTOM_MICSWEEP, 4, 1}));
    ASSERT_EQ(dsp_.size(), 1u);
    EXPECT_EQ(dsp_[0].words,
              (std::vector<uint32_t>{MANDOLIN_CUSTOM_MICSWEEP, 7, 3, prm_FloatToWord(-6.0f), 1500, 0, 10}));
    EXPECT_TRUE(MICSWEEP_Running());

    std::vector<uint32_t> running = status();
    EXPECT_EQ(running[2], 2u);
    EXPECT_EQ(running[4 + 2], entry(3, 2, 20, 1));
    EXPECT_EQ(running[4 + 0], entry(1, 0xFF, 0, 0));

    dsp_.clear();
    fromDsp({MANDOLIN_CUSTOM_MICSWEEP, 7, 1});
    ASSERT_EQ(dsp_.size(), 1u);
    EXPECT_EQ(dsp_[0].words, (std::vector<uint32_t>{MANDOLIN_CUSTOM_MICSWEEP, 8}));
    fromDsp({MANDOLIN_CUSTOM_MICSWEEP, 8, 2, 50});
    EXPECT_EQ(answer({MANDOLIN_CUSTOM_MICSWEEP, 5}), (std::vector<uint32_t>{MANDOLIN_CUSTOM_MICSWEEP, 5, 2, 20}));

    dsp_.clear();
    fromDsp({MANDOLIN_CUSTOM_MICSWEEP, 8, 1});
    EXPECT_TRUE(MICSWEEP_Running());
    EXPECT_EQ(micsweep_State(), MICSWEEP_STATE_DSP_FILE_OPEN);
    ASSERT_EQ(dsp_.size(), 1u);
    EXPECT_EQ(dsp_[0].id, MANDOLIN_MSG_FILE_OPEN);
    EXPECT_EQ(textIn(dsp_[0].words, 1), "MicSweep.dat");
}

// Time passes in steps; what the DSP was sent meanwhile is kept.
class MicSweepTimingTest : public MicSweepTest {
protected:
    void after(int ms)
    {
        PLAT_ClockAdvanceUs(1000LL * ms);
        run(2);
    }
    // How often the machine decided to ask for the progress again, after a
    // silent request and after a running answer.
    size_t asked(const char* line) const
    {
        size_t count = 0;
        for (size_t at = printed_.find(line); at != std::string::npos; at = printed_.find(line, at + 1))
            ++count;
        return count;
    }
    size_t afterSilence() const { return asked("micsweep_StateResult: bSuccess=0, nReason=3\n"); }
    size_t afterRunning() const { return asked("micsweep_StateResult: bSuccess=1, nReason=3\n"); }
};

TEST_F(MicSweepTimingTest, AnUnansweredStartEndsTheMachineAndLeavesTheChannelRunning)
{
    EXPECT_EQ(answer({MANDOLIN_CUSTOM_MICSWEEP, 1, 0, prm_FloatToWord(-10.0f), 2000, 0, 10}),
              (std::vector<uint32_t>{MANDOLIN_CUSTOM_MICSWEEP, 1, 1}));
    ASSERT_EQ(dsp_.size(), 1u);
    EXPECT_EQ(dsp_[0].words[2], 1u);
    std::vector<uint32_t> started = status();
    ASSERT_EQ(started.size(), 18u);
    EXPECT_EQ(started[4 + 13], entry(14, 2, 1, 0));

    after(MICSWEEP_STATE_TIMEOUT_MS - 1);
    EXPECT_EQ(micsweep_State(), MICSWEEP_STATE_DSP_START);
    after(1);
    EXPECT_EQ(micsweep_State(), MICSWEEP_STATE_NONE);
    EXPECT_TRUE(MICSWEEP_Running());
    std::vector<uint32_t> left = status();
    ASSERT_EQ(left.size(), 18u);
    EXPECT_EQ(left[2], 2u);
    EXPECT_EQ(left[4 + 0], entry(1, 2, 20, 1));
    EXPECT_EQ(left[4 + 13], entry(14, 2, 1, 0));
    after(10 * MICSWEEP_STATE_TIMEOUT_MS);
    EXPECT_EQ(micsweep_State(), MICSWEEP_STATE_NONE);
    EXPECT_TRUE(MICSWEEP_Running());
}

TEST_F(MicSweepTimingTest, TheProgressStateAsksAgainUntilTheDspAnswers)
{
    answer({MANDOLIN_CUSTOM_MICSWEEP, 4, 5, prm_FloatToWord(-6.0f), 1500});
    dsp_.clear();
    fromDsp({MANDOLIN_CUSTOM_MICSWEEP, 7, 1});
    ASSERT_EQ(dsp_.size(), 1u);
    EXPECT_EQ(dsp_[0].words, (std::vector<uint32_t>{MANDOLIN_CUSTOM_MICSWEEP, 8}));
    after(MICSWEEP_STATE_TIMEOUT_MS - 1);
    EXPECT_EQ(afterSilence(), 0u);
    for (int i = 0; i < 5; ++i)
        after(i == 0 ? 1 : MICSWEEP_STATE_TIMEOUT_MS);
    EXPECT_EQ(afterSilence(), 5u);
    EXPECT_EQ(micsweep_State(), MICSWEEP_STATE_DSP_PROGRESS);

    // Still running: asked again after a second, then every two seconds
    // while the DSP stays silent.
    fromDsp({MANDOLIN_CUSTOM_MICSWEEP, 8, 2, 40});
    after(MICSWEEP_PROGRESS_POLL_MS - 1);
    EXPECT_EQ(afterRunning(), 0u);
    after(1);
    EXPECT_EQ(afterRunning(), 1u);
    after(MICSWEEP_STATE_TIMEOUT_MS);
    after(MICSWEEP_STATE_TIMEOUT_MS);
    EXPECT_EQ(afterRunning(), 3u);
    EXPECT_EQ(afterSilence(), 5u);
    size_t progressRequests = 0;
    for (const CustomAnswer& message : dsp_)
        progressRequests += message.words == std::vector<uint32_t>{MANDOLIN_CUSTOM_MICSWEEP, 8} ? 1 : 0;
    EXPECT_GE(progressRequests, 5u);

    fromDsp({MANDOLIN_CUSTOM_MICSWEEP, 8, 0});
    EXPECT_FALSE(MICSWEEP_Running());
    int32_t percent = 0;
    EXPECT_EQ(MICSWEEP_GovSingleStatus(&percent), 0);
    EXPECT_EQ(percent, 100);
    EXPECT_EQ(micsweep_channelStatus[4].nStatus, MICSWEEP_CHANNEL_FAILED);
}

TEST_F(MicSweepTest, StopsAndBadChannelsStartNothing)
{
    EXPECT_EQ(answer({MANDOLIN_CUSTOM_MICSWEEP, 4, 15, prm_FloatToWord(-6.0f), 1500}),
              (std::vector<uint32_t>{MANDOLIN_CUSTOM_MICSWEEP, 4, 0}));
    EXPECT_TRUE(dsp_.empty());
    EXPECT_EQ(answer({MANDOLIN_CUSTOM_MICSWEEP, 5}), (std::vector<uint32_t>{MANDOLIN_CUSTOM_MICSWEEP, 5, 0}));

    answer({MANDOLIN_CUSTOM_MICSWEEP, 4, 2, prm_FloatToWord(-6.0f), 1500});
    // Still busy: no request of its own follows, so the port is free for the stop.
    fromDsp({MANDOLIN_CUSTOM_MICSWEEP, 7, 0});
    dsp_.clear();
    EXPECT_EQ(answer({MANDOLIN_CUSTOM_MICSWEEP, 6}), (std::vector<uint32_t>{MANDOLIN_CUSTOM_MICSWEEP, 6, 1}));
    ASSERT_EQ(dsp_.size(), 1u);
    EXPECT_EQ(dsp_[0].words, (std::vector<uint32_t>{MANDOLIN_CUSTOM_MICSWEEP, 9}));
    EXPECT_FALSE(MICSWEEP_Running());

    dsp_.clear();
    fromDsp({MANDOLIN_CUSTOM_MICSWEEP, 7, 1});
    EXPECT_TRUE(dsp_.empty());
}

TEST_F(MicSweepTest, AChannelAboveFourteenStopsTheRunningSweepAndLeavesTheTable)
{
    answer({MANDOLIN_CUSTOM_MICSWEEP, 4, 2, prm_FloatToWord(-6.0f), 1500});
    fromDsp({MANDOLIN_CUSTOM_MICSWEEP, 7, 0});
    const std::vector<uint32_t> before = status();
    ASSERT_EQ(before.size(), 18u);
    EXPECT_EQ(before[4 + 1], entry(2, 2, 20, 1));
    dsp_.clear();
    EXPECT_EQ(answer({MANDOLIN_CUSTOM_MICSWEEP, 4, 15, prm_FloatToWord(-6.0f), 1500}),
              (std::vector<uint32_t>{MANDOLIN_CUSTOM_MICSWEEP, 4, 0}));
    ASSERT_EQ(dsp_.size(), 1u);
    EXPECT_EQ(dsp_[0].words, (std::vector<uint32_t>{MANDOLIN_CUSTOM_MICSWEEP, 9}));
    EXPECT_FALSE(MICSWEEP_Running());
    EXPECT_EQ(micsweep_State(), MICSWEEP_STATE_NONE);
    const std::vector<uint32_t> after = status();
    EXPECT_EQ(std::vector<uint32_t>(after.begin() + 4, after.end()),
              std::vector<uint32_t>(before.begin() + 4, before.end()));
}

class DiagnosticTest : public CustomTest {
protected:
    // Each report is collected: with the summaries in GLOBAL 15 and 16 at 0
    // and closed by GLOBAL 9, whatever other tests left there, none changes
    // and the Dante module hears nothing but its answers.
    void SetUp() override
    {
        CustomTest::SetUp();
        printedBy([] {
            for (uint32_t number : {9u, 15u, 16u})
                PRM_SetTargetParameter(PRM_TARGET_GLOBAL, number, 0);
        });
    }
    // A report of the DSP, as the reply handler hands it over.
    int report(const std::vector<uint32_t>& blocks, uint8_t flags = MANDOLIN_FLAG_REPLY)
    {
        std::vector<uint32_t> payload = {MANDOLIN_CUSTOM_DIAGNOSTIC, 1};
        payload.insert(payload.end(), blocks.begin(), blocks.end());
        payload.push_back(0);
        MandolinMsg message{};
        message.flags = flags;
        message.id = MANDOLIN_MSG_CUSTOM;
        message.length = uint16_t(payload.size() - 1);
        message.payload = payload.data();
        MandolinContext context{flags & 1u, 0, MANDOLIN_PORT_SHARC, 0, 0, &message};
        return MANDOLIN_handle_CUSTOM_DIAGNOSTIC(&g_PortSharc1, &context);
    }
    static uint32_t temperatures(uint32_t now, uint32_t high, uint32_t low) { return now << 16 | high << 8 | low; }
};

TEST_F(DiagnosticTest, ReportsKeepTheExtremesUntilTheDanteModuleAsks)
{
    EXPECT_EQ(report({0xA1B20003, 0x5, temperatures(55, 42, 40), 0x07000000 | temperatures(8, 9, 7)}), 1);
    const ChannelHealthRecord* record = HEALTH_Record(3);
    EXPECT_EQ(record->tempNow, 55);
    EXPECT_EQ(record->tempHigh, 55);
    EXPECT_EQ(record->tempLow, 55);
    EXPECT_EQ(report({0x00000003, 0x4, temperatures(50, 50, 50), temperatures(8, 8, 8), 0x00000019, 1, 0, 0}), 1);

    std::vector<uint32_t> words = answer({MANDOLIN_CUSTOM_DIAGNOSTIC, 1, 3});
    EXPECT_EQ(words, (std::vector<uint32_t>{MANDOLIN_CUSTOM_DIAGNOSTIC, 1, 0x00000003, 0x5, temperatures(50, 55, 50),
                                            temperatures(8, 9, 7)}));
    words = answer({MANDOLIN_CUSTOM_DIAGNOSTIC, 1, 3});
    EXPECT_EQ(words, (std::vector<uint32_t>{MANDOLIN_CUSTOM_DIAGNOSTIC, 1, 0x00000003, 0x4, temperatures(50, 50, 50),
                                            temperatures(8, 8, 8)}));

    words = answer({MANDOLIN_CUSTOM_DIAGNOSTIC, 1, 0});
    ASSERT_EQ(words.size(), 98u);
    EXPECT_EQ(words[2 + 4 * 23], 24u);
    EXPECT_EQ(words[2 + 4 * 23 + 2], 0x00808080u);
    words = answer({MANDOLIN_CUSTOM_DIAGNOSTIC, 1, 5});
    ASSERT_EQ(words.size(), 6u);
    EXPECT_EQ(words[2], 5u);
}

TEST_F(DiagnosticTest, OnlyDspReportsAndDanteRequestsAreTaken)
{
    EXPECT_EQ(report({0x00000003, 0x1, 0, 0}, MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK), 0);
    EXPECT_EQ(HEALTH_Record(3)->flags, 0u);

    feed(&g_PortSharc1, mandolinBytes(6, MANDOLIN_MSG_CUSTOM, 0, {MANDOLIN_CUSTOM_DIAGNOSTIC, 1, 0}));
    run();
    ASSERT_EQ(dsp_.size(), 1u);
    EXPECT_EQ(dsp_[0].words, (std::vector<uint32_t>{MANDOLIN_CUSTOM_DIAGNOSTIC, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID}));

    for (uint32_t channel : {25u, 0x1Fu}) {
        std::vector<CustomAnswer> answers = ask({MANDOLIN_CUSTOM_DIAGNOSTIC, 1, channel});
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].words, (std::vector<uint32_t>{MANDOLIN_CUSTOM_DIAGNOSTIC, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID}));
    }
}

} // namespace
