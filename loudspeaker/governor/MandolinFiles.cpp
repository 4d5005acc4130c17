/*
 * Serves the file messages: opening and closing by name and id, reading and writing in chunks, and
 * queries about files and parameter lists. An accepted FILE_OPEN records the name and asks the
 * store for an id, which later chunk requests carry in their first word. Both chunk directions
 * need a recorded name and share one header layout and one static buffer. Name and buffer belong
 * to no port, so an open on one port replaces the name left by another. While an upgrade has an
 * owner, written files are also reported to the upgrade manager.
 */
#include "governor/MandolinFiles.h"

#include "governor/MandolinSend.h"
#include "governor/ParamFiles.h"
#include "governor/PortDesc.h"
#include "governor/UpgradeManager.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsgOps.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The four header words take 16 of the 8192 bytes, which leaves 8176 for the data of one GET_FILE
// answer.
enum {
    mandolin_FILE_REQUEST_WORDS = 4,
    mandolin_FILE_CHUNK_BYTES = MANDOLIN_GET_FILE_MAX_BYTES - 4 * mandolin_FILE_REQUEST_WORDS
};

// The bare name of the most recent FILE_OPEN; GET_FILE falls back on it as
// a path of its own, relative to the working folder.
char mandolin_lastOpenedName[MANDOLIN_FILE_NAME_CHARS + 1];

// Scratch space for the chunk in hand, in either direction. Its contents matter only within one
// handler call, and the next chunk overwrites them.
uint8_t mandolin_chunk[MANDOLIN_GET_FILE_MAX_BYTES];

bool mandolin_NameStaysInFolder(const char* name)
{
    // The dots are refused anywhere, so "a..b" fails as well as "..". An empty name has to fail
    // too, because an empty mandolin_lastOpenedName means that no name is recorded.
    return name[0] != '\0' && !std::strchr(name, '/') && !std::strstr(name, "..");
}

// The table's path of a file id, empty when the id is unknown, printed after
// the handler's name.
bool mandolin_FilePath(const char* handler, uint32_t fileId, char* path)
{
    int32_t mode = 0;
    bool known = PRM_FileNameById(fileId, path, PRM_FILE_PATH_BYTES, &mode) == 0;
    std::printf("%s: id=%d, name=%s\n", handler, int(fileId), path);
    return known;
}

// A chunk request carries the file id and three more words before any data;
// a shorter one would have them read from beyond the message.
int32_t mandolin_ChunkRequest(const MandolinMsg* message)
{
    if (!message->payload)
        return MANDOLIN_ERROR_INVALID_DATA;
    if (message->length < mandolin_FILE_REQUEST_WORDS)
        return MANDOLIN_ERROR_LENGTH_MISMATCH;
    return MANDOLIN_NO_ERROR;
}

// Answers with a state word after the length: 0 for an unknown id, 1 when the checksum is ready, 2
// while it is being computed. An unknown id is thus a normal answer of four words, not a refusal.
int32_t mandolin_FileInfo(MandolinContext* context, uint32_t fileId)
{
    char path[PRM_FILE_PATH_BYTES];
    if (!mandolin_FilePath("MANDOLIN_handle_GET_INFO-MANDOLIN_GI_FILE", fileId, path)) {
        const uint32_t unknown[4] = {MANDOLIN_GI_FILE, fileId, 0xFFFFFFFFu, 0};
        return MANDOLIN_AnswerWords(context, unknown, 4);
    }
    uint32_t length = 0;
    uint32_t crc = 0;
    uint32_t progress = PRM_GetFileInfo(fileId, &length, &crc);
    if (progress == 0)
        return MANDOLIN_ERROR_FLASH_READ;
    if (progress == 100) {
        const uint32_t ready[5] = {MANDOLIN_GI_FILE, fileId, length, 1, crc};
        return MANDOLIN_AnswerWords(context, ready, 5);
    }
    // The last word holds progress instead of the checksum, and the length stays 0: at 40 percent
    // the words after the id are 0, 2, 40. A reader must look at the state word first.
    const uint32_t computing[5] = {MANDOLIN_GI_FILE, fileId, 0, 2, progress};
    return MANDOLIN_AnswerWords(context, computing, 5);
}

