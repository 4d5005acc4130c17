/*
 * Runs the button manager and the front-panel LED code against a simulated sysfs tree, with time
 * passed in by hand instead of a clock. A test sets GPIO lines or parameters, hands milliseconds
 * to BM_ProcessMSec through ticks(), and then compares the printed text, the parameter store and
 * the contents of the sysfs files. The first tick settles what each button showed at start, so
 * tests of ordinary presses run one tick before they touch a line. The tests of the loop's sleep
 * also look at BM_NextDueMs and the watched descriptors, which must agree with the state the ticks
 * have reached.
 */
#include "governor/ButtonManager.h"
#include "governor/FrontPanelLeds.h"
#include "governor/Gpio.h"
#include "governor/MainLoop.h"
#include "governor/ParamSnapshots.h"
#include "governor/tests/ParameterHarness.h"
#include "platform/PlatSimWire.h"
#include "sim/loudspeaker/SimDeviceServer.h"
#include "sim/loudspeaker/SimSysfs.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <poll.h>

namespace {

// The input source is used with the snapshot target and the network status with the global one, so
// a number has to be paired with its target.
const uint32_t inputSource = 1;
const uint32_t networkStatus = 13;

const char analog[] = "fp-orange-input_analog";
const char network[] = "fp-orange-input_network";
const char aesEbu[] = "fp-orange-input_aes_ebu";
const char networkStatusLed[] = "fp-green_nred-network_status";
const char testLed[] = "fp-green_nred-test";
const char* const allLeds[] = {networkStatusLed, network, analog, aesEbu, "fp-orange-function", testLed};

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
size_t count(const std::string& text, const std::string& part)
{
    size_t found = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

// The governor's ports and store, the board's sysfs files under the root,
// both buttons released when the manager starts, and the network up, so that
// the network-status LED stays quiet.
class ButtonLedTest : public ParameterHarness {
protected:
    void SetUp() override
    {
        ParameterHarness::SetUp();
        // The text printed while the store starts is captured and dropped here, so it stays out of
        // what the tests compare.
        printedBy([] {
            PRM_Init();
            PRM_CurrentStateRead();
        });
        PRM_SetTargetParameter(PRM_TARGET_GLOBAL, networkStatus, 1);
        BM_Init();
    }

    // Button-manager ticks of 20 ms; the first call also waits out the
    // manager's start.
    std::string ticks(int count)
    {
        // A first call of ticks(150) covers 100 + 149 * 20 = 3080 ms, and a later one 150 * 20 =
        // 3000 ms.
        return printedBy([&] {
            for (int i = 0; i < count; ++i) {
                BM_ProcessMSec(started_ ? BM_TICK_MS : BM_FIRST_TICK_MS);
                started_ = true;
            }
        });
    }

    // The buttons' line watches, as the loop would wait on them.
    static std::vector<int> watches()
    {
        int descriptors[MAIN_WATCHES_MAX];
        // BM_Watches fills the array from the front and returns how many it wrote; only that many
        // are copied, as the rest is uninitialized.
        return std::vector<int>(descriptors, descriptors + BM_Watches(descriptors, MAIN_WATCHES_MAX));
    }
    static bool changeSeen(int watch)
    {
        // The zero timeout makes poll look without waiting. It also returns 1 for an error or
        // hang-up, so the answer means that the descriptor needs attention, not that a value can
        // be read.
        struct pollfd event = {watch, POLLIN, 0};
        return poll(&event, 1, 0) == 1;
    }

    // The LED's brightness as its first character gives it.
    char brightness(const char* name) const { return sysfs_.ledBrightness(name).substr(0, 1)[0]; }

    // Base members are built first, so root_ exists by now, and the board's files are in place
    // before SetUp starts the button manager.
    sim::SimSysfs sysfs_{root_.path()};
    bool started_ = false;
};

TEST_F(ButtonLedTest, ShortPressOfButtonZeroStepsTheInputSourceOnceAndTellsBothPeers)
{
    // Different starting sequences show that each peer's message is numbered from its own port's
    // counter.
    g_PortSharc1.sequence = 0x42;
    g_PortBrooklyn.sequence = 0x10;
    // Without this tick the press would be there at the first reading and count as a start-up
    // press.
    ticks(1);
    sysfs_.setGpio(59, true);
    std::string held = ticks(5);
    sysfs_.setGpio(59, false);
    std::string released = ticks(3);

    EXPECT_EQ(held, "\t\t\tBTN0(ID:59) Pressed\n");
    EXPECT_EQ(released, "\t\t\tBTN0(ID:59) Short Press\n");
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, inputSource), 2u);

