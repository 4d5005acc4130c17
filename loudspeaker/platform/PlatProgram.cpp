#include "platform/PlatProgram.h"

#include "platform/PlatRoot.h"
#include "platform/PlatShell.h"

#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const int plat_programFailed = 127;

// Where a simulated root keeps the programs that stand in for the device's
// own tools, searched in this order before the search path.
const char* const plat_rootProgramFolders[] = {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/"};

// The root's own program of the name, or the name for the search path. On
// the device the root is "/" and the search path finds the same programs.
std::string plat_ProgramPath(const char* name)
{
    if (std::strchr(name, '/') || std::strcmp(PLAT_RootGet(), "/") == 0)
        return name;
    for (const char* folder : plat_rootProgramFolders) {
        char path[PLAT_PATH_MAX];
        if (PLAT_Path((std::string(folder) + name).c_str(), path, sizeof path) && access(path, X_OK) == 0)
            return path;
    }
    return name;
}

} // namespace

int PLAT_ProgramRun(const char* const* argv)
{
    if (!argv || !argv[0])
        return -1;
    const std::string program = plat_ProgramPath(argv[0]);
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
            execvp(program.c_str(), const_cast<char* const*>(argv));
        _exit(plat_programFailed);
    }
    return PLAT_ShellWait(pid);
}

bool PLAT_ProgramSucceeded(int status)
{
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
