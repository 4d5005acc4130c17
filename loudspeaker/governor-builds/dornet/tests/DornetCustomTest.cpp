#include "governor-builds/dornet/tests/DornetRoadHarness.h"
#include "governor/Accelerometer.h"
#include "governor/IrdaManager.h"
#include "governor/MandolinCustom.h"
#include "governor/tests/PayloadWords.h"
#include "platform/PlatShell.h"
#include "sim/loudspeaker/SimDisplayLoudspeaker.h"

#include <filesystem>

// The display build's CUSTOM commands as the Dante module asks for them.

namespace {

class DornetCustom : public DornetRoadHarness {
protected:
    void SetUp() override
    {
        DornetRoadHarness::SetUp();
        linksUp();
    }

    // The one answer to a CUSTOM request.
    Sent custom(const Words& words)
    {
        Traffic out = fromDante(sequence_++, MANDOLIN_MSG_CUSTOM, 0, words);
        printed_ = out.printed;
        std::vector<Sent> answers;
        for (const Sent& sent : out.dante)
            if (sent.flags & MANDOLIN_FLAG_REPLY)
                answers.push_back(sent);
        EXPECT_EQ(answers.size(), 1u) << words.size();
        return answers.empty() ? Sent{} : answers[0];
    }

    uint8_t sequence_ = 1;
    std::string printed_;
};

TEST_F(DornetCustom, HardwareDetailsCountTheDspLinksUpNowAndOnlyType2IsAnswered)
{
    // DSP2 stays silent for more than 15 s while DSP1 and DSP3 speak.
    for (int second = 0; second < 16; ++second) {
        feed(&g_PortSharc1, sim::SimMandolinMessage(1, MANDOLIN_MSG_PING, MANDOLIN_FLAG_REPLY, {}));
        feed(&g_PortSharc3, sim::SimMandolinMessage(1, MANDOLIN_MSG_PING, MANDOLIN_FLAG_REPLY, {}));
        passes(1, 1000000);
    }
    ASSERT_FALSE(DORNET_LinkUp(DORNET_LINK_DSP2));
    Sent details = custom({MANDOLIN_CUSTOM_GET_HW_INFO_DETAILS, 2});
    EXPECT_EQ(details.flags, ack);
    const Words expected = {14, 2, uint32_t(TSACCELEROMETER_Type()), uint32_t(irdamgr_nPortsPresent), 2};
    EXPECT_EQ(details.words, expected);
    EXPECT_TRUE(contains(printed_, "MANDOLIN_CUSTOM_GETHARDWAREINFODETAILS_GOV: Accel="
                                       + std::to_string(int32_t(expected[2])) + ",IRDA="
                                       + std::to_string(int32_t(expected[3])) + ",DSP=2\n"))
        << printed_;

    Sent other = custom({MANDOLIN_CUSTOM_GET_HW_INFO_DETAILS, 1});
    EXPECT_EQ(other.flags, nack);
    EXPECT_EQ(other.words, (Words{14, MANDOLIN_ERROR_INVALID_DATA}));
    EXPECT_TRUE(contains(printed_, "MANDOLIN_handle_CUSTOM_GETHARDWAREINFODETAILS: invalide type\n")) << printed_;
}

TEST_F(DornetCustom, SubIdsWithoutACommandAndTheFlashCommandsAreAcknowledgedAndEchoRepeats)
{
    const struct {
        Words request;
        uint8_t flags;
        Words answer;
    } table[] = {
        {{17}, ack, {17}},
        {{0, 5}, ack, {0}},
        {{0xFFFFFFFF}, ack, {0xFFFFFFFF}},
        {{MANDOLIN_CUSTOM_FLASH_WRITE, 1, 2}, ack, {3}},
        {{MANDOLIN_CUSTOM_FLASH_VERIFY}, ack, {5}},
        {{MANDOLIN_CUSTOM_ECHO, 9, 8, 7, 6}, ack, {2, 9, 8, 7, 6}},
        {{MANDOLIN_CUSTOM_MEMORY_READ, 1}, nack, {8, MANDOLIN_ERROR_INVALID_DATA}},
        {{MANDOLIN_CUSTOM_MEMORY_READ, 1, 2}, ack, {8, 1}},
        {{MANDOLIN_CUSTOM_MICSWEEP}, nack, {7, MANDOLIN_ERROR_INVALID_DATA}},
        {{MANDOLIN_CUSTOM_IRDA}, nack, {10, MANDOLIN_ERROR_INVALID_DATA}},
        {{MANDOLIN_CUSTOM_TIME}, nack, {12, MANDOLIN_ERROR_INVALID_DATA}},
        {{MANDOLIN_CUSTOM_TIME, 3}, nack, {12, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID}},
        {{MANDOLIN_CUSTOM_GET_HW_INFO_DETAILS}, nack, {14, MANDOLIN_ERROR_INVALID_DATA}},
        {{MANDOLIN_CUSTOM_SET_MODEL_TYPE}, nack, {15, MANDOLIN_ERROR_INVALID_DATA}},
        {{MANDOLIN_CUSTOM_UPDATE_FROM_LOCAL_FILE}, nack, {16, MANDOLIN_ERROR_INVALID_DATA}},
        {{MANDOLIN_CUSTOM_IRDA, 5}, nack, {10, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID}},
        {{MANDOLIN_CUSTOM_MICSWEEP, 7}, nack, {7, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID}},
        {{}, nack, {0, MANDOLIN_ERROR_LENGTH_MISMATCH}},
    };
    for (const auto& c : table) {
        Sent answer = custom(c.request);
        EXPECT_EQ(answer.flags, c.flags) << (c.request.empty() ? 0 : c.request[0]);
        EXPECT_EQ(answer.words, c.answer) << (c.request.empty() ? 0 : c.request[0]);
    }
}

TEST_F(DornetCustom, TimeIsTheClocksInUtcAndASettingGoesToTheClockAndTheBoardsClockChip)
{
    sim::SimDisplayLoudspeaker hardware(root_.path());
    ASSERT_TRUE(hardware.ready());
    setManualClockUtc(2026, 12, 29, 11, 58, 7);
    EXPECT_EQ(custom({MANDOLIN_CUSTOM_TIME, 2}).words,
              (Words{12, 2, (2026u << 16) | (12u << 8) | 29, (11u << 16) | (58u << 8) | 7}));
    EXPECT_EQ(custom({MANDOLIN_CUSTOM_TIME, 1, (2027u << 16) | (1u << 8) | 2, (3u << 16) | (4u << 8) | 5}).words,
              (Words{12, 1, 1}));
    EXPECT_TRUE(contains(root_.read("/.platform/recorded-commands.txt"), "date -u -s 2027.01.02-03:04:05\n"));
    const sim::SimRtc::Time kept = hardware.rtc().time();
    EXPECT_EQ((std::vector<int>{kept.year, kept.month, kept.day, kept.hour, kept.minute, kept.second}),
              (std::vector<int>{2027, 1, 2, 3, 4, 5}))
        << printed_;
    EXPECT_EQ(custom({MANDOLIN_CUSTOM_TIME, 2}).words,
              (Words{12, 2, (2027u << 16) | (1u << 8) | 2, (3u << 16) | (4u << 8) | 5}));
}

class DornetModelType : public DornetCustom {
protected:
    const std::string installed_ = "/home/user/YubManuGovernorApp/YubManuGovernorApp";
    const std::string parked_ = "/home/user/YubManuGovernorApp/YubManuGovernorApp2";
};

TEST_F(DornetModelType, Type4InstallsTheParkedProgramOnlyWhenNoneIsInstalled)
{
    const Words acknowledged = {15, 4, 0};
    root_.write(parked_, "parked");
    EXPECT_EQ(custom({MANDOLIN_CUSTOM_SET_MODEL_TYPE, 4}).words, acknowledged);
    EXPECT_EQ(root_.read(installed_), "parked");
    EXPECT_FALSE(root_.exists(parked_));

    // Both there: the installed program stays.
    root_.write(parked_, "other");
    EXPECT_EQ(custom({MANDOLIN_CUSTOM_SET_MODEL_TYPE, 4}).words, acknowledged);
    EXPECT_EQ(root_.read(installed_), "parked");
    EXPECT_EQ(root_.read(parked_), "other");

    // Neither there: nothing to move, still acknowledged.
    std::filesystem::remove_all(root_.at("/home/user/YubManuGovernorApp"));
    EXPECT_EQ(custom({MANDOLIN_CUSTOM_SET_MODEL_TYPE, 4}).words, acknowledged);
    EXPECT_FALSE(root_.exists(installed_));
}

TEST_F(DornetModelType, OtherTypesAreRefusedAsTheBuildsTableSays)
{
    root_.write(parked_, "parked");
    const struct {
        uint32_t type;
        uint32_t code;
    } table[] = {{0, MANDOLIN_ERROR}, {1, MANDOLIN_ERROR}, {2, MANDOLIN_ERROR}, {6, MANDOLIN_ERROR},
                 {3, MANDOLIN_ERROR_INVALID_DATA}, {5, MANDOLIN_ERROR_INVALID_DATA}, {7, MANDOLIN_ERROR_INVALID_DATA},
                 {0x80000000u, MANDOLIN_ERROR_INVALID_DATA}};
    for (const auto& c : table) {
        Sent answer = custom({MANDOLIN_CUSTOM_SET_MODEL_TYPE, c.type});
        EXPECT_EQ(answer.flags, nack) << c.type;
        EXPECT_EQ(answer.words, (Words{15, c.code})) << c.type;
    }
    EXPECT_EQ(root_.read(parked_), "parked");
}

TEST_F(DornetCustom, ALocalFileNameThatLeavesTheManufacturingFolderIsRefused)
{
    ASSERT_EQ(UPM_BeginUpdate(&g_PortBrooklyn), 0);
    root_.write("/home/user/YubManuGovernorApp/image.bin", "data");
    root_.write("/home/user/image.bin", "data");
    for (const std::string name : {"/home/user/image.bin", "../image.bin", "sub/image.bin", "a..b"}) {
        Sent answer = custom(withText({MANDOLIN_CUSTOM_UPDATE_FROM_LOCAL_FILE, 0}, name));
        EXPECT_EQ(answer.words, (Words{16, 0, MANDOLIN_ERROR_INVALID_DATA})) << name;
        EXPECT_FALSE(contains(printed_, "Adding file")) << name;
    }
    EXPECT_EQ(custom(withText({MANDOLIN_CUSTOM_UPDATE_FROM_LOCAL_FILE, 0}, "image.bin")).words, (Words{16, 0, 0}));
    EXPECT_TRUE(contains(printed_, "MANDOLIN_handle_CUSTOM_UPDATEFROMLOCALFILE: Adding file")) << printed_;
    UPM_EndTransfer(&g_PortBrooklyn);
}

} // namespace

