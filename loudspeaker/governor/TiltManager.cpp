#include "governor/TiltManager.h"

#include "governor/Accelerometer.h"
#include "governor/GovernorVariant.h"
#include "governor/Main.h"
#include "platform/PlatRoot.h"

#include <cstdio>
#include <initializer_list>
#include <string>

namespace {

struct TiltTare {
    float tareX;
    float tareY;
};

TiltTare tiltmgr_state;

std::string tiltmgr_TarePath(void)
{
    return std::string(governor_variant->homeFolder) + "/TiltTare.txt";
}

// A missing line leaves its tare at 0.
bool tiltmgr_ReadTare(void)
{
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(tiltmgr_TarePath().c_str(), "r");
    if (file) {
        for (float* tare : {&tiltmgr_state.tareX, &tiltmgr_state.tareY}) {
            if (std::fscanf(file, "%f", tare) != 1)
                break;
        }
        std::fclose(file);
    }
    MAIN_FileUnlock();
    return file != nullptr;
}

void tiltmgr_WriteTare(void)
{
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(tiltmgr_TarePath().c_str(), "w");
    if (file) {
        std::fprintf(file, "%f\n%f\n", tiltmgr_state.tareX, tiltmgr_state.tareY);
        std::fclose(file);
    }
    MAIN_FileUnlock();
}

} // namespace

void TILTMGR_Init(void)
{
    tiltmgr_state = TiltTare{};
    TSACCELEROMETER_Init();
    if (tiltmgr_ReadTare())
        return;
    float x;
    float y;
    TILTMGR_ReadTilt(&x, &y, 0.0f, 0.0f);
    std::printf("Tare file not read.. initialize with current read %5.2f, %5.2f\n", x, y);
    TILTMGR_CalibrateTare(0);
}

// The tilt is worked out when it is asked for; between requests nothing
// changes while no sensor delivers samples.
void TILTMGR_ProcessMSec(int elapsedMs)
{
    (void)elapsedMs;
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
    if (position == 1) {
        tiltmgr_state.tareX = x;
    } else if (position == 2) {
        tiltmgr_state.tareY = y;
    } else {
        tiltmgr_state.tareX = x;
        tiltmgr_state.tareY = y;
    }
    tiltmgr_WriteTare();
    std::printf("TILTMGR_CalibrateTare: New Tare X=%5.3f Y=%5.3f\n", tiltmgr_state.tareX, tiltmgr_state.tareY);
    return 1;
}

void TILTMGR_GetTare(float* tareX, float* tareY)
{
    *tareX = tiltmgr_state.tareX;
    *tareY = tiltmgr_state.tareY;
}
