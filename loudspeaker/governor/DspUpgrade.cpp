#include "governor/DspUpgrade.h"

#include "governor/GovernorVariant.h"
#include "governor/Main.h"
#include "governor/MainLoop.h"
#include "governor/MainWake.h"
#include "governor/MandolinRequests.h"
#include "governor/MandolinSend.h"
#include "governor/PortDesc.h"
#include "mandolin/MandolinBuild.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinNames.h"
#include "platform/PlatRoot.h"

#include <cstdio>
#include <cstring>

namespace {

enum {
    upsm_replyWaitMs = 2500,
    upsm_retryLimit = 5,
    upsm_busyRetryLimit = 60,
    upsm_startDelayMs = 1,
    upsm_resetPauseMs = 3000,
    upsm_erasePollMs = 500,
    upsm_writePollMs = 50,
    upsm_verifyPollMs = 100,
    upsm_osPauseMs = 100,
    upsm_firstRequestStep = 2,
    upsm_softwareInfoWords = 3,
    upsm_programKindWord = 1,
    upsm_bootLoaderKind = 4,
    upsm_programKind = 5,
    upsm_statusWord = 2,
    upsm_statusDone = 1,
    upsm_statusBusy = 2,
    upsm_rebootBoot = 1,
    upsm_rebootOs = 2,
    upsm_nameBytes = 64,
    // Fields of the image's header, by byte offset.
    upsm_lengthAt = 4,
    upsm_segTypeAt = 8,
    upsm_packIdAt = 10,
    upsm_manuIdAt = 12,
    upsm_furtherAt = 16,
    upsm_bytesPerWord = 2
};

const uint32_t upsm_writeSpan = 40;

UpsmRecord* upsm_Record(PortDesc* port)
{
    return &port->dspUpgrade;
}

const UpsmStateTable* upsm_Table(void)
{
    return governor_variant->upgradeStates ? governor_variant->upgradeStates : &UPSM_STATES_LOSK;
}

uint16_t upsm_Half(const uint8_t* bytes)
{
    return uint16_t(bytes[0] | bytes[1] << 8);
}

uint32_t upsm_Word(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void upsm_Reset(UpsmRecord* record)
{
    record->state = UPSM_STATE_NONE;
    record->retries = 0;
    record->retryLimit = upsm_retryLimit;
    record->delay = 0;
    record->replyTimer = 0;
    record->step = 0;
    __atomic_store_n(&record->active, 0, __ATOMIC_RELEASE);
}

void upsm_Enter(PortDesc* port, uint32_t state)
{
    UpsmRecord* record = upsm_Record(port);
    record->state = state;
    record->replyTimer = 0;
    record->retries = 0;
    record->retryLimit = upsm_retryLimit;
    record->step = 0;
    UPSM_DoCurrentState(port);
}

void upsm_Pause(UpsmRecord* record, int32_t ms)
{
    record->delay = ms;
}

void upsm_Wait(UpsmRecord* record)
{
    record->replyTimer = upsm_replyWaitMs;
}

void upsm_Start(PortDesc* port)
{
    UpsmRecord* record = upsm_Record(port);
    std::printf("Sharc %u:%u Upgrade:Start file=%s\n", port->portType, port->portIndex, record->imagePath);
    uint8_t header[UPSM_IMAGE_HEADER_BYTES] = {};
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(record->imagePath, "rb");
    size_t got = 0;
    long fileBytes = -1;
    if (file) {
        got = std::fread(header, 1, sizeof header, file);
        if (std::fseek(file, 0, SEEK_END) == 0)
            fileBytes = std::ftell(file);
        std::fclose(file);
    }
    MAIN_FileUnlock();
    if (!file) {
        std::printf("UPSM_DoCurrentState:UPGRADESHARCSTATE_START Could not open file\n");
        record->outcome = UPSM_OUTCOME_FAILED;
        upsm_Reset(record);
        return;
    }
    // An image that promises more than the file holds would be flashed with
    // whatever the reads past its end leave in the buffer.
    if (!UPSM_ParseImageHeader(header, got, fileBytes, &record->image)) {
        std::printf("UPSM_DoCurrentState: image %s has length %u, beyond its %ld bytes\n", record->imagePath,
                    unsigned(got >= UPSM_IMAGE_DATA_OFFSET ? upsm_Word(header + upsm_lengthAt) : 0), fileBytes);
        upsm_Enter(port, UPSM_STATE_FAIL);
        return;
    }
    record->current = record->image.start;
    record->filePos = UPSM_IMAGE_DATA_OFFSET;
    upsm_Enter(port, UPSM_STATE_RESETTOBOOT);
}

void upsm_ResetToBoot(PortDesc* port)
{
    UpsmRecord* record = upsm_Record(port);
    std::printf("Sharc %u:%u Upgrade:Reset To Boot, counter=%d\n", port->portType, port->portIndex, record->step);
    if (record->step == 0) {
        std::printf("Sharc %u:%u Upgrade:Reset To Boot, Sending boot command\n", port->portType, port->portIndex);
        MANDOLIN_SendReboot(port, upsm_rebootBoot);
        upsm_Pause(record, upsm_resetPauseMs);
        return;
    }
    upsm_Enter(port, UPSM_STATE_VERIFYBOOT);
}

void upsm_AskProgram(PortDesc* port, const char* line)
{
    std::printf(line, port->portType, port->portIndex);
    MANDOLIN_SendEmptyRequest(port, MANDOLIN_NODE_NONE, MANDOLIN_BuildGetSoftwareInfo);
    upsm_Wait(upsm_Record(port));
}

void upsm_FlashErase(PortDesc* port)
{
    UpsmRecord* record = upsm_Record(port);
    if (record->step == 0) {
        std::printf("Sharc %u:%u Upgrade:Flash Erase at addr=0x%x len=%u\n", port->portType, port->portIndex,
                    record->current, record->image.length);
        MANDOLIN_SendFlashErase(port, record->current, record->image.length);
        record->step = upsm_firstRequestStep;
        record->retryLimit = upsm_busyRetryLimit;
    } else {
        MANDOLIN_SendFlashErase(port, record->current, 0);
    }
    upsm_Wait(record);
}

// Reads the chunk's words; the file's 16-bit words are in its own order,
// least significant byte first.
bool upsm_ReadChunk(UpsmRecord* record)
{
    uint8_t bytes[upsm_bytesPerWord * UPSM_CHUNK_WORDS];
    size_t wanted = upsm_bytesPerWord * size_t(record->chunk);
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(record->imagePath, "rb");
    size_t got = 0;
    if (file) {
        if (std::fseek(file, record->filePos, SEEK_SET) == 0)
            got = std::fread(bytes, 1, wanted, file);
        std::fclose(file);
    }
    MAIN_FileUnlock();
    if (!file) {
        std::printf("UPSM_DoCurrentState: UPGRADESHARCSTATE_FLASHWRITE could not open sharc file %s\n",
                    record->imagePath);
        return false;
    }
    if (got != wanted)
        return false;
    for (int32_t i = 0; i < record->chunk; ++i)
        record->buffer[i] = upsm_Half(bytes + upsm_bytesPerWord * i);
    if (record->chunk % 2 != 0)
        record->buffer[record->chunk++] = 0;
    return true;
}

void upsm_FlashWrite(PortDesc* port)
{
    UpsmRecord* record = upsm_Record(port);
    int64_t written = int64_t(record->current) - record->image.start;
    record->progress =
        upsm_Table()->progress[UPSM_STATE_FLASHWRITE] + uint32_t(upsm_writeSpan * written / record->image.length);
    if (record->step > 1) {
        MANDOLIN_SendFlashWrite(port, record->current, 0, nullptr);
        upsm_Wait(record);
        return;
    }
    int64_t remaining = int64_t(record->image.start) + record->image.length - record->current;
    record->chunk = int32_t(remaining < int64_t(UPSM_CHUNK_WORDS) ? remaining : int64_t(UPSM_CHUNK_WORDS));
    record->step = upsm_firstRequestStep;
    if (record->chunk < 1) {
        upsm_Enter(port, UPSM_STATE_FLASHVERIFY);
        return;
    }
    std::printf("Sharc %u:%u Upgrade:Flash Write at 0x%x/0x%x len=0x%x\n", port->portType, port->portIndex,
                record->current, record->image.start + record->image.length, unsigned(record->chunk));
    if (!upsm_ReadChunk(record)) {
        // The file changed under the upgrade: what is flashed would not be the
        // image that was checked at the start.
        record->outcome = UPSM_OUTCOME_FAILED;
        upsm_Reset(record);
        return;
    }
    MANDOLIN_SendFlashWrite(port, record->current, uint32_t(record->chunk), record->buffer);
    upsm_Wait(record);
}

void upsm_FlashVerify(PortDesc* port)
{
    UpsmRecord* record = upsm_Record(port);
    const UpsmImageHeader& image = record->image;
    if (record->step == 0) {
        std::printf("Sharc %u:%u Upgrade:Flash Verify  at 0x%x segtype=0x%x,packid=0x%x,manuid=0x%x\n", port->portType,
                    port->portIndex, image.start, image.segType, image.packId, image.manuId);
        MANDOLIN_SendFlashVerify(port, image.start, image.segType, image.packId, image.manuId);
        record->step = upsm_firstRequestStep;
    } else {
        MANDOLIN_SendFlashVerifyPoll(port, image.start);
    }
    upsm_Wait(record);
}

void upsm_ResetToOs(PortDesc* port)
{
    UpsmRecord* record = upsm_Record(port);
    if (record->step == 0) {
        std::printf("Sharc %u:%u Upgrade: Reset to OS\n", port->portType, port->portIndex);
        MANDOLIN_SendReboot(port, upsm_rebootOs);
        upsm_Pause(record, upsm_resetPauseMs);
        return;
    }
    upsm_Enter(port, UPSM_STATE_VERIFYOS);
}

void upsm_Finish(PortDesc* port, const char* line, uint32_t outcome)
{
    UpsmRecord* record = upsm_Record(port);
    std::printf(line, port->portType, port->portIndex);
    record->endState = upsm_Table()->numbers[record->state];
    record->outcome = outcome;
    upsm_Reset(record);
}

void upsm_ProgramReply(PortDesc* port, const MandolinMsg* reply)
{
    UpsmRecord* record = upsm_Record(port);
    if (record->state != UPSM_STATE_VERIFYBOOT && record->state != UPSM_STATE_VERIFYOS)
        return;
    if (!reply->payload || reply->length < upsm_softwareInfoWords)
        return;
    record->replyTimer = 0;
    ++record->step;
    uint32_t kind = reply->payload[upsm_programKindWord];
    if (record->state == UPSM_STATE_VERIFYBOOT)
        upsm_Enter(port, kind == upsm_bootLoaderKind ? UPSM_STATE_FLASHERASE : UPSM_STATE_FAIL);
    else
        upsm_Enter(port, kind == upsm_programKind ? UPSM_STATE_END : UPSM_STATE_FAIL);
}

void upsm_FlashReply(PortDesc* port, const MandolinMsg* reply)
{
    UpsmRecord* record = upsm_Record(port);
    if (!reply->payload || reply->length == 0) {
        std::printf("UPSM_handle_REPLY MANDOLIN_MSG_CUSTOM Null payload\n");
        return;
    }
    const struct {
        uint32_t state;
        uint32_t request;
    } requests[] = {
        {UPSM_STATE_FLASHERASE, MANDOLIN_CUSTOM_FLASH_ERASE},
        {UPSM_STATE_FLASHWRITE, MANDOLIN_CUSTOM_FLASH_WRITE},
        {UPSM_STATE_FLASHVERIFY, MANDOLIN_CUSTOM_FLASH_VERIFY},
    };
    bool awaited = false;
    bool flashing = false;
    bool flashReply = false;
    for (const auto& request : requests) {
        awaited = awaited || (request.state == record->state && request.request == reply->payload[0]);
        flashing = flashing || request.state == record->state;
        flashReply = flashReply || request.request == reply->payload[0];
    }
    // A DSP that answers another flash step than the one asked for has lost
    // its place in the image: what it wrote is not what was sent.
    if (!awaited && flashing && flashReply) {
        std::printf("UPSM_handle_REPLY: sub-id %u out of order in %s\n", reply->payload[0],
                    UPSM_StateName(upsm_Table()->numbers[record->state]));
        upsm_Enter(port, UPSM_STATE_FAIL);
        return;
    }
    if (!awaited)
        return;
    record->replyTimer = 0;
    ++record->step;
    uint32_t status = reply->length > upsm_statusWord ? reply->payload[upsm_statusWord] : 0;
    if (status != upsm_statusDone && status != upsm_statusBusy) {
        upsm_Enter(port, UPSM_STATE_FAIL);
        return;
    }
    switch (record->state) {
    case UPSM_STATE_FLASHERASE:
        if (status == upsm_statusDone) {
            upsm_Enter(port, UPSM_STATE_FLASHWRITE);
        } else {
            record->retryLimit = upsm_busyRetryLimit;
            upsm_Pause(record, upsm_erasePollMs);
        }
        break;
    case UPSM_STATE_FLASHWRITE:
        if (status == upsm_statusDone) {
            record->filePos += long(upsm_bytesPerWord) * record->chunk;
            record->current += uint32_t(record->chunk);
            record->step = 0;
            UPSM_DoCurrentState(port);
        } else {
            record->retryLimit = upsm_busyRetryLimit;
            upsm_Pause(record, upsm_writePollMs);
        }
        break;
    default:
        if (status == upsm_statusDone) {
            // A build without the pause resets the DSP at once.
            upsm_Enter(port, upsm_Table()->numbers[UPSM_STATE_WAITTORESETTOOS] == UPSM_STATE_ABSENT
                                 ? UPSM_STATE_RESETTOOS
                                 : UPSM_STATE_WAITTORESETTOOS);
        } else {
            record->retryLimit = upsm_busyRetryLimit;
            upsm_Pause(record, upsm_verifyPollMs);
        }
        break;
    }
}

} // namespace

// The write's own progress climbs from 40 to 80.
const UpsmStateTable UPSM_STATES_LOSK = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
    {0, 0, 5, 10, 15, 40, 85, 91, 93, 95, 100, 0},
    {"NONE", "START", "RESETTOBOOT", "VERIFYBOOT", "FLASHERASE", "FLASHWRITE", "FLASHVERIFY", "WAITTORESETTOOS",
     "RESETTOOS", "VERIFYOS", "END", "FAIL"},
    12,
};

