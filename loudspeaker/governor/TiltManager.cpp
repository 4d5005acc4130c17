#include "governor/TiltManager.h"

#include "governor/Accelerometer.h"
#include "governor/GovernorVariant.h"
#include "governor/Main.h"
#include "governor/MainLoop.h"
#include "governor/MandolinSend.h"
#include "governor/ParamStore.h"
#include "governor/PortDesc.h"
#include "mandolin/MandolinBuild.h"
#include "platform/PlatRoot.h"

#include <initializer_list>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const float tiltmgr_angleMax = 90.0f;
const double tiltmgr_reportMoveDegrees = 0.15;
// Reports go out in steps of a fifth of a degree.
const float tiltmgr_reportSteps = 5.0f;
const float tiltmgr_randomRange = 360.0f;
// The largest value rand() gives on the cabinet's C library.
const double tiltmgr_randomDivisor = 2147483647.0;
// Tare positions that set one axis alone; any other sets both.
const uint32_t tiltmgr_tareXOnly = 1;
const uint32_t tiltmgr_tareYOnly = 2;
const uint32_t tiltmgr_reportWords = 4;

struct TiltState {
    float tareX;
    float tareY;
    float relativeX;
    float relativeY;
    float reportedX;
    float reportedY;
    bool forceReport;
    int refreshMs;
    int reportMs;
};

TiltState tiltmgr_state;

std::string tiltmgr_TarePath(void)
{
    return std::string(governor_variant->homeFolder) + "/TiltTare.txt";
}

float tiltmgr_ParseAngle(const std::string& line)
{
    const char* start = line.c_str();
    char* end = nullptr;
    float value = std::strtof(start, &end);
    if (end == start || !std::isfinite(value) || std::fabs(value) > tiltmgr_angleMax)
        return 0.0f;
    return value;
}

// A timer that runs out is reloaded; true then.
bool tiltmgr_Expired(int* timerMs, int elapsedMs, int reloadMs)
{
    if (*timerMs <= 0)
        return false;
    *timerMs -= elapsedMs;
    if (*timerMs > 0)
        return false;
    *timerMs = reloadMs;
    return true;
}

// Truncated toward zero, so that a negative angle steps toward it.
float tiltmgr_ReportStep(float value)
{
    return float(int(double(tiltmgr_reportSteps * value) + 0.5) / double(tiltmgr_reportSteps));
}

bool tiltmgr_Moved(float reported, float current)
{
    return std::fabs(double(reported) - double(current)) > tiltmgr_reportMoveDegrees;
}

} // namespace

void TILTMGR_Init(void)
{
    tiltmgr_state = TiltState{};
    tiltmgr_state.refreshMs = TILTMGR_REFRESH_FIRST_MS;
    tiltmgr_state.reportMs = TILTMGR_REPORT_FIRST_MS;
    tiltmgr_state.forceReport = true;
    TSACCELEROMETER_Init();
    if (!TILTMGR_ReadTareFile(&tiltmgr_state.tareX, &tiltmgr_state.tareY)) {
        std::printf("Tare file not read.. initialize with current read %5.2f, %5.2f\n",
                    double(tiltmgr_state.relativeX), double(tiltmgr_state.relativeY));
        TILTMGR_CalibrateTare(0);
        return;
    }
    TILTMGR_RefreshTilt();
}

void TILTMGR_ProcessMSec(int elapsedMs)
{
    if (tiltmgr_Expired(&tiltmgr_state.refreshMs, elapsedMs, TILTMGR_REFRESH_MS))
        TILTMGR_RefreshTilt();
    if (!tiltmgr_Expired(&tiltmgr_state.reportMs, elapsedMs, TILTMGR_REPORT_MS))
        return;
    TILTMGR_RefreshTilt();
    bool moved = tiltmgr_Moved(tiltmgr_state.reportedX, tiltmgr_state.relativeX);
    if (governor_variant->tiltEitherAngle)
        moved = moved || tiltmgr_Moved(tiltmgr_state.reportedY, tiltmgr_state.relativeY);
    if (!tiltmgr_state.forceReport && !moved)
        return;
    tiltmgr_state.forceReport = false;
    tiltmgr_state.reportedX = tiltmgr_ReportStep(tiltmgr_state.relativeX);
    tiltmgr_state.reportedY = tiltmgr_ReportStep(tiltmgr_state.relativeY);
    TILTMGR_SendTilt(tiltmgr_state.reportedX, tiltmgr_state.reportedY);
}

