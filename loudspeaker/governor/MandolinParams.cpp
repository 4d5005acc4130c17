#include "governor/MandolinParams.h"

#include "governor/DebugLog.h"
#include "governor/GovernorVariant.h"
#include "governor/MainLoop.h"
#include "governor/MandolinMeters.h"
#include "governor/MandolinSend.h"
#include "governor/ParamStore.h"
#include "governor/PortDesc.h"
#include "mandolin/MandolinBuild.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsgOps.h"
#include "mandolin/MandolinNames.h"
#include "mandolin/MandolinTick.h"

#include <cstdio>
#include <cstring>

namespace {

enum ParamsMode {
    params_ModeList = 1,
    params_ModePairs = 2
};

enum {
    params_PackedEnd = 126,
    params_PackedUnchanged = 127,
    params_PackedBytes = 4,
    params_DirectionBit = 1u << 23,
    params_FlagBits = 0xF,
    params_LastTarget = 3,
    params_GetCountMask = 0x7F
};

uint32_t params_Mode(uint32_t control)
{
    return control >> 28;
}

uint32_t params_Target(uint32_t control)
{
    return (control >> 8) & 0xFF;
}

uint32_t params_RequestedCount(uint32_t control)
{
    return (control >> 16) & params_GetCountMask;
}

int32_t params_Step(uint32_t control)
{
    return (control & params_DirectionBit) ? -1 : 1;
}

// Without its first number and its control word a parameter message names
// neither a target nor a value.
int32_t params_CheckWords(const MandolinMsg* message)
{
    if (message->length == 0)
        return MANDOLIN_ERROR_INVALID_DATA;
    if (message->length < 2)
        return MANDOLIN_ERROR_LENGTH_MISMATCH;
    return MANDOLIN_NO_ERROR;
}

// How the values of one SET are laid out and where they go.
struct ParamsSetWalk {
    PortDesc* port;
    const MandolinMsg* message;
    uint32_t target;
    uint32_t targetCount;
    uint32_t mode;
    int32_t step;
    bool fromList;
};

// The number and list position of the value being walked over.
struct ParamsCursor {
    uint32_t number;
    uint32_t listPosition;
};

bool params_Advance(const ParamsSetWalk& walk, ParamsCursor* cursor)
{
    if (!walk.fromList) {
        cursor->number += uint32_t(walk.step);
        return true;
    }
    const PortParameterList& list = walk.port->parameterList;
    if (++cursor->listPosition >= list.count)
        return false;
    cursor->number = list.numbers[cursor->listPosition];
    return true;
}

// Checks (store false) or stores one value; a failed check marks the SET bad.
void params_TakeValue(const ParamsSetWalk& walk, uint32_t number, uint32_t value, bool store, bool* bad)
{
    if (walk.target == PRM_TARGET_METERS) {
        if (store)
            MANDOLIN_SetDspParameter(walk.port, number, value);
        return;
    }
    if (store) {
        if (governor_variant->storeParameter)
            governor_variant->storeParameter(walk.target, number, value);
        else
            PRM_SetTargetParameter(walk.target, number, value);
        return;
    }
    uint32_t checked = value;
    if (!PRM_ValidateTargetParameter(walk.target, number, &checked)) {
        if (!governor_variant->quietSetRefusals)
            std::printf("MANDOLIN_handle_SET_APPLICATION_PARAMETER: invalid target=%d parm=%d,value=%8.8x\n",
                        int(walk.target), int(number), value);
        *bad = true;
    }
}

// One packed byte of the DSP: half units.
void params_TakeHalfUnits(const ParamsSetWalk& walk, uint32_t number, int8_t halfUnits, bool store, bool* bad)
{
    float real = float(halfUnits) * 0.5f;
    uint32_t value = prm_FloatToWord(real);
    if (store) {
        MANDOLIN_SetDspParameter(walk.port, number, value);
        return;
    }
    if (!PRM_ValidateTargetParameter(walk.target, number, &value)) {
        if (!governor_variant->quietSetRefusals)
            std::printf("MANDOLIN_handle_SET_APPLICATION_PARAMETER: invalid target=%d parm=%d,value=%f\n",
                        int(walk.target), int(number), double(real));
        *bad = true;
    }
}

// Walks over every value of the SET, checking or storing. Returns 0, or 12
// at once for a number out of range in pair form.
int32_t params_Walk(const ParamsSetWalk& walk, bool store, bool* bad)
{
    const uint32_t* words = walk.message->payload;
    uint32_t length = walk.message->length;
    ParamsCursor cursor{words[0], 0};
    if (walk.fromList) {
        if (walk.port->parameterList.count == 0)
            return MANDOLIN_NO_ERROR;
        cursor.number = walk.port->parameterList.numbers[0];
    }
    for (uint32_t at = 2; at < length;) {
        if (walk.mode == params_ModePairs && at > 2) {
            cursor.number = words[at++];
            if (cursor.number < 1 || cursor.number >= walk.targetCount)
                return MANDOLIN_ERROR_INVALID_DATA;
            if (at >= length)
                break;
        }
        uint32_t value = words[at++];
        if (walk.target != PRM_TARGET_METERS || cursor.number > GOVERNOR_Meters()->lastDefined) {
            params_TakeValue(walk, cursor.number, value, store, bad);
            if (!params_Advance(walk, &cursor))
                return MANDOLIN_NO_ERROR;
            continue;
        }
        const uint32_t meterCount = PRM_GetTargetParameterCount(PRM_TARGET_METERS);
        for (int index = 0; index < params_PackedBytes; ++index) {
            int8_t halfUnits = int8_t(value >> (8 * index));
            if (halfUnits == params_PackedEnd)
                break;
            if (halfUnits != params_PackedUnchanged && cursor.number >= 1 && cursor.number < meterCount)
                params_TakeHalfUnits(walk, cursor.number, halfUnits, store, bad);
            if (!params_Advance(walk, &cursor))
                return MANDOLIN_NO_ERROR;
        }
    }
    return MANDOLIN_NO_ERROR;
}

// One value of a GET, or the refusal code of its number.
int32_t params_GetValue(PortDesc* port, uint32_t target, uint32_t number, uint32_t* value)
{
    if (target > params_LastTarget)
        return MANDOLIN_ERROR_INVALID_FLAGS;
    if (target == PRM_TARGET_METERS) {
        if (number < 1 || number > GOVERNOR_Meters()->lastDefined)
            return MANDOLIN_ERROR_INVALID_ID;
        *value = port->meters.current[number];
        return MANDOLIN_NO_ERROR;
    }
    if (number < 1 || number >= PRM_GetTargetParameterCount(target))
        return MANDOLIN_ERROR_INVALID_ID;
    *value = PRM_GetTargetParameter(target, number);
    return MANDOLIN_NO_ERROR;
}

int32_t params_GetList(PortDesc* port, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    if (message->length != 2)
        return MANDOLIN_ERROR_LENGTH_MISMATCH;
    if (!port)
        return MANDOLIN_ERROR_INVALID_DATA;
    uint32_t* answer = MANDOLIN_ReplyPayload;
    answer[0] = message->payload[0];
    answer[1] = message->payload[1];
    uint32_t words = 2;
    const PortParameterList& list = port->parameterList;
    if (list.id != -1 && int32_t(message->payload[0]) == list.id) {
        uint32_t target = params_Target(message->payload[1]);
        uint32_t count = list.count < MANDOLIN_PARAMETER_ANSWER_WORDS ? list.count
                                                                      : uint32_t(MANDOLIN_PARAMETER_ANSWER_WORDS);
        for (uint32_t entry = 0; entry < count; ++entry) {
            uint32_t value = 0;
            if (target == PRM_TARGET_METERS || target == PRM_TARGET_CURRENT_STATE || target == PRM_TARGET_SNAPSHOT) {
                int32_t refused = params_GetValue(port, target, list.numbers[entry], &value);
                if (refused)
                    return refused;
            }
            answer[words++] = value;
        }
    }
    MANDOLIN_SendReplyBuffer(context, words);
    return MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
}

// Text bytes travel in payload order, the first in the high byte of a word;
// the rest of the last word stays zero.
uint32_t params_PackText(uint32_t* words, uint32_t byteOffset, const char* text)
{
    size_t count = std::strlen(text) + 1;
    for (size_t i = 0; i < count; ++i)
        MANDOLIN_PutPayloadByte(words, byteOffset++, uint8_t(text[i]));
    for (uint32_t pad = byteOffset; pad % 4 != 0; ++pad)
        MANDOLIN_PutPayloadByte(words, pad, 0);
    return byteOffset;
}

} // namespace

