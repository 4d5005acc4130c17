#pragma once

#include "governor/GovernorVariant.h"
#include "governor/MainOptions.h"

#include <cstdint>

struct MandolinContext;
struct MandolinMsg;
struct PortDesc;

// The display build of the governor: its record, its command line, its
// start-up and its loop, which serves the front panel on every pass and the
// modules on passes with whole elapsed milliseconds, the supervision of its
// three DSP links and the Dante module, and the small services of its main
// module.

extern const GovernorVariant GOVERNOR_VARIANT_DORNET;

// Makes the display build's record, message names and parser lines those of
// the process; leaving puts the reference build's back.
void DORNET_UseBuild(void);
void DORNET_LeaveBuild(void);

// The name under which the program runs from the recovery partition.
extern const char DORNET_DEDAREVU_NAME[];

struct DornetOptions {
    MainOptions settings;
    bool dedarEvu;
};

// Fills the options from the command line; 0 after printing the usage,
// which ends the program with status 1.
int DORNET_OptionsRead(int argc, char** argv, DornetOptions* options);

// Normal, or the recovery partition's upgrade mode, fixed at start.
bool DORNET_DedarEvu(void);
void DORNET_SetDedarEvu(bool dedarEvu);

// Start-up up to the loop: 0, or the exit status when the command line
// asked for the usage.
int DORNET_Start(int argc, char** argv);
// The whole daemon: start-up, then the loop for as long as the process runs.
int DORNET_Program(int argc, char** argv);
// The boot code read at start, before it was set back to 0.
int DORNET_BootCodeAtStart(void);
uint32_t DORNET_KernelVersion(void);

// The loop's own state as at its start: the tick and the microsecond count
// at 0, every link never heard from, no DSP hard-rebooted.
void DORNET_LoopInit(void);
// The time of day now is the last service pass and the last reading of the
// processor temperature.
void DORNET_LoopTimeStart(void);
// One pass: the ports, the services on whole milliseconds, the wait until
// the earliest of them is due (MAIN_WaitForNextDue), then the front-panel step.
void DORNET_LoopPass(void);
// The milliseconds until the loop's earliest service is due, at least
// MAIN_DUE_NOW.
int DORNET_NextDueMs(void);
// The front-panel step that every pass runs after its pause; none until the
// panel sets one.
void DORNET_SetFrontPanelStep(void (*step)(void));
// The front panel's millisecond service, run after the modules' own.
void DORNET_SetFrontPanelService(void (*service)(int elapsedMs));
// The front panel's start, run as start-up step 10; none until the program
// sets one.
void DORNET_SetFrontPanelStart(void (*start)(void));
void DORNET_FrontPanelStart(void);
// The infra-red links with the array function, as the program links them:
// started as start-up steps 11 and 19 and served after the transmit
// time-outs, unless in the DedarEvu mode; none until the program sets them.
struct DornetInfraRed {
    void (*init)(void);
    void (*startThread)(void);
    void (*receive)(void);
    void (*service)(int elapsedMs);
    int (*nextDueMs)(void);
};
void DORNET_SetInfraRed(const DornetInfraRed* links);
const DornetInfraRed* DORNET_InfraRed(void);
// Microseconds since start, wrapping.
uint32_t DORNET_MicrosecondCount(void);

enum DornetLink {
    DORNET_LINK_DSP1,
    DORNET_LINK_DSP2,
    DORNET_LINK_DSP3,
    DORNET_LINK_BROOKLYN,
    DORNET_LINKS
};
// Milliseconds since the link last spoke; 0xFFFFFFFF when never.
uint32_t DORNET_LinkSilence(DornetLink link);
bool DORNET_LinkUp(DornetLink link);
void DORNET_SetLinkUp(DornetLink link, bool up);
bool DORNET_HardRebootDone(DornetLink link);
// A message arrived on the port: its link's silence starts again and the
// link is up. True when the link was not up before.
bool DORNET_NoteLinkMessage(const PortDesc* port);
// The build's receive entry: every message that a port delivers.
void DORNET_ReceiveMsg(PortDesc* port, MandolinContext* context);

// Hard reboot of DSP 1 to 3 through its reset line; any other number does
// nothing.
void MAIN_DSPHardReboot(int dsp);
// Sleeps that long (below a second), relative.
void sleepNanoseconds(long nanoseconds);
// Reports a failed set-up step, which goes on.
void pabort(const char* text);
// Records the send time of a request forwarded in the mode on every enabled
// port it went to.
void MANDOLIN_MarkForwardSent(PortDesc* port, int mode, uint32_t time);
// The holder of the one file-transfer slot, 0 when free.
uint32_t MAIN_FileTransferOwnerGet(void);
// 0 frees the slot; another owner takes it only while it is free. 1, or 0
// when another holds it.
int MAIN_FileTransferOwnerSet(uint32_t owner);

// The build's port sizes and DSP value tables, on the ports that the debug
// logs' start has made.
void DORNET_PortTableApply(void);
enum { DORNET_DSP_VALUE_NUMBERS = 156 };
// The TEST message that announces an output-check step: 1, or 0 without a
// payload buffer.
int MANDOLIN_BuildTestMsg(MandolinMsg* message, uint8_t sequence, uint32_t argument);
