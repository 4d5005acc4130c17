/*
 * Checks the panel's ordinary screens against the parameter store, the messages to the DSP ports
 * and the label texts, and then the output check that walks through the drivers. The first tests
 * put encoder records straight into the screen manager through turn() and read the result from
 * widgets or the snapshot. OutputCheckTest first stores a test preset that differs from the live
 * settings, so loading and restoring can be told apart. Its runTo() then steps the loop
 * millisecond by millisecond and notes, for each TEST report, the tick and the driver parameters
 * at that moment; the tests judge order and timing from reports_.
 */
#include "governor-builds/dornet/panel/tests/PanelHarness.h"

#include "governor-builds/dornet/panel/OutputCheck.h"
#include "governor-builds/dornet/panel/PanelPage.h"
#include "mandolin/MandolinIds.h"
#include "platform/PlatRoot.h"

#include <cstring>

namespace {

class PanelScreensTest : public PanelHarness {
protected:
    static float snapshotFloat(uint32_t number) { return prm_WordToFloat(snapshot(number)); }
    // One encoder record of the steps given, read as the loop reads it.
    void turn(int steps)
    {
        ASSERT_TRUE(front().turn(steps));
        // The manager reads the record directly, with no loop pass and no clock movement, so tests
        // can take tick() after a turn as the moment of the step. Exactly one event must be
        // waiting.
        ASSERT_EQ(UI_ReadInputEvents(&manager(), 1), 1);
    }
    void click()
    {
        ASSERT_TRUE(front().press(true));
        ASSERT_TRUE(front().press(false));
        // Press and release are queued together; the 300 ms of passes let both be read and the
        // double-click window run out. Tests that measure time have to allow for them.
        run(300);
    }
    // The SET_APPLICATION_PARAMETER messages a DSP port has queued as
    // (target, number), all without a reply wanted.
    static std::vector<std::pair<uint32_t, uint32_t>> setsOn(PortDesc* port)
    {
        std::vector<std::pair<uint32_t, uint32_t>> sets;
        // The DSP has answered the link's ping, so the queue moves on.
        port->awaitingReply = false;
        for (const Sent& sent : sentOn(port)) {
            if (sent.id != MANDOLIN_MSG_SET_APPLICATION_PARAMETER || sent.words.size() < 2)
                continue;
            // EXPECT and not ASSERT, since a fatal assertion cannot leave a function that returns
            // a value.
            EXPECT_EQ(sent.flags, MANDOLIN_FLAG_NO_REPLY);
            // The number, then the descriptor with the target in its second byte.
            sets.emplace_back((sent.words[1] >> 8) & 0xFF, sent.words[0]);
        }
        return sets;
    }
};

TEST_F(PanelScreensTest, LevelAndDelayStepWithinTheirRangesAndEveryStepIsAnnounced)
{
    struct Case {
        const char* name;
        int screen;
        uint32_t number;
        float from;
        std::vector<int> steps;
        std::vector<float> after;
    };
    // The level moves by 0.5. The delay moves by 0.1 below 10 ms and by 1 from 10 ms up, chosen by
    // the value before the step: 9.95 goes to 10.05 and then 11.05, while 10.0 goes down to 9.0
    // and then 8.9. Results are held to the range, so 0.05 less a step gives 0 and not -0.05.
    const Case table[] = {
        {"level at the top", SCREEN_LEVEL, 4, 20.0f, {1, -1}, {20.0f, 19.5f}},
        {"level at the bottom", SCREEN_LEVEL, 4, -100.0f, {-1, 1}, {-100.0f, -99.5f}},
        {"short delay crossing 10 ms", SCREEN_DELAY, 6, 9.95f, {1, 1}, {10.05f, 11.05f}},
        {"long delay crossing down", SCREEN_DELAY, 6, 10.0f, {-1, -1}, {9.0f, 8.9f}},
        {"delay at the bottom", SCREEN_DELAY, 6, 0.05f, {-1}, {0.0f}},
    };
    for (const Case& row : table) {
        SCOPED_TRACE(row.name);
        // Set from the network: stored, not announced by the panel.
        ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_SNAPSHOT, row.number, floatBits(row.from)), 1);
        // Going by way of the menu makes each row enter its screen anew, also when the row before
        // used the same one.
        manager().SwitchTo(SCREEN_MENU);
        manager().SwitchTo(row.screen);
        // Reading a queue empties it, so messages from earlier rows or from the screen change are
        // not counted as the first step's.
        for (PortDesc* port : {&g_PortSharc1, &g_PortSharc2, &g_PortSharc3, &g_PortBrooklyn})
            sentOn(port);
        for (size_t i = 0; i < row.steps.size(); ++i) {
            // The links have sent what came before.
            run(100);
            turn(row.steps[i]);
            EXPECT_NEAR(snapshotFloat(row.number), row.after[i], 1e-4) << i;
            // Compares with the row's start on the first step and with the previous result after
            // that. For the level at the top, 20.0 to 20.0 is no change and 20.0 to 19.5 is one;
            // the message check applies to steps that move the value.
            const bool changed = row.after[i] != (i ? row.after[i - 1] : row.from);
            for (PortDesc* port : {&g_PortSharc1, &g_PortSharc2, &g_PortSharc3}) {
                const auto sets = setsOn(port);
                if (changed) {
                    // One message per DSP port and no more, carrying target 3 and the row's
                    // parameter number.
                    EXPECT_EQ(sets, (std::vector<std::pair<uint32_t, uint32_t>>{{3, row.number}})) << i;
                }
            }
        }
        click();
        EXPECT_EQ(manager().GetCurrentId(), SCREEN_MENU);
    }
    // The labels follow the store.
    ASSERT_EQ(PRM_SetTargetParameter(PRM_TARGET_SNAPSHOT, 4, floatBits(-3.3f), 0), 1);
    EXPECT_STREQ(UI_LabelText(manager().level.Value()), "-3.3");
    EXPECT_FALSE(GuiObject_IsEnabled(manager().level.Value()));
}