uint32_t MANDOLIN_SharcTxSpace(void)
{
    uint32_t space = UINT32_MAX;
    for (uint32_t index = 0; index < PORTDESC_DspCount(); ++index) {
        PortDesc* dsp = PORTDESC_DspPort(index);
        uint32_t free = 0;
        // Until the DSP has spoken its queue is taken as free, so that the
        // state that reaches it later is complete.
        bool up = governor_variant->dspLinkUp ? governor_variant->dspLinkUp(index)
                                              : MAIN_LinkAnswered(MANDOLIN_PORT_SHARC, index);
        if (!up)
            free = dsp->requestFifo.size;
        else if (dsp->framing == PORTDESC_FRAMING_MANDOLIN)
            free = RingBuffer_Space(&dsp->requestFifo);
        else if (dsp->framing == PORTDESC_FRAMING_CMWRAP)
            free = RingBuffer_Space(&dsp->cmwrapTx.ring);
        if (free < space)
            space = free;
    }
    return space;
}

bool MANDOLIN_SharcHasRoomFor(PortDesc* port, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    uint32_t need = (uint32_t(message->length) + 3) * 4;
    uint32_t space = MANDOLIN_SharcTxSpace();
    if (need <= space)
        return true;
    std::printf("Sharc Tx Fifo does not have enough in it to pass on Set, msglen=%d, space=%d\n", int(need),
                int(space));
    uint32_t subId = MANDOLIN_SubId(message);
    char name[64];
    MANDOLIN_MsgIdName(name, sizeof name, message->id, subId);
    char line[256];
    std::snprintf(line, sizeof line,
                  "RX: ***SHARC HAS NO ROOM TO PASS ON, port(%u:%u) msgid=%d, seq=%2.2X, msec=%u, nNeed=%d, "
                  "Space=%d, %s \r\n",
                  port->portType, port->portIndex, message->id, message->sequence, MANDOLIN_Tick(), int(need),
                  int(space), name);
    DEBUGLOG_PortPrint(port, line, 2, true);
    const TxMsgBuffer& buffer = port->bTxMsgBuffer;
    std::printf("TxMsgWrite = 0x%8.8x, TxMsgRead= 0x%8.8x, Empty=%d\n", uint32_t(uintptr_t(buffer.writePointer)),
                uint32_t(uintptr_t(buffer.readPointer)), int(buffer.bTxMsgBufferEmpty));
    return false;
}

