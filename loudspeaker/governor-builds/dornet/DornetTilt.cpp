#include "governor-builds/dornet/DornetTilt.h"

#include "governor/Accelerometer.h"
#include "governor/GovernorVariant.h"
#include "governor/Main.h"
#include "governor/MainLoop.h"
#include "governor/MandolinSend.h"
#include "governor/ParamStore.h"
#include "governor/PortDesc.h"
#include "governor/TiltManager.h"
#include "mandolin/MandolinBuild.h"
#include "platform/PlatRoot.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const int dornet_updateFirstMs = 5000;
const int dornet_updateMs = 2000;
const int dornet_reportFirstMs = 7500;
const int dornet_reportMs = 5000;
// A rounded axis that moved by more than this is reported.
const float dornet_reportMove = 0.49f;
const float dornet_levelAngle = 90.0f;
const uint32_t dornet_tareXOnly = 1;
const uint32_t dornet_tareYOnly = 2;
const uint32_t dornet_tareZOnly = 3;
const uint32_t dornet_reportWords = 4;
const size_t dornet_tareLineMax = 64;

struct DornetTiltState {
    float tare[3];
    float tilt[3];
    float reported[3];
    bool reportDue;
    int updateMs;
    int reportMs;
};

DornetTiltState dornet_tilt;

std::string dornet_TarePath(void)
{
    return std::string(governor_variant->homeFolder) + "/TiltTare.txt";
}

void dornet_UpdateTilt(void)
{
    TILTMGR_GetTiltFrom(&dornet_tilt.tilt[0], &dornet_tilt.tilt[1], &dornet_tilt.tilt[2], dornet_tilt.tare[0],
                        dornet_tilt.tare[1], dornet_tilt.tare[2]);
}

bool dornet_Expired(int* timerMs, int elapsedMs, int reloadMs)
{
    *timerMs -= elapsedMs;
    if (*timerMs > 0)
        return false;
    *timerMs = reloadMs;
    return true;
}

float dornet_ParseLine(const char* line)
{
    float value = 0.0f;
    if (std::sscanf(line, "%f", &value) != 1 || !std::isfinite(value))
        return 0.0f;
    return value;
}

// 1 when the file could be opened; the tares of missing lines stay 0.
int dornet_ReadTareFile(float tare[3])
{
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(dornet_TarePath().c_str(), "r");
    if (file) {
        char text[TILTMGR_TARE_FILE_BYTES_MAX];
        size_t length = std::fread(text, 1, sizeof text, file);
        std::fclose(file);
        tiltmgr_ParseTareLines(text, length, tare);
    }
    MAIN_FileUnlock();
    return file ? 1 : 0;
}

void dornet_WriteTareFile(void)
{
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(dornet_TarePath().c_str(), "w");
    if (file) {
        std::fprintf(file, "%f\n%f\n%f\n", double(dornet_tilt.tare[0]), double(dornet_tilt.tare[1]),
                     double(dornet_tilt.tare[2]));
        std::fclose(file);
    }
    MAIN_FileUnlock();
}

void dornet_SendTilt(float y, float z)
{
    uint32_t payload[dornet_reportWords + 1];
    MandolinMsg message{};
    message.payload = payload;
    if (MANDOLIN_BuildTiltReport(&message, 0, prm_FloatToWord(-y), prm_FloatToWord(z), true))
        MANDOLIN_SendMsgToPort(&g_PortBrooklyn, &message);
}

} // namespace

void tiltmgr_ParseTareLines(const char* text, size_t length, float tare[3])
{
    size_t at = 0;
    for (int axis = 0; axis < 3; ++axis) {
        tare[axis] = 0.0f;
        if (at >= length)
            continue;
        size_t end = at;
        while (end < length && text[end] != '\n')
            ++end;
        char line[dornet_tareLineMax + 1];
        size_t kept = end - at < dornet_tareLineMax ? end - at : dornet_tareLineMax;
        for (size_t i = 0; i < kept; ++i)
            line[i] = text[at + i];
        line[kept] = '\0';
        tare[axis] = dornet_ParseLine(line);
        at = end + 1;
    }
}

float tiltmgr_HalfDegree(float value)
{
    const float doubled = 2.0f * value + (value < 0.0f ? -0.5f : 0.5f);
    return float(int(doubled)) / 2.0f;
}

