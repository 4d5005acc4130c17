#include "governor/Main.h"

#include "platform/PlatShell.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <sys/wait.h>

namespace {

std::atomic<bool> main_systemCallActive{false};
std::atomic<pid_t> main_systemCallChild{0};
char main_systemCallBuffer[MAIN_SYSTEM_CALL_BYTES];

bool main_EndedByInterrupt(int status)
{
    return WIFSIGNALED(status) && (WTERMSIG(status) == SIGINT || WTERMSIG(status) == SIGQUIT);
}

// Runs one command and reports a shell ended by interrupt or quit.
int main_RunCommand(const char* command, bool remember)
{
    int status = -1;
    pid_t child;
    if (PLAT_ShellStart(command, &child)) {
        if (remember)
            main_systemCallChild = child;
        status = PLAT_ShellWait(child);
        if (remember)
            main_systemCallChild = 0;
    }
    if (main_EndedByInterrupt(status)) {
        std::printf("MAIN_DoSystemCall: %s has return code %d\n", command, status);
        return 0;
    }
    return 1;
}

void* main_SystemCallThread(void* command)
{
    main_SystemCall_Run(static_cast<const char*>(command));
    return nullptr;
}

} // namespace

bool MAIN_SystemCallActive(void)
{
    return main_systemCallActive;
}

int MAIN_DoSystemCall(const char* command)
{
    return main_RunCommand(command, false);
}

int MAIN_DoSystemCallNonBlocking(const char* command)
{
    bool idle = false;
    if (!main_systemCallActive.compare_exchange_strong(idle, true)) {
        std::printf("MAIN_DoSystemCallNonBlocking: failed, active thread already\n");
        return 0;
    }
    std::snprintf(main_systemCallBuffer, sizeof main_systemCallBuffer, "%s", command);
    pthread_t thread;
    int code = pthread_create(&thread, nullptr, main_SystemCallThread, main_systemCallBuffer);
    if (code != 0) {
        std::printf("MAIN_DoSystemCallNonBlocking: CreateThread returned code %d\n", code);
        main_systemCallActive = false;
        return 0;
    }
    pthread_detach(thread);
    return 1;
}

void main_SystemCall_Run(const char* command)
{
    std::printf("main_SystemCall_Run: %s\n", command);
    main_RunCommand(command, true);
    std::printf("main_SystemCall_Run: Done\n");
    main_systemCallActive = false;
}

void MAIN_DoSystemCallKill(void)
{
    PLAT_ShellKill(main_systemCallChild);
    main_systemCallActive = false;
}
