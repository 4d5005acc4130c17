/*
 * Checks the network log window from the static log() call, through a queue that the window's
 * timer drains, to the coloured lines in its text. Because lines arrive on a later tick, tests run
 * the event loop until enough lines show before they look at text, colours or counts. The fixture
 * supplies the parent widget with its status button and the settings, where the "internal" key
 * decides whether diagnostics are kept. HeldLog opens the queue's lock to the tests and times each
 * tick, which the test with several writer threads uses to bound how long the GUI thread is held.
 */
#include "network/NetworkLogWindow.h"

#include "core/tests/SettingsFixture.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime has it; the compiler ships no header that declares it.
extern "C" void __sanitizer_purge_allocator();
#endif

namespace {

using zok::NetworkLogWindow;
using zok::testing::runEventLoopFor;
using zok::testing::runEventLoopUntil;

// A log window whose queue the test can hold, as a logger on another thread does.
class HeldLog : public NetworkLogWindow
{
public:
    using NetworkLogWindow::NetworkLogWindow;
    std::timed_mutex& lock() { return queueLock; }

    // The longest the window's own timer has held the GUI thread.
    qint64 longestTickMs = 0;

protected:
    void timerEvent(QTimerEvent* event) override
    {
        QElapsedTimer clock;
        clock.start();
        // The base call does the real work; without it no line would ever reach the text. The
        // clock encloses it, so time spent on the lock counts as well as time spent writing.
        NetworkLogWindow::timerEvent(event);
        longestTickMs = std::max(longestTickMs, clock.elapsed());
    }
};

// The process's resident memory.
qint64 residentBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer keeps freed blocks in quarantine, resident, to catch late
    // uses; hand them back first, so that what is left is what the log really holds.
    __sanitizer_purge_allocator();
#endif
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field of statm counts resident pages, so it is multiplied by the page size: 5000
    // pages of 4096 bytes are 20,480,000 bytes.
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// The main window as the log window sees it: a parent with the status button.
class LogWindowTest : public SettingsFixture
{
protected:
    void SetUp() override
    {
        // The base runs first, so that the settings are in place before a window exists.
        SettingsFixture::SetUp();
        button = new QPushButton(QStringLiteral("Offline"), &parent);
        // The window is given nothing but the parent, so this object name is how it can tell the
        // button from other children. The button belongs to the parent.
        button->setObjectName(QStringLiteral("NetworkStatus"));
        window = std::make_unique<HeldLog>(&parent);
    }

