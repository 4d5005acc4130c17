/*
 * Keeps a health record per channel, filled from DSP replies and read out by requests from the
 * MANDOLIN_PORT_BROOKLYN port. MANDOLIN_handle_CUSTOM_DIAGNOSTIC splits the two: a reply is merged
 * block by block through the temperature and impedance updates, a request is answered from the
 * same records. Answering also restarts the extremes and the collected flags, so what one answer
 * reports is not repeated by the next unless it still holds. Channels count from 1, their table
 * entries from 0.
 */
#include "governor/ChannelHealth.h"

#include "governor/GovernorVariant.h"
#include "governor/MandolinCustom.h"
#include "governor/MandolinSend.h"
#include "governor/PortDesc.h"
#include "mandolin/MandolinIds.h"

namespace {

enum {
    HEALTH_REPORT = 1,
    HEALTH_BLOCK_WORDS = 4
};

ChannelHealthRecord health_records[HEALTH_CHANNELS];
bool health_ready = false;

// Sets the table up on first use, so no caller depends on an earlier health_RecordsInit.
ChannelHealthRecord* health_Records(void)
{
    if (!health_ready)
        health_RecordsInit();
    return health_records;
}

int8_t health_Byte(uint32_t word, int shift)
{
    // The byte is read as signed: 0x00F60000 with shift 16 gives 0xF6, which is -10.
    return int8_t(uint8_t(word >> shift));
}

uint32_t health_Word(int8_t low, int8_t high, int8_t now, uint8_t top)
{
    // Going through uint8_t stops a negative value from spreading its sign into the higher bytes:
    // low -10, high 20, now 5 and top 0 give 0x000514F6.
    return uint32_t(uint8_t(low)) | uint32_t(uint8_t(high)) << 8 | uint32_t(uint8_t(now)) << 16 | uint32_t(top) << 24;
}

bool health_Missing(int8_t value)
{
    return value == HEALTH_NO_VALUE;
}

// An extreme takes a reading beyond it, or any reading while it has none; a
// missing reading moves no extreme.
void health_Raise(int8_t* extreme, int8_t value)
{
    if (!health_Missing(value) && (health_Missing(*extreme) || value > *extreme))
        *extreme = value;
}

void health_Lower(int8_t* extreme, int8_t value)
{
    if (!health_Missing(value) && (health_Missing(*extreme) || value < *extreme))
        *extreme = value;
}

// The DSP's report: one block per channel after words 0 and 1.
void health_Merge(const MandolinMsg* message)
{
    // An incomplete last block is ignored: length 10 gives blocks at 2 and 6, length 9 just the
    // one at 2.
    for (uint32_t at = 2; at + HEALTH_BLOCK_WORDS <= message->length; at += HEALTH_BLOCK_WORDS) {
        const uint32_t* block = message->payload + at;
        uint32_t channel = block[0] & 0xFF;
        ChannelHealthRecord* record = health_RecordToUpdate(channel);
        // A block with channel 0 or one beyond the table is skipped, and the blocks after it still
        // count.
        if (!record)
            continue;
        record->statusA = uint8_t(block[0] >> 24);
        record->statusB = uint8_t(block[0] >> 16);
        record->flags = block[1];
        // Collected with OR, so a flag that was set and cleared between two answers still reaches
        // the next one.
        record->reportedFlags |= block[1];
        health_UpdateTemperature(channel, health_Byte(block[2], 16), health_Byte(block[2], 8),
                                 health_Byte(block[2], 0));
        HEALTH_UpdateImpedance(channel, health_Byte(block[3], 16), health_Byte(block[3], 8), health_Byte(block[3], 0));
        if (GOVERNOR_Health()->lastByteKept)
            record->extra = uint8_t(block[3] >> 24);
    }
}

// Each channel's block carries what happened since the last answer, which
// then starts anew from the present readings.
uint32_t health_PutBlock(uint32_t* words, ChannelHealthRecord* record)
{
    words[0] = uint32_t(record->channel) | uint32_t(record->statusB) << 16 | uint32_t(record->statusA) << 24;
    words[1] = record->reportedFlags;
    words[2] = health_Word(record->tempLow, record->tempHigh, record->tempNow, 0);
    words[3] = health_Word(record->impLow, record->impHigh, record->impNow,
                           GOVERNOR_Health()->lastByteKept ? record->extra : 0);
    // Must follow the words above, which carry the old extremes. With low 30, high 55 and now 40,
    // the answer holds all three, then both extremes become 40. The log extremes are left alone.
    record->tempHigh = record->tempLow = record->tempNow;
    record->impHigh = record->impLow = record->impNow;
    record->reportedFlags = record->flags;
    return HEALTH_BLOCK_WORDS;
}

int health_Answer(MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    uint32_t channel = MANDOLIN_CustomWord(message, 2) & 0xFF;
    if (channel > HEALTH_CHANNELS)
        return 0;
    ChannelHealthRecord* records = health_Records();
    // Channel 0 asks for all channels, giving 2 + 4 * HEALTH_CHANNELS words; another number gives
    // 6.
    uint32_t first = channel == 0 ? 1 : channel;
    uint32_t last = channel == 0 ? uint32_t(HEALTH_CHANNELS) : channel;
    uint32_t* words = MANDOLIN_ReplyPayload;
    words[0] = MANDOLIN_CUSTOM_DIAGNOSTIC;
    words[1] = HEALTH_REPORT;
    uint32_t count = 2;
    for (uint32_t number = first; number <= last; ++number)
        count += health_PutBlock(words + count, &records[number - 1]);
    MANDOLIN_SendReplyBuffer(context, count);
    return 1;
}

// A channel report counts from any of the build's DSP ports.
bool health_FromDsp(PortDesc* port, const MandolinContext* context)
{
    // Without a port from the caller, the one named by the context is looked up.
    if (!port)
        port = PORTDESC_FindPort(context->portType, context->portIndex);
    return context->portType == MANDOLIN_PORT_SHARC && PORTDESC_DspIndex(port) >= 0;
}

} // namespace

