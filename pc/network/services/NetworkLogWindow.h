#pragma once

#include <QString>
#include <QVector>

#include <deque>
#include <mutex>

// The network log window as the device layers reach it: any thread hands a
// line to the open window, which keeps it queued until the window takes it
// for display. Only one window is open at a time; a line logged while none
// is open, while a window opens or closes, or while the open window's queue
// cannot be had within 50 ms, is dropped (a log line is never worth stalling
// a device thread for). The queue holds at most maxQueuedLines: a device that
// talks faster than the window takes its lines loses the oldest, and the window
// is told how many.
class NetworkLogWindow
{
public:
    enum Kind { Normal = 0, Error = 1, Internal = 2 };
    static constexpr int maxQueuedLines = 10000;

    struct Line
    {
        QString text;
        int kind = Normal;
    };

    // Opens the window: from now on it receives the lines.
    NetworkLogWindow();
    // Closes it; lines logged afterwards are dropped.
    ~NetworkLogWindow();
    NetworkLogWindow(const NetworkLogWindow&) = delete;
    NetworkLogWindow& operator=(const NetworkLogWindow&) = delete;

    static void log(const QString& text, int kind);

    // The lines queued since the last call, oldest first, after an error line with
    // the number dropped since then, if any were. Never waits: while a logger holds
    // the queue it answers none, and the lines wait for the next call.
    QVector<Line> takeLines();

protected:
    // Held by whoever reads or fills the queue.
    std::timed_mutex queueLock;

private:
    std::deque<Line> queue;
    int dropped = 0;
};