    // Empty parts are skipped so that an empty text gives an empty list, not one empty string, and
    // the size is the number of written lines.
    QStringList lines() const
    {
        return window->textEdit()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The foreground of each written line, in order.
    std::vector<QColor> colours() const
    {
        std::vector<QColor> result;
        // A block's length includes its separator, so an empty block has length 1 and is passed
        // over; this keeps the result in step with lines(). The first fragment speaks for the
        // whole line.
        for (QTextBlock block = window->textEdit()->document()->begin(); block.isValid(); block = block.next())
            if (block.length() > 1)
                result.push_back(block.begin().fragment().charFormat().foreground().color());
        return result;
    }
    // True as soon as at least count lines are there, false after two seconds. More lines than
    // asked for also pass, so a test that needs an exact number waits some further ticks and
    // checks the size itself.
    bool waitForLines(int count) const
    {
        return runEventLoopUntil([&] { return lines().size() >= count; }, 2000);
    }

    // Declared before the window, and so destroyed after it: the window then leaves its parent in
    // good order. The other way round, the parent would delete its child and the unique_ptr would
    // delete it again.
    QWidget parent;
    QPushButton* button = nullptr;
    std::unique_ptr<HeldLog> window;
};

TEST_F(LogWindowTest, TheWindowIsTheHiddenNetworkLogOfItsParent)
{
    EXPECT_EQ(window->objectName(), QStringLiteral("NetworkLogWindow"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Network Log"));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(640, 480));
    EXPECT_TRUE(window->textEdit()->isReadOnly());
    EXPECT_EQ(window->textEdit()->font().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(window->layout()->contentsMargins(), QMargins());
}

// Four lines go in and three come out, as the diagnostic is dropped while "internal" is not set. A
// kind outside the known ones, here 7, is written in black like a normal line.
TEST_F(LogWindowTest, LinesAreStampedColouredByKindAndDiagnosticsNeedLogging)
{
    NetworkLogWindow::log(QStringLiteral("first"), NetworkLogWindow::Normal);
    NetworkLogWindow::log(QStringLiteral("diagnostic"), NetworkLogWindow::Internal);
    NetworkLogWindow::log(QStringLiteral("failed"), NetworkLogWindow::Error);
    NetworkLogWindow::log(QStringLiteral("odd kind"), 7);
    ASSERT_TRUE(waitForLines(3));
    // Two more ticks give a wrongly kept fourth line time to turn up before the size is checked.
    runEventLoopFor(2 * NetworkLogWindow::drainIntervalMs);

    const QStringList written = lines();
    ASSERT_EQ(written.size(), 3) << written.join('|').toStdString();
    const QRegularExpression stamped(QStringLiteral("^\\S.* : first$"));
    EXPECT_TRUE(stamped.match(written[0]).hasMatch()) << written[0].toStdString();
    EXPECT_TRUE(written[1].endsWith(QStringLiteral(" : failed")));
    EXPECT_TRUE(written[2].endsWith(QStringLiteral(" : odd kind")));
    EXPECT_EQ(colours(), (std::vector<QColor>{Qt::black, QColor(255, 0, 0), Qt::black}));
    EXPECT_EQ(window->count(NetworkLogWindow::Internal), 0) << "neither shown nor counted";
    // The line of kind 7 looks like a normal one but is not counted as one, or this would be 2.
    EXPECT_EQ(window->count(NetworkLogWindow::Normal), 1);
    EXPECT_EQ(window->count(NetworkLogWindow::Error), 1);

    // The change takes effect on the window that is already open. The diagnostic dropped earlier
    // does not come back: the new one is line four and the count is 1.
    settings->setValue("internal", true);
    NetworkLogWindow::log(QStringLiteral("diagnostic"), NetworkLogWindow::Internal);
    ASSERT_TRUE(waitForLines(4));
    EXPECT_EQ(colours().back(), QColor(0, 0, 255));
    EXPECT_EQ(window->count(NetworkLogWindow::Internal), 1);
}

TEST_F(LogWindowTest, ALineWaitingBehindABusyQueueIsWrittenOnTheNextTick)
{
    // Queued before the lock is taken, so a line is waiting during the whole hold. The inner block
    // ends the hold, and the wait after it runs with the queue free again.
    NetworkLogWindow::log(QStringLiteral("queued"), NetworkLogWindow::Normal);
    {
        std::lock_guard<std::timed_mutex> hold(window->lock());
        runEventLoopFor(3 * NetworkLogWindow::drainIntervalMs);
        EXPECT_TRUE(lines().isEmpty()) << "the timer never waits for the queue";
    }
    ASSERT_TRUE(waitForLines(1));
    EXPECT_TRUE(lines()[0].endsWith(QStringLiteral(" : queued")));

    // A Dante error is queued as an error line.
    window->danteError("ConMon lost");
    ASSERT_TRUE(waitForLines(2));
    EXPECT_TRUE(lines()[1].endsWith(QStringLiteral(" : ConMon lost")));
    EXPECT_EQ(colours()[1], QColor(255, 0, 0));
}

TEST_F(LogWindowTest, HidingWarningsMutesWhatIsWrittenAndShowingTurnsItRed)
{
    // Needed for the third line below; without it the diagnostic would not be written and the wait
    // would time out.
    settings->setValue("internal", true);
    NetworkLogWindow::log(QStringLiteral("message"), NetworkLogWindow::Normal);
    NetworkLogWindow::log(QStringLiteral("error"), NetworkLogWindow::Error);
    NetworkLogWindow::log(QStringLiteral("diagnostic"), NetworkLogWindow::Internal);
    ASSERT_TRUE(waitForLines(3));
    const QColor grey(128, 128, 128), red(255, 0, 0);

    window->setHideWarnings(true);
    // Normal lines keep their black; errors and diagnostics already in the text turn the same
    // grey, so their difference in kind is no longer visible.
    EXPECT_EQ(colours(), (std::vector<QColor>{Qt::black, grey, grey}));
    EXPECT_EQ(button->text(), QStringLiteral("Offline"));
    EXPECT_EQ(button->styleSheet(), QStringLiteral("color:rgb(48,48,48);"));
    NetworkLogWindow::log(QStringLiteral("muted diagnostic"), NetworkLogWindow::Internal);
    ASSERT_TRUE(waitForLines(4));
    // A diagnostic written while warnings are hidden gets a lighter grey than those greyed
    // afterwards. The shade decides what it turns into when warnings are shown again.
    EXPECT_EQ(colours().back(), QColor(169, 169, 169));

    window->setHideWarnings(false);
    // The darker grey becomes red, even for the diagnostic that was blue before hiding, and the
    // lighter grey becomes blue. So the third line comes back red and the fourth, written while
    // hidden, turns blue.
    EXPECT_EQ(colours(), (std::vector<QColor>{Qt::black, red, red, QColor(0, 0, 255)}));
    // Without the Dante layer the button reads offline, without a colour.
    EXPECT_EQ(button->text(), QStringLiteral("Offline"));
    EXPECT_EQ(button->styleSheet(), QStringLiteral("color:;"));
}

TEST_F(LogWindowTest, ClearComesFirstInTheTextMenuAndEmptiesTextAndCounts)
{
    NetworkLogWindow::log(QStringLiteral("message"), NetworkLogWindow::Error);
    ASSERT_TRUE(waitForLines(1));
    // The menu is made for the caller, who has to delete it.
    std::unique_ptr<QMenu> menu(window->textEdit()->createLogContextMenu());
    const QList<QAction*> actions = menu->actions();
    // Must be an assertion that ends the test, as the next lines index the first three actions.
    ASSERT_GE(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Clear"));
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_FALSE(actions[2]->isSeparator()) << "the editor's own actions follow";
    // Runs the action without opening the menu, which would wait for a user.
    actions[0]->trigger();
    EXPECT_TRUE(window->textEdit()->toPlainText().isEmpty());
    EXPECT_EQ(window->count(NetworkLogWindow::Error), 0);
}

TEST_F(LogWindowTest, AnyTextIsOneStampedLineWithoutSecrets)
{
    // 2,097,152 characters, to show that a very long line is neither cut nor split.
    const QString huge(2 * 1024 * 1024, QLatin1Char('x'));
    // The octal escape ends after three digits, so "four" stays text; a hexadecimal one would
    // swallow its f. The character added behind it is the paragraph separator, which would start a
    // new block in the text just as a line feed does.
    NetworkLogWindow::log(QStringLiteral("one\ntwo\rthree\001four") + QChar(0x2029) + QStringLiteral("five\tsix"),
                          NetworkLogWindow::Normal);
    NetworkLogWindow::log(huge, NetworkLogWindow::Normal);
    NetworkLogWindow::log(QStringLiteral("  E13: SET SYSTEM.SECURITY.PASSWORD_HASH 5f4dcc3b5aa765d61d8327deb882cf99|E13 refused"),
                          NetworkLogWindow::Normal);
    ASSERT_TRUE(waitForLines(3));
    runEventLoopFor(2 * NetworkLogWindow::drainIntervalMs);

    const QStringList written = lines();
    ASSERT_EQ(written.size(), 3);
    const QString replaced(QChar::ReplacementCharacter);
    // arg() fills every %1 with the same replacement character: line feed, carriage return,
    // control character and paragraph separator each become one, while the tab stays.
    EXPECT_TRUE(written[0].endsWith(QStringLiteral(" : one%1two%1three%1four%1five\tsix").arg(replaced)))
        << written[0].toStdString();
    EXPECT_TRUE(written[1].endsWith(huge));
    EXPECT_FALSE(written[2].contains(QStringLiteral("5f4dcc3b"))) << written[2].toStdString();
    // Just the value is replaced. The key before it and the reply after the bar remain, so the
    // line can still be used to follow what happened.
    EXPECT_TRUE(written[2].contains(QStringLiteral("SYSTEM.SECURITY.PASSWORD_HASH <redacted>|E13 refused")))
        << written[2].toStdString();
}

// Eight device threads talk as fast as they can, five rounds over: the GUI thread is
// never held longer than one drain, the text keeps every kept line in its thread's
// order, and what the text and the queue hold stays bounded.
TEST_F(LogWindowTest, ChattyThreadsNeitherStallTheGuiNorGrowTheLog)
{
    // Eight writers with 5000 lines each make 40,000 lines a round and 200,000 in all.
    constexpr int threads = 8;
    constexpr int linesEach = 5000;
    constexpr int rounds = 5;
    QElapsedTimer sinceTick;
    qint64 longestGapMs = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    // The probe fires on the GUI thread, so the time between two ticks shows how long that thread
    // was kept from its event loop. restart() returns the time passed and starts anew in one step.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longestGapMs = std::max(longestGapMs, sinceTick.restart());
    });

    qint64 settledBytes = 0;
    for (int round = 0; round < rounds; ++round) {
        // The writers hold a reference to this counter, so it has to outlive them; they are joined
        // before the round ends.
        std::atomic<int> done{0};
        std::vector<std::thread> writers;
        for (int t = 0; t < threads; ++t)
            writers.emplace_back([t, round, &done] {
                for (int n = 0; n < linesEach; ++n)
                    NetworkLogWindow::log(QStringLiteral("w%1 %2 %3").arg(t).arg(round).arg(n), NetworkLogWindow::Normal);
                ++done;
            });
        sinceTick.start();
        probe.start(10);
        // The loop waits on the counter and not on join(), which would block the GUI thread, stop
        // the drains and spoil the gap that is being measured.
        runEventLoopUntil([&] { return done.load() == threads; }, 60000);
        runEventLoopFor(3 * NetworkLogWindow::drainIntervalMs);
        probe.stop();
        for (std::thread& writer : writers)
            writer.join();
        // Memory is first read after the second round, when buffers and text have had time to
        // fill. Growth is then measured over the three rounds that follow.
        if (round == 1)
            settledBytes = residentBytes();
    }
    // Taking the lines empties the queue, so an empty result means the ticks after the last round
    // had left nothing behind.
    ASSERT_TRUE(window->takeLines().isEmpty()) << "every line was drained";

    std::printf("longest drain %lld ms, longest GUI stall %lld ms, %d lines shown, resident growth %lld kB\n",
                static_cast<long long>(window->longestTickMs), static_cast<long long>(longestGapMs),
                window->textEdit()->document()->blockCount(),
                static_cast<long long>((residentBytes() - settledBytes) / 1024));
    // Between probe ticks lies at most one drain, and timer slack on a loaded machine.
    EXPECT_LE(longestGapMs, window->longestTickMs + 250);
    EXPECT_LE(window->textEdit()->document()->blockCount(), NetworkLogWindow::maxShownLines);
    EXPECT_LT(residentBytes() - settledBytes, qint64(64) * 1024 * 1024);

    // Holds, for each writer, the round and number of its last line seen. Pairs compare by round
    // first, so (0, 4999) comes before (1, 0) although the number starts again.
    std::map<int, std::pair<int, int>> last;
    int kept = 0;
    for (const QString& line : lines()) {
        // One digit each is enough for 8 threads and 5 rounds: "w3 1 42" gives writer 3 and the
        // pair (1, 42). Raising either constant above 10 needs a wider pattern.
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral(" : w(\\d) (\\d) (\\d+)$")).match(line);
        if (!match.hasMatch()) {
            // Lines may be dropped under load, but a line that no writer sent has to be the notice
            // saying so.
            EXPECT_TRUE(line.contains(QStringLiteral("log lines dropped"))) << line.toStdString();
            continue;
        }
        const int t = match.captured(1).toInt();
        const std::pair<int, int> at{match.captured(2).toInt(), match.captured(3).toInt()};
        const auto before = last.find(t);
        if (before != last.end()) {
            // Strictly less: gaps from dropped lines pass, a repeated or reordered line fails.
            EXPECT_LT(before->second, at) << line.toStdString();
        }
        last[t] = at;
        ++kept;
    }
    // Without this, a text that held nothing but notices would pass the loop above.
    EXPECT_GT(kept, 0);
}

TEST_F(LogWindowTest, Screenshot)
{
    // Lets the diagnostic through, so that the picture shows all three line kinds.
    settings->setValue("internal", true);
    NetworkLogWindow::log(QStringLiteral("Stage Left : 12 messages sent"), NetworkLogWindow::Normal);
    NetworkLogWindow::log(QStringLiteral("Upload of OUT-1.GAIN failed"), NetworkLogWindow::Error);
    NetworkLogWindow::log(QStringLiteral("Device Errors: Stage Left"), NetworkLogWindow::Internal);
    ASSERT_TRUE(waitForLines(3));
    window->show();
    // Gives the shown window time to lay out and paint before it is captured.
    runEventLoopFor(50);
    saveShot(window.get(), QStringLiteral("network-log-window"));
}

} // namespace