// Calling this again discards the log extremes too. Readings start as HEALTH_NO_VALUE, so that the
// first real one is taken as an extreme whatever its size.
void health_RecordsInit(void)
{
    for (int i = 0; i < HEALTH_CHANNELS; ++i) {
        ChannelHealthRecord& record = health_records[i];
        record = ChannelHealthRecord{};
        record.channel = uint8_t(i + 1);
        record.tempNow = record.tempHigh = record.tempLow = record.tempLogHigh = HEALTH_NO_VALUE;
        record.impNow = record.impHigh = record.impLow = HEALTH_NO_VALUE;
        record.impLogHigh = record.impLogLow = HEALTH_NO_VALUE;
    }
    health_ready = true;
}

// Null for a channel outside 1 to HEALTH_CHANNELS. The pointer leads into the live table, so later
// reports and answers change what it shows.
const ChannelHealthRecord* HEALTH_Record(uint32_t channel)
{
    return health_RecordToUpdate(channel);
}

ChannelHealthRecord* health_RecordToUpdate(uint32_t channel)
{
    if (channel < 1 || channel > HEALTH_CHANNELS)
        return nullptr;
    return &health_Records()[channel - 1];
}

void health_UpdateTemperature(uint32_t channel, int8_t now, int8_t high, int8_t low)
{
    ChannelHealthRecord* record = health_RecordToUpdate(channel);
    if (!record)
        return;
    // An extreme that is missing or contradicts the present reading is replaced by it: now 50,
    // high 45 and low missing become high 50 and low 50.
    if (health_Missing(high) || high < now)
        high = now;
    if (health_Missing(low) || low > now)
        low = now;
    record->tempNow = now;
    health_Raise(&record->tempHigh, high);
    health_Raise(&record->tempLogHigh, high);
    // The first reading sets the low to the present value; the reported low counts once there is
    // one.
    if (health_Missing(record->tempLow))
        record->tempLow = now;
    else
        health_Lower(&record->tempLow, low);
}

void HEALTH_UpdateImpedance(uint32_t channel, int8_t now, int8_t high, int8_t low)
{
    ChannelHealthRecord* record = health_RecordToUpdate(channel);
    if (!record)
        return;
    // Unlike temperature, a missing impedance extreme stays missing, so the stored one does not
    // move: now 8 with high missing changes impNow but not impHigh.
    if (!health_Missing(high) && high < now)
        high = now;
    if (!health_Missing(low) && low > now)
        low = now;
    record->impNow = now;
    health_Raise(&record->impHigh, high);
    health_Raise(&record->impLogHigh, high);
    health_Lower(&record->impLow, low);
    health_Lower(&record->impLogLow, low);
}

int MANDOLIN_handle_CUSTOM_DIAGNOSTIC(PortDesc* port, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    // The length test comes before the payload tests, so words 0 and 1 are read only when the
    // message has them.
    if (message->id != MANDOLIN_MSG_CUSTOM || message->length < 2 || message->payload[0] != MANDOLIN_CUSTOM_DIAGNOSTIC
        || message->payload[1] != HEALTH_REPORT)
        return 0;
    if (message->flags & MANDOLIN_FLAG_REPLY) {
        // A refused report, or one from a port that is no DSP, changes no record and is left to
        // the caller as unhandled.
        if (!health_FromDsp(port, context) || (message->flags & MANDOLIN_FLAG_NACK))
            return 0;
        health_Merge(message);
        HEALTH_CollectErrorRecord();
        return 1;
    }
    if (context->portType != MANDOLIN_PORT_BROOKLYN)
        return 0;
    return health_Answer(context);
}
