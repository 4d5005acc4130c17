#pragma once

#include <cstddef>
#include <cstdint>

struct MandolinContext;
struct MandolinMsg;
struct PortDesc;

// The microphone sweep run with DSP1: the DSP plays a test signal on one
// channel (driver) at a time and records the cabinet's microphone, and the
// governor fetches each measured response from the DSP's "MicSweep.dat",
// keeps it in the MicSweep folder and judges it. A calibration averages
// three passes into the channel's reference; a single run compares one
// pass with that reference.

enum {
    MICSWEEP_CHANNELS = 14,
    MICSWEEP_STATUS_WORDS = 16,
    // The longest channel table of any build.
    MICSWEEP_CHANNELS_MAX = 22,
    MICSWEEP_PASSES_MAX = 3,
    MICSWEEP_POINTS_MAX = 512,
    // DSP1's sweeps have one point per entry of the limit tables.
    MICSWEEP_LIMIT_POINTS = 123,
    MICSWEEP_STATE_TIMEOUT_MS = 2000,
    MICSWEEP_PROGRESS_POLL_MS = 1000,
    MICSWEEP_CHUNK_BYTES = 400,
    // A DSP file longer than this is not read at all.
    MICSWEEP_DSP_FILE_BYTES_MAX = 65536,
    MICSWEEP_DEFAULT_BURST = 2000,
    MICSWEEP_DEFAULT_START_A = 0,
    MICSWEEP_DEFAULT_START_B = 10,
    MICSWEEP_FILE_HEADER_BYTES = 32,
    MICSWEEP_FILE_POINT_BYTES = 12
};

// The PC's commands of the CUSTOM sweep message.
enum MicSweepCommand {
    CUSTOM_MICSWEEP_CALIBRATE = 1,
    CUSTOM_MICSWEEP_STATUS = 2,
    CUSTOM_MICSWEEP_STOP_CALIBRATION = 3,
    CUSTOM_MICSWEEP_SINGLE = 4,
    CUSTOM_MICSWEEP_PROGRESS = 5,
    CUSTOM_MICSWEEP_STOP_DSP = 6
};

// The states of the machine.
enum MicSweepState {
    MICSWEEP_STATE_NONE = 0,
    MICSWEEP_STATE_DSP_START = 1,
    MICSWEEP_STATE_DSP_PROGRESS = 2,
    MICSWEEP_STATE_DSP_FILE_OPEN = 3,
    MICSWEEP_STATE_DSP_FILE_GET_INFO = 4,
    MICSWEEP_STATE_DSP_FILE_GET_DATA = 5,
    MICSWEEP_STATE_DSP_FILE_CLOSE = 6,
    MICSWEEP_STATE_DSP_STOP = 7
};

// A channel's entry: not in the run, failed, passed, running.
enum MicSweepChannelState {
    MICSWEEP_CHANNEL_IDLE = -1,
    MICSWEEP_CHANNEL_FAILED = 0,
    MICSWEEP_CHANNEL_PASSED = 1,
    MICSWEEP_CHANNEL_RUNNING = 2
};

// Magnitude in dB, phase in degrees, as DSP1 delivers them.
struct MicSweepPoint {
    float fFrequency;
    float fMagnitude;
    float fPhase;
};

// DSP1's "MicSweep.dat" is this record as 32-bit words.
struct MicSweepRecord {
    int32_t nChannel;
    int32_t nCount;
    int32_t nBurstLength;
    float fLevel;
    MicSweepPoint points[MICSWEEP_POINTS_MAX];
};
static_assert(sizeof(MicSweepRecord) == 16 + 12 * MICSWEEP_POINTS_MAX, "the DSP's record layout");

// The head of a result file, little-endian words.
struct MicSweepFileHeader {
    char mark[4];
    char product[4];
    uint32_t reserved;
    // Byte 0 hour, 1 day of month, 2 month (0 to 11), 3 year - 2000.
    uint32_t date;
    int32_t nChannel;
    int32_t nCount;
    int32_t nBurstLength;
    float fLevel;
};
static_assert(sizeof(MicSweepFileHeader) == MICSWEEP_FILE_HEADER_BYTES, "the result file's header");

// The code of a run's status: failed or nothing in the run, all passed, in
// progress.
enum MicSweepStatusCode {
    MICSWEEP_CODE_FAILED = 0,
    MICSWEEP_CODE_PASSED = 1,
    MICSWEEP_CODE_IN_PROGRESS = 2
};

struct MicSweepChannelStatus {
    int32_t nChannel;
    int32_t nStatus;
    int32_t nPercent;
    int32_t nAttempt;
};

// How a build's sweep judges its records.
enum MicSweepScoring {
    // By the module's product value, naming the profile in the log.
    MICSWEEP_SCORING_BY_PRODUCT,
    // The Mirt profile, without a line.
    MICSWEEP_SCORING_MIRT_QUIET
};

