#pragma once

#include <cstddef>
#include <cstdint>

struct MandolinMsg;
struct PortDesc;

// The DSP firmware upgrade: the DSP is reset into its boot loader, the image
// is erased, written and verified in flash over the DSP port, and the DSP is
// reset into its program again. One record per DSP port, stepped by the main
// loop; the upgrade manager's worker starts it and waits for it.

enum {
    UPSM_IMAGE_PATH_BYTES = 100,
    UPSM_CHUNK_WORDS = 400,
    // The header's first two words, then the data in 16-bit flash words.
    UPSM_IMAGE_DATA_OFFSET = 8,
    UPSM_IMAGE_HEADER_BYTES = UPSM_IMAGE_DATA_OFFSET + 28
};

// The states of the upgrade's steps, as the reference build numbers them; a
// build's table may leave one out and number the others its own way.
enum UpsmState {
    UPSM_STATE_NONE = 0,
    UPSM_STATE_START = 1,
    UPSM_STATE_RESETTOBOOT = 2,
    UPSM_STATE_VERIFYBOOT = 3,
    UPSM_STATE_FLASHERASE = 4,
    UPSM_STATE_FLASHWRITE = 5,
    UPSM_STATE_FLASHVERIFY = 6,
    UPSM_STATE_WAITTORESETTOOS = 7,
    UPSM_STATE_RESETTOOS = 8,
    UPSM_STATE_VERIFYOS = 9,
    UPSM_STATE_END = 10,
    UPSM_STATE_FAIL = 11,
    UPSM_STATES = 12,
    // A step that a build's table does not have.
    UPSM_STATE_ABSENT = 0xFFFFFFFF
};

// A build's states: for each step the number it reports and the progress it
// shows on entering it, and the names by reported number.
struct UpsmStateTable {
    uint32_t numbers[UPSM_STATES];
    uint32_t progress[UPSM_STATES];
    const char* names[UPSM_STATES];
    // Reported numbers 0 to this - 1 have a name.
    uint32_t count;
};

extern const UpsmStateTable UPSM_STATES_LOSK;

// How the last upgrade of a port ended.
enum UpsmOutcome {
    UPSM_OUTCOME_NONE = 0,
    UPSM_OUTCOME_SUCCEEDED = 1,
    UPSM_OUTCOME_FAILED = 2
};

// The image's header as the upgrade keeps it.
struct UpsmImageHeader {
    uint32_t start;
    uint32_t length;
    uint16_t segType;
    uint16_t packId;
    uint16_t manuId;
    uint32_t further;
};

struct UpsmRecord {
    uint32_t active;
    uint32_t outcome;
    // The state the last upgrade ended in, by the build's numbers: its end,
    // its failure, or none when the DSP stopped answering.
    uint32_t endState;
    char imagePath[UPSM_IMAGE_PATH_BYTES];
    uint32_t state;
    uint32_t progress;
    int32_t replyTimer;
    int32_t retries;
    int32_t retryLimit;
    int32_t delay;
    int32_t step;
    long filePos;
    UpsmImageHeader image;
    uint32_t current;
    int32_t chunk;
    uint16_t buffer[UPSM_CHUNK_WORDS];
};

void UPSM_Init(PortDesc* port);
// Sets the image that the next start flashes; 0 for no port, a path that
// does not fit, or a port whose upgrade runs.
int UPSM_SetFileName(PortDesc* port, const char* path);
// 1 started, 0 when there is no image to flash or one is being flashed.
int UPSM_Start(PortDesc* port);
void UPSM_DoCurrentState(PortDesc* port);
void UPSM_ProcessMSec(PortDesc* port, int elapsedMs);
// Every millisecond while a transfer runs, as its steps follow the replies.
int UPSM_NextDueMs(PortDesc* port);
// 1 when the port's upgrade is active and the reply was its to take.
int UPSM_handle_REPLY(PortDesc* port, const MandolinMsg* reply);
bool UPSM_Running(const PortDesc* port);
// The state the port is in, by the build's numbers.
uint32_t UPSM_State(const PortDesc* port);
uint32_t UPSM_EndState(const PortDesc* port);
// The name of a state number of the build; "Invalid" for one it has not.
const char* UPSM_StateName(uint32_t state);
uint32_t UPSM_Progress(const PortDesc* port);
uint32_t UPSM_Outcome(const PortDesc* port);

// Reads the header at the front of an image of the given size. 1 when the
// length is not 0, its data lies within the file and its addresses within
// 32 bits, else 0.
int UPSM_ParseImageHeader(const uint8_t* bytes, size_t count, long fileBytes, UpsmImageHeader* header);