void UPSM_Init(PortDesc* port)
{
    std::memset(upsm_Record(port), 0, sizeof(UpsmRecord));
    upsm_Record(port)->retryLimit = upsm_retryLimit;
}

int UPSM_SetFileName(PortDesc* port, const char* path)
{
    if (!port || !path)
        return 0;
    UpsmRecord* record = upsm_Record(port);
    if (UPSM_Running(port) || std::strlen(path) >= sizeof record->imagePath)
        return 0;
    std::memcpy(record->imagePath, path, std::strlen(path) + 1);
    return 1;
}

int UPSM_Start(PortDesc* port)
{
    if (!port)
        return 0;
    UpsmRecord* record = upsm_Record(port);
    if (record->imagePath[0] == '\0' || UPSM_Running(port))
        return 0;
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(record->imagePath, "rb");
    if (file)
        std::fclose(file);
    MAIN_FileUnlock();
    if (!file) {
        std::printf("Upgrade Start: Cannot open the file %s\n", record->imagePath);
        return 0;
    }
    std::printf("Sharc Upgrade Started on Port %u:%u with filename=%s\n", port->portType, port->portIndex,
                record->imagePath);
    record->state = UPSM_STATE_START;
    record->progress = 0;
    record->outcome = UPSM_OUTCOME_NONE;
    record->endState = UPSM_STATE_NONE;
    record->replyTimer = 0;
    record->retries = 0;
    record->retryLimit = upsm_retryLimit;
    record->step = 0;
    record->delay = upsm_startDelayMs;
    // Last: the main loop takes the record over once it sees it active.
    __atomic_store_n(&record->active, 1, __ATOMIC_RELEASE);
    // The upgrade worker starts transfers: the loop must not wait them out.
    MAIN_WakeSignal();
    return 1;
}

