#include "sim/loudspeaker/DaemonProcess.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <cstdlib>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace sim {

DaemonProcess::DaemonProcess(const std::string& executable, const std::string& root,
                             const std::vector<std::string>& arguments, bool rootFromEnvironment,
                             const std::vector<std::string>& environment)
{
    // The daemon starts in its root, so a relative program path is taken
    // from the caller's folder first.
    std::error_code ignored;
    std::vector<std::string> all = {std::filesystem::absolute(executable, ignored).string()};
    if (!rootFromEnvironment)
        all.push_back("--root=" + root);
    all.insert(all.end(), arguments.begin(), arguments.end());
    // The console is a file in memory, not a pipe: a daemon that prints while
    // its test looks elsewhere would block once a pipe was full, and stall
    // in the middle of whatever it was doing.
    int output = memfd_create("daemon console", MFD_CLOEXEC);
    if (output < 0)
        return;
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // A test process that dies without ending its daemon takes the
        // daemon with it, so no daemon is left running behind it.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
            _exit(126);
        dup2(output, 1);
        dup2(output, 2);
        close(output);
        if (chdir(root.c_str()) != 0)
            _exit(126);
        if (rootFromEnvironment)
            setenv("SONOPLEXIS_ROOT", root.c_str(), 1);
        for (const std::string& entry : environment) {
            size_t equals = entry.find('=');
            if (equals != std::string::npos)
                setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
        }
        std::vector<char*> argv;
        for (std::string& argument : all)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    output_ = output;
}

DaemonProcess::~DaemonProcess()
{
    if (pid_ > 0 && !exited_)
        kill(SIGTERM);
    if (output_ >= 0)
        close(output_);
}

bool DaemonProcess::waitFor(const std::string& text, int timeoutMs, size_t from)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // What is already there is read even when no time is left.
        readNew();
        if (printed_.find(text, from) != std::string::npos)
            return true;
        if (std::chrono::steady_clock::now() >= deadline || ended()) {
            readNew();
            return printed_.find(text, from) != std::string::npos;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
}

int DaemonProcess::exitStatus()
{
    if (pid_ <= 0)
        return -1;
    if (!exited_) {
        waitpid(pid_, &status_, 0);
        exited_ = true;
    }
    readNew();
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

void DaemonProcess::kill(int signal)
{
    if (pid_ <= 0 || exited_)
        return;
    ::kill(pid_, signal);
    waitpid(pid_, &status_, 0);
    exited_ = true;
    readNew();
}

bool DaemonProcess::ended()
{
    if (pid_ <= 0)
        return true;
    if (!exited_ && waitpid(pid_, &status_, WNOHANG) == pid_)
        exited_ = true;
    return exited_;
}

void DaemonProcess::readNew()
{
    if (output_ < 0)
        return;
    char buffer[65536];
    ssize_t count;
    while ((count = pread(output_, buffer, sizeof buffer, off_t(printed_.size()))) > 0)
        printed_.append(buffer, size_t(count));
}

} // namespace sim
