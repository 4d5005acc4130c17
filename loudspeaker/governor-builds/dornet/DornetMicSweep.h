#pragma once

#include "governor/MicSweep.h"

#include <cstdint>

struct MandolinContext;

// The display build's microphone sweep: the PC's commands, a table of 22
// channels, and a start and stop of the sweep on the three DSPs. The build
// fetches no results and takes no answers of the DSPs to the sweep: a
// started sweep stays in its start state until it is stopped or restarted.
//
// The table's four fields per channel lie in the shared record's four words:
// the selection (-1 not in the sweep, 2 in it), the progress (0, 1, 2 for the
// channel swept), the pass percentage and the pass number.

enum {
    DORNET_MICSWEEP_CHANNELS = 22,
    DORNET_MICSWEEP_SELECTED = 2,
    // The detailed progress: words 0 to 3, then one word per channel.
    DORNET_MICSWEEP_DETAIL_WORDS = 4 + DORNET_MICSWEEP_CHANNELS
};

extern const MicSweepProfile MICSWEEP_PROFILE_DORNET;

// MICSWEEP requests of at least two words: the reply, or 8 for an unknown
// sub-command.
int32_t DORNET_handle_CUSTOM_MICSWEEP(MandolinContext* context);

// Channel 0 selects every channel; a channel above 22 is refused with 0 and
// changes nothing.
int MICSWEEP_GovCalibrateStart(uint32_t channel, float level, int32_t burst);
int MICSWEEP_GovSingleStart(uint32_t channel, float level, int32_t burst);
void MICSWEEP_DSPSweepStart(int32_t channel, float level, int32_t passes, int32_t burst, int32_t calibrate);
// Status 0 nothing selected (or a finished sweep with a failure), 1 all
// done, 2 running with the percentage.
int micsweep_Progress(int32_t* percent);
// Whether a calibrate start was the last start command.
bool DORNET_MicSweepCalibrating(void);