void TILTMGR_ReadTilt(float* angleX, float* angleY, float tareX, float tareY)
{
    float x;
    float y;
    TSACCELEROMETER_GetTilt(&x, &y);
    *angleX = x - tareX;
    *angleY = y - tareY;
}

int TILTMGR_CalibrateTare(uint32_t position)
{
    std::printf("TILTMGR_CalibrateTare: Calibrate Tilt Sensor with pos %d\n", int(position));
    float x;
    float y;
    TSACCELEROMETER_GetTilt(&x, &y);
    if (position == tiltmgr_tareXOnly) {
        tiltmgr_state.tareX = x;
    } else if (position == tiltmgr_tareYOnly) {
        tiltmgr_state.tareY = y;
    } else {
        tiltmgr_state.tareX = x;
        tiltmgr_state.tareY = y;
        tiltmgr_state.relativeX = 0.0f;
        tiltmgr_state.relativeY = 0.0f;
    }
    TILTMGR_WriteTareFile(tiltmgr_state.tareX, tiltmgr_state.tareY);
    std::printf("TILTMGR_CalibrateTare: New Tare X=%5.3f Y=%5.3f\n", double(tiltmgr_state.tareX),
                double(tiltmgr_state.tareY));
    return 1;
}

void TILTMGR_GetTare(float* tareX, float* tareY)
{
    *tareX = tiltmgr_state.tareX;
    *tareY = tiltmgr_state.tareY;
}

void TILTMGR_RefreshTilt(void)
{
    TILTMGR_ReadTilt(&tiltmgr_state.relativeX, &tiltmgr_state.relativeY, tiltmgr_state.tareX, tiltmgr_state.tareY);
}

void TILTMGR_GetRelativeTilt(float* x, float* y)
{
    *x = tiltmgr_state.relativeX;
    *y = tiltmgr_state.relativeY;
}

void tiltmgr_ParseTare(const char* text, size_t length, float* tareX, float* tareY)
{
    float* tares[2] = {tareX, tareY};
    size_t at = 0;
    for (float* tare : tares) {
        *tare = 0.0f;
        if (at >= length)
            continue;
        size_t end = at;
        while (end < length && text[end] != '\n')
            ++end;
        *tare = tiltmgr_ParseAngle(std::string(text + at, end - at));
        at = end + 1;
    }
}

int TILTMGR_ReadTareFile(float* tareX, float* tareY)
{
    *tareX = 0.0f;
    *tareY = 0.0f;
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(tiltmgr_TarePath().c_str(), "r");
    if (file) {
        char text[TILTMGR_TARE_FILE_BYTES_MAX];
        size_t length = std::fread(text, 1, sizeof text, file);
        std::fclose(file);
        tiltmgr_ParseTare(text, length, tareX, tareY);
    }
    MAIN_FileUnlock();
    return file != nullptr ? 1 : 0;
}

void TILTMGR_WriteTareFile(float tareX, float tareY)
{
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(tiltmgr_TarePath().c_str(), "w");
    if (file) {
        std::fprintf(file, "%f\n%f\n", double(tareX), double(tareY));
        std::fclose(file);
    }
    MAIN_FileUnlock();
}

void TILTMGR_SendTilt(float x, float y)
{
    uint32_t payload[tiltmgr_reportWords + 1];
    MandolinMsg message{};
    message.payload = payload;
    if (MANDOLIN_BuildTiltReport(&message, 0, prm_FloatToWord(x), prm_FloatToWord(y), true))
        MANDOLIN_SendMsgToPort(&g_PortBrooklyn, &message);
}

void TILTMGR_RandomTilt(float* x, float* y)
{
    *x = float(double(std::rand()) / tiltmgr_randomDivisor * tiltmgr_randomRange);
    *y = float(double(std::rand()) / tiltmgr_randomDivisor * tiltmgr_randomRange);
}

int TILTMGR_Close(int value)
{
    return TSACCELEROMETER_Close(value);
}

int TILTMGR_NextDueMs(void)
{
    // A timer at zero is stopped and never expires.
    int64_t earliest = MAIN_DUE_NEVER;
    for (int remaining : {tiltmgr_state.refreshMs, tiltmgr_state.reportMs}) {
        if (remaining > 0 && remaining < earliest)
            earliest = remaining;
    }
    return MAIN_DueAfter(earliest);
}
