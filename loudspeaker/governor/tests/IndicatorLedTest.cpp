/*
 * Checks the LED manager and the I2C register routines below it against a simulated bus behind
 * /dev/i2c-0. The manager is stepped by hand in milliseconds, and its decisions are read from the
 * values that arrive at the LED driver's output register. The bus server has to listen before the
 * I2C device is opened, and the device has to be open before the manager is initialised, since
 * that already writes registers. Other tests call the register routines directly, or reach the
 * manager through the parameter store.
 */
#include "governor/I2cInterface.h"
#include "governor/IndicatorLed.h"
#include "governor/ParamStore.h"
#include "governor/tests/GovernorFixture.h"
#include "sim/loudspeaker/SimI2cBus.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace {

// The first address is attached to the simulated bus beside the LED driver. The second is not, so
// a transfer to it gets no answer.
const uint8_t otherDevice = 0x4C;
const uint8_t absentDevice = 0x20;

// The LED register's writes, each with the millisecond after the start of
// the run at which it happened.
struct LedChange {
    int atMs;
    uint8_t level;
};

class IndicatorLedTest : public GovernorFixture {
protected:
    // The order matters: opening the bus fails while nothing listens at the device path, and
    // restart() makes ILM_Init write to the driver. Flags of 0 leave the LED switched off as a
    // whole until a test enables it.
    void SetUp() override
    {
        root_.makeFolder("/dev");
        server_ = std::make_unique<sim::SimDeviceServer>(root_.at("/dev/i2c-0"), sim::SimI2cHandler(bus_));
        ASSERT_TRUE(server_->listening());
        ASSERT_EQ(I2CI_Open(), 0);
        restart(0);
    }
    void TearDown() override { I2CI_Close(); }

    // The manager as at start, with the event flags given.
    void restart(float flags)
    {
        printedBy([flags] {
            ILM_Init();
            ILM_SetLEDEventFlags(flags);
        });
    }

    // The whole history of values written to the output register since the fixture was built, in
    // order. run() therefore remembers how many it has already seen.
    std::vector<uint8_t> ledWrites() const { return bus_.writesTo(ILM_DRIVER_ADDRESS, ILM_REG_OUTPUT); }

    // Runs the manager for a time in steps of the given length and returns
    // the LED writes it made meanwhile.
    std::vector<LedChange> run(int ms, int stepMs = 1, std::string* printed = nullptr)
    {
        std::vector<LedChange> changes;
        std::string text = printedBy([&] {
            size_t seen = ledWrites().size();
            // The time is counted after the step, so a write made by the first 1 ms step is at 1.
            // Several writes in one step share its time. A remainder shorter than a step is not
            // run.
            for (int at = stepMs; at <= ms; at += stepMs) {
                ILM_ProcessMSec(stepMs);
                std::vector<uint8_t> writes = ledWrites();
                for (; seen < writes.size(); ++seen)
                    changes.push_back(LedChange{at, writes[seen]});
            }
        });
        if (printed)
            *printed = text;
        return changes;
    }

    // Declared before the server, so that it is destroyed after it: the server's handler works on
    // this bus.
    sim::SimI2cBus bus_{{ILM_DRIVER_ADDRESS, otherDevice}};
    std::unique_ptr<sim::SimDeviceServer> server_;
};

// True when the LED went on and off alternately, each phase lasting the
// half-period to within one write period.
bool blinks(const std::vector<LedChange>& changes, int halfPeriodMs)
{
    // Four changes enclose three full phases. With fewer, a single pulse could pass for blinking.
    if (changes.size() < 4)
        return false;
    for (size_t i = 1; i < changes.size(); ++i) {
        int phase = changes[i].atMs - changes[i - 1].atMs;
        // For a half-period of 250 ms a phase may last 239 to 261 ms. The time before the first
        // change is not judged, because a run may start in the middle of a phase.
        if (changes[i].level == changes[i - 1].level || phase < halfPeriodMs - 11 || phase > halfPeriodMs + 11)
            return false;
    }
    return true;
}

TEST_F(IndicatorLedTest, InitPreparesTheLedDriver)
{
    // The comparison covers the full list, so it also shows that setting the event flags to 0 in
    // restart() writes nothing to the bus.
    std::vector<sim::SimI2cBus::RegisterWrite> expected = {{ILM_DRIVER_ADDRESS, 0x70, 0},
                                                           {ILM_DRIVER_ADDRESS, 0x50, 1}};
    EXPECT_EQ(bus_.writes(), expected);
}

