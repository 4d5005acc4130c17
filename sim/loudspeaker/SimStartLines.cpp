/*
 * Stands in for GPIO files with named pipes, so that each line of text written to them is recorded
 * in order of reading instead of being overwritten. One thread polls the pipes and appends to
 * writes_ under mutex_, from which the waiting and reading methods work. A byte in the wake_ pipe
 * ends that thread.
 */
#include "sim/loudspeaker/SimStartLines.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sim {

SimStartLines::SimStartLines(const std::string& root, const std::vector<int>& lines)
{
    // Any pipe that cannot be made clears ready_ for good, and then no thread is started.
    ready_ = pipe2(wake_, O_CLOEXEC) == 0;
    for (int line : lines) {
        const std::string folder = root + "/sys/class/gpio/gpio" + std::to_string(line);
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        for (const char* file : {"direction", "value"}) {
            const std::string path = folder + "/" + file;
            // A file left at the path would make mkfifo fail.
            std::filesystem::remove(path, error);
            // Opened for reading and writing, the pipe never reads as ended
            // between two writers.
            int descriptor = mkfifo(path.c_str(), 0666) == 0 ? open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC) : -1;
            ready_ = ready_ && descriptor >= 0;
            pipes_.push_back(Pipe{line, file, path, descriptor, std::string()});
        }
    }
    // Started last, because the thread uses pipes_ without a lock and the list must not change any
    // more.
    if (ready_)
        thread_ = std::thread([this] { run(); });
}

// The thread is woken and joined before a descriptor is closed, as it polls them until then.
SimStartLines::~SimStartLines()
{
    if (thread_.joinable()) {
        char byte = 0;
        ssize_t written = write(wake_[1], &byte, 1);
        (void)written;
        thread_.join();
    }
    for (Pipe& pipe : pipes_) {
        if (pipe.descriptor >= 0)
            close(pipe.descriptor);
        unlink(pipe.path.c_str());
    }
    for (int descriptor : wake_) {
        if (descriptor >= 0)
            close(descriptor);
    }
}

void SimStartLines::run()
{
    std::vector<pollfd> waits(pipes_.size() + 1);
    // Entry i belongs to pipes_[i], and the wake pipe comes last.
    for (size_t i = 0; i < pipes_.size(); ++i)
        waits[i] = pollfd{pipes_[i].descriptor, POLLIN, 0};
    waits.back() = pollfd{wake_[0], POLLIN, 0};
    for (;;) {
        // No time-out: the thread sleeps until there is data or the wake byte. An interrupted poll
        // just goes round again.
        if (poll(waits.data(), waits.size(), -1) < 0 && errno != EINTR)
            return;
        // Looked at before the pipes, so text still unread when the object is destroyed is not
        // recorded.
        if (waits.back().revents)
            return;
        for (size_t i = 0; i < pipes_.size(); ++i) {
            if (waits[i].revents & POLLIN)
                take(pipes_[i]);
        }
    }
}

// A write is one line of text, as the shell's echo makes it.
void SimStartLines::take(Pipe& pipe)
{
    char buffer[256];
    ssize_t count;
    // The descriptor does not block, so the loop ends when the pipe is empty.
    while ((count = read(pipe.descriptor, buffer, sizeof buffer)) > 0)
        pipe.pending.append(buffer, size_t(count));
    std::lock_guard<std::mutex> lock(mutex_);
    size_t end;
    // A part without its newline waits for the next read: "1\n0" records "1" and keeps "0".
    while ((end = pipe.pending.find('\n')) != std::string::npos) {
        writes_.push_back(Write{pipe.line, pipe.file, pipe.pending.substr(0, end)});
        pipe.pending.erase(0, end + 1);
    }
    changed_.notify_all();
}

std::vector<SimStartLines::Write> SimStartLines::writes() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return writes_;
}

// Covers both files of the line, direction and value, in the order they were recorded.
std::vector<SimStartLines::Write> SimStartLines::writesTo(int line) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Write> found;
    for (const Write& write : writes_) {
        if (write.line == line)
            found.push_back(write);
    }
    return found;
}

bool SimStartLines::waitForWrites(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    // Counts the writes to all lines since the start, not those made after the call.
    return changed_.wait_for(lock, timeout, [&] { return writes_.size() >= count; });
}

} // namespace sim