    Traffic sent = run();
    // Both peers must get the same parameter message apart from its sequence; its last word is the
    // new source, 2. The Dante one travels inside another message, hence inner() below.
    auto set = [](uint8_t sequence) {
        return mandolinBytes(sequence, MANDOLIN_MSG_SET_APPLICATION_PARAMETER, MANDOLIN_FLAG_NO_REPLY,
                             {inputSource, pairsOfTarget3, 2});
    };
    ASSERT_EQ(sent.dsp.size(), 1u);
    EXPECT_EQ(sent.dsp[0], set(0x42));
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(inner(sent.dante[0]), set(0x10));

    EXPECT_EQ(ticks(10), "");
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, inputSource), 2u);
}

TEST_F(ButtonLedTest, TheFirstTickComesAfter100MsAndThenEvery20Ms)
{
    auto after = [](int ms) { return printedBy([&] { BM_ProcessMSec(ms); }); };
    EXPECT_EQ(after(99), "");
    EXPECT_EQ(after(1), "\t\t\tBTN0(ID:59) Startup Not Pressed\n\t\t\tBTN1(ID:55) Startup Not Pressed\n");
    sysfs_.setGpio(59, true);
    // This mark is the first to see the press. The next is 20 ms on, so 19 ms print nothing and
    // one more completes the step.
    after(20);
    EXPECT_EQ(after(19), "");
    EXPECT_EQ(after(1), "\t\t\tBTN0(ID:59) Pressed\n");
}

TEST_F(ButtonLedTest, UnevenLoopTicksKeepTheStepsOnTheTwentyMsMarks)
{
    auto after = [](int ms) { return printedBy([&] { BM_ProcessMSec(ms); }); };
    // Six calls reach 90 ms, short of the first mark at 100; the seventh reaches 105 and runs it.
    // The following marks stay at 120 and 140 instead of moving to 125 and 145.
    for (int call = 0; call < 6; ++call)
        EXPECT_EQ(after(15), "") << "at " << 15 * (call + 1) << " ms";
    EXPECT_EQ(after(15), "\t\t\tBTN0(ID:59) Startup Not Pressed\n\t\t\tBTN1(ID:55) Startup Not Pressed\n");
    // The marks at 120 and 140 ms fall to the calls at 120 and 150 ms: the
    // first sees the press, the second acts on it.
    sysfs_.setGpio(59, true);
    EXPECT_EQ(after(15), "");
    EXPECT_EQ(after(15), "");
    EXPECT_EQ(after(15), "\t\t\tBTN0(ID:59) Pressed\n");
    // Were the 4000 ms replayed as 200 steps, the held button would reach its long press here, as
    // 200 real ticks make it do in the long-press test below.
    EXPECT_EQ(after(4000), "") << "a stall is one step, not the 200 it spans";
}

