#include "platform/PlatProgram.h"

#include "platform/PlatRoot.h"
#include "platform/PlatShell.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const int plat_programFailed = 127;

} // namespace

int PLAT_ProgramRun(const char* const* argv)
{
    if (!argv || !argv[0])
        return -1;
    pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        // A session of its own, without the daemon's terminal: a program
        // that asks it (unzip for a password) would wait for ever.
        setsid();
        int nothing = open("/dev/null", O_RDONLY);
        if (nothing >= 0) {
            dup2(nothing, STDIN_FILENO);
            close(nothing);
        }
        if (chdir(PLAT_RootGet()) == 0)
            execvp(argv[0], const_cast<char* const*>(argv));
        _exit(plat_programFailed);
    }
    return PLAT_ShellWait(pid);
}

bool PLAT_ProgramSucceeded(int status)
{
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