TEST_F(IndicatorLedTest, RegisterRoutinesMoveTheirBytesAndCutMultiByteTransfersToEight)
{
    EXPECT_EQ(I2CI_set_i2c_register(0, otherDevice, 0x05, 0xA1, "test"), 0);
    EXPECT_EQ(bus_.reg(otherDevice, 0x05), 0xA1);

    const uint8_t fifo[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(I2CI_set_i2c_register_MultipleSameReg(0, otherDevice, 0x00, fifo, 10), 0);
    // Ten bytes are cut to eight and the call still returns 0, so a caller cannot tell from the
    // result that bytes were left out. A count of 0 is refused with -1 before anything reaches the
    // bus.
    EXPECT_EQ(bus_.writesTo(otherDevice, 0x00), std::vector<uint8_t>(fifo, fifo + 8));
    size_t written = bus_.writes().size();
    EXPECT_EQ(I2CI_set_i2c_register_MultipleSameReg(0, otherDevice, 0x00, fifo, 0), -1);
    EXPECT_EQ(bus_.writes().size(), written);

    bus_.setRegister(otherDevice, 0x10, 0x77);
    uint8_t value = 0;
    EXPECT_EQ(I2CI_get_i2c_register(0, otherDevice, 0x10, &value, "test"), 0);
    EXPECT_EQ(value, 0x77);

    // The fill value 0xEE shows how far a read went: eight bytes are replaced and the last four
    // must survive.
    std::vector<uint8_t> bytes(12, 0xEE);
    EXPECT_EQ(I2CI_get_i2c_register_MultipleSameReg(0, otherDevice, 0x10, bytes.data(), 12), 0);
    std::vector<uint8_t> sameRegister(8, 0x77);
    sameRegister.resize(12, 0xEE);
    EXPECT_EQ(bytes, sameRegister);
    EXPECT_EQ(I2CI_get_i2c_register_MultipleSameReg(0, otherDevice, 0x10, bytes.data(), 0), -1);

    std::vector<uint8_t> consecutive;
    for (uint8_t i = 0; i < 12; ++i) {
        bus_.setRegister(otherDevice, uint8_t(0x20 + i), uint8_t(0x40 + i));
        consecutive.push_back(i < 8 ? uint8_t(0x40 + i) : 0xEE);
    }
    bytes.assign(12, 0xEE);
    EXPECT_EQ(I2CI_get_i2c_register_Multiple(0, otherDevice, 0x20, bytes.data(), 12), 0);
    EXPECT_EQ(bytes, consecutive);
    // Unlike the routine that repeats one register, this one takes a count of 0 as success.
    EXPECT_EQ(I2CI_get_i2c_register_Multiple(0, otherDevice, 0x20, bytes.data(), 0), 0);
}

TEST_F(IndicatorLedTest, MissingDevicePrintsTheFailureLineAndReturnsOne)
{
    uint8_t bytes[8] = {};
    struct Case {
        std::function<int()> call;
        std::string line;
    };
    // The routines word their messages differently: some begin with the caller's name, and one
    // gives neither address nor register. The system's error text is appended when the line is
    // compared.
    const Case cases[] = {
        {[] { return I2CI_set_i2c_register(0, absentDevice, 0x58, 1, "ILM_ProcessMSec"); },
         "ILM_ProcessMSec - I2CI_set_i2c_register: Unable to send data  addr=0x20 reg=0x58"},
        {[&] { return I2CI_set_i2c_register_MultipleSameReg(0, absentDevice, 0x03, bytes, 4); },
         "I2CI_set_i2c_register_MultipleSameReg: Unable to send data  addr=0x20 reg=0x3"},
        {[&] { return I2CI_get_i2c_register(0, absentDevice, 0x0A, bytes, "tilt"); },
         "tilt-I2CI_get_i2c_register: Unable to get data from i2c addr=0x20, reg=0xa"},
        {[&] { return I2CI_get_i2c_register_MultipleSameReg(0, absentDevice, 0x00, bytes, 4); },
         "I2CI_get_i2c_register_MultipleSameReg: Unable to send data ioctl"},
        {[&] { return I2CI_get_i2c_register_Multiple(0, absentDevice, 0x00, bytes, 4); },
         "I2CI_get_i2c_register_Multiple: Unable to get data from i2c addr=0x20"},
    };
    for (const Case& c : cases) {
        // No routine here returns -2, so a call that did not run would be noticed.
        int result = -2;
        std::string printed = printedBy([&] { result = c.call(); });
        EXPECT_EQ(result, 1) << c.line;
        EXPECT_EQ(printed, c.line + ": No such device or address\n");
    }
}

TEST_F(IndicatorLedTest, BusThatDoesNotOpenIsReportedAndEveryTransferFails)
{
    // The client side is closed first, then the server goes away, after which opening finds no
    // file. The transfer that follows fails on the invalid descriptor and returns 1, the same
    // result as for a missing device.
    I2CI_Close();
    server_.reset();
    int result = 0;
    std::string printed = printedBy([&] { result = I2CI_Open(); });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(printed, "Unable to open i2c control file: No such file or directory\n");
    printed = printedBy([&] { result = I2CI_set_i2c_register(0, ILM_DRIVER_ADDRESS, 0x58, 1, "ILM_ProcessMSec"); });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(contains(printed, "Unable to send data  addr=0x49 reg=0x58: Bad file descriptor")) << printed;
}

TEST_F(IndicatorLedTest, PowerOnFlagsLightTheLedForTheFirstMinuteOnly)
{
    std::string printed = printedBy([] { PRM_SetTargetParameter(PRM_TARGET_GLOBAL, 8, prm_FloatToWord(3.0f)); });
    EXPECT_EQ(printed, "ILM_SetLEDEventFlags = flags 03  (global=on,Poweron=true,id=false,fault=false,limit=false)\n");

    // 3.0 sets bit 0, which enables the LED as a whole, and bit 1, the power-on event. The run
    // goes one second past the minute, so both changes fall inside it, each within 11 ms of its
    // due time.
    std::vector<LedChange> changes = run(61000, 1, &printed);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].level, 1);
    EXPECT_LE(changes[0].atMs, 11);
    EXPECT_EQ(changes[1].level, 0);
    EXPECT_GT(changes[1].atMs, 60000);
    EXPECT_LE(changes[1].atMs, 60011);
    EXPECT_EQ(printed, "ILM_ProcessMSec, turning LED ON\nILM_ProcessMSec, turning LED OFF\n");
    EXPECT_EQ(bus_.reg(ILM_DRIVER_ADDRESS, ILM_REG_OUTPUT), 0);
}

