/*
 * Moves bytes between a pseudo-terminal's master side and two buffers, on one thread that sleeps
 * in poll(). The public methods change the shared state under the mutex; those that alter what the
 * thread should wait for then poke a pipe, so that it works out its poll again. The waiting
 * methods sleep on a condition variable that the thread signals after each read or write that
 * moved bytes. The thread runs only if the terminal, the pipe and the link were all set up.
 */
#include "sim/loudspeaker/SimPty.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace sim {

namespace {

typedef std::chrono::steady_clock Clock;

enum { READ_BYTES = 4096 };

} // namespace

// The mutex guards the buffers, the pacing, the flags and the listener. The descriptors and the
// link need no lock: they are set before the thread starts and released after it has ended.
struct SimPty::PrivateImpl {
    std::string link;
    int master = -1;
    // Held open so that the master reads no hang-up while the daemon has the
    // pipe closed, and so that the raw settings stay with the terminal.
    int slave = -1;
    // Read end and write end of the pipe that interrupts poll().
    int wake[2] = {-1, -1};
    bool linked = false;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<uint8_t> received;
    std::deque<uint8_t> outgoing;
    size_t chunkBytes = 0;
    int pauseMs = 0;
    // Earliest moment for the next piece. It starts at the clock's epoch, so the first piece goes
    // out without a pause.
    Clock::time_point nextWrite;
    bool stalled = false;
    bool stop = false;
    std::function<void(const std::vector<uint8_t>&)> listener;
    std::thread thread;

    bool open();
    void poke();
    void run();
    void readMaster();
    void writeMaster();
};

// Stops at the first step that fails. Whatever was opened by then stays in the members for the
// destructor to close.
bool SimPty::PrivateImpl::open()
{
    // Non-blocking, because writeMaster() writes with the mutex held: a full terminal would
    // otherwise lock out every public method.
    master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return false;
    const char* name = ptsname(master);
    if (!name)
        return false;
    // Copied at once, since ptsname() returns a buffer that a later call may overwrite.
    const std::string slavePath = name;
    slave = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios settings;
    if (slave < 0 || tcgetattr(slave, &settings) != 0)
        return false;
    // Turns off echo, line editing, signals and newline translation, which would alter binary
    // data: 0x0A, for one, could reach the master as 0x0D 0x0A.
    cfmakeraw(&settings);
    // Both pipe ends are non-blocking: the drain loop in run() ends when the pipe is empty, and
    // poke() does not hang when it is full.
    if (tcsetattr(slave, TCSANOW, &settings) != 0 || pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(link).parent_path(), error);
    // A link left at the path would make symlink() fail.
    std::filesystem::remove(link, error);
    linked = symlink(slavePath.c_str(), link.c_str()) == 0;
    return linked;
}

void SimPty::PrivateImpl::poke()
{
    const char one = 1;
    // A failure because the pipe is full loses nothing, as the bytes in it already wake the
    // thread.
    ssize_t ignored = ::write(wake[1], &one, 1);
    (void)ignored;
}

void SimPty::PrivateImpl::run()
{
    std::unique_lock<std::mutex> lock(mutex);
    while (!stop) {
        // With no events and no timeout, a stalled pty sleeps until it is poked.
        short events = 0;
        int timeoutMs = -1;
        if (!stalled) {
            events = POLLIN;
            if (!outgoing.empty()) {
                Clock::time_point now = Clock::now();
                if (now >= nextWrite)
                    events |= POLLOUT;
                else
                    timeoutMs = int(std::chrono::ceil<std::chrono::milliseconds>(nextWrite - now).count());
            }
        }
        // Released while polling, so that callers can queue bytes and change settings meanwhile.
        lock.unlock();
        pollfd ready[2] = {{wake[0], POLLIN, 0}, {master, events, 0}};
        int count = poll(ready, 2, timeoutMs);
        if (count > 0 && (ready[0].revents & POLLIN)) {
            char drained[64];
            while (read(wake[0], drained, sizeof drained) > 0) {
            }
        }
        lock.lock();
        // A stall set while the poll waited holds from its call on.
        if (count <= 0 || stalled || stop)
            continue;
        // readMaster() and writeMaster() take the mutex themselves, and it is not recursive.
        lock.unlock();
        if (ready[1].revents & POLLIN)
            readMaster();
        if (ready[1].revents & POLLOUT)
            writeMaster();
        lock.lock();
    }
}

