#include "sim/loudspeaker/DaemonProcess.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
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
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0)
        return;
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // A test process that dies without ending its daemon takes the
        // daemon with it, so no daemon is left running behind it.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
            _exit(126);
        dup2(output[1], 1);
        dup2(output[1], 2);
        close(output[0]);
        close(output[1]);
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
    close(output[1]);
    output_ = output[0];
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
    while (printed_.find(text, from) == std::string::npos) {
        // What is already there is read even when no time is left.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (!readSome(int(std::max<long>(left.count(), 0))))
            return false;
    }
    return true;
}

int DaemonProcess::exitStatus()
{
    if (pid_ <= 0)
        return -1;
    while (readSome(10000)) {
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void DaemonProcess::kill(int signal)
{
    if (pid_ <= 0 || exited_)
        return;
    ::kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    exited_ = true;
    while (readSome(0)) {
    }
}

bool DaemonProcess::readSome(int timeoutMs)
{
    pollfd ready = {output_, POLLIN, 0};
    if (poll(&ready, 1, timeoutMs) <= 0)
        return false;
    char buffer[4096];
    ssize_t count = read(output_, buffer, sizeof buffer);
    if (count <= 0)
        return false;
    printed_.append(buffer, size_t(count));
    return true;
}

} // namespace sim
