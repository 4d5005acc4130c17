#pragma once

#include <cstdint>

// The governor's start-up and its millisecond loop.

enum {
    MAIN_SILENCE_NEVER = 0xFFFFFFFFu
};

// Start-up up to the loop. Returns 0, or the exit status when the command
// line asks for the usage.
int MAIN_Start(int argc, char** argv);
// Runs the loop; never returns.
void MAIN_Run(void);

// The loop's own state as at the start of the loop.
void MAIN_LoopInit(void);
// One pass of the loop.
void MAIN_LoopPass(void);

// One pass's transmit and receive steps of the Dante-module and DSP ports.
void MAIN_ServicePorts(void);

// A message arrived from the DSP (port type 1) or the Dante module (3).
// True when that link had not answered before: its first contact.
bool MAIN_NoteLinkMessage(uint32_t portType);
// True while the link has answered and not fallen silent since.
bool MAIN_LinkAnswered(uint32_t portType);
// The link is taken as not having answered, so that its next message is a
// first contact again.
void MAIN_LinkForget(uint32_t portType);
uint32_t MAIN_DspSilence(void);
// The boot code read at start, before it was set back to 0.
int MAIN_BootCodeAtStart(void);
uint32_t MAIN_KernelVersion(void);
bool MAIN_StartupPulseDone(void);