void SimPty::PrivateImpl::readMaster()
{
    std::vector<uint8_t> bytes(READ_BYTES);
    ssize_t count = read(master, bytes.data(), bytes.size());
    if (count <= 0)
        return;
    bytes.resize(size_t(count));
    std::function<void(const std::vector<uint8_t>&)> tell;
    {
        std::lock_guard<std::mutex> lock(mutex);
        received.insert(received.end(), bytes.begin(), bytes.end());
        // Copied here and called after the lock is gone, so the listener may call write() or
        // received(). The bytes are already stored by then.
        tell = listener;
    }
    changed.notify_all();
    if (tell)
        tell(bytes);
}

void SimPty::PrivateImpl::writeMaster()
{
    std::lock_guard<std::mutex> lock(mutex);
    size_t count = std::min<size_t>(outgoing.size(), READ_BYTES);
    if (chunkBytes > 0)
        count = std::min(count, chunkBytes);
    std::vector<uint8_t> bytes(outgoing.begin(), outgoing.begin() + long(count));
    ssize_t written = ::write(master, bytes.data(), bytes.size());
    if (written <= 0)
        return;
    // The terminal may take fewer bytes than offered; the rest stay at the front of the queue for
    // the next round.
    outgoing.erase(outgoing.begin(), outgoing.begin() + written);
    // The pause counts from this write. Ten bytes in pieces of 4 go out as 4, 4 and 2 when the
    // terminal takes each piece whole.
    if (chunkBytes > 0)
        nextWrite = Clock::now() + std::chrono::milliseconds(pauseMs);
    changed.notify_all();
}

SimPty::SimPty(const std::string& linkPath) : impl_(new PrivateImpl)
{
    impl_->link = linkPath;
    // A thread that was started is what ready() reports.
    if (impl_->open())
        impl_->thread = std::thread([this] { impl_->run(); });
}

SimPty::~SimPty()
{
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stop = true;
    }
    if (impl_->thread.joinable()) {
        impl_->poke();
        impl_->thread.join();
    }
    if (impl_->linked) {
        std::error_code ignored;
        std::filesystem::remove(impl_->link, ignored);
    }
    // Closed only after the join, since the thread polls these descriptors.
    for (int descriptor : {impl_->master, impl_->slave, impl_->wake[0], impl_->wake[1]})
        if (descriptor >= 0)
            close(descriptor);
    delete impl_;
}

bool SimPty::ready() const
{
    return impl_->thread.joinable();
}

void SimPty::write(const std::vector<uint8_t>& bytes)
{
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->outgoing.insert(impl_->outgoing.end(), bytes.begin(), bytes.end());
    }
    impl_->poke();
}

std::vector<uint8_t> SimPty::received() const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->received;
}

bool SimPty::waitForReceived(size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(impl_->mutex);
    // False means the time ran out. Received bytes are never dropped, so a count once reached
    // stays reached.
    return impl_->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [this, count] { return impl_->received.size() >= count; });
}

bool SimPty::waitForBytes(const std::vector<uint8_t>& bytes, size_t from, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(impl_->mutex);
    return impl_->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this, &bytes, from] {
        const std::vector<uint8_t>& received = impl_->received;
        // The size check comes first because an offset past the end would make an invalid
        // iterator.
        return received.size() >= from
               && std::search(received.begin() + long(from), received.end(), bytes.begin(), bytes.end())
                      != received.end();
    });
}

bool SimPty::waitUntilWritten(int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(impl_->mutex);
    // An empty queue means the terminal took the bytes, not that the daemon has read them. While
    // stalled, queued bytes make this time out.
    return impl_->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [this] { return impl_->outgoing.empty(); });
}

void SimPty::setChunks(size_t bytes, int pauseMs)
{
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->chunkBytes = bytes;
        impl_->pauseMs = pauseMs;
    }
    // Makes the thread apply the new piece size. A pause already begun still runs to its old end.
    impl_->poke();
}

void SimPty::setStalled(bool stalled)
{
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stalled = stalled;
    }
    // Needed most when a stall ends, as the thread is then in a poll without a timeout.
    impl_->poke();
}

void SimPty::setListener(std::function<void(const std::vector<uint8_t>&)> listener)
{
    // A call to the previous listener may still be under way on the pty's thread when this
    // returns.
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->listener = std::move(listener);
}

} // namespace sim
