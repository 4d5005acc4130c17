#include "governor/ChannelHealth.h"

#include "governor/MandolinCustom.h"
#include "governor/MandolinSend.h"
#include "mandolin/MandolinIds.h"

namespace {

enum {
    CHANNELDIAG_REPORT = 1,
    CHANNELDIAG_BLOCK_WORDS = 4
};

ChannelHealthRecord channeldiag_records[HEALTH_CHANNELS];
bool channeldiag_ready = false;

ChannelHealthRecord* channeldiag_Records(void)
{
    if (!channeldiag_ready)
        health_RecordsInit();
    return channeldiag_records;
}

int8_t channeldiag_Byte(uint32_t word, int shift)
{
    return int8_t(uint8_t(word >> shift));
}

uint32_t channeldiag_Word(int8_t low, int8_t high, int8_t now, uint8_t top)
{
    return uint32_t(uint8_t(low)) | uint32_t(uint8_t(high)) << 8 | uint32_t(uint8_t(now)) << 16 | uint32_t(top) << 24;
}

bool channeldiag_Missing(int8_t value)
{
    return value == HEALTH_NO_VALUE;
}

void channeldiag_MergeTemperature(ChannelHealthRecord* record, uint32_t word)
{
    int8_t now = channeldiag_Byte(word, 16);
    int8_t high = channeldiag_Byte(word, 8);
    int8_t low = channeldiag_Byte(word, 0);
    if (high < now)
        high = now;
    if (channeldiag_Missing(low) || low > now)
        low = now;
    record->tempNow = now;
    if (channeldiag_Missing(record->tempHigh) || record->tempHigh < high)
        record->tempHigh = high;
    if (channeldiag_Missing(record->tempLow))
        record->tempLow = now;
    else if (low < record->tempLow)
        record->tempLow = low;
}

void channeldiag_MergeImpedance(ChannelHealthRecord* record, uint32_t word)
{
    int8_t now = channeldiag_Byte(word, 16);
    int8_t high = channeldiag_Byte(word, 8);
    int8_t low = channeldiag_Byte(word, 0);
    if (!channeldiag_Missing(high) && high < now)
        high = now;
    if (!channeldiag_Missing(low) && low > now)
        low = now;
    record->impNow = now;
    if (channeldiag_Missing(record->impHigh) || high > record->impHigh)
        record->impHigh = high;
    if (channeldiag_Missing(record->impLow) || (!channeldiag_Missing(low) && low < record->impLow))
        record->impLow = low;
}

// The DSP's report: one block per channel after words 0 and 1.
void channeldiag_Merge(const MandolinMsg* message)
{
    ChannelHealthRecord* records = channeldiag_Records();
    for (uint32_t at = 2; at + CHANNELDIAG_BLOCK_WORDS <= message->length; at += CHANNELDIAG_BLOCK_WORDS) {
        const uint32_t* block = message->payload + at;
        uint32_t channel = block[0] & 0xFF;
        if (channel < 1 || channel > HEALTH_CHANNELS)
            continue;
        ChannelHealthRecord* record = &records[channel - 1];
        record->statusA = uint8_t(block[0] >> 24);
        record->statusB = uint8_t(block[0] >> 16);
        record->flags = block[1];
        record->reportedFlags |= block[1];
        channeldiag_MergeTemperature(record, block[2]);
        channeldiag_MergeImpedance(record, block[3]);
        record->extra = uint8_t(block[3] >> 24);
    }
}

// Each channel's block carries what happened since the last answer, which
// then starts anew from the present readings.
uint32_t channeldiag_PutBlock(uint32_t* words, ChannelHealthRecord* record)
{
    words[0] = uint32_t(record->channel) | uint32_t(record->statusB) << 16 | uint32_t(record->statusA) << 24;
    words[1] = record->reportedFlags;
    words[2] = channeldiag_Word(record->tempLow, record->tempHigh, record->tempNow, 0);
    words[3] = channeldiag_Word(record->impLow, record->impHigh, record->impNow, record->extra);
    record->tempHigh = record->tempLow = record->tempNow;
    record->impHigh = record->impLow = record->impNow;
    record->reportedFlags = record->flags;
    return CHANNELDIAG_BLOCK_WORDS;
}

int channeldiag_Answer(MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    uint32_t channel = MANDOLIN_CustomWord(message, 2) & 0xFF;
    if (channel > HEALTH_CHANNELS)
        return 0;
    ChannelHealthRecord* records = channeldiag_Records();
    uint32_t first = channel == 0 ? 1 : channel;
    uint32_t last = channel == 0 ? uint32_t(HEALTH_CHANNELS) : channel;
    uint32_t* words = MANDOLIN_ReplyPayload;
    words[0] = MANDOLIN_CUSTOM_DIAGNOSTIC;
    words[1] = CHANNELDIAG_REPORT;
    uint32_t count = 2;
    for (uint32_t number = first; number <= last; ++number)
        count += channeldiag_PutBlock(words + count, &records[number - 1]);
    MANDOLIN_SendReplyBuffer(context, count);
    return 1;
}

} // namespace

void health_RecordsInit(void)
{
    for (int i = 0; i < HEALTH_CHANNELS; ++i) {
        ChannelHealthRecord& record = channeldiag_records[i];
        record = ChannelHealthRecord{};
        record.channel = uint8_t(i + 1);
        record.tempNow = record.tempHigh = record.tempLow = HEALTH_NO_VALUE;
        record.impNow = record.impHigh = record.impLow = HEALTH_NO_VALUE;
    }
    channeldiag_ready = true;
}

const ChannelHealthRecord* HEALTH_Record(uint32_t channel)
{
    if (channel < 1 || channel > HEALTH_CHANNELS)
        return nullptr;
    return &channeldiag_Records()[channel - 1];
}

int MANDOLIN_handle_CUSTOM_DIAGNOSTIC(PortDesc*, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    if (message->id != MANDOLIN_MSG_CUSTOM || message->length < 2 || message->payload[0] != MANDOLIN_CUSTOM_DIAGNOSTIC
        || message->payload[1] != CHANNELDIAG_REPORT)
        return 0;
    if (message->flags & MANDOLIN_FLAG_REPLY) {
        if (context->portType != MANDOLIN_PORT_SHARC || (message->flags & MANDOLIN_FLAG_NACK))
            return 0;
        channeldiag_Merge(message);
        return 1;
    }
    if (context->portType != MANDOLIN_PORT_BROOKLYN)
        return 0;
    return channeldiag_Answer(context);
}