TEST_F(ButtonLedTest, ButtonOneHeldFromStartUpLoadsTheFactoryDefaultsOnce)
{
    // The snapshot is taken while the source is still 1. Setting 3 afterwards makes the later load
    // visible as a return to 1.
    printedBy([] { ASSERT_EQ(PRM_MakeFactorySnapshot(), 1); });
    PRM_SetTargetParameter(PRM_TARGET_SNAPSHOT, inputSource, 3);
    // Pressed before the first tick, so the manager takes it as held from start-up, which is a
    // different path from a press made later.
    sysfs_.setGpio(55, true);

    std::string threeSeconds = ticks(150);
    EXPECT_TRUE(contains(threeSeconds, "\t\t\tBTN1(ID:55) Startup Pressed\n")) << threeSeconds;
    EXPECT_FALSE(contains(threeSeconds, "Long Press")) << threeSeconds;
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, inputSource), 3u);

    // The first call ended at 3080 ms and this one ends at 5080, so the start-up long press must
    // fall between them. The counts of one show that holding on does not repeat the load.
    std::string heldOn = ticks(100);
    EXPECT_EQ(count(heldOn, "\t\t\tBTN1(ID:55) Startup Long Press...\n"), 1u) << heldOn;
    EXPECT_EQ(count(heldOn, "handleTestButton: BUTTON_SERVICE_STARTUP_LONG_PRESS, Load Snapshot 0\n"), 1u);
    EXPECT_EQ(count(heldOn, "PRM_FactoryDefaultsRead: success: 1\n"), 1u) << heldOn;
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, inputSource), 1u);

    sysfs_.setGpio(55, false);
    std::string released = ticks(2);
    // After a long press, letting go prints Released and not Short Press, so one hold cannot
    // trigger both actions.
    EXPECT_EQ(released, "\t\t\tBTN1(ID:55) Released\n");
    EXPECT_EQ(ticks(5), "");
}

TEST_F(ButtonLedTest, ButtonZeroHeldLongGivesALongPressThatStepsNothing)
{
    ticks(1);
    sysfs_.setGpio(59, true);
    // 200 ticks are 4000 ms. The exact comparison also proves that the long press is reported
    // once, however long the button stays down after it.
    std::string held = ticks(200);
    EXPECT_EQ(held, "\t\t\tBTN0(ID:59) Pressed\n\t\t\tBTN0(ID:59) Long Press\n");
    sysfs_.setGpio(59, false);
    EXPECT_EQ(ticks(2), "\t\t\tBTN0(ID:59) Released\n");
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, inputSource), 1u);
}

TEST_F(ButtonLedTest, ABouncingButtonChangesNoState)
{
    ticks(1);
    std::string printed;
    for (int i = 0; i < 20; ++i) {
        // The level flips before every tick, so no two readings in a row agree, and a change needs
        // two that do. The last pass, i = 19, leaves the line released.
        sysfs_.setGpio(59, i % 2 == 0);
        printed += ticks(1);
    }
    EXPECT_EQ(printed, "");

    sysfs_.setGpio(59, true);
    EXPECT_EQ(ticks(3), "\t\t\tBTN0(ID:59) Pressed\n");
    sysfs_.setGpio(59, false);
    // A single released reading followed by pressed ones must leave the button pressed, or the
    // glitch would end the press and step the input source.
    std::string glitch = ticks(1);
    sysfs_.setGpio(59, true);
    glitch += ticks(3);
    EXPECT_EQ(glitch, "") << "a one-tick release inside a press is no short press";
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, inputSource), 1u);
}

TEST_F(ButtonLedTest, AButtonWhoseValueFileIsMissingIsSkipped)
{
    std::filesystem::remove_all(root_.at("/sys/class/gpio/gpio55"));
    EXPECT_EQ(ticks(1), "\t\t\tBTN0(ID:59) Startup Not Pressed\n");
    sysfs_.setGpio(59, true);
    sysfs_.setGpio(55, true);
    EXPECT_EQ(BM_GetButtonStates(), 3u);
    sysfs_.setGpio(59, false);
    EXPECT_EQ(BM_GetButtonStates(), 2u);
}