TEST_F(PanelScreensTest, TheIdleMeterAndTheSecondaryAddressFollowTheirSetters)
{
    IdleScreen& idle = manager().idle;
    // The meter spreads -40 to 0 over 0 to 100 and drops the fraction: -0.5 gives 39.5 * 2.5 =
    // 98.75, shown as 98. Values outside are held to the ends. The clip bar has no middle; it is
    // full from 0 upward and empty below.
    const struct {
        float level;
        int meter;
        int clip;
    } levels[] = {{-40.0f, 0, 0}, {-41.0f, 0, 0}, {-20.0f, 50, 0}, {0.0f, 100, 100}, {3.0f, 100, 100}, {-0.5f, 98, 0}};
    for (const auto& row : levels) {
        idle.SetMeterLevel(row.level);
        EXPECT_EQ(UI_BarValue(idle.Meter()), row.meter) << row.level;
        EXPECT_EQ(UI_BarValue(idle.ClipBar()), row.clip) << row.level;
    }
    idle.SetSecondaryAddress("10.0.0.2");
    EXPECT_STREQ(UI_LabelText(idle.SecondaryCaption()), "Secondary");
    EXPECT_STREQ(UI_LabelText(idle.Secondary()), "10.0.0.2");
    // An address of 0 means there is none, and it clears the caption together with the number.
    UI_SetSecondaryIp(0);
    EXPECT_STREQ(UI_LabelText(idle.SecondaryCaption()), "");
    EXPECT_STREQ(UI_LabelText(idle.Secondary()), "");
    // Texts from the network are cut to each label's capacity.
    idle.SetPrimaryAddress("255.255.255.255.255");
    // 15 characters remain, just enough for the longest dotted IPv4 address.
    EXPECT_STREQ(UI_LabelText(idle.Primary()), "255.255.255.255");
    UI_SetAddressLine(std::string(80, 'x').c_str());
    EXPECT_EQ(std::strlen(UI_LabelText(idle.AddressLine())), 31u);
    // Muted: both bars disabled, the mute picture shown enabled.
    idle.SetMeterDisabled(true);
    EXPECT_FALSE(GuiObject_IsEnabled(idle.Meter()));
    EXPECT_FALSE(GuiObject_IsEnabled(idle.ClipBar()));
    EXPECT_TRUE(GuiObject_IsEnabled(UI_StatusBarMute()));
    idle.SetMeterDisabled(false);
    EXPECT_TRUE(GuiObject_IsEnabled(idle.Meter()));
    EXPECT_FALSE(GuiObject_IsEnabled(UI_StatusBarMute()));
    // Any encoder action opens the menu.
    turn(1);
    EXPECT_EQ(manager().GetCurrentId(), SCREEN_MENU);
}

