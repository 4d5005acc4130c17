#pragma once

#include "governor/MicSweep.h"

// The product builds' sweep: a start of three operands with a whole-number
// level, three passes for every run, a channel judged by the agreement of
// its passes over up to five attempts, plot files after a calibration only,
// and the scoring profiles of the subwoofer line and the platform.

enum {
    MICSWEEP_BUILD_DEFAULT_BURST = 1600,
    MICSWEEP_BUILD_ATTEMPTS_MAX = 5
};

// The values of micsweep_nProduct that name a scoring profile.
enum MicSweepProduct {
    MICSWEEP_PRODUCT_MIRT = 0,
    MICSWEEP_PRODUCT_DRUP = 1
};

extern const MicSweepProfile MICSWEEP_PROFILE_DRUP;
extern const MicSweepProfile MICSWEEP_PROFILE_YUB;

// The subwoofer line's scoring profile; nothing changes it.
extern int micsweep_nProduct;

// Channel 0 runs every channel of the build in turn; a channel above the
// build's count starts nothing and returns 0.
int MICSWEEP_GovCalibrateStart(uint32_t channel, float level, int32_t burst);
int MICSWEEP_GovSingleStart(uint32_t channel, float level, int32_t burst);
void MICSWEEP_DSPSweepStart(int32_t channel, float level, int32_t passes, int32_t burst, int32_t calibrate);

// The thresholds of a channel's points in dB and degrees, by the scoring
// profile (Drup or Mirt); false for a channel outside 1 to 22.
bool micsweep_BuildThresholds(int32_t channel, int product, const double** magnitude, const double** phase);
