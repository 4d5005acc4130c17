#include "governor/Main.h"

#include "governor/MainWake.h"
#include "platform/PlatShell.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <sys/wait.h>

namespace {

// A kill lets the next command start while the worker of the killed one is
// still ending, so the worker's child, the kill count and the active flag
// change together under one lock: an abandoned worker never publishes its
// child over its successor's, nor clears the successor's child or flag.
std::mutex main_systemCallLock;
bool main_systemCallActive = false;
pid_t main_systemCallChild = 0;
// Counts the kills, so that a worker whose command was abandoned neither
// runs it nor clears the flag of the worker that came after it.
unsigned main_systemCallKills = 0;
std::atomic<int> main_systemCallWorkers{0};

struct MainSystemCallJob {
    char command[MAIN_SYSTEM_CALL_BYTES];
    unsigned job;
};

// 1, or 0 when the shell was ended by interrupt or quit, which is reported.
int main_Outcome(const char* command, int status)
{
    if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGINT || WTERMSIG(status) == SIGQUIT)) {
        std::printf("MAIN_DoSystemCall: %s has return code %d\n", command, status);
        return 0;
    }
    return 1;
}

// Runs one command and reports a shell ended by interrupt or quit. A worker
// passes its job, so that a kill before or during the command ends it.
int main_RunCommand(const char* command, const unsigned* job)
{
    int status = -1;
    pid_t child;
    if (PLAT_ShellStart(command, &child)) {
        if (job) {
            std::lock_guard<std::mutex> lock(main_systemCallLock);
            if (*job == main_systemCallKills)
                main_systemCallChild = child;
            else
                PLAT_ShellKill(child);
        }
        status = PLAT_ShellWait(child);
        if (job) {
            std::lock_guard<std::mutex> lock(main_systemCallLock);
            if (main_systemCallChild == child)
                main_systemCallChild = 0;
        }
    }
    return main_Outcome(command, status);
}

void main_SystemCallWork(const char* command, unsigned job)
{
    std::printf("main_SystemCall_Run: %s\n", command);
    main_RunCommand(command, &job);
    std::printf("main_SystemCall_Run: Done\n");
    std::lock_guard<std::mutex> lock(main_systemCallLock);
    if (job == main_systemCallKills)
        main_systemCallActive = false;
    MAIN_WakeSignal();
}

void* main_SystemCallThread(void* argument)
{
    MainSystemCallJob* job = static_cast<MainSystemCallJob*>(argument);
    main_SystemCallWork(job->command, job->job);
    delete job;
    --main_systemCallWorkers;
    return nullptr;
}

} // namespace

bool MAIN_SystemCallActive(void)
{
    std::lock_guard<std::mutex> lock(main_systemCallLock);
    return main_systemCallActive;
}

int MAIN_SystemCallWorkers(void)
{
    return main_systemCallWorkers;
}

int MAIN_DoSystemCall(const char* command)
{
    return main_RunCommand(command, nullptr);
}

int MAIN_DoSystemCallContained(const char* command, unsigned limitMs)
{
    // A command that never ran must not pass for one that did: its caller
    // would read what an earlier command left behind.
    pid_t child;
    int started = PLAT_ShellStartContained(command, &child);
    if (started == PLAT_SHELL_REFUSED) {
        std::printf("MAIN_DoSystemCall: %s refused: this machine allows no sandbox to keep it inside the root folder\n",
                    command);
        return 0;
    }
    if (!started) {
        std::printf("MAIN_DoSystemCall: %s could not be started\n", command);
        return 0;
    }
    bool timedOut = false;
    int status = PLAT_ShellWaitLimited(child, limitMs, &timedOut);
    if (timedOut) {
        std::printf("MAIN_DoSystemCall: %s did not end within %u ms\n", command, limitMs);
        return 0;
    }
    return main_Outcome(command, status);
}

int MAIN_DoSystemCallNonBlocking(const char* command)
{
    MainSystemCallJob* job = new MainSystemCallJob;
    std::snprintf(job->command, sizeof job->command, "%s", command);
    {
        std::lock_guard<std::mutex> lock(main_systemCallLock);
        if (main_systemCallActive) {
            delete job;
            std::printf("MAIN_DoSystemCallNonBlocking: failed, active thread already\n");
            return 0;
        }
        main_systemCallActive = true;
        job->job = main_systemCallKills;
    }
    pthread_t thread;
    ++main_systemCallWorkers;
    int code = pthread_create(&thread, nullptr, main_SystemCallThread, job);
    if (code != 0) {
        --main_systemCallWorkers;
        unsigned number = job->job;
        delete job;
        std::printf("MAIN_DoSystemCallNonBlocking: CreateThread returned code %d\n", code);
        std::lock_guard<std::mutex> lock(main_systemCallLock);
        if (number == main_systemCallKills)
            main_systemCallActive = false;
        return 0;
    }
    pthread_detach(thread);
    return 1;
}

void main_SystemCall_Run(const char* command)
{
    unsigned job;
    {
        std::lock_guard<std::mutex> lock(main_systemCallLock);
        job = main_systemCallKills;
    }
    main_SystemCallWork(command, job);
}

void MAIN_DoSystemCallKill(void)
{
    std::lock_guard<std::mutex> lock(main_systemCallLock);
    ++main_systemCallKills;
    PLAT_ShellKill(main_systemCallChild);
    main_systemCallChild = 0;
    main_systemCallActive = false;
}
