/*
 * Drives the themed message boxes as a user would and checks their answers, flags and title bars.
 * The show functions block until their box closes, so a test first queues an action with
 * whenTheBoxShows and then calls the show function; the action runs inside the box's own event
 * loop and ends it. Title bar requests are read from the log behind win::dwmAttributeCalls, which
 * is shared and so is cleared before each measured call. Tests that switch theme::darkTitleBar set
 * it back to false at the end.
 */
#include "gui/ThemedMessageBox.h"

#include "gui/Theme.h"
#include "win/Dwm.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Acts on the modal box once it is up, as a user would.
void whenTheBoxShows(const std::function<void(QMessageBox*)>& act)
{
    // A timer of zero waits for the next event loop to run, which is the one the box starts. The
    // callable is copied into the timer's lambda, because the caller's temporary is gone by then;
    // the locals it refers to live on, since the caller is still waiting in the show function.
    QTimer::singleShot(0, [act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        act(box);
    });
}

// Gives null when no button carries exactly this text.
QPushButton* buttonWithText(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text)
            return qobject_cast<QPushButton*>(button);
    }
    return nullptr;
}

TEST(ThemedBoxes, AButtonBoxAnswersWhichButtonWasClicked)
{
    QStringList shown;
    whenTheBoxShows([&](QMessageBox* box) {
        for (QAbstractButton* button : box->buttons())
            shown << button->text();
        EXPECT_EQ(box->defaultButton(), buttonWithText(box, "Ok"));
        box->close();
    });
    // Three empty captions give a single Ok button, and closing the box without a click still
    // answers 0, the index of the first button.
    EXPECT_EQ(showThemedButtonBox(QMessageBox::Question, "Title", "Text", "", "", "", nullptr), 0);
    EXPECT_EQ(shown, QStringList{"Ok"});

    const struct {
        const char* click;
        int answer;
    } rows[] = {{"One", 0}, {"Two", 1}, {"Three", 2}, {nullptr, 0}};
    for (const auto& row : rows) {
        whenTheBoxShows([&](QMessageBox* box) {
            EXPECT_EQ(box->buttons().size(), 3);
            if (row.click)
                buttonWithText(box, row.click)->click();
            else
                box->close();
        });
        EXPECT_EQ(showThemedButtonBox(QMessageBox::Warning, "Title", "Text", "One", "Two", "Three", nullptr),
                  row.answer)
            << (row.click ? row.click : "closed");
    }
}

TEST(ThemedBoxes, TheDarkTitleBarIsAskedForTheBoxWhenTheThemeWantsIt)
{
    for (const bool dark : {true, false}) {
        theme::darkTitleBar = dark;
        win::clearDwmAttributeCalls();
        quintptr window = 0;
        whenTheBoxShows([&](QMessageBox* box) {
            // The window id is noted while the box is open, because the test has no hold on the
            // box once the show function returns.
            window = box->winId();
            EXPECT_TRUE(box->windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
            EXPECT_EQ(box->windowTitle(), "Save");
            box->button(QMessageBox::Discard)->click();
        });
        EXPECT_EQ(showThemedMessageBox(QMessageBox::Question, "Save", "Save it?",
                                       QMessageBox::Save | QMessageBox::Discard, nullptr),
                  QMessageBox::Discard);
        const std::vector<win::DwmAttributeCall> calls = win::dwmAttributeCalls();
        if (dark) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].window, window);
            EXPECT_EQ(calls[0].attribute, 20);
            EXPECT_EQ(calls[0].value, 1);
        } else {
            EXPECT_TRUE(calls.empty());
        }

        win::clearDwmAttributeCalls();
        whenTheBoxShows([&](QMessageBox* box) {
            window = box->winId();
            box->close();
        });
        showThemedButtonBox(QMessageBox::Information, "Title", "Text", "", "", "", nullptr);
        EXPECT_EQ(win::dwmAttributeCalls().size(), dark ? 1u : 0u);
        if (dark) {
            EXPECT_EQ(win::dwmAttributeCalls()[0].window, window);
        }
    }
    theme::darkTitleBar = false;
}

TEST(ThemedBoxes, ABoxTheCallerFillsInIsThemedAsTheShownOnesAre)
{
    // These flags leave out the close button hint. The last row passes them in and expects neither
    // the close button nor the fixed-size hint, so a caller's flags are not topped up with the
    // usual ones.
    const Qt::WindowFlags noClose = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    const struct {
        const char* made;
        std::function<std::unique_ptr<QMessageBox>()> make;
        bool closes;
    } rows[] = {
        {"empty", [] { return initThemedMessageBox(nullptr); }, true},
        {"filled in",
         [] { return initThemedMessageBox(QMessageBox::Warning, "Title", "Text", QMessageBox::Ok, nullptr); }, true},
        {"without a close button", [&] { return initThemedMessageBox(nullptr, noClose); }, false},
    };
    for (const auto& row : rows) {
        for (const bool dark : {true, false}) {
            theme::darkTitleBar = dark;
            win::clearDwmAttributeCalls();
            const std::unique_ptr<QMessageBox> box = row.make();
            const Qt::WindowFlags flags = box->windowFlags();
            EXPECT_EQ(box->windowType(), Qt::Dialog) << row.made;
            EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), row.closes) << row.made;
            EXPECT_EQ(flags.testFlag(Qt::MSWindowsFixedSizeDialogHint), row.closes) << row.made;
            // The box has not been shown by the test at this point, so the title bar request has
            // to come from making it.
            const std::vector<win::DwmAttributeCall> calls = win::dwmAttributeCalls();
            ASSERT_EQ(calls.size(), dark ? 1u : 0u) << row.made;
            if (dark) {
                EXPECT_EQ(calls[0].window, box->winId()) << row.made;
            }
        }
    }
    const std::unique_ptr<QMessageBox> filled =
        initThemedMessageBox(QMessageBox::Warning, "Title", "Text", QMessageBox::Ok | QMessageBox::Cancel, nullptr);
    EXPECT_EQ(filled->icon(), QMessageBox::Warning);
    EXPECT_EQ(filled->windowTitle(), "Title");
    EXPECT_EQ(filled->text(), "Text");
    EXPECT_EQ(filled->standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
    theme::darkTitleBar = false;
}

} // namespace

// A window that goes while it asks (a processor's window closing when its processor is
// removed) takes its open box along; the question then has no answer, which a button
// box gives as its first button, as when the box is closed.
TEST(ThemedBoxes, AParentThatGoesWhileItsBoxIsOpenLeavesNoAnswer)
{
    // The queued action deletes the window, and its child box with it, while the show function is
    // still waiting inside that box. The function must therefore find out whether the box survived
    // before it reads an answer from it. The pointer is a plain one because the action is what
    // frees the window.
    auto* window = new QWidget;
    whenTheBoxShows([window](QMessageBox*) { delete window; });
    EXPECT_EQ(showThemedMessageBox(QMessageBox::Question, "Title", "Text", QMessageBox::Yes | QMessageBox::No, window),
              QMessageBox::NoButton);

    window = new QWidget;
    whenTheBoxShows([window](QMessageBox*) { delete window; });
    EXPECT_EQ(showThemedButtonBox(QMessageBox::Question, "Title", "Text", "One", "Two", "", window), 0);
}