// The value files stay open between readings: each reading still sees what
// the line shows now, a removed line reads as missing, and one exported again
// is read from its new file.
TEST_F(ButtonLedTest, ValueFilesKeptOpenFollowTheLine)
{
    // Starts at a value no line gives, so a reading that returned 0 without storing anything would
    // show.
    int value = -1;
    sysfs_.setGpio(59, true);
    ASSERT_EQ(GPIO_ReadSysfsValue(59, &value), 0);
    EXPECT_EQ(value, 1);
    sysfs_.setGpio(59, false);
    ASSERT_EQ(GPIO_ReadSysfsValue(59, &value), 0);
    EXPECT_EQ(value, 0);

    std::filesystem::remove_all(root_.at("/sys/class/gpio/gpio59"));
    EXPECT_EQ(GPIO_ReadSysfsValue(59, &value), -1);
    // This makes a new file under the old name. A descriptor kept from the removed file would not
    // lead to it, so the line has to be opened again.
    sysfs_.setGpio(59, true);
    ASSERT_EQ(GPIO_ReadSysfsValue(59, &value), 0);
    EXPECT_EQ(value, 1);

    // More lines than are kept open are still read, each from its own file.
    for (int gpio = 100; gpio < 112; ++gpio)
        sysfs_.setGpio(gpio, gpio % 2 == 0);
    // Neighbouring lines hold opposite levels, so a reading taken from the wrong line's open file
    // would give the wrong value.
    for (int gpio = 100; gpio < 112; ++gpio) {
        ASSERT_EQ(GPIO_ReadSysfsValue(gpio, &value), 0) << gpio;
        EXPECT_EQ(value, gpio % 2 == 0 ? 1 : 0) << gpio;
    }
}

// A simulated line stays connected between readings; when its model goes the
// reading fails, and once a model listens there again the line is read anew.
TEST_F(ButtonLedTest, SimulatedValueLinesStayConnectedAndReconnectToANewModel)
{
    const std::string path = root_.at("/sys/class/gpio/gpio61/value");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Builds a model's answer to a file read: a header with the byte count, then the bytes asked
    // for. With "1\n", offset 0 and length 8 the count is 2 and both characters follow.
    auto lineAt = [](const char* level) {
        return [level](const std::vector<uint8_t>& request) {
            PlatSimFileRequest asked;
            std::memcpy(&asked, request.data(), sizeof asked);
            // The offset is held to 2, the length of the level text, because substr throws beyond
            // the end. At 2 the part is empty and the count 0, as at the end of a file.
            const std::string part = std::string(level).substr(std::min<size_t>(asked.offset, 2), asked.length);
            PlatSimFileAnswer result{int32_t(part.size())};
            std::vector<uint8_t> answer(sizeof result + part.size());
            std::memcpy(answer.data(), &result, sizeof result);
            std::memcpy(answer.data() + sizeof result, part.data(), part.size());
            return answer;
        };
    };
    int value = -1;
    {
        // The inner block ends this model's life before the failing read below. One connection for
        // three readings proves that the line was not reopened each time.
        sim::SimDeviceServer model(path, lineAt("1\n"));
        for (int reading = 0; reading < 3; ++reading) {
            ASSERT_EQ(GPIO_ReadSysfsValue(61, &value), 0);
            EXPECT_EQ(value, 1);
        }
        EXPECT_EQ(model.connections(), 1);
    }
    EXPECT_EQ(GPIO_ReadSysfsValue(61, &value), -1);
    sim::SimDeviceServer model(path, lineAt("0\n"));
    ASSERT_EQ(GPIO_ReadSysfsValue(61, &value), 0);
    EXPECT_EQ(value, 0);
}