namespace {

// Whether this machine lets a command run in a sandbox; where it does not,
// every command is refused.
bool dornetCustom_SandboxAllowed()
{
    pid_t child;
    if (PLAT_ShellStartContained("true", &child) != 1)
        return false;
    PLAT_ShellWait(child);
    return true;
}

class DornetLinuxCommand : public DornetCustom {
protected:
    void SetUp() override
    {
        DornetCustom::SetUp();
        root_.makeFolder("/var/tmp");
        if (!dornetCustom_SandboxAllowed())
            GTEST_SKIP() << "this machine allows no sandbox, so every command is refused";
    }
    Sent command(const std::string& line) { return custom(withText({MANDOLIN_CUSTOM_LINUX_COMMAND}, line)); }
};

TEST_F(DornetLinuxCommand, TheCommandRunsInTheApplicationFolderAndItsOutputFollowsFromByte8)
{
    Sent answer = command("pwd");
    ASSERT_GE(answer.words.size(), 3u);
    EXPECT_EQ(answer.words[0], uint32_t(MANDOLIN_CUSTOM_LINUX_COMMAND));
    EXPECT_EQ(answer.words[1], 1u);
    const std::string text = unpacked(answer.words, 2, 4 * (answer.words.size() - 2));
    EXPECT_EQ(text.substr(0, text.find('\0')), "/home/user/DornetGovernorApp\n");

    command("printf kept | tee made.txt");
    EXPECT_EQ(root_.read("/home/user/DornetGovernorApp/made.txt"), "kept");
}

TEST_F(DornetLinuxCommand, LongOutputIsCutTo320WordsAndAFailedCommandAnswersEightWords)
{
    Sent longer = command("printf '%04000d' 0");
    EXPECT_EQ(longer.words.size(), size_t(MANDOLIN_LINUX_COMMAND_CUT_WORDS));
    EXPECT_TRUE(contains(printed_, "MANDOLIN_handle_CUSTOM_LINUX_COMMAND:Truncing Msg to 320 payload\n")) << printed_;

    // The output has nowhere to go.
    std::filesystem::remove_all(root_.at("/var/tmp"));
    root_.write("/var/tmp", "not a folder");
    Sent failed = command("pwd");
    EXPECT_EQ(failed.words, (Words{MANDOLIN_CUSTOM_LINUX_COMMAND, 0, 0, 0, 0, 0, 0, 0}));
}

} // namespace
