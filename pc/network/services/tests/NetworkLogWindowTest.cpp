/*
 * Checks how log lines travel from any thread into the open window's queue and out through
 * takeLines: their order, which window gets them, how long a logger waits and what a full queue
 * does. The open window is shared by the whole process, so each test creates its own windows and
 * has closed them when it ends. HeldLogWindow lets a test occupy the queue like a slow reader.
 * Threaded tests join their loggers before they check what is left in a queue.
 */
#include "network/services/NetworkLogWindow.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

QStringList texts(const QVector<NetworkLogWindow::Line>& lines)
{
    QStringList result;
    for (const auto& line : lines)
        result << line.text;
    return result;
}

// A window whose queue a test can hold, as the display does while it reads.
class HeldLogWindow : public NetworkLogWindow
{
public:
    // queueLock is protected in the base class, so it takes a derived class to hand it to a test.
    std::timed_mutex& lock() { return queueLock; }
};

} // namespace

TEST(NetworkLogWindow, OpenWindowReceivesLinesInOrderWithTheirKinds)
{
    NetworkLogWindow window;
    NetworkLogWindow::log("first", NetworkLogWindow::Normal);
    NetworkLogWindow::log("second", NetworkLogWindow::Internal);

    const auto lines = window.takeLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].text, "first");
    EXPECT_EQ(lines[0].kind, NetworkLogWindow::Normal);
    EXPECT_EQ(lines[1].text, "second");
    EXPECT_EQ(lines[1].kind, NetworkLogWindow::Internal);
    // The first call swapped the lines out, so a second one finds nothing.
    EXPECT_TRUE(window.takeLines().isEmpty());
}

TEST(NetworkLogWindow, LinesWithoutAnOpenWindowAreDropped)
{
    NetworkLogWindow::log("before", NetworkLogWindow::Error);
    {
        // Opens and closes at once, so the next line is logged after a window has existed and not
        // merely before the first one.
        NetworkLogWindow closed;
    }
    NetworkLogWindow::log("between", NetworkLogWindow::Error);

    NetworkLogWindow window;
    NetworkLogWindow::log("after", NetworkLogWindow::Error);
    EXPECT_EQ(texts(window.takeLines()), QStringList{"after"});
}

TEST(NetworkLogWindow, TheLatestWindowIsTheOpenOneAndClosingAnOlderOneKeepsIt)
{
    auto older = std::make_unique<NetworkLogWindow>();
    NetworkLogWindow newer;
    NetworkLogWindow::log("one", NetworkLogWindow::Normal);
    // The newer window took over as the open one when it was constructed. The older one's
    // destructor must notice that and leave it registered, or "two" would be lost.
    older.reset();
    NetworkLogWindow::log("two", NetworkLogWindow::Normal);

    EXPECT_EQ(texts(newer.takeLines()), (QStringList{"one", "two"}));
}

TEST(NetworkLogWindow, LoggerWaitsForABusyQueueButNotPast50ms)
{
    HeldLogWindow window;
    {
        std::lock_guard<std::timed_mutex> hold(window.lock());
        // Logging runs on a thread of its own because the holder of a timed mutex may not lock it
        // again. The queue stays held until the join, so the logger runs into its deadline and
        // drops "held".
        std::thread([] { NetworkLogWindow::log("held", NetworkLogWindow::Normal); }).join();
    }
    // A logger gets in when the queue is let go within its 50 ms. A test
    // thread stalled past that on a loaded machine misses the window, so a
    // few tries are allowed; a line that is not the waited one never is.
    bool waited = false;
    for (int attempt = 0; attempt < 20 && !waited; ++attempt) {
        window.lock().lock();
        std::thread waiting([] { NetworkLogWindow::log("waited", NetworkLogWindow::Normal); });
        // Gives the logger time to reach the held queue; about 45 of its 50 ms are then left to
        // get in after the unlock.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        window.lock().unlock();
        waiting.join();
        const QStringList lines = texts(window.takeLines());
        waited = lines == QStringList{"waited"};
        // A missed try leaves the queue empty. Any other content fails, such as "held" from the
        // first block or a line left over from an earlier try.
        EXPECT_TRUE(waited || lines.isEmpty()) << lines.join(", ").toStdString();
    }
    EXPECT_TRUE(waited);
}

TEST(NetworkLogWindow, TakingFromAHeldQueueAnswersNoneAndKeepsTheLinesForLater)
{
    HeldLogWindow window;
    NetworkLogWindow::log("queued", NetworkLogWindow::Normal);
    {
        std::lock_guard<std::timed_mutex> hold(window.lock());
        EXPECT_TRUE(window.takeLines().isEmpty());
    }
    // The empty answer took nothing out of the queue, so the line is still there once the lock is
    // free.
    EXPECT_EQ(texts(window.takeLines()), QStringList{"queued"});
}