void UPSM_DoCurrentState(PortDesc* port)
{
    UpsmRecord* record = upsm_Record(port);
    record->delay = 0;
    if (record->state < UPSM_STATES)
        record->progress = upsm_Table()->progress[record->state];
    switch (record->state) {
    case UPSM_STATE_START:
        upsm_Start(port);
        break;
    case UPSM_STATE_RESETTOBOOT:
        upsm_ResetToBoot(port);
        break;
    case UPSM_STATE_VERIFYBOOT:
        upsm_AskProgram(port, "Sharc %u:%u Upgrade:Verify Boot\n");
        break;
    case UPSM_STATE_FLASHERASE:
        upsm_FlashErase(port);
        break;
    case UPSM_STATE_FLASHWRITE:
        upsm_FlashWrite(port);
        break;
    case UPSM_STATE_FLASHVERIFY:
        upsm_FlashVerify(port);
        break;
    case UPSM_STATE_WAITTORESETTOOS:
        if (record->step == 0)
            upsm_Pause(record, upsm_osPauseMs);
        else
            upsm_Enter(port, UPSM_STATE_RESETTOOS);
        break;
    case UPSM_STATE_RESETTOOS:
        upsm_ResetToOs(port);
        break;
    case UPSM_STATE_VERIFYOS:
        upsm_AskProgram(port, "Sharc %u:%u Upgrade: Verify OS\n");
        break;
    case UPSM_STATE_END:
        upsm_Finish(port, "Sharc %u:%u Upgrade: End\n", UPSM_OUTCOME_SUCCEEDED);
        break;
    case UPSM_STATE_FAIL:
        upsm_Finish(port, "Sharc %u:%u Upgrade: FAIL\n", UPSM_OUTCOME_FAILED);
        break;
    default:
        upsm_Reset(record);
        break;
    }
}