int MANDOLIN_SendSetApplicationParameter(PortDesc* port, uint32_t target, const uint32_t* numbers,
                                         const uint32_t* values, uint32_t count, bool noReply)
{
    if (count > MANDOLIN_PARAMETER_SET_PAIRS_MAX)
        return 0;
    uint32_t payload[2 * MANDOLIN_PARAMETER_SET_PAIRS_MAX + 2];
    MandolinMsg message{};
    message.payload = payload;
    if (!MANDOLIN_BuildSetParameters(&message, 0, target, numbers, values, count, noReply))
        return 0;
    if (port)
        return MANDOLIN_SendMsgToPort(port, &message);
    for (uint32_t dsp = 0; dsp < PORTDESC_DspCount(); ++dsp)
        MANDOLIN_SendMsgToPort(PORTDESC_DspPort(dsp), &message);
    return MANDOLIN_SendMsgToPort(&g_PortBrooklyn, &message);
}

int32_t MANDOLIN_handle_SET_APPLICATION_PARAMETER(PortDesc* port, MandolinContext* context)
{
    MandolinMsg* message = context->message;
    if (int32_t refused = params_CheckWords(message))
        return refused;
    const uint32_t* words = message->payload;
    uint32_t control = words[1];
    ParamsSetWalk walk{};
    walk.port = port;
    walk.message = message;
    walk.target = params_Target(control);
    walk.targetCount = PRM_GetTargetParameterCount(walk.target);
    if (words[0] < 1 || words[0] >= walk.targetCount)
        return MANDOLIN_ERROR_INVALID_DATA;
    if ((control & params_FlagBits) != 0 || walk.target > params_LastTarget)
        return MANDOLIN_ERROR_INVALID_FLAGS;
    bool fromDsp = PORTDESC_DspIndex(port) >= 0;
    if (walk.target == PRM_TARGET_METERS && !fromDsp)
        return MANDOLIN_ERROR_INVALID_FLAGS;
    if (!fromDsp && !MANDOLIN_SharcHasRoomFor(port, context))
        return MANDOLIN_ERROR_BUSY;

    walk.mode = params_Mode(control);
    walk.step = params_Step(control);
    bool forward = true;
    if (walk.mode == params_ModeList) {
        if (fromDsp && words[0] == 1) {
            walk.step = 1;
        } else {
            if (int32_t(words[0]) != port->parameterList.id)
                return MANDOLIN_ERROR_INVALID_ID;
            walk.fromList = true;
            forward = false;
        }
    }

    bool bad = false;
    int32_t refused = params_Walk(walk, false, &bad);
    if (refused)
        return refused;
    if (bad) {
        if (!governor_variant->quietSetRefusals)
            std::printf("MANDOLIN_handle_SET_APPLICATION_PARAMETER: INVALID VALUES, does not pass range checks\n");
        return MANDOLIN_ERROR_INVALID_DATA;
    }
    params_Walk(walk, true, &bad);

    if (forward && !fromDsp) {
        context->forwarded = 1;
        for (uint32_t dsp = 0; dsp < PORTDESC_DspCount(); ++dsp)
            MANDOLIN_PassOnAsRequest(context, PORTDESC_DspPort(dsp));
        if (port != &g_PortBrooklyn)
            MANDOLIN_PassOnAsRequest(context, &g_PortBrooklyn);
    }
    return MANDOLIN_NO_ERROR_FORWARD_IN_PLACE;
}