TEST_F(PanelScreensTest, TheStatusBarShowsItsTextAtStartAndEveryLevelUncut)
{
    const int labelWidth = 59, font = 5;
    EXPECT_LE(textWidth("Undefined", font), labelWidth);
    // The list has both ends of the level range and texts with many digits, as the width depends
    // on the digits and the sign as well as on the length.
    for (float level : {-100.0f, -99.95f, -88.8f, 20.0f}) {
        UI_SetLevel(level);
        const char* shown = UI_LabelText(UI_StatusBarLabel());
        EXPECT_LE(textWidth(shown, font), labelWidth) << shown;
    }
    // The label still holds the last level of the loop.
    EXPECT_STREQ(UI_LabelText(UI_StatusBarLabel()), "20.0 dB");
}

TEST_F(PanelScreensTest, TheSelfScreenShowsStepsOnlyOnceStartedAndItsFocusDoesNotWrap)
{
    SelfScreen& self = manager().self;
    manager().SwitchTo(SCREEN_SELF);
    EXPECT_STREQ(UI_LabelText(self.StartItem()), "Start");
    self.SetRunning(true);
    EXPECT_STREQ(UI_LabelText(self.Status()), "Initializing...");
    // Running but not yet started: the step is dropped, leaving the driver name and the bar empty.
    // The same call after SetStarted() takes effect.
    self.ShowStep(7, 9);
    EXPECT_STREQ(UI_LabelText(self.Driver()), "");
    EXPECT_EQ(UI_BarValue(self.Progress()), 0);
    self.SetStarted();
    self.ShowStep(7, 9);
    EXPECT_STREQ(UI_LabelText(self.Driver()), "HF1");
    // 7 * 100 / 9 is 77.7, and the bar takes the whole part.
    EXPECT_EQ(UI_BarValue(self.Progress()), 77);
    EXPECT_STREQ(UI_LabelText(self.Status()), "7 / 9");
    self.ShowStep(3, 36);
    EXPECT_STREQ(UI_LabelText(self.Driver()), "LF3");
    self.SetRunning(false);
    EXPECT_STREQ(UI_LabelText(self.StartItem()), "Start");
    EXPECT_STREQ(UI_LabelText(self.Status()), "");

    GuiScreen* page = self.Page();
    EXPECT_EQ(GuiScreen_GetFocused(page), self.StartItem());
    turn(-1);
    EXPECT_EQ(GuiScreen_GetFocused(page), self.StartItem());
    turn(1);
    EXPECT_EQ(GuiScreen_GetFocused(page), self.BackItem());
    turn(1);
    // The focus stays on the last item as it did on the first, so the click below lands on Back
    // and not on Start.
    EXPECT_EQ(GuiScreen_GetFocused(page), self.BackItem());
    click();
    EXPECT_EQ(manager().GetCurrentId(), SCREEN_IDLE);
}

// The walk through the loop's millisecond service, with every TEST report
// to the Dante module and the parameter of the driver it names at that time.
class OutputCheckTest : public PanelScreensTest {
protected:
    // The parameters are copied when the report is seen, because the walk changes them again
    // before the test looks. 99 stands where there is no value: for the final report with driver
    // -1, and for the driver before the first.
    struct Report {
        uint32_t at;
        int32_t driver;
        uint32_t parameter;
        uint32_t previousParameter;
    };
    void SetUp() override
    {
        PanelScreensTest::SetUp();
        // The test preset has every driver on; the settings before it none.
        setDrivers(1);
        ASSERT_EQ(PRM_SnapshotStore(PRM_TARGET_SNAPSHOT, OUTPUTCHECK_TEST_PRESET), 1);
        // The preset holds 1 for the drivers and the live settings now hold 0, so a 1 seen later
        // can only have come from loading the preset.
        setDrivers(0);
        manager().SwitchTo(SCREEN_SELF);
    }
    static void setDrivers(uint32_t value)
    {
        for (int n = 1; n <= OUTPUTCHECK_DRIVERS; ++n)
            ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_SNAPSHOT, OUTPUTCHECK_DriverParameter(n), value), 1);
    }
    // Passes until the tick given, the reports collected.
    void runTo(uint32_t until)
    {
        printedBy([&] {
            // One pass per millisecond until the tick is reached; a tick already past returns at
            // once. Reports are read after each pass, so their times are exact to the millisecond.
            while (tick() < until) {
                PLAT_ClockAdvanceUs(1000);
                DORNET_LoopPass();
                for (const Sent& sent : sentOn(&g_PortBrooklyn)) {
                    if (sent.id != MANDOLIN_MSG_TEST)
                        continue;
                    EXPECT_EQ(sent.flags, 0);
                    EXPECT_EQ(sent.words.size(), 2u);
                    EXPECT_EQ(sent.words[0], 130u);
                    // The driver travels as an unsigned word, and the cast turns 0xFFFFFFFF back
                    // into the -1 that marks the end.
                    const int32_t driver = int32_t(sent.words[1]);
                    const bool one = driver >= 1 && driver <= OUTPUTCHECK_DRIVERS;
                    reports_.push_back(Report{tick(), driver,
                                              one ? snapshot(OUTPUTCHECK_DriverParameter(driver)) : 99u,
                                              driver > 1 && one ? snapshot(OUTPUTCHECK_DriverParameter(driver - 1))
                                                                : 99u});
                }
                // The DSP queues are emptied on each pass so that parameter messages do not pile
                // up during a walk of many seconds.
                for (PortDesc* port : {&g_PortSharc1, &g_PortSharc2, &g_PortSharc3})
                    drain(port);
            }
        });
    }
    std::vector<Report> reports_;
};