void UPSM_ProcessMSec(PortDesc* port, int elapsedMs)
{
    if (!UPSM_Running(port))
        return;
    UpsmRecord* record = upsm_Record(port);
    if (record->replyTimer > 0) {
        record->replyTimer -= elapsedMs;
        if (record->replyTimer > 0)
            return;
        ++record->retries;
        record->replyTimer = 0;
        record->step = 0;
        if (record->retries >= record->retryLimit) {
            // The manager must not take a DSP that stopped answering for one
            // that was flashed.
            record->outcome = UPSM_OUTCOME_FAILED;
            upsm_Reset(record);
            return;
        }
        UPSM_DoCurrentState(port);
    } else if (record->delay > 0) {
        record->delay -= elapsedMs;
        if (record->delay > 0)
            return;
        record->delay = 0;
        ++record->step;
        UPSM_DoCurrentState(port);
    }
}

int UPSM_handle_REPLY(PortDesc* port, const MandolinMsg* reply)
{
    if (!UPSM_Running(port))
        return 0;
    char name[upsm_nameBytes];
    MANDOLIN_MsgIdName(name, sizeof name, reply->id, 0);
    std::printf("UPSM_handle_REPLY:  start: msg=%s , length =%d  %s\n", name, int(reply->length),
                reply->payload && reply->length > 0 ? "payload ok" : "NULL payload");
    if (reply->id == MANDOLIN_MSG_GET_SOFTWARE_INFO)
        upsm_ProgramReply(port, reply);
    else if (reply->id == MANDOLIN_MSG_CUSTOM)
        upsm_FlashReply(port, reply);
    std::printf("UPSM_handle_REPLY: %s end\n", name);
    return 1;
}

