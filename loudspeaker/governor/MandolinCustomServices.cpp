#include "governor/MandolinCustom.h"

#include "governor/Accelerometer.h"
#include "governor/GovernorVariant.h"
#include "governor/IrdaManager.h"
#include "governor/Main.h"
#include "governor/MainLoop.h"
#include "governor/MandolinSend.h"
#include "governor/MicSweep.h"
#include "governor/ParamStore.h"
#include "governor/PortDesc.h"
#include "governor/TiltManager.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsgOps.h"
#include "platform/PlatClock.h"

#include <cstdio>
#include <ctime>

namespace {

enum {
    CUSTOM_TIME_SET = 1,
    CUSTOM_TIME_GET = 2,
    CUSTOM_TILT_READ = 1,
    CUSTOM_TILT_TARE = 2,
    CUSTOM_HW_INFO_GOVERNOR = 2
};

// The table in port order, whether an entry is filled or not: the PC reads
// it by word position.
int32_t custom_IrdaNeighbours(MandolinContext* context, uint32_t* words)
{
    uint32_t word0[IRDAMGR_NEIGHBOURS_MAX];
    uint32_t word1[IRDAMGR_NEIGHBOURS_MAX];
    uint32_t counts[IRDAMGR_NEIGHBOURS_MAX];
    int entries = IRDAMGR_NeighborListGet(word0, word1, counts, IRDAMGR_NEIGHBOURS_MAX);
    MAIN_HardwareIdentityGet(words + 2);
    uint32_t at = 4;
    for (int i = 0; i < entries; ++i) {
        words[at++] = word0[i];
        words[at++] = word1[i];
    }
    for (int i = 0; i < entries; ++i)
        words[at++] = counts[i];
    return MANDOLIN_AnswerWords(context, words, at);
}

} // namespace

int32_t MANDOLIN_CustomIrdaAnswer(MandolinContext* context, uint32_t* words, int code, uint32_t result)
{
    if (code != IRDAMGR_FAILED && code != IRDAMGR_DONE && code != IRDAMGR_RUNNING)
        return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
    words[2] = uint32_t(code);
    words[3] = result;
    return MANDOLIN_AnswerWords(context, words, code == IRDAMGR_RUNNING ? 4 : 3);
}

int32_t MANDOLIN_handle_CUSTOM_MICSWEEP(MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    uint32_t words[4 + MICSWEEP_CHANNELS_MAX] = {MANDOLIN_CUSTOM_MICSWEEP, message->payload[1]};
    switch (message->payload[1]) {
    case CUSTOM_MICSWEEP_CALIBRATE:
    case CUSTOM_MICSWEEP_SINGLE:
        words[2] = uint32_t(micsweep_CustomStart(message->payload[1] == CUSTOM_MICSWEEP_CALIBRATE, message));
        return MANDOLIN_AnswerWords(context, words, 3);
    case CUSTOM_MICSWEEP_STATUS: {
        int32_t percent = 0;
        words[2] = uint32_t(MICSWEEP_GovCalibrateStatus(&percent));
        words[3] = uint32_t(percent);
        return MANDOLIN_AnswerWords(context, words, uint32_t(4 + MICSWEEP_ChannelTableWords(words + 4)));
    }
    case CUSTOM_MICSWEEP_STOP_CALIBRATION:
        words[2] = uint32_t(MICSWEEP_GovCalibrateStop());
        return MANDOLIN_AnswerWords(context, words, 3);
    case CUSTOM_MICSWEEP_PROGRESS: {
        int32_t percent = 0;
        int code = MICSWEEP_GovSingleStatus(&percent);
        words[2] = uint32_t(code);
        words[3] = uint32_t(percent);
        return MANDOLIN_AnswerWords(context, words, code == MICSWEEP_CODE_IN_PROGRESS ? 4 : 3);
    }
    case CUSTOM_MICSWEEP_STOP_DSP:
        words[2] = uint32_t(MICSWEEP_DSPSweepStop());
        return MANDOLIN_AnswerWords(context, words, 3);
    default:
        return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
    }
}

