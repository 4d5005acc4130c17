#pragma once

#include "platform/PlatRoot.h"

// A command that must not reach past the root folder, whatever paths it
// builds while it runs, is started in a private user and mount namespace in
// which the root folder is "/" and the host's program folders are bound
// read-only over their places in it. The host's own "/" is taken away, so
// neither "..", "~" nor any path made at run time leads out.

enum {
    PLAT_SANDBOX_MAX_BINDS = 8,
    PLAT_SANDBOX_MAP_BYTES = 32
};

struct PlatSandboxBind {
    char source[PLAT_PATH_MAX];
    char target[PLAT_PATH_MAX];
    unsigned long flags;
};

// Everything the child needs, made before the fork, so that entering the
// sandbox takes nothing but system calls.
struct PlatSandbox {
    char root[PLAT_PATH_MAX];
    PlatSandboxBind binds[PLAT_SANDBOX_MAX_BINDS];
    int bindCount;
    char userMap[PLAT_SANDBOX_MAP_BYTES];
    char groupMap[PLAT_SANDBOX_MAP_BYTES];
};

// Tests use this to stand for a machine that allows no sandbox.
void PLAT_SandboxForbid(int forbidden);

// Fills the plan for the current root folder. Returns 1, or 0 when no
// sandbox can be made.
int PLAT_SandboxPrepare(PlatSandbox* sandbox);

// In the forked child: enters the sandbox and moves to the device folder
// (or "/" when it does not exist there). Returns 1, or 0 with errno set
// when the machine refuses any step.
int PLAT_SandboxEnter(const PlatSandbox* sandbox, const char* deviceFolder);