void TILTMGR_Init(void)
{
    dornet_tilt = DornetTiltState{};
    dornet_tilt.updateMs = dornet_updateFirstMs;
    dornet_tilt.reportMs = dornet_reportFirstMs;
    dornet_tilt.reportDue = true;
    TSACCELEROMETER_Init();
    if (dornet_ReadTareFile(dornet_tilt.tare)) {
        dornet_UpdateTilt();
        return;
    }
    std::printf("Tare file not read.. initialize with current read %5.2f, %5.2f\n", double(dornet_tilt.tilt[0]),
                double(dornet_tilt.tilt[1]));
    TILTMGR_CalibrateTare(0);
}

void TILTMGR_ProcessMSec(int elapsedMs)
{
    if (dornet_Expired(&dornet_tilt.updateMs, elapsedMs, dornet_updateMs))
        dornet_UpdateTilt();
    if (!dornet_Expired(&dornet_tilt.reportMs, elapsedMs, dornet_reportMs))
        return;
    dornet_UpdateTilt();
    float rounded[3];
    bool moved = false;
    for (int axis = 0; axis < 3; ++axis) {
        rounded[axis] = tiltmgr_HalfDegree(dornet_tilt.tilt[axis]);
        moved = moved || std::fabs(rounded[axis] - dornet_tilt.reported[axis]) > dornet_reportMove;
    }
    if (!dornet_tilt.reportDue && !moved)
        return;
    dornet_tilt.reportDue = false;
    for (int axis = 0; axis < 3; ++axis)
        dornet_tilt.reported[axis] = rounded[axis];
    dornet_SendTilt(rounded[1], rounded[2]);
}

int TILTMGR_NextDueMs(void)
{
    return MAIN_DueAfter(dornet_tilt.updateMs < dornet_tilt.reportMs ? dornet_tilt.updateMs : dornet_tilt.reportMs);
}

int TILTMGR_CalibrateTare(uint32_t position)
{
    std::printf("TILTMGR_CalibrateTare: Calibrate Tilt Sensor with pos %d\n", int(position));
    float angles[3];
    TSACCELEROMETER_GetAngles(&angles[0], &angles[1], &angles[2]);
    switch (position) {
    case dornet_tareXOnly:
    case dornet_tareYOnly:
    case dornet_tareZOnly: {
        const int axis = int(position) - 1;
        dornet_tilt.tare[axis] = angles[axis];
        dornet_tilt.tilt[axis] = 0.0f;
        break;
    }
    default:
        // Position 0 is the cabinet hanging level, its X axis straight down.
        dornet_tilt.tare[0] = angles[0] - dornet_levelAngle;
        dornet_tilt.tare[1] = angles[1];
        dornet_tilt.tare[2] = angles[2];
        for (float& axis : dornet_tilt.tilt)
            axis = 0.0f;
        break;
    }
    dornet_WriteTareFile();
    std::printf("TILTMGR_CalibrateTare: New Tare X=%5.3f Y=%5.3f, Z=%5.3f\n", double(dornet_tilt.tare[0]),
                double(dornet_tilt.tare[1]), double(dornet_tilt.tare[2]));
    return 1;
}

void TILTMGR_GetTilt(float* x, float* y, float* z)
{
    *x = dornet_tilt.tilt[0];
    *y = dornet_tilt.tilt[1];
    *z = dornet_tilt.tilt[2];
}

void TILTMGR_GetTiltFrom(float* x, float* y, float* z, float referenceX, float referenceY, float referenceZ)
{
    float angles[3];
    TSACCELEROMETER_GetAngles(&angles[0], &angles[1], &angles[2]);
    *x = angles[0] - referenceX;
    *y = angles[1] - referenceY;
    *z = angles[2] - referenceZ;
}

void TILTMGR_GetTareAxes(float* x, float* y, float* z)
{
    *x = dornet_tilt.tare[0];
    *y = dornet_tilt.tare[1];
    *z = dornet_tilt.tare[2];
}

// The reference names that the shared loop and handlers call.

void TILTMGR_ReadTilt(float* angleX, float* angleY, float tareX, float tareY)
{
    float z;
    TILTMGR_GetTiltFrom(angleX, angleY, &z, tareX, tareY, 0.0f);
}

void TILTMGR_RefreshTilt(void)
{
    dornet_UpdateTilt();
}

void TILTMGR_GetRelativeTilt(float* x, float* y)
{
    *x = dornet_tilt.tilt[0];
    *y = dornet_tilt.tilt[1];
}

void TILTMGR_GetTare(float* tareX, float* tareY)
{
    *tareX = dornet_tilt.tare[0];
    *tareY = dornet_tilt.tare[1];
}