// Released buttons are not read until their lines change: the first reading
// at rest starts the watch, the next one under it lets the loop sleep.
TEST_F(ButtonLedTest, ReleasedButtonsWaitForTheirLinesAndAreReadAtTheNextMarkAfterAChange)
{
    ticks(1);
    EXPECT_EQ(BM_NextDueMs(), BM_TICK_MS) << "the line may have changed before the watch began";
    ticks(1);
    EXPECT_EQ(BM_NextDueMs(), MAIN_DUE_NEVER);
    const std::vector<int> lines = watches();
    ASSERT_EQ(lines.size(), 2u);
    for (int gpio : {59, 55})
        EXPECT_EQ(root_.read("/sys/class/gpio/gpio" + std::to_string(gpio) + "/edge").substr(0, 4), "both") << gpio;
    EXPECT_FALSE(changeSeen(lines[0]));

    sysfs_.setGpio(59, true);
    ASSERT_TRUE(changeSeen(lines[0]));
    EXPECT_FALSE(changeSeen(lines[1]));
    // Reporting the change takes this line out of the watches and makes a tick due. The line is
    // then read by ticks, so its descriptor no longer wakes the loop.
    BM_WatchSeen(lines[0]);
    EXPECT_EQ(watches(), std::vector<int>{lines[1]});
    EXPECT_EQ(BM_NextDueMs(), BM_TICK_MS);
    EXPECT_EQ(ticks(2), "\t\t\tBTN0(ID:59) Pressed\n");
    EXPECT_EQ(BM_NextDueMs(), BM_TICK_MS) << "a held button is read every tick";
    sysfs_.setGpio(59, false);
    // The release is recognized and the button is back at rest within these three ticks, but the
    // watch has only just begun again, so one more reading is needed before the loop may sleep.
    EXPECT_EQ(ticks(3), "\t\t\tBTN0(ID:59) Short Press\n");
    EXPECT_EQ(watches().size(), 2u) << "watched again at rest";
    EXPECT_EQ(BM_NextDueMs(), BM_TICK_MS);
    ticks(1);
    EXPECT_EQ(BM_NextDueMs(), MAIN_DUE_NEVER);
}

TEST_F(ButtonLedTest, ALineThatCannotShowItsChangesIsReadEveryTick)
{
    // No edge file: the line's changes may never reach the watch.
    std::filesystem::remove(root_.at("/sys/class/gpio/gpio55/edge"));
    ticks(3);
    EXPECT_EQ(watches().size(), 1u);
    EXPECT_EQ(BM_NextDueMs(), BM_TICK_MS);
    EXPECT_EQ(ticks(1), "");

    // A line whose files go ends its watch; made again without an edge file,
    // it too is read every tick.
    ASSERT_EQ(watches().size(), 1u);
    const int line = watches()[0];
    std::filesystem::remove_all(root_.at("/sys/class/gpio/gpio59"));
    // Removing the line's files also makes its descriptor ready, so the loop wakes and can drop
    // the watch.
    ASSERT_TRUE(changeSeen(line));
    BM_WatchSeen(line);
    EXPECT_TRUE(watches().empty());
    sysfs_.setGpio(59, false);
    ticks(3);
    EXPECT_TRUE(watches().empty());
    EXPECT_EQ(BM_NextDueMs(), BM_TICK_MS);
    sysfs_.setGpio(59, true);
    EXPECT_EQ(ticks(2), "\t\t\tBTN0(ID:59) Pressed\n");
}

TEST_F(ButtonLedTest, AtRestAnLedThatShouldChangeBringsTheNextMark)
{
    ticks(2);
    ASSERT_EQ(BM_NextDueMs(), MAIN_DUE_NEVER);
    // No button moves here: the due time has to come from comparing the LEDs with the parameters,
    // or a sleeping loop would leave the old LED lit.
    PRM_SetTargetParameter(PRM_TARGET_SNAPSHOT, inputSource, 4);
    EXPECT_EQ(BM_NextDueMs(), BM_TICK_MS);
    ticks(1);
    EXPECT_EQ(brightness(network), '1');
    EXPECT_EQ(BM_NextDueMs(), MAIN_DUE_NEVER);

    PRM_SetTargetParameter(PRM_TARGET_GLOBAL, networkStatus, 0);
    EXPECT_EQ(BM_NextDueMs(), BM_TICK_MS);
    // Set before the tick, so the one mark already due carries both this LED and the network
    // status, and nothing stays due afterwards.
    printedBy([] { LM_SetLED(LM_LED_FUNCTION, 1, LM_TRIGGER_NONE); });
    ticks(1);
    EXPECT_EQ(sysfs_.gpioText(50), "0");
    EXPECT_EQ(brightness("fp-orange-function"), '1');
    EXPECT_EQ(BM_NextDueMs(), MAIN_DUE_NEVER);
}