TEST_F(OutputCheckTest, AFullWalkPlaysEveryDriverInTurnAndRestoresTheSettings)
{
    SelfScreen& self = manager().self;
    // A marker for the restore: -7 is set before the walk saves the settings, then overwritten
    // with -1 while the walk is running, and must read -7 again at the end.
    ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_SNAPSHOT, 4, floatBits(-7.0f)), 1);
    click();
    ASSERT_TRUE(OUTPUTCHECK_IsActive());
    EXPECT_STREQ(UI_LabelText(self.Status()), "Initializing...");
    // The walk began during the click's passes.
    const uint32_t started = tick() - 300;
    runTo(tick() + 2);
    EXPECT_TRUE(PRM_SnapshotExists(PRM_TARGET_SNAPSHOT, OUTPUTCHECK_SAVED_SETTINGS));
    // SetUp() left these at 0, so reading 1 shows that the preset has been loaded within the first
    // milliseconds.
    for (int n = 1; n <= OUTPUTCHECK_DRIVERS; ++n)
        EXPECT_EQ(snapshot(OUTPUTCHECK_DriverParameter(n)), 1u) << n;
    // The settings change under the test preset; the saved ones come back.
    ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_SNAPSHOT, 4, floatBits(-1.0f)), 1);

    // Stops on the very pass that reports driver 4, so the labels are read before the walk moves
    // on.
    while (reports_.size() < 4)
        runTo(tick() + 1);
    EXPECT_STREQ(UI_LabelText(self.Driver()), "LF4");
    EXPECT_STREQ(UI_LabelText(self.Status()), "4 / 36");
    EXPECT_EQ(display().state, DISPLAY_ON);

    while (reports_.size() < size_t(OUTPUTCHECK_DRIVERS))
        runTo(tick() + 1);
    // The last driver gets its 500 ms like the others, and only then does the finalizing begin.
    runTo(tick() + 510);
    EXPECT_STREQ(UI_LabelText(self.Status()), "Finalizing...");
    EXPECT_EQ(snapshotFloat(4), -7.0f);
    runTo(tick() + 5100);
    EXPECT_FALSE(OUTPUTCHECK_IsActive());
    EXPECT_STREQ(UI_LabelText(self.StartItem()), "Start");
    // The panel stayed lit throughout.
    EXPECT_EQ(display().state, DISPLAY_ON);

    // One report for each driver and one more for the end.
    ASSERT_EQ(reports_.size(), size_t(OUTPUTCHECK_DRIVERS + 1));
    for (int n = 1; n <= OUTPUTCHECK_DRIVERS; ++n) {
        const Report& report = reports_[size_t(n - 1)];
        EXPECT_EQ(report.driver, n);
        // The driver whose turn it is reads 0 and the one before it is back at 1, so two
        // neighbours never both read 0 at a report.
        EXPECT_EQ(report.parameter, 0u) << n;
        if (n > 1) {
            EXPECT_EQ(report.previousParameter, 1u) << n;
            const uint32_t gap = report.at - reports_[size_t(n - 2)].at;
            EXPECT_GE(gap, 500u) << n;
            EXPECT_LE(gap, 502u) << n;
        }
    }
    EXPECT_GE(reports_[0].at - started, 5000u);
    // The start was taken as 300 ms before the end of the click. The walk may have begun anywhere
    // in those passes, hence the 300 ms of slack above the 5 s.
    EXPECT_LE(reports_[0].at - started, 5300u);
    const Report& end = reports_.back();
    EXPECT_EQ(end.driver, -1);
    EXPECT_GE(end.at - reports_[OUTPUTCHECK_DRIVERS - 1].at, 5000u);
    // 500 ms for the last driver and about 5 s of finalizing make some 5500 ms, which lies inside
    // these bounds.
    EXPECT_LE(end.at - reports_[OUTPUTCHECK_DRIVERS - 1].at, 5600u);
}

