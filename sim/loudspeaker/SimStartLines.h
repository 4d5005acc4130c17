#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {

// Board lines that the daemon drives through the shell ("echo 1 >
// gpioN/value" and the like, in "<root>/sys/class/gpio/"): each line's
// direction and value files are pipes that the model reads, so that every
// write is recorded in order, however quickly the next one follows.
class SimStartLines {
public:
    struct Write {
        int line;
        // "direction" or "value".
        std::string file;
        // One write's text without its line end.
        std::string text;
        bool operator==(const Write& other) const
        {
            return line == other.line && file == other.file && text == other.text;
        }
    };

    SimStartLines(const std::string& root, const std::vector<int>& lines);
    // The pipes go with the model: a later write makes a plain file.
    ~SimStartLines();
    SimStartLines(const SimStartLines&) = delete;
    SimStartLines& operator=(const SimStartLines&) = delete;

    bool ready() const { return ready_; }
    std::vector<Write> writes() const;
    // The writes to one line, in order.
    std::vector<Write> writesTo(int line) const;
    bool waitForWrites(size_t count, std::chrono::milliseconds timeout) const;

private:
    struct Pipe {
        int line;
        std::string file;
        std::string path;
        int descriptor;
        std::string pending;
    };

    void run();
    void take(Pipe& pipe);

    std::vector<Pipe> pipes_;
    int wake_[2] = {-1, -1};
    bool ready_ = false;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Write> writes_;
    std::thread thread_;
};

} // namespace sim
