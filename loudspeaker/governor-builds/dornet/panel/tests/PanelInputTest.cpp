#include "governor-builds/dornet/panel/tests/PanelHarness.h"

#include "governor-builds/dornet/DornetBoard.h"
#include "governor-builds/dornet/panel/StatusIcons.h"

namespace {

typedef sim::SimFrontPanel::Contact Contact;

// The events are counted on a plain screen of the test's own, which keeps
// them; the idle screen would leave for the menu on the first. It lives as
// long as the process, as the panel's own screens do.
class PanelInputTest : public PanelHarness {
protected:
    void SetUp() override
    {
        PanelHarness::SetUp();
        manager().SwitchToScreen(&counter(), SCREEN_MENU);
        for (int slot = 0; slot < UIPlainScreen::SLOTS; ++slot)
            before_[slot] = counter().Calls(UIPlainScreen::Slot(slot));
    }
    static UIPlainScreen& counter()
    {
        static UIPlainScreen screen(UI_Manager(), UI_StatusBarIcons);
        return screen;
    }
    unsigned calls(UIPlainScreen::Slot slot) const { return counter().Calls(slot) - before_[slot]; }
    unsigned clicks() const { return calls(UIPlainScreen::SLOT_SW); }

    unsigned before_[UIPlainScreen::SLOTS] = {};
};

// Presses and releases of the switch at milliseconds from the first, and
// what the idle screen has seen at checkpoints.
struct SwitchCase {
    const char* name;
    std::vector<std::pair<int, bool>> presses;
    std::vector<std::pair<int, unsigned>> clicksAt;
    int screenshots;
};

TEST_F(PanelInputTest, ClicksDoubleClicksAndHoldsGiveTheirEvents)
{
    const SwitchCase table[] = {
        {"short click", {{0, true}, {100, false}}, {{170, 0}, {179, 1}, {1000, 1}}, 0},
        {"double click", {{0, true}, {100, false}, {150, true}, {250, false}}, {{1000, 0}}, 1},
        {"two-second hold", {{0, true}, {2000, false}}, {{1999, 0}, {2003, 1}, {3000, 1}}, 0},
        {"held second press", {{0, true}, {100, false}, {150, true}, {2150, false}}, {{2200, 0}}, 1},
        {"six-second hold", {{0, true}, {6000, false}}, {{7000, 0}}, 0},
    };
    for (const SwitchCase& row : table) {
        SCOPED_TRACE(row.name);
        const unsigned before = clicks();
        screenshots() = 0;
        int now = 0;
        size_t press = 0, check = 0;
        while (check < row.clicksAt.size()) {
            if (press < row.presses.size() && row.presses[press].first == now) {
                ASSERT_TRUE(front().press(row.presses[press].second));
                ++press;
            }
            if (row.clicksAt[check].first == now) {
                EXPECT_EQ(clicks() - before, row.clicksAt[check].second) << "at " << now;
                ++check;
            }
            run(1);
            ++now;
        }
        EXPECT_EQ(screenshots(), row.screenshots);
        // A release counts as activity, also when it is discarded.
        EXPECT_GE(UI_GetDisplayTiming()->lastActivity, tick() - uint32_t(now - row.presses.back().first) - 1);
    }
}

TEST_F(PanelInputTest, StepsReachTheScreenOnlyWhileTheDisplayIsOnAndOddValuesChangeNothing)
{
    ScreenManager& screens = manager();
    ASSERT_TRUE(front().turn(1));
    ASSERT_TRUE(front().turn(-1));
    EXPECT_EQ(UI_ReadInputEvents(&screens, 1), 1);
    EXPECT_EQ(calls(UIPlainScreen::SLOT_INC), 1u);
    EXPECT_EQ(calls(UIPlainScreen::SLOT_DEC), 1u);

    ASSERT_TRUE(front().turn(1));
    EXPECT_EQ(UI_ReadInputEvents(&screens, 0), 1);
    EXPECT_EQ(calls(UIPlainScreen::SLOT_INC), 1u);

    // +2, another axis, another type, a key code nobody uses, and a record cut short.
    std::vector<uint8_t> odd = sim::SimFrontPanel::record(2, 0, 2);
    for (const std::vector<uint8_t>& more : {sim::SimFrontPanel::record(2, 1, 1), sim::SimFrontPanel::record(3, 0, 1)})
        odd.insert(odd.end(), more.begin(), more.end());
    odd.insert(odd.end(), 10, 0x01);
    ASSERT_TRUE(front().sendEncoder(odd));
    std::vector<uint8_t> keys = sim::SimFrontPanel::record(1, 30, 1);
    keys.resize(keys.size() + 7);
    ASSERT_TRUE(front().sendKeys(keys));
    EXPECT_EQ(UI_ReadInputEvents(&screens, 1), 0);
    // A read of less than one record brings nothing.
    ASSERT_TRUE(front().sendEncoder(std::vector<uint8_t>(15, 0xFF)));
    EXPECT_EQ(UI_ReadInputEvents(&screens, 1), 0);
    EXPECT_EQ(calls(UIPlainScreen::SLOT_INC), 1u);
    EXPECT_EQ(calls(UIPlainScreen::SLOT_DEC), 1u);

    // Auto-repeat while the switch is down is one press.
    std::vector<uint8_t> repeat = sim::SimFrontPanel::record(1, 28, 1);
    for (int i = 0; i < 3; ++i) {
        const std::vector<uint8_t> again = sim::SimFrontPanel::record(1, 28, 2);
        repeat.insert(repeat.end(), again.begin(), again.end());
    }
    ASSERT_TRUE(front().sendKeys(repeat));
    run(50);
    EXPECT_EQ(UI_SwitchRecord()->clicks, 1u);
    ASSERT_TRUE(front().press(false));
    run(300);
    EXPECT_EQ(calls(UIPlainScreen::SLOT_SW), 1u);
}

TEST_F(PanelInputTest, TheContactPinsArePrintedAtOpenAndTheOverrideContactSelectsTheInput)
{
    GPIO_SetOverrideValue(7);
    GPIO_SetOverrideEnable(1);
    const uint32_t input = snapshot(DORNET_INPUT_SELECTION);
    ASSERT_NE(input, 7u);
    ASSERT_TRUE(front().setContactPin(Contact::O, true));
    ASSERT_TRUE(front().setContactPin(Contact::P1, true));
    const std::string printed = printedBy([] { EXPECT_EQ(UI_OpenInputDevices(), 0); });
    EXPECT_EQ(printed, "PIN STATES: O=1, P0=0, P1=1\n");
    EXPECT_EQ(snapshot(DORNET_INPUT_SELECTION), 7u);
    EXPECT_EQ(UI_OverrideGroup()->mask, 0u);
    EXPECT_EQ(UI_PresetGroup()->mask, 0u);

    // The contact opens: once settled, the input it replaced comes back.
    ASSERT_TRUE(front().contactEvent(Contact::O, true));
    run(10);
    ASSERT_TRUE(front().contactEvent(Contact::O, false));
    run(290);
    EXPECT_EQ(snapshot(DORNET_INPUT_SELECTION), 7u);
    run(20);
    EXPECT_EQ(snapshot(DORNET_INPUT_SELECTION), input);
}

TEST_F(PanelInputTest, APresetContactSettlesThenReportsOnceAfterItsLockOut)
{
    // Snapshots 1 and 2 differ in their level, so that each preset load shows.
    const uint32_t level = 4;
    for (uint32_t preset : {1u, 2u}) {
        ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_SNAPSHOT, level, floatBits(-float(preset))), 1);
        ASSERT_EQ(prm_SnapshotStoreWrite(PRM_TARGET_SNAPSHOT, preset), 1);
    }
    ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_SNAPSHOT, level, floatBits(0.0f)), 1);
    GPIO_SetPresetEnable(1);

    ASSERT_TRUE(front().contactEvent(Contact::P0, true));
    run(150);
    ASSERT_TRUE(front().contactEvent(Contact::P0, false));
    run(300);
    EXPECT_EQ(snapshot(level), floatBits(0.0f));
    EXPECT_EQ(UI_PresetGroup()->state, CONTACT_SETTLING);
    run(3);
    EXPECT_EQ(snapshot(level), floatBits(-1.0f));
    EXPECT_EQ(UI_PresetGroup()->state, CONTACT_REPORTED);
    const uint32_t reported = UI_PresetGroup()->time;

    // Changes in the lock-out are reported once, 5 s after the report.
    for (bool active : {true, false, true}) {
        ASSERT_TRUE(front().contactEvent(Contact::P0, active));
        run(1000);
    }
    EXPECT_EQ(UI_PresetGroup()->state, CONTACT_CHANGED_IN_LOCKOUT);
    run(int(reported + 5000 - tick()));
    EXPECT_EQ(snapshot(level), floatBits(-1.0f));
    for (int pass = 0; pass < 3 && snapshot(level) == floatBits(-1.0f); ++pass)
        run(1);
    EXPECT_EQ(snapshot(level), floatBits(-2.0f));
    EXPECT_GT(tick() - reported, 5000u);
    EXPECT_EQ(UI_PresetGroup()->state, CONTACT_REPORTED);
    // The report kept the old time: the next serve ends the lock-out.
    run(1);
    EXPECT_EQ(UI_PresetGroup()->state, CONTACT_IDLE);
}

TEST_F(PanelInputTest, ADeviceThatCannotBeOpenedIsLeftOut)
{
    std::filesystem::remove(root_.path() + sim::SimFrontPanel::ENCODER_DEVICE);
    EXPECT_EQ(printedBy([] { EXPECT_EQ(UI_OpenInputDevices(), 1); }), "");
    ASSERT_TRUE(front().press(true));
    ASSERT_TRUE(front().press(false));
    run(300);
    EXPECT_EQ(calls(UIPlainScreen::SLOT_SW), 1u);
}

} // namespace