// What the builds' sweeps differ in.
struct MicSweepProfile {
    // The product word of the plot files.
    char product[4];
    // A plot file that cannot be opened is passed over without a line.
    bool quietOpen;
    // Entries of the channel table, at most MICSWEEP_CHANNELS_MAX.
    int32_t channels;
    // The start and the stop go to every DSP port, not to Sharc1 alone.
    bool everyDsp;
    // The DSP that serves the run once a start is accepted: 0 DSP1, 1 DSP2.
    int32_t acceptingDsp;
    MicSweepScoring scoring;
};

extern const MicSweepProfile MICSWEEP_PROFILE_LOSK;
// The running build's profile; the reference build's when it names none.
const MicSweepProfile* micsweep_Profile(void);

// The three pass records, the summary of a run and the channel's reference.
extern MicSweepRecord micsweep_msDataPass[MICSWEEP_PASSES_MAX];
extern MicSweepRecord micsweep_msDataSummary;
extern MicSweepRecord micsweep_msDataRef;
// The build's channel table, of its profile's channel count.
extern MicSweepChannelStatus micsweep_channelStatus[];
extern bool MICSWEEP_bDSPSweepRunning;
extern int32_t MICSWEEP_nDSPSweepChannel;
extern int32_t MICSWEEP_nDSPChannelMax;

void MICSWEEP_Init(void);
void micsweep_ProcessMSec(int elapsedMs);
int micsweep_NextDueMs(void);
bool MICSWEEP_Running(void);
// 1 when the running sweep took DSP1's answer.
int micsweep_ProcessReply(PortDesc* port, MandolinMsg* message);
const char* micsweep_StateName(int state);
int micsweep_State(void);

// Channel 0 runs channels 1 to 14 in turn; a channel above 14 starts nothing
// and returns 0.
int MICSWEEP_GovCalibrateStart(uint32_t channel, float level, int32_t burst, uint32_t startA, uint32_t startB);
int MICSWEEP_GovSingleStart(uint32_t channel, float level, int32_t burst, uint32_t startA, uint32_t startB);
// The PC's start of a calibration or a single run, its operands taken from
// the request as the build's start has them.
int micsweep_CustomStart(bool calibrate, const MandolinMsg* message);
int MICSWEEP_GovCalibrateStop(void);
int MICSWEEP_DSPSweepStop(void);
void MICSWEEP_Stop(void);
void MICSWEEP_DSPSweepStart(uint32_t channel, float level, int passes, int32_t burst, uint32_t startA,
                            uint32_t startB, bool calibrate);
// Code 0 failed or nothing in the run, 1 all passed, 2 in progress.
int MICSWEEP_GovCalibrateStatus(int32_t* percent);
int MICSWEEP_GovSingleStatus(int32_t* percent);
// One word per channel of the build's table: number, status, percent,
// attempt from the high byte down. Gives the number of words.
int MICSWEEP_ChannelTableWords(uint32_t* words);

// Result files: pass 1..3 names a pass file, 0 or less the reference.
int MICSWEEP_ReadResultsFromBinFile(int32_t channel, int32_t pass, MicSweepRecord* record);
int MICSWEEP_ReadResultsIntoRecord(int32_t channel, int32_t pass, MicSweepFileHeader* header,
                                   MicSweepRecord* record);
// A result file's bytes: accepted only when whole and of its marks.
int micsweep_ParseResults(const uint8_t* bytes, size_t size, MicSweepFileHeader* header, MicSweepRecord* record);
void MICSWEEP_SaveResultsToFile(bool text, bool passes, bool reference);
void MICSWEEP_SaveAllResults(void);
int MICSWEEP_ReloadResults(int32_t channel, int passes, bool withReference);
void micsweep_CopyRecord(MicSweepRecord* to, const MicSweepRecord* from);
void micsweep_ClearPassHeaders(void);

// The test's points that fail against the reference by the thresholds of
// each point (a magnitude threshold of 0, or a point past the tables, is not
// scored), each printed unless quiet; -1 when a frequency differs.
int micsweep_FailingPoints(const MicSweepRecord* test, const MicSweepRecord* reference, const double* magnitude,
                           const double* phase, bool skipPhase, bool quiet);
// The passes that carry a channel.
int micsweep_PassesWithChannel(const MicSweepRecord passes[MICSWEEP_PASSES_MAX]);
// The three passes share channel, count, burst length and level, and the
// count fits a record.
bool micsweep_PassesOfOneRun(const MicSweepRecord passes[MICSWEEP_PASSES_MAX]);
// Channel, count, burst length and level.
void micsweep_CopyHeader(MicSweepRecord* to, const MicSweepRecord* from);
// 1 pass, 0 fail; the score is the number of failing points.
int micsweep_ScoreData(const MicSweepRecord* a, const MicSweepRecord* b, float* score, bool ignorePhase);
int micsweep_CreateReferenceData(const MicSweepRecord passes[MICSWEEP_PASSES_MAX], MicSweepRecord* summary);
// The limits of a channel's points in dB and degrees (0: not judged), or
// false for a channel without tables.
bool micsweep_LimitTables(int32_t channel, const double** magnitude, const double** phase);