TEST_F(ButtonLedTest, ShortPressStepsWrapAndLandOnOne)
{
    struct Case {
        uint32_t before;
        uint32_t after;
    };
    // Sources 1 to 3 step up by one and 4 wraps to 1. Values outside 1 to 4 also land on 1, so a
    // stray stored value cannot be stepped further away.
    const Case cases[] = {{1, 2}, {3, 4}, {4, 1}, {5, 1}, {0, 1}};
    for (const Case& c : cases) {
        PRM_SetTargetParameter(PRM_TARGET_SNAPSHOT, inputSource, c.before);
        BM_Btn0Event(BM_STATE_SHORT_PRESS);
        EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, inputSource), c.after) << "from " << c.before;
    }
    // The long presses of button 0 must leave the source alone; it is 1 after the last case above.
    for (int event : {BM_STATE_STARTUP_LONG_PRESS, BM_STATE_LONG_PRESS}) {
        BM_Btn0Event(event);
        EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, inputSource), 1u) << "event " << event;
    }
}

TEST_F(ButtonLedTest, InputSourceLightsItsInputLed)
{
    struct Case {
        uint32_t source;
        const char* lit;
    };
    // Source 1 lights analog and 4 network; any other value tried, 0 and 7 included, lights
    // AES/EBU. Going back to 1 at the end shows that an LED once put out is lit again.
    const Case cases[] = {{1, analog}, {4, network}, {2, aesEbu}, {3, aesEbu}, {0, aesEbu}, {7, aesEbu}, {1, analog}};
    for (const Case& c : cases) {
        PRM_SetTargetParameter(PRM_TARGET_SNAPSHOT, inputSource, c.source);
        ticks(1);
        for (const char* led : {analog, network, aesEbu}) {
            // This compares addresses, not text. It works because both sides come from the same
            // named arrays.
            EXPECT_EQ(brightness(led), led == c.lit ? '1' : '0') << led << " with source " << c.source;
            EXPECT_EQ(sysfs_.ledTrigger(led).substr(0, 4), "none") << led;
        }
    }
    EXPECT_EQ(sysfs_.ledBrightness(analog), "1");
}

TEST_F(ButtonLedTest, NetworkStatusLedIsGreenWhileTheNetworkIsUp)
{
    PRM_SetTargetParameter(PRM_TARGET_GLOBAL, networkStatus, 0);
    std::string down = ticks(1);
    EXPECT_TRUE(contains(down, "FPLED_gpio_set_value: TEST_LED to RED\n")) << down;
    EXPECT_EQ(sysfs_.gpioText(50), "0");
    EXPECT_EQ(sysfs_.ledBrightness(networkStatusLed), "1");

    PRM_SetTargetParameter(PRM_TARGET_GLOBAL, networkStatus, 1);
    EXPECT_EQ(ticks(1), "");
    EXPECT_EQ(sysfs_.gpioText(50), "1");
    EXPECT_EQ(sysfs_.ledBrightness(networkStatusLed), "1");
    EXPECT_EQ(ticks(1), "") << "an unchanged LED is not written again";
}