int32_t MANDOLIN_handle_CUSTOM_IRDA(MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    uint32_t words[4 + 3 * IRDAMGR_NEIGHBOURS_MAX] = {MANDOLIN_CUSTOM_IRDA, message->payload[1]};
    uint32_t percent = 0;
    switch (message->payload[1]) {
    case CUSTOM_IRDA_NEIGHBOR_LIST_RESET:
        IRDAMGR_NeighborListReset();
        return MANDOLIN_AnswerWords(context, words, 2);
    case CUSTOM_IRDA_NEIGHBOR_LIST_GET:
        return custom_IrdaNeighbours(context, words);
    case CUSTOM_IRDA_NEIGHBORTRANSMIT_HARDWAREINFO:
    case CUSTOM_IRDA_NEIGHBORREQUEST_HARDWAREINFO: {
        uint32_t mask = MANDOLIN_CustomWord(message, 2);
        uint32_t startMs = MANDOLIN_CustomWord(message, 3);
        uint32_t endMs = MANDOLIN_CustomWord(message, 4);
        if (endMs < startMs)
            endMs = startMs;
        int code = message->payload[1] == CUSTOM_IRDA_NEIGHBORTRANSMIT_HARDWAREINFO
                       ? IRDAMGR_NeigborTransmit(&percent, mask, startMs, endMs)
                       : IRDAMGR_NeigborRequest(&percent, mask, startMs, endMs);
        return MANDOLIN_CustomIrdaAnswer(context, words, code, percent);
    }
    case CUSTOM_IRDA_SENDECHO: {
        int32_t port = message->length == 2 ? -1 : int32_t(message->payload[2]);
        uint8_t bytes[4 * MANDOLIN_MAX_PAYLOAD_WORDS];
        uint32_t count = message->length > 3 ? 4u * (message->length - 3u) : 0;
        for (uint32_t i = 0; i < count; ++i)
            bytes[i] = MANDOLIN_PayloadByte(message->payload + 3, i);
        int code = IRDAMGR_SendEcho(&percent, port, bytes, count);
        return MANDOLIN_CustomIrdaAnswer(context, words, code, percent);
    }
    case CUSTOM_IRDA_SENDSELFTEST:
        return MANDOLIN_handle_CUSTOM_IRDA_SENDSELFTEST(context, words);
    default:
        // The commands that travel between cabinets are not the PC's.
        return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
    }
}

int32_t MANDOLIN_handle_CUSTOM_TIME(MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    uint32_t words[4] = {MANDOLIN_CUSTOM_TIME, message->payload[1]};
    if (message->payload[1] == CUSTOM_TIME_SET) {
        uint32_t date = MANDOLIN_CustomWord(message, 2);
        uint32_t time = MANDOLIN_CustomWord(message, 3);
        int set = MAIN_SetDateTime(int(date >> 16), int((date >> 8) & 0xFF), int(date & 0xFF), int((time >> 16) & 0xFF),
                                   int((time >> 8) & 0xFF), int(time & 0xFF));
        words[2] = set == 1 ? 1 : 0;
        return MANDOLIN_AnswerWords(context, words, 3);
    }
    if (message->payload[1] != CUSTOM_TIME_GET)
        return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
    struct timeval now;
    PLAT_ClockNow(&now);
    time_t seconds = now.tv_sec;
    struct tm utc;
    gmtime_r(&seconds, &utc);
    words[2] = (uint32_t(utc.tm_year + 1900) << 16) + (uint32_t(utc.tm_mon + 1) << 8) + uint32_t(utc.tm_mday);
    words[3] = (uint32_t(utc.tm_hour) << 16) + (uint32_t(utc.tm_min) << 8) + uint32_t(utc.tm_sec);
    return MANDOLIN_AnswerWords(context, words, 4);
}

int32_t MANDOLIN_handle_CUSTOM_TILTSENSOR(MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    uint32_t command = message->payload[1];
    if (command != CUSTOM_TILT_READ && command != CUSTOM_TILT_TARE)
        return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
    TILTMGR_RefreshTilt();
    if (command == CUSTOM_TILT_TARE)
        TILTMGR_CalibrateTare(MANDOLIN_CustomWord(message, 2));
    float tareX;
    float tareY;
    TILTMGR_GetTare(&tareX, &tareY);
    float angleX;
    float angleY;
    TILTMGR_GetRelativeTilt(&angleX, &angleY);
    const uint32_t words[6] = {MANDOLIN_CUSTOM_TILTSENSOR, command, prm_FloatToWord(angleX),
                               prm_FloatToWord(angleY), prm_FloatToWord(tareX), prm_FloatToWord(tareY)};
    return MANDOLIN_AnswerWords(context, words, 6);
}

int32_t MANDOLIN_handle_CUSTOM_GETHARDWAREINFODETAILS(MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    std::printf("MANDOLIN_handle_CUSTOM_GETHARDWAREINFODETAILS: ustom=%x, type%d,\n", message->payload[0],
                int(message->payload[1]));
    if (message->payload[1] != CUSTOM_HW_INFO_GOVERNOR) {
        std::printf("MANDOLIN_handle_CUSTOM_GETHARDWAREINFODETAILS: invalide type\n");
        return MANDOLIN_ERROR_INVALID_DATA;
    }
    // Every DSP that has been heard from counts, or whose link is up where
    // the build keeps its links itself.
    uint32_t dsps = 0;
    for (uint32_t dsp = 0; dsp < PORTDESC_DspCount(); ++dsp) {
        const bool up = governor_variant->dspLinkUp ? governor_variant->dspLinkUp(dsp)
                                                    : MAIN_LinkAnswered(MANDOLIN_PORT_SHARC, dsp);
        dsps += up ? 1 : 0;
    }
    const uint32_t words[5] = {message->payload[0], message->payload[1], uint32_t(TSACCELEROMETER_Type()),
                               uint32_t(irdamgr_nPortsPresent), dsps};
    std::printf("MANDOLIN_CUSTOM_GETHARDWAREINFODETAILS_GOV: Accel=%d,IRDA=%d,DSP=%d\n", int(words[2]), int(words[3]),
                int(words[4]));
    return MANDOLIN_AnswerWords(context, words, 5);
}