TEST_F(OutputCheckTest, StepsByHandAreShownAtOnceAndPlayedOnceTheWindowHasPassed)
{
    SelfScreen& self = manager().self;
    click();
    const uint32_t started = tick();
    runTo(started + 5000 + 20);
    ASSERT_EQ(reports_.size(), 1u);
    // On driver 1 a step back does nothing.
    OUTPUTCHECK_Previous();
    runTo(tick() + 1);
    EXPECT_EQ(reports_.size(), 1u);

    // A step by hand holds the walk for five seconds on its driver.
    const uint32_t first = reports_[0].at;
    turn(1);
    // Without the hold the walk would go on every 500 ms and be past driver 2 by now; the 0 below
    // shows it is still there.
    runTo(first + 1200);
    EXPECT_EQ(snapshot(OUTPUTCHECK_DriverParameter(2)), 0u);
    reports_.clear();
    turn(1);
    // turn() does not move the clock, so this is the tick of the step itself and the base for the
    // times below.
    const uint32_t third = tick();
    runTo(third + 200);
    turn(1);
    runTo(tick() + 1);
    // The second of two steps 200 ms apart: shown and announced now, played
    // once 500 ms have passed since the first.
    ASSERT_EQ(reports_.size(), 2u);
    EXPECT_EQ(reports_[0].driver, 3);
    EXPECT_EQ(reports_[1].driver, 4);
    // The two reports come one pass after their steps, at about third + 1 and third + 201, so the
    // difference is the exact distance between the steps.
    EXPECT_EQ(reports_[1].at - reports_[0].at, 200u);
    EXPECT_STREQ(UI_LabelText(self.Driver()), "LF4");
    EXPECT_STREQ(UI_LabelText(self.Status()), "4 / 36");
    // Driver 3 already reads 1 again and driver 4 still does, so between the second step and the
    // end of the window neither has its turn.
    EXPECT_EQ(snapshot(OUTPUTCHECK_DriverParameter(3)), 1u);
    // 495 and 510 ms lie on either side of the 500 ms window, which counts from the step to driver
    // 3 and not from the one to driver 4.
    runTo(third + 495);
    EXPECT_EQ(snapshot(OUTPUTCHECK_DriverParameter(4)), 1u);
    runTo(third + 510);
    EXPECT_EQ(snapshot(OUTPUTCHECK_DriverParameter(4)), 0u);

    runTo(third + 1200);
    // A press stops: the saved settings load, then the walk ends.
    click();
    EXPECT_STREQ(UI_LabelText(self.Status()), "Finalizing...");
    runTo(tick() + 5100);
    EXPECT_FALSE(OUTPUTCHECK_IsActive());
    EXPECT_EQ(reports_.back().driver, -1);
}

TEST_F(OutputCheckTest, AMissingTestPresetShowsFailedAndEndsWithoutADriver)
{
    char path[PLAT_PATH_MAX];
    prm_SnapshotPath(OUTPUTCHECK_TEST_PRESET, path, sizeof path);
    // The file must exist for this to return 0, which also confirms that SetUp() stored the preset
    // under this path.
    ASSERT_EQ(PLAT_Remove(path), 0);
    click();
    const uint32_t started = tick();
    runTo(started + 10);
    EXPECT_STREQ(UI_LabelText(manager().self.Status()), "Failed");
    runTo(started + 5100);
    EXPECT_FALSE(OUTPUTCHECK_IsActive());
    // The end is reported even though no driver was played, so the Dante module still learns that
    // the check is over.
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0].driver, -1);
    EXPECT_STREQ(UI_LabelText(manager().self.StartItem()), "Start");
}

} // namespace