TEST_F(IndicatorLedTest, FaultBlinksUnlessAnEventAboveItIsOn)
{
    enum Shows { blinking, steady, dark };
    struct Case {
        float flags;
        bool identify;
        Shows shows;
    };
    // The flags add up from 1 for the LED as a whole, 2 for power-on, 4 for identify and 8 for
    // fault. So 11 is 1 + 2 + 8: power-on stands above the fault and holds the LED steady for the
    // two seconds of the run. 8 lacks the 1, and the LED is written once, as off.
    const Case cases[] = {
        {9, false, blinking},  // global and fault
        {11, false, steady},   // power-on enabled: on for its first minute
        {13, true, steady},    // identify enabled and on
        {13, false, blinking}, // identify enabled but idle
        {8, false, dark},      // the LED as a whole is off
    };
    for (const Case& c : cases) {
        restart(c.flags);
        printedBy([&] {
            ILM_SetLEDEvent(ILM_EVENT_FAULT, ILM_STATE_ON, -1);
            if (c.identify)
                ILM_SetLEDEvent(ILM_EVENT_IDENTIFY, ILM_STATE_ON, -1);
        });
        std::vector<LedChange> changes = run(2000);
        ASSERT_FALSE(changes.empty()) << c.flags;
        EXPECT_EQ(changes[0].level, c.shows == dark ? 0 : 1) << c.flags;
        if (c.shows == blinking)
            EXPECT_TRUE(blinks(changes, 250)) << c.flags;
        else
            EXPECT_EQ(changes.size(), 1u) << c.flags;
    }
}

TEST_F(IndicatorLedTest, IdentifyOffHandsTheLedToTheNextEventOneStepLater)
{
    // Steps longer than the write period write every change at once.
    const int step = 11;
    restart(5);
    printedBy([] { ILM_SetLEDEvent(ILM_EVENT_IDENTIFY, ILM_STATE_ON, -1); });
    std::vector<LedChange> changes = run(step, step);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].level, 1);
    printedBy([] { ILM_SetLEDEvent(ILM_EVENT_IDENTIFY, ILM_STATE_OFF, -1); });
    // Off is a state of its own for one step: the next step writes the LED dark and moves the
    // event to idle. Only an idle identify lets the events below it through.
    EXPECT_EQ(ILM_Event(ILM_EVENT_IDENTIFY)->state, uint32_t(ILM_STATE_OFF));
    changes = run(step, step);
    EXPECT_EQ(ILM_Event(ILM_EVENT_IDENTIFY)->state, uint32_t(ILM_STATE_IDLE));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].level, 0);

    // Over a fault, the fault's blinking takes the LED back.
    restart(13);
    printedBy([] {
        ILM_SetLEDEvent(ILM_EVENT_FAULT, ILM_STATE_ON, -1);
        ILM_SetLEDEvent(ILM_EVENT_IDENTIFY, ILM_STATE_ON, -1);
    });
    // The fault was switched on first, yet one change in a second shows that identify, standing
    // above it, keeps the LED steady.
    EXPECT_EQ(run(1000).size(), 1u);
    printedBy([] { ILM_SetLEDEvent(ILM_EVENT_IDENTIFY, ILM_STATE_OFF, -1); });
    changes = run(2000);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes[0].level, 0);
    EXPECT_LE(changes[0].atMs, 250 + 11);
    EXPECT_TRUE(blinks(changes, 250));
}

