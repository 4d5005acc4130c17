/*
 * Shows the main window over the updater of the base fixture and checks what the user sees of an
 * update check: messages, their buttons and the status bar. Most tests publish a manifest, run
 * check() and compare the message count with the one taken beforehand, because the window may
 * already hold other messages. Reports from the checker's thread reach the window through the
 * event loop, so the helpers keep it running before anything is compared. The last two tests call
 * the notices object directly and need no server.
 */
#include "shell/tests/UpdateCheckFixture.h"

#include "gui/SonoplexisStatusBar.h"
#include "shell/Sonoplexis.h"
#include "shell/SonoplexisWindowUpdater.h"
#include "shell/tests/EarlierStart.h"
#include "testing/ShotFolder.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

using namespace updatetest;

// The main window over the test's updater, its first-start questions answered.
class UpdateNotices : public UpdateCheck
{
protected:
    // The settings must be in place before the window is built. With checkForUpdates off, checks
    // run when a test asks for them.
    void SetUp() override
    {
        UpdateCheck::SetUp();
        zok::testing::rememberEarlierStart();
        store("autoUpdatePrompt", true);
        store("checkForUpdates", false);
        window = std::make_unique<Sonoplexis>(&updater, QStringList());
        window->show();
        QApplication::processEvents();
    }

    // The window holds a pointer to the fixture's updater, so it has to go before the base class
    // tears down.
    void TearDown() override
    {
        window.reset();
        UpdateCheck::TearDown();
    }

    // Takes the message from the label's tool tip and not from its text, so expected texts contain
    // markup such as <br/> unchanged.
    QString shownText() const
    {
        return window->findChild<QLabel*>(QStringLiteral("labelNotificationMessage"))->toolTip();
    }

    // A message may use fewer than three buttons, and the unused ones are hidden. isVisible() is
    // also false inside a hidden window, so this depends on the show() in SetUp.
    QStringList shownButtons() const
    {
        QStringList texts;
        for (QPushButton* button : buttons())
            if (button->isVisible())
                texts << button->text();
        return texts;
    }

    // The position in this list is the button number that click() takes, so the order of the names
    // matters: for an update offer 0 is Yes, 1 is Details and 2 is Later.
    std::vector<QPushButton*> buttons() const
    {
        std::vector<QPushButton*> found;
        for (const char* name : {"pushButtonNotification1", "pushButtonNotification2", "pushButtonNotification3"})
            found.push_back(window->findChild<QPushButton*>(QLatin1String(name)));
        return found;
    }

    // Events are processed after the click so that messages are removed or added before the test
    // looks at them.
    void click(int button) const
    {
        QTest::mouseClick(buttons().at(std::size_t(button)), Qt::LeftButton);
        QApplication::processEvents();
    }

    // A check as the user asks for it from the menu, or as the timer starts one.
    void check(bool userRequested)
    {
        AutoUpdater* checker = window->updateChecker();
        if (userRequested) {
            window->findChild<QAction*>(QStringLiteral("actionCheck_for_Updates"))->trigger();
        } else {
            // Calling the callback by hand starts the check at once, without the five-second delay
            // after switching on.
            checker->setAutoCheck(true);
            checker->timerCallback();
        }
        // Gives the thread up to two seconds to start. A check that was over before it could be
        // seen running is accepted too.
        ASSERT_TRUE(zok::testing::runEventLoopUntil([checker] { return checker->isThreadRunning(); }, 2000)
                    || !checker->isThreadRunning());
        ASSERT_TRUE(zok::testing::runEventLoopUntil([checker] { return !checker->isThreadRunning(); }, 30000));
        // The last reports are still on their way to the GUI thread.
        zok::testing::runEventLoopFor(100);
    }