int32_t MANDOLIN_handle_GET_APPLICATION_PARAMETER(PortDesc* port, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    if (int32_t refused = params_CheckWords(message))
        return refused;
    const uint32_t* words = message->payload;
    uint32_t control = words[1];
    uint32_t mode = params_Mode(control);
    if (mode == params_ModeList)
        return params_GetList(port, context);

    bool pairs = mode == params_ModePairs;
    uint32_t count = pairs ? message->length - 1u : params_RequestedCount(control);
    if (count == 0)
        count = 1;
    uint32_t target = params_Target(control);
    int32_t step = params_Step(control);
    uint32_t* answer = MANDOLIN_ReplyPayload;
    answer[0] = words[0];
    answer[1] = control;
    uint32_t used = 2;
    uint32_t number = words[0];
    for (uint32_t k = 0; k < count; ++k) {
        int32_t refused = params_GetValue(port, target, number, &answer[used++]);
        if (refused)
            return refused;
        if (used >= MANDOLIN_PARAMETER_ANSWER_WORDS || k + 1 == count)
            break;
        if (pairs) {
            number = words[k + 2];
            answer[used++] = number;
        } else {
            number += uint32_t(step);
        }
    }
    MANDOLIN_SendReplyBuffer(context, used);
    return MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
}

int32_t MANDOLIN_handle_CREATE_PARAMETER_LIST(PortDesc* port, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    if (message->length == 0 || !port)
        return MANDOLIN_ERROR_INVALID_DATA;
    const uint32_t* words = message->payload;
    PortParameterList* list = &port->parameterList;
    list->id = int32_t(words[0]);
    std::printf("MANDOLIN_handle_CREATE_PARAMETER_LIST Listid=0x%8.8X, MsgLength=%d\n", words[0], int(message->length));
    if (message->length > 1 && words[1] != 0) {
        uint32_t count = message->length - 1u;
        if (count > PORTDESC_PARAMETER_LIST_MAX)
            count = PORTDESC_PARAMETER_LIST_MAX;
        std::memcpy(list->numbers, words + 1, 4u * count);
        list->count = count;
        MANDOLIN_SendAckWord(context, 1);
    } else {
        list->count = 0;
        std::printf("Reseting nParameterListId to -1\n");
        list->id = -1;
        MANDOLIN_SendAckWord(context, 0);
    }
    std::printf("New nParameterListId =%d\n", int(list->id));
    return MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
}