bool UPSM_Running(const PortDesc* port)
{
    return port && __atomic_load_n(&port->dspUpgrade.active, __ATOMIC_ACQUIRE) != 0;
}

uint32_t UPSM_State(const PortDesc* port)
{
    if (!port || port->dspUpgrade.state >= UPSM_STATES)
        return UPSM_STATE_NONE;
    return upsm_Table()->numbers[port->dspUpgrade.state];
}

uint32_t UPSM_EndState(const PortDesc* port)
{
    return port && !UPSM_Running(port) ? port->dspUpgrade.endState : uint32_t(UPSM_STATE_NONE);
}

const char* UPSM_StateName(uint32_t state)
{
    const UpsmStateTable* table = upsm_Table();
    return state < table->count ? table->names[state] : "Invalid";
}

uint32_t UPSM_Progress(const PortDesc* port)
{
    return port ? port->dspUpgrade.progress : 0;
}

uint32_t UPSM_Outcome(const PortDesc* port)
{
    return port ? __atomic_load_n(&port->dspUpgrade.outcome, __ATOMIC_ACQUIRE) : uint32_t(UPSM_OUTCOME_NONE);
}

int UPSM_ParseImageHeader(const uint8_t* bytes, size_t count, long fileBytes, UpsmImageHeader* header)
{
    *header = UpsmImageHeader{};
    if (count < UPSM_IMAGE_DATA_OFFSET || fileBytes < long(UPSM_IMAGE_DATA_OFFSET))
        return 0;
    header->start = upsm_Word(bytes);
    header->length = upsm_Word(bytes + upsm_lengthAt);
    uint8_t rest[UPSM_IMAGE_HEADER_BYTES] = {};
    std::memcpy(rest, bytes, count < sizeof rest ? count : sizeof rest);
    header->segType = upsm_Half(rest + upsm_segTypeAt);
    header->packId = upsm_Half(rest + upsm_packIdAt);
    header->manuId = upsm_Half(rest + upsm_manuIdAt);
    header->further = upsm_Word(rest + upsm_furtherAt);
    uint64_t dataBytes = uint64_t(fileBytes) - UPSM_IMAGE_DATA_OFFSET;
    // The address counts in 32 bits: an image that ends past them, with the
    // word that pads an odd chunk, would go on writing from address 0.
    uint64_t end = uint64_t(header->start) + header->length + 1;
    return header->length != 0 && uint64_t(upsm_bytesPerWord) * header->length <= dataBytes && end <= UINT32_MAX;
}

int UPSM_NextDueMs(PortDesc* port)
{
    return UPSM_Running(port) ? MAIN_DUE_NOW : MAIN_DUE_NEVER;
}