    // Looks through all labels of the bar and returns the last text that is not empty; an empty
    // result means that the bar shows no text.
    QString statusText() const
    {
        QString text;
        for (QLabel* label : window->sonoplexisStatusBar()->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                text = label->text();
        return text;
    }

    std::unique_ptr<Sonoplexis> window;
};

TEST_F(UpdateNotices, AUserRequestedCheckWithoutUpdateSaysSoUntilOK)
{
    startServer();
    publish(installer(programVersion));
    // The counts below are relative to this one, so messages from the start of the window do not
    // disturb them.
    const int before = window->notifications()->messageCount();

    check(false);
    EXPECT_EQ(window->notifications()->messageCount(), before) << "an automatic check says nothing";

    check(true);
    ASSERT_EQ(window->notifications()->messageCount(), before + 1);
    EXPECT_EQ(shownText(), "There are no new software updates available.");
    EXPECT_EQ(shownButtons(), QStringList{"OK"});
    saveShot(window.get(), QStringLiteral("update-none-available"));

    check(true);
    EXPECT_EQ(window->notifications()->messageCount(), before + 1) << "a second one replaces the first";
    click(0);
    EXPECT_EQ(window->notifications()->messageCount(), before);
    // An id of -1 means that no such message is open. The id must be cleared along with the
    // message, or it would go on naming one that is gone.
    EXPECT_EQ(window->updateNotices()->noUpdateMessageId(), -1);
}

// The server is stopped after its address was stored, so both checks meet a closed port. The
// automatic one leaves the message count as it was.
TEST_F(UpdateNotices, AClosedPortWarnsOnlyWhenTheUserAsked)
{
    startServer();
    server.reset();
    const int before = window->notifications()->messageCount();

    check(false);
    EXPECT_EQ(window->notifications()->messageCount(), before);

    check(true);
    ASSERT_EQ(window->notifications()->messageCount(), before + 1);
    EXPECT_EQ(shownText(), "Sonoplexis update check failed. ");
    EXPECT_EQ(shownButtons(), QStringList{"OK"});
    saveShot(window.get(), QStringLiteral("update-check-failed"));
    click(0);
    EXPECT_EQ(window->notifications()->messageCount(), before);
    EXPECT_TRUE(window->updateNotices()->problemMessageIds().isEmpty());
}

// The second check finds the installer already downloaded and verified and still reports an
// update. Its offer must take the place of the first, so the count grows by one and not by two.
TEST_F(UpdateNotices, TwoChecksThatFindAnUpdateLeaveOneOfferThatDetailsKeepsAndLaterRemoves)
{
    startServer();
    publish(installer("2.2.0.0"));
    const int before = window->notifications()->messageCount();

    check(false);
    check(false);

    ASSERT_EQ(window->notifications()->messageCount(), before + 1);
    EXPECT_EQ(shownText(), "A software update is available. Would you like to install it?");
    EXPECT_EQ(shownButtons(), (QStringList{"Yes, install now", "Details...", "Later"}));
    saveShot(window.get(), QStringLiteral("update-available"));

    // Details opens a window and leaves the offer in place, so the user can still answer it.
    click(1);
    EXPECT_EQ(window->notifications()->messageCount(), before + 1);
    QWidget* details = nullptr;
    // The details are found by title among the window's children; isWindow() leaves out widgets
    // that are merely embedded.
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (widget->isWindow() && widget->windowTitle() == QLatin1String("Software Update Details"))
            details = widget;
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(details->isVisible());
    auto* table = details->findChild<QTableWidget*>(QStringLiteral("tableInventory"));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 0)->text(), "Zok Sonoplexis");
    EXPECT_EQ(table->item(0, 1)->text(), "2.2.0.0");
    saveShot(details, QStringLiteral("update-details"));
    details->hide();

    click(2);
    EXPECT_EQ(window->notifications()->messageCount(), before);
    EXPECT_EQ(window->updateNotices()->updateMessageId(), -1);
}

// No guide is installed, so the check fetches the offered one, while the program is already up to
// date. Yes then copies a data file and starts no installer.
TEST_F(UpdateNotices, YesInstallsTheDownloadedDataFilesAndSaysSo)
{
    const Item guide{"ZokSonoplexisHelp.pdf", "2024.1.1.0.0.0", "/files/ZokSonoplexisHelp.pdf",
                     guidePdf("2024-01-01T00:00:00Z"), {}, {}};
    // The library as the reload after the install will find it, so that the
    // inventory does not open over a changed set of products.
    zok::DefinitionLibrary::instance()->unload();
    zok::DefinitionLibrary::instance()->loadAll();
    startServer();
    publish(installer(programVersion), {guide});
    const int before = window->notifications()->messageCount();
    check(false);
    ASSERT_EQ(shownText(), "A software update is available. Would you like to install it?");

    click(0);

    EXPECT_EQ(readFile(path("user/ZokSonoplexisHelp.pdf")), guide.bytes);
    EXPECT_EQ(window->updateNotices()->updateMessageId(), -1);
    // The offer is gone and the confirmation has come, so the total is still one above the start.
    ASSERT_EQ(window->notifications()->messageCount(), before + 1);
    EXPECT_EQ(shownText(), "The software updates have been installed.");
    click(0);
    EXPECT_EQ(window->notifications()->messageCount(), before);
}

