#pragma once

#include <cstddef>
#include <sys/types.h>

// One runner for the daemons' shell commands. A command runs in /bin/sh with
// every absolute path in its text moved below the root folder and its
// working folder mapped the same way. Reboot, power-off, clock and
// memory-poke commands are recorded in "/.platform/recorded-commands.txt"
// (a device path) instead of being done; a recorded memory write is read back
// by later memory reads of the same address, and a recorded setting of the
// date moves the daemon's own clock (PlatClock.h) once the command has
// finished, as on the device. A recorded reboot or power-off
// ends the daemon with its own exit code once the command has finished, so
// that a harness can tell it from a crash and start it again.

enum {
    PLAT_EXIT_REBOOT = 100,
    PLAT_EXIT_POWEROFF = 101
};

enum { PLAT_SHELL_REFUSED = -1 };

// Rewrites a command's text as it will run. Returns 1, or 0 when it does not fit.
int PLAT_ShellMapCommand(const char* command, char* out, size_t outSize);

// Starts the command in a process group of its own. Returns 1 with its id.
int PLAT_ShellStart(const char* command, pid_t* child);

// Starts a command that no path, however it is made, leads out of the root
// folder: it runs in a sandbox in which the root folder is "/" (PlatSandbox.h),
// so its paths are left as they are. Returns 1 with its id, 0 when it cannot
// start, or PLAT_SHELL_REFUSED when the machine allows no such sandbox. With
// "/" as the root nothing lies outside it, and the command starts as
// PLAT_ShellStart starts it.
int PLAT_ShellStartContained(const char* command, pid_t* child);

// Waits for a started command and returns its wait status as system() does,
// -1 when it cannot be waited for.
int PLAT_ShellWait(pid_t child);

// The same, but a command still running after the time limit is ended with
// everything it started; timedOut tells whether that happened.
int PLAT_ShellWaitLimited(pid_t child, unsigned limitMs, bool* timedOut);

// Start and wait.
int PLAT_ShellRun(const char* command);

// Ends a started command and everything it started.
void PLAT_ShellKill(pid_t child);