int32_t MANDOLIN_handle_GET_APPLICATION_STRING(PortDesc* port, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    if (int32_t refused = params_CheckWords(message))
        return refused;
    const uint32_t* words = message->payload;
    uint32_t control = words[1];
    uint32_t target = params_Target(control);
    if (target != PRM_TARGET_CURRENT_STATE && target != PRM_TARGET_SNAPSHOT)
        return MANDOLIN_ERROR_INVALID_FLAGS;
    bool fromList = params_Mode(control) == params_ModeList;
    uint32_t count = fromList ? port->parameterList.count : params_RequestedCount(control);
    if (count > PRM_GetApplicationStringCount())
        return MANDOLIN_ERROR_INVALID_FLAGS;
    uint32_t* answer = MANDOLIN_ReplyPayload;
    answer[0] = words[0];
    answer[1] = control;
    uint32_t bytes = 0;
    uint32_t number = words[0];
    for (uint32_t k = 0; k < count; ++k) {
        if (fromList)
            number = port->parameterList.numbers[k];
        bytes = params_PackText(answer + 2, bytes, PRM_GetApplicationString(number));
        number += uint32_t(params_Step(control));
    }
    MANDOLIN_SendReplyBuffer(context, 2 + (bytes + 3) / 4);
    return MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
}

int32_t MANDOLIN_handle_SET_APPLICATION_STRING(PortDesc* port, MandolinContext* context)
{
    (void)port;
    const MandolinMsg* message = context->message;
    // The store names no strings here, so no number is one it can write.
    if (message->length == 0 || message->payload[0] < 1 || message->payload[0] >= PRM_GetApplicationStringCount())
        return MANDOLIN_ERROR_INVALID_DATA;
    return MANDOLIN_NO_ERROR;
}

int32_t MANDOLIN_handle_RESET_APPLICATION_PARAMETER(PortDesc* port, MandolinContext* context)
{
    (void)port;
    return context->message->length == 0 ? int32_t(MANDOLIN_ERROR_INVALID_DATA) : int32_t(MANDOLIN_NO_ERROR);
}

int32_t MANDOLIN_handle_RESET_APPLICATION_STRING(PortDesc* port, MandolinContext* context)
{
    (void)port;
    return context->message->length == 0 ? int32_t(MANDOLIN_ERROR_INVALID_DATA) : int32_t(MANDOLIN_NO_ERROR);
}
