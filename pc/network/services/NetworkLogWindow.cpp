#include "network/services/NetworkLogWindow.h"

#include <atomic>
#include <chrono>
#include <shared_mutex>

namespace {

// Guards which window is open. Loggers share it while they hand over a line,
// so a window cannot close (and be freed) under a thread that is logging to it.
std::shared_timed_mutex openWindowLock;
NetworkLogWindow* openWindow = nullptr;
// Windows waiting to open or close. Loggers that come while one waits drop
// their line instead of sharing the lock: a stream of loggers, each holding it
// up to 50 ms, would otherwise keep the window from ever getting it.
std::atomic<int> windowsWaiting{0};

constexpr std::chrono::milliseconds queueWait(50);

class WindowChange
{
public:
    WindowChange()
    {
        ++windowsWaiting;
        openWindowLock.lock();
    }
    ~WindowChange()
    {
        openWindowLock.unlock();
        --windowsWaiting;
    }
    WindowChange(const WindowChange&) = delete;
    WindowChange& operator=(const WindowChange&) = delete;
};

} // namespace

NetworkLogWindow::NetworkLogWindow()
{
    WindowChange change;
    openWindow = this;
}

NetworkLogWindow::~NetworkLogWindow()
{
    WindowChange change;
    if (openWindow == this)
        openWindow = nullptr;
}

void NetworkLogWindow::log(const QString& text, int kind)
{
    if (windowsWaiting.load() > 0)
        return;
    const auto deadline = std::chrono::steady_clock::now() + queueWait;
    std::shared_lock<std::shared_timed_mutex> guard(openWindowLock, deadline);
    if (!guard.owns_lock() || !openWindow)
        return;
    std::unique_lock<std::timed_mutex> queueGuard(openWindow->queueLock, deadline);
    if (!queueGuard.owns_lock())
        return;
    std::deque<Line>& queue = openWindow->queue;
    if (queue.size() >= size_t(maxQueuedLines)) {
        queue.pop_front();
        ++openWindow->dropped;
    }
    queue.push_back(Line{text, kind});
}

QVector<NetworkLogWindow::Line> NetworkLogWindow::takeLines()
{
    std::deque<Line> taken;
    int droppedBefore = 0;
    {
        std::unique_lock<std::timed_mutex> guard(queueLock, std::try_to_lock);
        if (!guard.owns_lock())
            return {};
        taken.swap(queue);
        std::swap(droppedBefore, dropped);
    }
    QVector<Line> lines;
    lines.reserve(int(taken.size()) + 1);
    if (droppedBefore > 0)
        lines.append(Line{QStringLiteral("%1 log lines dropped: they came faster than the log could show them")
                              .arg(droppedBefore),
                          Error});
    for (Line& line : taken)
        lines.append(std::move(line));
    return lines;
}