// Each logger shares the open-window lock for up to 50 ms while it waits for the held queue. Four
// of them in a loop overlap, so a window could wait for the exclusive lock without end if
// newcomers did not drop their lines while it waits.
TEST(NetworkLogWindow, AWindowOpensWhileLoggersKeepWaitingOnABusyQueue)
{
    HeldLogWindow busy;
    std::unique_lock<std::timed_mutex> hold(busy.lock());
    std::atomic<bool> stop{false};
    std::atomic<int> started{0};
    std::vector<std::thread> loggers;
    for (int t = 0; t < 4; ++t) {
        loggers.emplace_back([&stop, &started] {
            NetworkLogWindow::log("waiting", NetworkLogWindow::Normal);
            ++started;
            while (!stop.load())
                NetworkLogWindow::log("waiting", NetworkLogWindow::Normal);
        });
    }
    // Goes on only when each logger has finished one call, so all four are under way before the
    // new window opens.
    while (started.load() < 4)
        std::this_thread::yield();

    {
        // That this constructor returns at all is the main check; without the waiting count it
        // could hang.
        NetworkLogWindow newer;
        stop = true;
        for (auto& logger : loggers)
            logger.join();
        // Loggers may have reached the newer window before they stopped. Their lines are thrown
        // away here, after the join, so that only the next one can be in the queue.
        newer.takeLines();
        NetworkLogWindow::log("to the newer one", NetworkLogWindow::Normal);
        EXPECT_EQ(texts(newer.takeLines()), QStringList{"to the newer one"});
    }
    hold.unlock();
    // The queue was held during every logging call, so no "waiting" line can have entered it.
    EXPECT_TRUE(texts(busy.takeLines()).isEmpty());
}

TEST(NetworkLogWindow, ThreadsMayLogWhileWindowsOpenAndClose)
{
    std::atomic<bool> stop{false};
    std::vector<std::thread> loggers;
    for (int t = 0; t < 4; ++t) {
        loggers.emplace_back([&stop, t] {
            while (!stop.load())
                NetworkLogWindow::log(QString("thread %1").arg(t), NetworkLogWindow::Internal);
        });
    }
    int received = 0;
    for (int round = 0; round < 200; ++round) {
        auto window = std::make_unique<NetworkLogWindow>();
        // Leaves the loggers a moment to hand over lines. A single round may still receive none,
        // so only the total over all 200 rounds has to be above zero.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        for (const auto& line : window->takeLines()) {
            // A window kept waiting past a full queue hears how many lines it lost.
            EXPECT_TRUE(line.text.startsWith("thread ")
                        || (line.kind == NetworkLogWindow::Error && line.text.contains("log lines dropped")))
                << line.text.toStdString();
            ++received;
        }
    }
    stop = true;
    for (auto& logger : loggers)
        logger.join();
    EXPECT_GT(received, 0);

    // The loggers have ended by now, so a line found here would have been carried over from an
    // earlier window.
    NetworkLogWindow after;
    EXPECT_TRUE(after.takeLines().isEmpty());
}

TEST(NetworkLogWindow, AFullQueueDropsItsOldestLinesAndSaysHowMany)
{
    NetworkLogWindow window;
    const int over = 25;
    // Logs 10025 lines, "0" to "10024", into a queue of 10000. The oldest 25 fall out and "25" to
    // "10024" remain.
    for (int line = 0; line < NetworkLogWindow::maxQueuedLines + over; ++line)
        NetworkLogWindow::log(QString::number(line), NetworkLogWindow::Normal);

    const auto lines = window.takeLines();
    // The extra line is the notice about the dropped ones, which comes first: 10000 + 1. This has
    // to be an ASSERT because the lines below index into the result.
    ASSERT_EQ(lines.size(), NetworkLogWindow::maxQueuedLines + 1);
    EXPECT_EQ(lines[0].kind, NetworkLogWindow::Error);
    EXPECT_TRUE(lines[0].text.startsWith(QString("%1 log lines dropped").arg(over))) << lines[0].text.toStdString();
    EXPECT_EQ(lines[1].text, QString::number(over));
    EXPECT_EQ(lines.back().text, QString::number(NetworkLogWindow::maxQueuedLines + over - 1));

    // The count starts again with the next batch.
    NetworkLogWindow::log("next", NetworkLogWindow::Normal);
    EXPECT_EQ(texts(window.takeLines()), QStringList{"next"});
}
