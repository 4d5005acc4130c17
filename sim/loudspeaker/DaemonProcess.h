#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace sim {

// A loudspeaker daemon run as a process of its own under a root folder: it
// works in the root, gets the root on its command line (or in its
// environment), and its console is collected for the caller to read. The
// daemon is killed when the thread that started it ends, so a caller that
// dies leaves no daemon behind.
class DaemonProcess {
public:
    // The environment entries ("NAME=value") are added to the daemon's own.
    DaemonProcess(const std::string& executable, const std::string& root, const std::vector<std::string>& arguments,
                  bool rootFromEnvironment = false, const std::vector<std::string>& environment = {});
    // Ends the process if it still runs.
    ~DaemonProcess();
    DaemonProcess(const DaemonProcess&) = delete;
    DaemonProcess& operator=(const DaemonProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // Reads the console until the text has appeared after the given offset
    // of what was printed, or the time runs out.
    bool waitFor(const std::string& text, int timeoutMs = 10000, size_t from = 0);
    // Waits for the process to end and returns its exit status, -1 when a
    // signal ended it.
    int exitStatus();
    // Sends a signal and waits for the process to end.
    void kill(int signal);
    // Everything the daemon printed so far.
    const std::string& printed()
    {
        readNew();
        return printed_;
    }

private:
    // How often a wait looks at the console again.
    static constexpr int pollMs = 2;

    // Reaps the daemon once it has ended; true from then on.
    bool ended();
    // Takes what the daemon printed since the last look.
    void readNew();

    pid_t pid_ = -1;
    int output_ = -1;
    bool exited_ = false;
    int status_ = 0;
    std::string printed_;
};

} // namespace sim