// An identify time-out arrives from outside as any 32-bit word; every one
// below zero other than -1 has already run out.
TEST_F(IndicatorLedTest, IdentifyWithATimeOutBelowZeroEndsAtTheNextStep)
{
    for (int32_t timeoutMs : {-2, INT32_MIN}) {
        restart(5);
        printedBy([timeoutMs] { ILM_SetLEDEvent(ILM_EVENT_IDENTIFY, ILM_STATE_ON, timeoutMs); });
        // One step is enough to end the event. The single write is 0, so the LED does not light
        // even briefly, and the state is off but not yet idle.
        std::vector<LedChange> changes = run(11, 11);
        EXPECT_EQ(ILM_Event(ILM_EVENT_IDENTIFY)->state, uint32_t(ILM_STATE_OFF)) << timeoutMs;
        ASSERT_EQ(changes.size(), 1u) << timeoutMs;
        EXPECT_EQ(changes[0].level, 0) << timeoutMs;
    }
}

TEST_F(IndicatorLedTest, StoredGlobalIndicatorValuesReachTheLedManager)
{
    struct Case {
        uint32_t number;
        uint32_t value;
        std::string line;
    };
    // GLOBAL 8 is a float truncated to its flag bits: 3.7 gives 3, and 30.0 gives 0x1e, in which
    // bit 0 is clear and the LED as a whole is off. For GLOBAL 15 and 16 just zero or not zero
    // counts; on goes without a time-out, as -1. GLOBAL 7 is stored without a word to the LED
    // manager.
    const Case cases[] = {
        {8, prm_FloatToWord(3.7f),
         "ILM_SetLEDEventFlags = flags 03  (global=on,Poweron=true,id=false,fault=false,limit=false)\n"},
        {8, prm_FloatToWord(30.0f),
         "ILM_SetLEDEventFlags = flags 1e  (global=off,Poweron=true,id=true,fault=true,limit=true)\n"},
        {15, 5, "ILM_SetLEDEvent = type 02, state (On), timeout=-1\n"},
        {15, 0, "ILM_SetLEDEvent = type 02, state (Off), timeout=0\n"},
        {16, 0x40, "ILM_SetLEDEvent = type 03, state (On), timeout=-1\n"},
        {16, 0, "ILM_SetLEDEvent = type 03, state (Off), timeout=0\n"},
        {7, prm_FloatToWord(3.0f), ""},
    };
    for (const Case& c : cases) {
        int taken = 0;
        std::string printed = printedBy([&] { taken = PRM_SetTargetParameter(PRM_TARGET_GLOBAL, c.number, c.value); });
        EXPECT_EQ(taken, 1) << c.number;
        EXPECT_EQ(printed, c.line) << c.number;
    }

    printedBy([] {
        PRM_SetTargetParameter(PRM_TARGET_GLOBAL, 8, prm_FloatToWord(9.0f));
        PRM_SetTargetParameter(PRM_TARGET_GLOBAL, 15, 2);
        PRM_SetTargetParameter(PRM_TARGET_GLOBAL, 16, 0);
    });
    // The restart makes the manager forget the flags and events while the parameter store keeps
    // its values. Applying them must bring back the flags, then the fault, then the limit, and
    // with 9 = 1 + 8 the fault blinks again.
    restart(0);
    std::string printed = printedBy([] { PRM_ApplyGlobalParameters(); });
    EXPECT_EQ(printed, "ILM_SetLEDEventFlags = flags 09  (global=on,Poweron=false,id=false,fault=true,limit=false)\n"
                       "ILM_SetLEDEvent = type 02, state (On), timeout=-1\n"
                       "ILM_SetLEDEvent = type 03, state (Off), timeout=0\n");
    EXPECT_TRUE(blinks(run(2000), 250));
}

} // namespace