// The word count carries the result. With list 7 on the port, asking for 7 returns two words,
// asking for 5 returns only the first, and asking for 0 returns three, ending in 7.
int32_t mandolin_ListInfo(PortDesc* port, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    if (!port || message->length < 2)
        return MANDOLIN_ERROR_INVALID_DATA;
    uint32_t listId = message->payload[1];
    int32_t portList = port->parameterList.id;
    bool hasList = portList >= 0;
    if (listId != 0) {
        const uint32_t same[2] = {MANDOLIN_GI_LIST, listId};
        return MANDOLIN_AnswerWords(context, same, hasList && uint32_t(portList) == listId ? 2 : 1);
    }
    // With no list the id is negative; the count of 2 keeps its converted value out of the answer.
    const uint32_t current[3] = {MANDOLIN_GI_LIST, 0, uint32_t(portList)};
    return MANDOLIN_AnswerWords(context, current, hasList ? 3 : 2);
}

} // namespace

void MANDOLIN_FilesInit(void)
{
    mandolin_lastOpenedName[0] = '\0';
}

int32_t MANDOLIN_handle_FILE_OPEN(PortDesc* port, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    if (!message->payload || message->length == 0)
        return MANDOLIN_ERROR_INVALID_DATA;
    const std::string text = MANDOLIN_PayloadText(message, 4, MANDOLIN_FILE_NAME_CHARS);
    const char* name = text.c_str();
    if (!mandolin_NameStaysInFolder(name)) {
        // A later GET_FILE must not fall back on an older name either.
        mandolin_lastOpenedName[0] = '\0';
        std::printf("MANDOLIN_handle_FILE_OPEN: name=%s refused, it leaves its folder\n", name);
        return MANDOLIN_ERROR_INVALID_DATA;
    }
    // Recorded before the store is asked, so the name stays in place even when the open below
    // fails.
    std::memcpy(mandolin_lastOpenedName, name, text.size() + 1);
    uint32_t fileId = 0;
    uint32_t error = 0;
    uint32_t answer[2];
    if (PRM_FileOpen(port, name, prm_FileFolder(name), int32_t(message->payload[0]), &fileId, &error)) {
        answer[0] = 1;
        answer[1] = fileId;
    } else {
        // A failed open is still answered with data, 0 and the store's error, where success gives
        // 1 and the file id.
        answer[0] = 0;
        answer[1] = error;
    }
    return MANDOLIN_AnswerWords(context, answer, 2);
}

int32_t MANDOLIN_handle_FILE_CLOSE(PortDesc*, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    if (!message->payload || message->length == 0)
        return MANDOLIN_ERROR_INVALID_DATA;
    PRM_FileClose(message->payload[0]);
    return MANDOLIN_NO_ERROR;
}

int32_t MANDOLIN_handle_GET_FILE(PortDesc*, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    int32_t refusal = mandolin_ChunkRequest(message);
    if (refusal != MANDOLIN_NO_ERROR)
        return refusal;
    const uint32_t* words = message->payload;
    uint32_t offset = words[2];
    uint32_t count = words[3];
    char path[PRM_FILE_PATH_BYTES];
    // The result can be ignored: an unknown id leaves the path empty, and the read below has the
    // recorded name to turn to.
    mandolin_FilePath("MANDOLIN_handle_GET_FILE", words[0], path);
    if (mandolin_lastOpenedName[0] == '\0' || count > mandolin_FILE_CHUNK_BYTES)
        return MANDOLIN_ERROR_INVALID_DATA;
    uint32_t status = 0;
    // The second read runs only if the first fails, and it uses the same offset and count.
    if (!PRM_ReadFile(path, offset, count, mandolin_chunk, &status)
        && !PRM_ReadFile(mandolin_lastOpenedName, offset, count, mandolin_chunk, &status))
        return MANDOLIN_ERROR;
    std::memcpy(MANDOLIN_ReplyPayload, words, 4 * mandolin_FILE_REQUEST_WORDS);
    MANDOLIN_PackBytes(MANDOLIN_ReplyPayload + mandolin_FILE_REQUEST_WORDS, mandolin_chunk, count);
    // The byte count is rounded up to whole words: 5 bytes take 2, giving 6 with the header. The
    // full 8176 bytes give 2048 words, exactly the 8192-byte limit.
    MANDOLIN_SendReplyBuffer(context, mandolin_FILE_REQUEST_WORDS + (count + 3) / 4);
    // The data was the answer, so this code keeps MANDOLIN_AnswerResult from sending an
    // acknowledgement after it.
    return MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
}

