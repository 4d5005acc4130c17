#include "governor/MandolinMeters.h"
#include "governor/ParamStore.h"
#include "governor/PortDesc.h"
#include "governor/tests/GovernorFixture.h"

namespace {

class ParamStoreTest : public GovernorFixture {
protected:
    void SetUp() override
    {
        root_.makeFolder("/home/user");
        printedBy([] {
            PRM_Init();
            PRM_CurrentStateRead();
        });
    }
};

TEST_F(ParamStoreTest, InitCreatesTheFoldersBelowTheRoot)
{
    for (const char* folder : {"", "/Snapshot", "/Current", "/MicSweep", "/Log"})
        EXPECT_TRUE(std::filesystem::is_directory(root_.at(std::string("/home/user/LoskGovernorApp") + folder)))
            << folder;
    EXPECT_TRUE(root_.exists("/home/user/LoskGovernorApp/diagnosticNotes.txt"));
    std::string printed = printedBy([] { PRM_Init(); });
    EXPECT_TRUE(contains(printed, "Created Current State Folder /home/user/LoskGovernorApp/Current.\r\n"));
}

TEST_F(ParamStoreTest, CountsPerTarget)
{
    EXPECT_EQ(PRM_GetTargetParameterCount(0), 3050u);
    EXPECT_EQ(PRM_GetTargetParameterCount(1), 72u);
    EXPECT_EQ(PRM_GetTargetParameterCount(2), 17u);
    EXPECT_EQ(PRM_GetTargetParameterCount(3), 3050u);
    EXPECT_EQ(PRM_GetTargetParameterCount(4), 0u);
}

TEST_F(ParamStoreTest, SetAndGetShareOneSetForCurrentStateAndSnapshot)
{
    EXPECT_EQ(prm_WordToFloat(PRM_GetTargetParameter(3, 4)), -100.0f);
    EXPECT_EQ(PRM_SetTargetParameter(0, 4, prm_FloatToWord(-6.0f)), 1);
    EXPECT_TRUE(PRM_StateChanged());
    EXPECT_EQ(prm_WordToFloat(PRM_GetTargetParameter(3, 4)), -6.0f);
    EXPECT_EQ(PRM_SetTargetParameter(2, 16, 7), 1);
    EXPECT_EQ(PRM_GetTargetParameter(2, 16), 7u);
    struct Refused {
        uint32_t target, number;
    } refused[] = {{0, 0}, {0, 3050}, {3, 3050}, {2, 0}, {2, 17}, {1, 5}, {4, 1}};
    for (const Refused& r : refused)
        EXPECT_EQ(PRM_SetTargetParameter(r.target, r.number, 1), 0) << r.target << ":" << r.number;
}

TEST_F(ParamStoreTest, SettingAValueToItselfChangesNothing)
{
    PRM_Init();
    PRM_CurrentStateRead();
    EXPECT_FALSE(PRM_StateChanged());
    EXPECT_EQ(PRM_SetTargetParameter(3, 9, PRM_GetTargetParameter(3, 9)), 1);
    EXPECT_FALSE(PRM_StateChanged());
}

TEST_F(ParamStoreTest, ValidationChecksTheDefinitionAndReplacesWithTheDefault)
{
    uint32_t value = prm_FloatToWord(20.5f);
    std::string printed = printedBy([&] { EXPECT_EQ(PRM_ValidateTargetParameter(3, 4, &value), 0); });
    EXPECT_EQ(prm_WordToFloat(value), -100.0f);
    EXPECT_TRUE(contains(printed, "Target SNAPSHOT Parameter num=4 value not in range val=20.500000, "
                                  "min=-100.000000, max=20.000000"));
    value = prm_FloatToWord(20.0f);
    EXPECT_EQ(PRM_ValidateTargetParameter(0, 4, &value), 1);
    value = 0x2711;
    printed = printedBy([&] { EXPECT_EQ(PRM_ValidateTargetParameter(2, 14, &value), 0); });
    EXPECT_EQ(value, 5u);
    EXPECT_TRUE(contains(printed, "Target GLOBAL Parameter num=14 value not in range val=2711, min=0, max=2710"));
    value = 2;
    printed = printedBy([&] { EXPECT_EQ(PRM_ValidateTargetParameter(2, 13, &value), 0); });
    EXPECT_TRUE(contains(printed, "val=2, min=0, max=1"));
    value = 0x7FC00000;
    printedBy([&] { EXPECT_EQ(PRM_ValidateTargetParameter(3, 9, &value), 0); });
    value = 12345;
    EXPECT_EQ(PRM_ValidateTargetParameter(1, 75, &value), 1);
    EXPECT_EQ(PRM_ValidateTargetParameter(1, 77, &value), 0);
    EXPECT_EQ(value, 12345u);
    EXPECT_EQ(PRM_ValidateTargetParameter(5, 1, &value), 0);
}

TEST_F(ParamStoreTest, MetersAreTheValuesTheDspSentLast)
{
    MANDOLIN_MeterPollInit();
    MANDOLIN_SetDspParameter(&g_PortSharc1, 3, prm_FloatToWord(-12.5f));
    MANDOLIN_SetDspParameter(&g_PortSharc1, 70, 0x12345678u);
    MANDOLIN_SetDspParameter(&g_PortSharc1, 71, 0xCAFEu);
    MANDOLIN_SetDspParameter(&g_PortBrooklyn, 4, prm_FloatToWord(9.0f));
    EXPECT_EQ(prm_WordToFloat(PRM_GetTargetParameter(1, 3)), -12.5f);
    EXPECT_EQ(PRM_GetTargetParameter(1, 70), 0x12345678u);
    EXPECT_EQ(PRM_GetTargetParameter(1, 71), 0xCAFEu);
    EXPECT_NE(prm_WordToFloat(PRM_GetTargetParameter(1, 4)), 9.0f);
}

TEST_F(ParamStoreTest, StepWrapsToTheMinimumPastTheMaximum)
{
    PRM_SetTargetParameter(3, 9, prm_FloatToWord(19000.0f));
    EXPECT_EQ(prm_WordToFloat(PRM_StepTargetParameter(3, 9, prm_FloatToWord(500.0f))), 19500.0f);
    EXPECT_EQ(prm_WordToFloat(PRM_StepTargetParameter(3, 9, prm_FloatToWord(1500.0f))), 20.0f);
    PRM_SetTargetParameter(2, 14, 0x2710);
    EXPECT_EQ(PRM_StepTargetParameter(2, 14, 1), 0u);
    PRM_SetTargetParameter(2, 13, 0);
    EXPECT_EQ(PRM_StepTargetParameter(2, 13, 1), 1u);
    PRM_SetTargetParameter(2, 13, 1);
    EXPECT_EQ(PRM_StepTargetParameter(2, 13, 1), 0u);
    // The DSP's own values step as well, but only those with a row.
    MANDOLIN_MeterPollInit();
    MANDOLIN_SetDspParameter(&g_PortSharc1, 3, prm_FloatToWord(2.0f));
    EXPECT_EQ(prm_WordToFloat(PRM_StepTargetParameter(1, 3, prm_FloatToWord(1.5f))), 3.5f);
    EXPECT_EQ(PRM_StepTargetParameter(1, 70, 1), 0u);
}

} // namespace
