/*
 * Runs hardware self-tests on request, one at a time, with the whole state in mht_state.
 * MANDOLIN_handle_TEST checks the id, answers a quick test in the same call, and starts a long
 * test or reports on the running one. A long test takes its first step inside the request;
 * MANDOLIN_handle_TEST_ProcessMSec takes later steps through mht_DoState once a pause or a worker
 * call is over. The progress field steers this: 0 is idle, 1 to 99 is running, 100 holds a result
 * until the next poll fetches and clears it.
 */
#include "governor/ManufacturingTest.h"

#include "governor/Accelerometer.h"
#include "governor/IrdaManager.h"
#include "governor/Main.h"
#include "governor/MainLoop.h"
#include "governor/MandolinSend.h"
#include "governor/RecordLog.h"
#include "governor/TiltManager.h"
#include "mandolin/MandolinIds.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

MhtState mht_state;

namespace {

// Indexed by test id minus MHT_TESTID_GOVN_KERNEL, so the order must follow MhtTestId without
// gaps: id 0x42 reads entry 1.
const char* const mht_names[] = {
    "GOVN_KERNEL",      "GOVN_RAM",           "GOVN_SD_CARD",       "GOVN_NAND_FLASH",    "GOVN_RTC",
    "GOVN_DEBUG_UART",  "GOVN_IRDA",          "GOVN_TEMP_DYE",      "GOVN_TEMP_BOARD",    "GOVN_READ_FP_BUTTO",
    "GOVN_SET_FP_LEDS", "GOVN_SET_FP_STATUS", "GOVN_ACCELEROMETER", "GOVN_BROOKLYN_COMM", "GOVN_DSP_COMMS",
    "GOVN_USB_HOST",    "GOVN_USB_DEVICE",    "GOVN_BATTERY",       "GOVN_IRDAINTERNAL"};

const char mht_testLog[] = "TestLog.dat";

enum {
    // The longest long-test reply is a running IRDA test: id, port, running code, percent. Quick
    // tests write into an array of this size too, without being told its length.
    MHT_REPLY_WORDS = 4
};

// Shifting fixes the byte order whatever the host's own: 0x42 is stored as 00 00 00 42.
void mht_PutBigEndian(uint8_t* at, uint32_t value)
{
    at[0] = uint8_t(value >> 24);
    at[1] = uint8_t(value >> 16);
    at[2] = uint8_t(value >> 8);
    at[3] = uint8_t(value);
}

// The step counts serve the percentage alone; they do not end a test. The default covers the
// accelerometer, the one long test without a case here.
int32_t mht_StepsOf(uint32_t testId)
{
    switch (testId) {
    case MHT_TESTID_GOVN_RAM:
        return MHT_RAM_STEPS;
    case MHT_TESTID_GOVN_NAND_FLASH:
        return MHT_NAND_STEPS;
    case MHT_TESTID_GOVN_IRDA:
        return MHT_IRDA_STEPS;
    default:
        return MHT_ACCELEROMETER_STEPS;
    }
}

// Ends the worker's command when the test is the one waiting for it.
void mht_EndWorkerWait(void)
{
    if (mht_state.waitingForWorker && MAIN_SystemCallActive())
        MAIN_DoSystemCallKill();
    // Cleared even when no call is active, since the call may have ended before the main loop
    // noticed.
    mht_state.waitingForWorker = false;
}

// Progress 100 lies outside the running range, so the main loop takes no more steps, while the
// result stays in mht_state for the next poll.
void mht_Final(int32_t result)
{
    mht_state.result = result;
    mht_state.progress = MHT_PROGRESS_FINAL;
    mht_LogResult(mht_state.testId, result);
}

// Also drops waitingForWorker without ending the command, so where one may still run,
// mht_EndWorkerWait has to come first.
void mht_Clear(void)
{
    mht_state = MhtState{};
}

// Words 1 to 4 of the request; a word the request lacks reads as 0.
void mht_TakeParameters(const MandolinMsg* message)
{
    // Word 0 is the test id, hence the offset of 1. A request of 3 words fills parameters 0 and 1
    // and leaves 2 and 3 at 0.
    for (uint32_t i = 0; i < MHT_PARAMETERS; ++i)
        mht_state.parameters[i] = i + 1 < message->length ? message->payload[i + 1] : 0;
}

// Reinterprets the bits rather than converting the number: 0x3F800000 becomes 1.0. The copy avoids
// reading an integer through a float pointer.
float mht_Float(uint32_t word)
{
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

// The reply of a long test: IRDA carries its port after the id.
uint32_t mht_LongReply(uint32_t* words)
{
    uint32_t count = 0;
    words[count++] = mht_state.testId;
    if (mht_state.testId == MHT_TESTID_GOVN_IRDA)
        words[count++] = mht_state.parameters[0];
    if (mht_state.progress == MHT_PROGRESS_FINAL) {
        words[count++] = uint32_t(mht_state.result);
    } else {
        words[count++] = MHT_RESULT_RUNNING;
        words[count++] = uint32_t(mht_state.progress);
    }
    return count;
}

// Runs one step of a worker-backed test. The check function gets the step number, and its answer
// decides whether the test ends, moves on or repeats the step.
void mht_FileTestStep(const char* name, int (*check)(int))
{
    int result = check(mht_state.step);
    std::printf("mht_DoState:MIRT_TESTID_GOVN_%s: State %d, Result %d\n", name, mht_state.step, result);
    if (result == MHT_STEP_FAILED) {
        mht_Final(MHT_RESULT_FAIL);
        return;
    }
    // The step number stays as it is, so the same step is checked again once the worker is free.
    if (result == MHT_STEP_WAITING) {
        mht_state.waitingForWorker = true;
        return;
    }
    ++mht_state.step;
    if (result == MHT_STEP_PASSED)
        mht_Final(MHT_RESULT_PASS);
    else
        mht_state.waitingForWorker = true;
}

// Sends the same random bytes on each try until the link reports done or failed, or the tries run
// out. Step 0 prepares the bytes and goes straight on to the first send.
void mht_IrdaStep(void)
{
    if (mht_state.step == 0) {
        for (uint8_t& byte : mht_state.echo)
            byte = uint8_t(std::rand() & 0xFF);
        mht_state.attempts = 0;
        mht_state.step = 1;
    }
    uint32_t percent = 0;
    int32_t port = int32_t(mht_state.parameters[0]);
    int result = IRDAMGR_SendEcho(&percent, port, mht_state.echo, sizeof mht_state.echo);
    std::printf("mht_DoState:MIRT_TESTID_GOVN_IRDA: State %d, Count %d, Sending Echo, Result %d, Percent %d\n",
                mht_state.step, mht_state.attempts, result, int(percent));
    if (result == IRDAMGR_DONE) {
        std::printf("mht_DoState:MIRT_TESTID_GOVN_IRDA: PASS\n");
        mht_Final(MHT_RESULT_PASS);
    } else if (result == IRDAMGR_FAILED) {
        std::printf("mht_DoState:MIRT_TESTID_GOVN_IRDA: FAIL\n");
        mht_Final(MHT_RESULT_FAIL);
    } else {
        ++mht_state.attempts;
        std::printf("mht_DoState:MIRT_TESTID_GOVN_IRDA: BUSY, State count=%d\n", mht_state.attempts);
        // The 20th busy answer fails the test. The 19 before it each add a pause of 1000 ms, so a
        // link that stays busy takes about 19 seconds to fail.
        if (mht_state.attempts >= MHT_IRDA_ATTEMPTS)
            mht_Final(MHT_RESULT_FAIL);
        else
            mht_state.pauseMs = MHT_IRDA_RETRY_MS;
    }
}

// A limit that is no number passes nothing: an infinite tolerance would
// accept any tilt.
bool mht_Within(float value, float expected, float tolerance)
{
    if (!std::isfinite(expected) || !std::isfinite(tolerance))
        return false;
    // Both ends count as inside: expected 1.0 with tolerance 0.5 accepts 0.5 to 1.5. A value that
    // is not a number fails both comparisons, and a negative tolerance accepts nothing.
    return expected - tolerance <= value && value <= expected + tolerance;
}

// Takes two calls: the first speeds up sampling and pauses for 1000 ms, the second reads the tilt
// and compares it with the limits from the request.
void mht_AccelerometerStep(void)
{
    std::printf("mht_DoState:MIRT_TESTID_GOVN_ACCELEROMETER: State %d\n", mht_state.step);
    if (mht_state.step == 0) {
        TSACCELEROMETER_SetPeriod(MHT_ACCELEROMETER_FAST_US);
        mht_state.pauseMs = MHT_ACCELEROMETER_SETTLE_MS;
        mht_state.step = 1;
        return;
    }
    // Restored ahead of the verdict, so a pass and a fail both leave the normal period behind.
    TSACCELEROMETER_SetPeriod(MHT_ACCELEROMETER_NORMAL_US);
    float x = 0.0f;
    float y = 0.0f;
    TILTMGR_ReadTilt(&x, &y, 0.0f, 0.0f);
    float expectedX = mht_Float(mht_state.parameters[0]);
    float expectedY = mht_Float(mht_state.parameters[1]);
    float toleranceX = mht_Float(mht_state.parameters[2]);
    float toleranceY = mht_Float(mht_state.parameters[3]);
    std::printf("mht_DoState:MIRT_TESTID_GOVN_ACCELEROMETER:TILTMGR_ReadTilt,X=%5.2f (%5.2f +- %5.2f),Y=%5.2f (%5.2f "
                "+- %5.2f)\n",
                double(x), double(expectedX), double(toleranceX), double(y), double(expectedY), double(toleranceY));
    mht_state.step = 2;
    bool pass = mht_Within(x, expectedX, toleranceX) && mht_Within(y, expectedY, toleranceY);
    std::printf("mht_DoState:MIRT_TESTID_GOVN_ACCELEROMETER:%s\n", pass ? "PASS" : "FAIL");
    mht_Final(pass ? MHT_RESULT_PASS : MHT_RESULT_FAIL);
}

// Starts a long test; the accelerometer test needs its sensor to answer.
void mht_StartLongTest(uint32_t testId, const MandolinMsg* message)
{
    // The wait must end before the clear, which would wipe the flag that tells whose command is
    // running.
    mht_EndWorkerWait();
    mht_Clear();
    mht_state.testId = testId;
    mht_TakeParameters(message);
    if (testId == MHT_TESTID_GOVN_ACCELEROMETER) {
        if (!TSACCELEROMETER_Test()) {
            std::printf("MANDOLIN_handle_TEST:MIRT_TESTID_GOVN_ACCELEROMETER:Set Register FAIL\n");
            // A sensor that does not answer makes the test final before any step, so the first
            // reply already carries the failure.
            mht_Final(MHT_RESULT_FAIL);
            return;
        }
        std::printf("MANDOLIN_handle_TEST:MIRT_TESTID_GOVN_ACCELEROMETER:Set Register PASS\n");
    }
    mht_state.stepCount = mht_StepsOf(testId);
    // Any value from 1 to 99 marks the test as running; it must be set before the first step,
    // which may itself replace it with the final 100.
    mht_state.progress = 1;
    mht_state.result = MHT_RESULT_RUNNING;
    mht_DoState();
}

} // namespace

bool mht_IsKnownTest(uint32_t testId)
{
    return testId >= MHT_TESTID_GOVN_KERNEL && testId <= MHT_TESTID_GOVN_IRDAINTERNAL;
}

// A test listed here also needs a case in mht_DoState; without one its steps would do nothing and
// it would never become final.
bool mht_IsLongTest(uint32_t testId)
{
    return testId == MHT_TESTID_GOVN_RAM || testId == MHT_TESTID_GOVN_NAND_FLASH || testId == MHT_TESTID_GOVN_IRDA
           || testId == MHT_TESTID_GOVN_ACCELEROMETER;
}

void mht_TestIdName(uint32_t testId, char* buffer, size_t size)
{
    const char* name = mht_IsKnownTest(testId) ? mht_names[testId - MHT_TESTID_GOVN_KERNEL] : "unknown";
    std::snprintf(buffer, size, "%s", name);
}

// The record is the id followed by the result, both big-endian: a passed RAM test gives 00 00 00
// 42 00 00 00 01.
void mht_LogResult(uint32_t testId, int32_t result)
{
    uint8_t data[MHT_TESTLOG_BYTES];
    mht_PutBigEndian(data, testId);
    mht_PutBigEndian(data + sizeof(uint32_t), uint32_t(result));
    RecordLogHeader header{MHT_TESTLOG_TYPE, 0, MHT_TESTLOG_BYTES};
    RECLOG_AppendLimited(mht_testLog, &header, data);
}

int32_t mht_GetStatePercentage(void)
{
    int32_t percent;
    // Without a step count the division is avoided and step 3 reads as 30. With one, step 1 of 6
    // gives 16.67, rounded to 17.
    if (mht_state.stepCount == 0)
        percent = mht_state.step * MHT_PERCENT_PER_UNCOUNTED_STEP;
    else
        percent = int32_t(std::lround(double(mht_state.step) * MHT_PROGRESS_FINAL / double(mht_state.stepCount)));
    // The limits keep a running test apart from the idle 0 and the final 100: step 0 reports 1,
    // and step 4 of 4 reports 99 until the result is in.
    if (percent < MHT_PERCENT_MIN)
        percent = MHT_PERCENT_MIN;
    if (percent > MHT_PERCENT_MAX)
        percent = MHT_PERCENT_MAX;
    std::printf("mht_GetStatePercentage: statetotal=%d, state=%d, nPercent=%d\n", mht_state.stepCount, mht_state.step,
                percent);
    return percent;
}

void mht_Reset(void)
{
    mht_EndWorkerWait();
    mht_Clear();
}

void mht_DoState(void)
{
    switch (mht_state.testId) {
    case MHT_TESTID_GOVN_RAM:
        mht_FileTestStep("RAM", mht_checkram);
        break;
    case MHT_TESTID_GOVN_NAND_FLASH:
        mht_FileTestStep("NAND_FLASH", mht_checknand);
        break;
    case MHT_TESTID_GOVN_IRDA:
        mht_IrdaStep();
        break;
    case MHT_TESTID_GOVN_ACCELEROMETER:
        mht_AccelerometerStep();
        break;
    default:
        break;
    }
}

int32_t MANDOLIN_handle_TEST(PortDesc* port, MandolinContext* context)
{
    (void)port;
    const MandolinMsg* message = context->message;
    if (message->length == 0)
        return MANDOLIN_ERROR_LENGTH_MISMATCH;
    if (!message->payload)
        return MANDOLIN_ERROR_INVALID_DATA;
    uint32_t testId = message->payload[0];
    char name[32];
    mht_TestIdName(testId, name, sizeof name);
    std::printf("MANDOLIN_handle_TEST:TEST ID %2.2x:%s\n", testId, name);
    if (!mht_IsKnownTest(testId))
        return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;

    if (mht_state.progress != MHT_PROGRESS_IDLE && testId != mht_state.testId) {
        // Another test drops the running one.
        mht_EndWorkerWait();
        mht_Clear();
    }
    uint32_t words[MHT_REPLY_WORDS];
    if (!mht_IsLongTest(testId)) {
        mht_EndWorkerWait();
        mht_Clear();
        mht_TakeParameters(message);
        // A quick test that leaves the result untouched is logged as failed.
        int32_t result = MHT_RESULT_FAIL;
        uint32_t count = mht_RunQuickTest(testId, words, &result);
        mht_LogResult(testId, result);
        mht_Clear();
        return MANDOLIN_AnswerWords(context, words, count);
    }
    // The same request starts, polls and collects. Parameters are taken at the start; those in a
    // later poll are ignored.
    if (mht_state.progress == MHT_PROGRESS_IDLE) {
        mht_StartLongTest(testId, message);
    } else if (mht_state.progress != MHT_PROGRESS_FINAL) {
        mht_state.progress = mht_GetStatePercentage();
    }
    uint32_t count = mht_LongReply(words);
    // A final result is handed out once. The next request with this id then starts the test
    // afresh.
    if (mht_state.progress == MHT_PROGRESS_FINAL)
        mht_Clear();
    return MANDOLIN_AnswerWords(context, words, count);
}

// Advances the running test by at most one step a call. A pause is served first, then the worker's
// call, and the step follows in the same call when neither holds it back.
void MANDOLIN_handle_TEST_ProcessMSec(int elapsedMs)
{
    if (mht_state.pauseMs > 0) {
        mht_state.pauseMs -= elapsedMs;
        if (mht_state.pauseMs > 0)
            return;
        mht_state.pauseMs = 0;
    }
    if (mht_state.waitingForWorker) {
        if (MAIN_SystemCallActive())
            return;
        std::printf("MANDOLIN_handle_TEST_ProcessMSec: turning off System call wait\n");
        mht_state.waitingForWorker = false;
    }
    if (mht_state.progress >= MHT_PERCENT_MIN && mht_state.progress <= MHT_PERCENT_MAX) {
        std::printf("MANDOLIN_handle_TEST_ProcessMSec: Do Next state\n");
        mht_DoState();
    }
}

// Checks the same conditions in the same order as MANDOLIN_handle_TEST_ProcessMSec. If the two
// drift apart, the loop sleeps through a due step or wakes for nothing.
int MANDOLIN_handle_TEST_NextDueMs(void)
{
    if (mht_state.pauseMs > 0)
        return MAIN_DueAfter(mht_state.pauseMs);
    // The worker signals the loop's wake event when its call ends.
    if (mht_state.waitingForWorker)
        return MAIN_SystemCallActive() ? MAIN_DUE_NEVER : MAIN_DUE_NOW;
    if (mht_state.progress >= MHT_PERCENT_MIN && mht_state.progress <= MHT_PERCENT_MAX)
        return MAIN_DUE_NOW;
    return MAIN_DUE_NEVER;
}
