#pragma once

#include <cstddef>
#include <cstdint>

// The governor's start-up and its millisecond loop.

enum {
    MAIN_SILENCE_NEVER = 0xFFFFFFFFu
};

// What each millisecond service answers when asked when it is next due: the
// milliseconds until its next pass would do anything. Input handed over by
// another thread signals the loop's wake event instead (MainWake.h).
enum {
    MAIN_DUE_NOW = 1,
    MAIN_DUE_NEVER = 0x7FFFFFFF
};
// The longest an idle loop waits before it looks at the clock again.
enum {
    MAIN_IDLE_WAIT_MS = 1000
};
// The line watches a loop's wait can take besides its wake event.
enum {
    MAIN_WATCHES_MAX = 4
};

struct GovernorVariant;
struct MandolinContext;
struct PortDesc;
struct timeval;

// One millisecond service of a loop beside the query that says when it is
// next due, so that one table serves both the pass and the wait after it.
struct MainService {
    void (*processMSec)(int elapsedMs);
    // Null for a service that gives no due time: it is due every millisecond.
    int (*nextDueMs)(void);
};

// The whole daemon of the build: start-up, the loop and the shutdown; the
// exit status.
int MAIN_Program(int argc, char** argv, const GovernorVariant* variant);

// Start-up up to the loop. Returns 0, or the exit status when the command
// line asks for the usage.
int MAIN_Start(int argc, char** argv);
// Runs the loop until a stop signal (SIGTERM, SIGINT), then shuts down.
void MAIN_Run(void);
// Stops and joins the threads and closes the devices that the start opened.
void MAIN_Shutdown(void);

// The loop's own state as at the start of the loop.
void MAIN_LoopInit(void);
// One pass of the loop: the services, then the wait until the earliest of
// them is due or input arrives.
void MAIN_LoopPass(void);
// The milliseconds until the earliest service of the loop is due, at least
// MAIN_DUE_NOW: a countdown that has run out is due on the next pass.
int MAIN_NextDueMs(void);
// A countdown's remaining milliseconds as a due time.
int MAIN_DueAfter(int64_t remainingMs);
// Each service of the table in its order, with the elapsed milliseconds.
void MAIN_ServicesProcessMSec(const MainService* services, size_t count, int elapsedMs);
// The earliest due time of the table's services.
int MAIN_ServicesNextDueMs(const MainService* services, size_t count);
// When a silent DSP's start pulse (or hard reboot) is next due: once its
// silence passes 10 s while the tick is in its window after start.
int MAIN_StartPulseDueMs(uint32_t silence, bool done);
// The wait after a pass, of every build's loop: until the earliest due time
// that nextDueMs gives, counted from the time of the last pass on which the
// services ran, or until another thread hands input over; the build's pause
// while inputWaiting says handed-over input waits for the next pass. Input
// on a watch of `watches` ends the wait too, and goes to its `seen`.
struct MainWatches {
    int descriptors[MAIN_WATCHES_MAX];
    int count;
    void (*seen)(int descriptor);
};
void MAIN_WaitForNextDue(int (*nextDueMs)(void), bool (*inputWaiting)(void), const struct timeval& lastService,
                         const MainWatches* watches = nullptr);

// One pass's transmit and receive steps of the Dante-module and DSP ports.
void MAIN_ServicePorts(void);
// The receive step of one port: when its link has delivered bytes, every
// message in its ring goes to the receive entry with the port's context
// (replies and refusals go back through it).
void MAIN_ServicePortRx(PortDesc* port, MandolinContext* context);
// The loop's millisecond tick moves on by the elapsed milliseconds.
void MAIN_TickAdvance(int64_t elapsedMs);

// A message arrived from a DSP (port type 1, the index its DSP's) or the
// Dante module (3). True when that link had not answered before: its first
// contact.
bool MAIN_NoteLinkMessage(uint32_t portType, uint32_t portIndex = 0);
// True while the link has answered and not fallen silent since.
bool MAIN_LinkAnswered(uint32_t portType, uint32_t portIndex = 0);
// The link is taken as not having answered, so that its next message is a
// first contact again.
void MAIN_LinkForget(uint32_t portType, uint32_t portIndex = 0);
// Milliseconds since the DSP last spoke; "never" for a DSP the build lacks.
uint32_t MAIN_DspSilence(uint32_t dspIndex = 0);
// The boot code read at start, before it was set back to 0.
int MAIN_BootCodeAtStart(void);
uint32_t MAIN_KernelVersion(void);
bool MAIN_StartupPulseDone(uint32_t dspIndex = 0);