TEST_F(ButtonLedTest, TestModeTakesTheLedsOverAndLeavingItRestoresThem)
{
    ticks(1);
    ASSERT_EQ(brightness(analog), '1');

    std::string entered = printedBy([] {
        LM_PutInTestMode(1);
        BM_PutInTestMode(1);
    });
    EXPECT_EQ(entered, "LM_PutInTestMode: mode = In Test Mode\nBM_PutInTestMode: mode=In Test Mode\n");
    for (const char* led : allLeds)
        EXPECT_EQ(brightness(led), '0') << led;

    sysfs_.setGpio(59, true);
    PRM_SetTargetParameter(PRM_TARGET_SNAPSHOT, inputSource, 4);
    EXPECT_EQ(ticks(5), "") << "the buttons are left to the test";
    EXPECT_EQ(brightness(network), '0') << "the LEDs are left to the test";
    EXPECT_EQ(BM_GetButtonStates(), 1u);

    EXPECT_EQ(LM_TestSetLED(LM_LED_TEST, 1, LM_TRIGGER_RED), 1);
    // The value is written with its terminating zero, so two characters are expected. The length
    // is given because a string built from the literal alone would stop at the zero.
    EXPECT_EQ(sysfs_.gpioText(103), std::string("0\0", 2));
    EXPECT_EQ(sysfs_.gpioText(102), std::string("0\0", 2));
    EXPECT_EQ(brightness(testLed), '1');
    sysfs_.setGpio(103, true);
    int mode = -1;
    int colour = -1;
    ASSERT_EQ(LM_TestGetLED(LM_LED_TEST, &mode, &colour), 1);
    EXPECT_EQ(colour, 1);
    EXPECT_EQ(LM_TestGetLED(LM_LED_FUNCTION, &mode, &colour), 0);

    std::string left = printedBy([] {
        LM_PutInTestMode(0);
        BM_PutInTestMode(0);
    });
    EXPECT_EQ(left, "LM_PutInTestMode: mode = Not in Test Mode\nBM_PutInTestMode: mode=Not in Test Mode\n");
    EXPECT_EQ(LM_TestSetLED(LM_LED_TEST, 1, LM_TRIGGER_GREEN), 0) << "outside test mode";
    EXPECT_EQ(LM_TestGetLED(LM_LED_TEST, &mode, &colour), 0);
    // The source was changed to 4 during the test mode, so the LEDs follow the present parameters
    // and not what was lit on entry: network comes on and analog stays dark.
    ticks(1);
    EXPECT_EQ(brightness(network), '1');
    EXPECT_EQ(brightness(analog), '0');
    EXPECT_EQ(brightness(networkStatusLed), '1');
    EXPECT_EQ(sysfs_.gpioText(50), "1");
}

TEST_F(ButtonLedTest, AnLedWhoseFilesAreMissingIsReportedAndLeftUnchanged)
{
    std::filesystem::remove_all(root_.at(std::string("/sys/class/leds/") + analog));
    std::filesystem::remove_all(root_.at("/sys/class/gpio/gpio50"));
    // A missing file gives 0 and is not created by the attempt, while the AES/EBU LED, whose files
    // are there, still gives 1.
    EXPECT_EQ(FPLED_gpio_set_value(LM_LED_INPUT_ANALOG, 1, LM_TRIGGER_NONE), 0);
    EXPECT_EQ(FPLED_gpio_set_value(LM_LED_NETWORK_STATUS, 1, LM_TRIGGER_GREEN), 0);
    EXPECT_EQ(FPLED_gpio_set_value(LM_LED_INPUT_AES_EBU, 1, LM_TRIGGER_NONE), 1);
    EXPECT_FALSE(root_.exists(std::string("/sys/class/leds/") + analog));
    EXPECT_FALSE(root_.exists("/sys/class/gpio/gpio50"));

    // The source is 1, so this tick tries the analog LED and fails. Its file then comes back
    // holding 0 and must still hold 0 three ticks later.
    ticks(1);
    root_.write(std::string("/sys/class/leds/") + analog + "/brightness", "0");
    ticks(3);
    EXPECT_EQ(sysfs_.ledBrightness(analog), "0") << "a failed LED is not retried";
}

TEST_F(ButtonLedTest, SimulatedLinesAreWrittenInPlace)
{
    EXPECT_EQ(sysfs_.gpioText(40), "0\n");
    ASSERT_TRUE(sysfs_.setGpio(40, true));
    // The line break survives because only the level character is replaced.
    EXPECT_EQ(sysfs_.gpioText(40), "1\n");
    EXPECT_EQ(sysfs_.gpio(40), 1);
    std::filesystem::remove_all(root_.at("/sys/class/gpio/gpio40"));
    EXPECT_EQ(sysfs_.gpio(40), -1);
    ASSERT_TRUE(sysfs_.setGpio(40, true));
    EXPECT_EQ(sysfs_.gpioText(40), "1\n") << "a missing value file comes back whole";
}

} // namespace
