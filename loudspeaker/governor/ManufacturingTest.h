#pragma once

#include <cstddef>
#include <cstdint>

struct MandolinContext;
struct PortDesc;

// The manufacturing tests behind the TEST message: quick tests answer at
// once; long tests run as steps driven from the main loop, and the tester
// polls them with the same request until the result is final. Every final
// result is appended to "TestLog.dat".

enum MhtTestId {
    MHT_TESTID_GOVN_KERNEL = 0x41,
    MHT_TESTID_GOVN_RAM = 0x42,
    MHT_TESTID_GOVN_SD_CARD = 0x43,
    MHT_TESTID_GOVN_NAND_FLASH = 0x44,
    MHT_TESTID_GOVN_RTC = 0x45,
    MHT_TESTID_GOVN_DEBUG_UART = 0x46,
    MHT_TESTID_GOVN_IRDA = 0x47,
    MHT_TESTID_GOVN_TEMP_DYE = 0x48,
    MHT_TESTID_GOVN_TEMP_BOARD = 0x49,
    MHT_TESTID_GOVN_READ_FP_BUTTONS = 0x4A,
    MHT_TESTID_GOVN_SET_FP_LEDS = 0x4B,
    MHT_TESTID_GOVN_SET_FP_STATUS = 0x4C,
    MHT_TESTID_GOVN_ACCELEROMETER = 0x4D,
    MHT_TESTID_GOVN_BROOKLYN_COMM = 0x4E,
    MHT_TESTID_GOVN_DSP_COMMS = 0x4F,
    MHT_TESTID_GOVN_USB_HOST = 0x50,
    MHT_TESTID_GOVN_USB_DEVICE = 0x51,
    MHT_TESTID_GOVN_BATTERY = 0x52,
    MHT_TESTID_GOVN_IRDAINTERNAL = 0x53
};

enum MhtResult {
    MHT_RESULT_FAIL = 0,
    MHT_RESULT_PASS = 1,
    MHT_RESULT_RUNNING = 2
};

// What a file-test step reports.
enum MhtStepResult {
    MHT_STEP_FAILED = -1,
    MHT_STEP_STARTED = 0,
    MHT_STEP_PASSED = 1,
    MHT_STEP_WAITING = 2
};

enum {
    MHT_PROGRESS_IDLE = 0,
    MHT_PROGRESS_FINAL = 100,
    // A running test's percent stays within these; without a step count
    // each step counts this much.
    MHT_PERCENT_MIN = 1,
    MHT_PERCENT_MAX = 99,
    MHT_PERCENT_PER_UNCOUNTED_STEP = 10,
    MHT_PARAMETERS = 4,
    MHT_RAM_STEPS = 4,
    MHT_NAND_STEPS = 6,
    MHT_IRDA_STEPS = 2,
    MHT_ACCELEROMETER_STEPS = 2,
    // The largest echo whose answer (8 + 16 words, a 108-byte frame) the
    // infra-red link carries; a longer one is dropped on the way and the
    // test could never pass.
    MHT_IRDA_ECHO_BYTES = 64,
    MHT_IRDA_ATTEMPTS = 20,
    MHT_IRDA_RETRY_MS = 1000,
    MHT_ACCELEROMETER_SETTLE_MS = 1000,
    MHT_ACCELEROMETER_FAST_US = 2500,
    MHT_ACCELEROMETER_NORMAL_US = 100000,
    MHT_TEST_FILE_BYTES = 100000,
    MHT_LINE_BYTES = 200,
    MHT_CHECKSUM_CHARS = 20,
    MHT_TESTLOG_TYPE = 5,
    MHT_TESTLOG_BYTES = 8
};

// One test at a time.
struct MhtState {
    uint32_t testId;
    int32_t result;
    int32_t progress;
    int32_t step;
    int32_t stepCount;
    int32_t pauseMs;
    uint32_t parameters[MHT_PARAMETERS];
    bool waitingForWorker;
    uint8_t echo[MHT_IRDA_ECHO_BYTES];
    int32_t attempts;
};

extern MhtState mht_state;

// Clears the test state; a shell command still running for it is ended.
void mht_Reset(void);
// A TEST request: the handler answers itself and returns "no further reply",
// or refuses with a result code.
int32_t MANDOLIN_handle_TEST(PortDesc* port, MandolinContext* context);
void MANDOLIN_handle_TEST_ProcessMSec(int elapsedMs);
int MANDOLIN_handle_TEST_NextDueMs(void);

void mht_DoState(void);
int mht_checkram(int step);
int mht_checknand(int step);
int mht_kernel_checkVersion(const char* first, const char* second, const char* third, const char* fourth);
// The first line of a fixed command's output, cut at CR or LF. 1 when read.
int mht_getFirstLineFromSystemCall(const char* command, char* buffer, size_t size);
int mht_getFirstLineFromFile(const char* devicePath, char* buffer, size_t size);
int32_t mht_GetStatePercentage(void);
void mht_TestIdName(uint32_t testId, char* buffer, size_t size);
bool mht_IsLongTest(uint32_t testId);
bool mht_IsKnownTest(uint32_t testId);
// The quick test's reply words; returns their count. The result goes to out.
uint32_t mht_RunQuickTest(uint32_t testId, uint32_t* words, int32_t* result);
// Appends the final result's record to the test log.
void mht_LogResult(uint32_t testId, int32_t result);