// Both files are wanted, as 1.3 is newer than 1.2, but the server has neither. Each failure gets
// its own message and id, and a click on OK removes the shown message and brings up the other.
TEST_F(UpdateNotices, TwoProblemsEndTheTaskAndEachOKRemovesItsOwn)
{
    installDefinition("DEMO-TOP", "1.2");
    installDefinition("DEMO-LOW", "1.2");
    startServer({"--missing", "/files/top.zokdf", "--missing", "/files/low.zokdf"});
    publish(installer(programVersion), {{"DEMO-TOP", "1.3", "/files/top.zokdf", randomBytes(100), {}, {}},
                                        {"DEMO-LOW", "1.3", "/files/low.zokdf", randomBytes(100), {}, {}}});
    const int before = window->notifications()->messageCount();

    check(false);

    ASSERT_EQ(window->notifications()->messageCount(), before + 2);
    EXPECT_EQ(window->updateNotices()->problemMessageIds().size(), 2);
    EXPECT_TRUE(shownText().startsWith("Unable to retrieve update file.<br/>File: "));
    EXPECT_EQ(shownButtons(), QStringList{"OK"});
    // The bar does not have to disappear at once, so it gets a moment before the test expects it
    // to be hidden and without text.
    zok::testing::runEventLoopFor(400);
    EXPECT_FALSE(window->sonoplexisStatusBar()->findChild<QProgressBar*>()->isVisible());
    EXPECT_TRUE(statusText().isEmpty());
    saveShot(window.get(), QStringLiteral("update-problems"));

    click(0);
    EXPECT_EQ(window->notifications()->messageCount(), before + 1);
    click(0);
    EXPECT_EQ(window->notifications()->messageCount(), before);
    EXPECT_TRUE(window->updateNotices()->problemMessageIds().isEmpty());
}

// Calls the steps in the order of a real check, without a thread or a transfer. The reload at the
// end is a task of its own, begun with true and ended with false.
TEST_F(UpdateNotices, TheStatusTaskFollowsTheCheck)
{
    SonoplexisWindowUpdater* notices = window->updateNotices();
    QProgressBar* bar = window->sonoplexisStatusBar()->findChild<QProgressBar*>();
    // The bar may follow a call with a delay, so the text is polled for up to two seconds and not
    // compared at once.
    const auto shows = [this](const char* text) {
        return zok::testing::runEventLoopUntil([this, text] { return statusText() == QLatin1String(text); }, 2000);
    };

    notices->checkStarted();
    EXPECT_TRUE(shows("Checking for updates..."));
    notices->downloadStarted();
    EXPECT_TRUE(shows("Update found. Downloading..."));
    notices->progress(0.5f);
    EXPECT_TRUE(zok::testing::runEventLoopUntil([bar] { return bar->isVisible() && bar->value() > 0; }, 2000));
    notices->verifyStarted();
    EXPECT_TRUE(shows("Verifying update..."));
    notices->checkFinished();
    EXPECT_TRUE(zok::testing::runEventLoopUntil([bar] { return !bar->isVisible(); }, 2000));

    notices->reloadingDefinitionFiles(true);
    EXPECT_TRUE(shows("Reloading definition files..."));
    notices->reloadingDefinitionFiles(false);
    EXPECT_TRUE(zok::testing::runEventLoopUntil([bar] { return !bar->isVisible(); }, 2000));
}

// A false result says that the click belongs to someone else. The number -1 must be refused too:
// the notices use it for a message that is not open, so a plain comparison of ids would take it
// for one of theirs.
TEST_F(UpdateNotices, AButtonOfAnotherPostersMessageIsNotTheirs)
{
    const int other = window->notifications()->addMessage(SonoplexisNotificationArea::Information,
                                                          QStringLiteral("Someone else's"), QStringLiteral("OK"));
    for (int button : {0, 1, 2})
        EXPECT_FALSE(window->updateNotices()->notificationButtonClicked(other, button));
    EXPECT_FALSE(window->updateNotices()->notificationButtonClicked(-1, 0));
    window->notifications()->removeMessage(other);
}

} // namespace
