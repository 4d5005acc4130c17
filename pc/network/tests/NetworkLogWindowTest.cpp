#include "network/NetworkLogWindow.h"

#include "core/tests/SettingsFixture.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <thread>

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
};

// The main window as the log window sees it: a parent with the status button.
class LogWindowTest : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        button = new QPushButton(QStringLiteral("Offline"), &parent);
        button->setObjectName(QStringLiteral("NetworkStatus"));
        window = std::make_unique<HeldLog>(&parent);
    }

    QStringList lines() const
    {
        return window->textEdit()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The foreground of each written line, in order.
    std::vector<QColor> colours() const
    {
        std::vector<QColor> result;
        for (QTextBlock block = window->textEdit()->document()->begin(); block.isValid(); block = block.next())
            if (block.length() > 1)
                result.push_back(block.begin().fragment().charFormat().foreground().color());
        return result;
    }
    bool waitForLines(int count) const
    {
        return runEventLoopUntil([&] { return lines().size() >= count; }, 2000);
    }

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

TEST_F(LogWindowTest, LinesAreStampedColouredByKindAndDiagnosticsNeedLogging)
{
    NetworkLogWindow::log(QStringLiteral("first"), NetworkLogWindow::Normal);
    NetworkLogWindow::log(QStringLiteral("diagnostic"), NetworkLogWindow::Internal);
    NetworkLogWindow::log(QStringLiteral("failed"), NetworkLogWindow::Error);
    NetworkLogWindow::log(QStringLiteral("odd kind"), 7);
    ASSERT_TRUE(waitForLines(3));
    runEventLoopFor(2 * NetworkLogWindow::drainIntervalMs);

    const QStringList written = lines();
    ASSERT_EQ(written.size(), 3) << written.join('|').toStdString();
    const QRegularExpression stamped(QStringLiteral("^\\S.* : first$"));
    EXPECT_TRUE(stamped.match(written[0]).hasMatch()) << written[0].toStdString();
    EXPECT_TRUE(written[1].endsWith(QStringLiteral(" : failed")));
    EXPECT_TRUE(written[2].endsWith(QStringLiteral(" : odd kind")));
    EXPECT_EQ(colours(), (std::vector<QColor>{Qt::black, QColor(255, 0, 0), Qt::black}));
    EXPECT_EQ(window->count(NetworkLogWindow::Internal), 0) << "neither shown nor counted";
    EXPECT_EQ(window->count(NetworkLogWindow::Normal), 1);
    EXPECT_EQ(window->count(NetworkLogWindow::Error), 1);

    settings->setValue("internal", true);
    NetworkLogWindow::log(QStringLiteral("diagnostic"), NetworkLogWindow::Internal);
    ASSERT_TRUE(waitForLines(4));
    EXPECT_EQ(colours().back(), QColor(0, 0, 255));
    EXPECT_EQ(window->count(NetworkLogWindow::Internal), 1);
}

TEST_F(LogWindowTest, ALineWaitingBehindABusyQueueIsWrittenOnTheNextTick)
{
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
    settings->setValue("internal", true);
    NetworkLogWindow::log(QStringLiteral("message"), NetworkLogWindow::Normal);
    NetworkLogWindow::log(QStringLiteral("error"), NetworkLogWindow::Error);
    NetworkLogWindow::log(QStringLiteral("diagnostic"), NetworkLogWindow::Internal);
    ASSERT_TRUE(waitForLines(3));
    const QColor grey(128, 128, 128), red(255, 0, 0);

    window->setHideWarnings(true);
    EXPECT_EQ(colours(), (std::vector<QColor>{Qt::black, grey, grey}));
    EXPECT_EQ(button->text(), QStringLiteral("Offline"));
    EXPECT_EQ(button->styleSheet(), QStringLiteral("color:rgb(48,48,48);"));
    NetworkLogWindow::log(QStringLiteral("muted diagnostic"), NetworkLogWindow::Internal);
    ASSERT_TRUE(waitForLines(4));
    EXPECT_EQ(colours().back(), QColor(169, 169, 169));

    window->setHideWarnings(false);
    EXPECT_EQ(colours(), (std::vector<QColor>{Qt::black, red, red, QColor(0, 0, 255)}));
    // Without the Dante layer the button reads offline, without a colour.
    EXPECT_EQ(button->text(), QStringLiteral("Offline"));
    EXPECT_EQ(button->styleSheet(), QStringLiteral("color:;"));
}

TEST_F(LogWindowTest, ClearComesFirstInTheTextMenuAndEmptiesTextAndCounts)
{
    NetworkLogWindow::log(QStringLiteral("message"), NetworkLogWindow::Error);
    ASSERT_TRUE(waitForLines(1));
    std::unique_ptr<QMenu> menu(window->textEdit()->createLogContextMenu());
    const QList<QAction*> actions = menu->actions();
    ASSERT_GE(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Clear"));
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_FALSE(actions[2]->isSeparator()) << "the editor's own actions follow";
    actions[0]->trigger();
    EXPECT_TRUE(window->textEdit()->toPlainText().isEmpty());
    EXPECT_EQ(window->count(NetworkLogWindow::Error), 0);
}

TEST_F(LogWindowTest, Screenshot)
{
    settings->setValue("internal", true);
    NetworkLogWindow::log(QStringLiteral("Stage Left : 12 messages sent"), NetworkLogWindow::Normal);
    NetworkLogWindow::log(QStringLiteral("Upload of OUT-1.GAIN failed"), NetworkLogWindow::Error);
    NetworkLogWindow::log(QStringLiteral("Device Errors: Stage Left"), NetworkLogWindow::Internal);
    ASSERT_TRUE(waitForLines(3));
    window->show();
    runEventLoopFor(50);
    saveShot(window.get(), QStringLiteral("network-log-window"));
}

} // namespace