int32_t MANDOLIN_handle_POST_FILE(PortDesc* port, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    int32_t refusal = mandolin_ChunkRequest(message);
    if (refusal != MANDOLIN_NO_ERROR)
        return refusal;
    const uint32_t* words = message->payload;
    uint32_t fileId = words[0];
    uint32_t totalSize = words[1];
    uint32_t position = words[2];
    uint32_t count = words[3];
    // The claimed byte count must fit the words that came: a message of 6 words holds at most 8
    // data bytes. The subtraction cannot wrap, since mandolin_ChunkRequest has refused anything
    // under 4 words.
    if (count > 4u * (message->length - mandolin_FILE_REQUEST_WORDS))
        return MANDOLIN_ERROR_LENGTH_MISMATCH;
    char path[PRM_FILE_PATH_BYTES];
    mandolin_FilePath("MANDOLIN_handle_POST_FILE", fileId, path);
    if (mandolin_lastOpenedName[0] == '\0')
        return MANDOLIN_ERROR_INVALID_DATA;
    for (uint32_t i = 0; i < count; ++i)
        mandolin_chunk[i] = MANDOLIN_PayloadByte(words + mandolin_FILE_REQUEST_WORDS, i);
    uint32_t result = 0;
    int taken = PRM_PostFile(fileId, port, path, totalSize, position, count, mandolin_chunk, &result);
    std::printf("MANDOLIN_handle_POST_FILE (2): id=%d, name=%s\n", int(fileId), path);
    if (!taken) {
        // The upgrade manager hears of the refusal before the reason is chosen, whether or not an
        // upgrade has an owner.
        UPM_UpgradePostRefused(port);
        // The store gives no reason for an id that is not open for writing:
        // the chunk was not taken, so it is refused.
        return result != 0 ? int32_t(result) : int32_t(MANDOLIN_ERROR_INVALID_ID);
    }
    if (UPM_OwnerGet()) {
        // A position at or past the total marks the end of a file. For 1000 bytes, chunks at 0 and
        // 500 are only stored, and a request at position 1000 adds the file to the upgrade.
        if (totalSize != 0 && position >= totalSize) {
            std::printf("MANDOLIN_handle_POST_FILE (3): id=%d, name=%s\n", int(fileId), path);
            UPM_UpgradeAddFile(port, path, totalSize);
            std::printf("MANDOLIN_handle_POST_FILE (4): id=%d, name=%s\n", int(fileId), path);
        } else if (totalSize == 0 && position == 0) {
            UPM_UpgradeRemoveFile(port, path);
        }
    }
    return MANDOLIN_AnswerWords(context, &result, 1);
}

int32_t MANDOLIN_handle_GET_INFO(PortDesc* port, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    if (!message->payload)
        return MANDOLIN_ERROR_INVALID_DATA;
    if (message->length == 0)
        return MANDOLIN_ERROR_LENGTH_MISMATCH;
    uint32_t subId = message->payload[0];
    switch (subId) {
    case MANDOLIN_GI_FILE:
        // The exact length guarantees that word 1, the file id, is there to be read.
        if (message->length != 2)
            return MANDOLIN_ERROR_LENGTH_MISMATCH;
        return mandolin_FileInfo(context, message->payload[1]);
    case MANDOLIN_GI_LIST:
        return mandolin_ListInfo(port, context);
    case MANDOLIN_GI_SNAPSHOT:
    case MANDOLIN_GI_SHOW:
        // These two kinds carry no details; the answer just repeats the sub-id.
        return MANDOLIN_AnswerWords(context, &subId, 1);
    default:
        return MANDOLIN_ERROR_INVALID_DATA;
    }
}
