#include "network/log/NetworkLogWindow.h"

#include <chrono>
#include <shared_mutex>

namespace {

// Guards which window is open. Loggers share it while they hand over a line,
// so a window cannot close (and be freed) under a thread that is logging to it.
std::shared_timed_mutex openWindowLock;
NetworkLogWindow* openWindow = nullptr;

constexpr std::chrono::milliseconds queueWait(50);

} // namespace

NetworkLogWindow::NetworkLogWindow()
{
    std::unique_lock<std::shared_timed_mutex> guard(openWindowLock);
    openWindow = this;
}

NetworkLogWindow::~NetworkLogWindow()
{
    std::unique_lock<std::shared_timed_mutex> guard(openWindowLock);
    if (openWindow == this)
        openWindow = nullptr;
}

void NetworkLogWindow::log(const QString& text, int kind)
{
    const auto deadline = std::chrono::steady_clock::now() + queueWait;
    std::shared_lock<std::shared_timed_mutex> guard(openWindowLock, deadline);
    if (!guard.owns_lock() || !openWindow)
        return;
    std::unique_lock<std::timed_mutex> queueGuard(openWindow->queueLock, deadline);
    if (!queueGuard.owns_lock())
        return;
    openWindow->queue.append(Line{text, kind});
}

QVector<NetworkLogWindow::Line> NetworkLogWindow::takeLines()
{
    std::lock_guard<std::timed_mutex> guard(queueLock);
    QVector<Line> lines;
    lines.swap(queue);
    return lines;
}
