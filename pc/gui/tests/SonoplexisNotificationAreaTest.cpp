/*
 * Drives the notification strip through its public calls and through real mouse clicks on the
 * widgets of the main window's form. The fixture loads that form, puts the area on its frame and
 * shows the window; the tests then compare message ids, visibility and label texts. They cover the
 * order of messages, paging, listeners, holding, and the shortening of long texts to one line.
 * Message ids count up from 0 in each test, since each gets a fresh strip.
 */
#include "gui/SonoplexisNotificationArea.h"

#include "gui/ExpandableLabel.h"
#include "resources/Resources.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUiLoader>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

// Texts are printed as text when a check fails.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << text.toStdString();
}

namespace {

// The strip on the main window's own form, as the window builds it.
class NotificationStrip : public ::testing::Test
{
protected:
    // The resources must be registered before the form is opened, as its path lies inside them.
    // The window is shown because isVisible() is false for any child of a hidden window, whatever
    // the strip itself does.
    NotificationStrip()
    {
        initSonoplexisResources();
        QFile file(":/sonoplexisUiFiles/mainWindow/sonoplexis.ui");
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QUiLoader loader;
        form.reset(qobject_cast<QMainWindow*>(loader.load(&file)));
        frame = form->findChild<QFrame*>("notificationArea");
        area = new SonoplexisNotificationArea(frame);
        form->resize(1200, 400);
        form->show();
    }

    template <class Widget>
    Widget* child(const char* name)
    {
        return frame->findChild<Widget*>(QLatin1String(name));
    }
    ExpandableLabel* label() { return frame->findChild<ExpandableLabel*>(); }
    // The message on screen, as its tool tip holds it whole.
    QString shown() { return label()->toolTip(); }
    bool spinnerShown() { return child<QWidget>("wMessagesSpinner")->isVisible(); }
    void click(const char* name) { QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton); }

    std::unique_ptr<QMainWindow> form;
    // Belongs to the form and goes with it.
    QFrame* frame = nullptr;
    SonoplexisNotificationArea* area = nullptr;
};

// Records each click as a pair of message id and button, and gives one fixed answer: true says the
// message is dealt with, false passes the click on.
class Answering : public SonoplexisNotificationArea::SonoplexisNotificationAreaListener
{
public:
    explicit Answering(bool handles) : handles(handles) {}
    bool notificationButtonClicked(int id, int button) override
    {
        heard.push_back({id, button});
        return handles;
    }
    bool handles;
    std::vector<std::pair<int, int>> heard;
};

// Ids follow the order of adding, so the three messages get 0, 1 and 2. Removing the shown 2
// brings up "second", the last one left in the list. The spinner needs at least two messages, and
// the frame hides with the last one.
TEST_F(NotificationStrip, ShowsTheNewestMessageAndTheLastListedWhenTheShownOneGoes)
{
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(area->addMessage(0, "first"), 0);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(spinnerShown());
    EXPECT_EQ(area->addMessage(1, "second"), 1);
    EXPECT_TRUE(spinnerShown());
    EXPECT_EQ(area->addMessage(7, "third"), 2);
    EXPECT_EQ(shown(), "third");
    EXPECT_EQ(label()->text(), "<span style=\"color:black;\">third</span>");

    EXPECT_TRUE(area->removeMessage(2));
    EXPECT_EQ(shown(), "second");
    // One that is not on screen goes without changing what is shown.
    EXPECT_TRUE(area->removeMessage(0));
    EXPECT_EQ(shown(), "second");
    EXPECT_FALSE(spinnerShown());
    // A message that is already gone gives false and changes nothing.
    EXPECT_FALSE(area->removeMessage(0));
    EXPECT_TRUE(area->removeMessage(1));
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(area->currentMessageId(), -1);
    // Ids are never reused.
    EXPECT_EQ(area->addMessage(0, "again"), 3);
    // Error messages draw their ids from the same counter.
    EXPECT_EQ(area->addErrorMessage("broken"), 4);
}

TEST_F(NotificationStrip, EachTypeShowsItsSymbolAndOthersTheInformationOne)
{
    const struct {
        int type;
        const char* image;
    } rows[] = {{0, ":/images/infoSymbol.png"},
                {1, ":/images/questionSymbol.png"},
                {2, ":/images/warningSymbol.png"},
                {3, ":/images/errorSymbol.png"},
                {7, ":/images/infoSymbol.png"},
                {-1, ":/images/infoSymbol.png"}};
    for (const auto& row : rows) {
        // A new message is shown at once, so the icon read next belongs to this row although the
        // earlier messages stay listed.
        area->addMessage(row.type, "message");
        const QPixmap icon = child<QLabel>("labelNotificationIcon")->pixmap(Qt::ReturnByValue);
        // QPixmap has no comparison of its own, so the pixels are compared as images.
        EXPECT_EQ(icon.toImage(), QPixmap(row.image).toImage()) << row.type;
    }
}

// The messages get ids 0, 1 and 2, with 2 on screen. Next wraps from 2 to 0, previous wraps back
// to 2 and then steps to 1, and two more nexts pass 2 and end at 0 again. The buttons follow the
// message shown, so "Yes" is hidden for the plain ones and returns with the question.
TEST_F(NotificationStrip, ButtonsWithoutTextAreHiddenAndPagingWrapsAround)
{
    area->addMessage(1, "Would you like it?", "Yes", "No");
    EXPECT_TRUE(child<QPushButton>("pushButtonNotification1")->isVisible());
    EXPECT_EQ(child<QPushButton>("pushButtonNotification2")->text(), "No");
    EXPECT_FALSE(child<QPushButton>("pushButtonNotification3")->isVisible());
    area->addMessage(0, "plain");
    area->addMessage(0, "last");
    EXPECT_FALSE(child<QPushButton>("pushButtonNotification1")->isVisible());

    click("btnNextMsg");
    EXPECT_EQ(area->currentMessageId(), 0);
    EXPECT_EQ(shown(), "Would you like it?");
    click("btnPrevMsg");
    EXPECT_EQ(shown(), "last");
    click("btnPrevMsg");
    EXPECT_EQ(shown(), "plain");
    click("btnNextMsg");
    click("btnNextMsg");
    EXPECT_EQ(area->currentMessageId(), 0);
    EXPECT_TRUE(child<QPushButton>("pushButtonNotification1")->isVisible());
}

// Buttons are reported counting from 0, so the third button of message 0 arrives as {0, 2}. A
// declined click leaves the message in place, which is why the same question can be clicked again.
// Once a listener answers true, those added after it are not asked and the message is removed.
TEST_F(NotificationStrip, ThePressedButtonGoesToTheListenersUntilOneHandlesIt)
{
    Answering declines(false);
    Answering handles(true);
    Answering never(true);
    area->addListener(&declines);
    area->addMessage(1, "question", "Yes", "No", "Later");

    click("pushButtonNotification3");
    click("pushButtonNotification1");
    EXPECT_EQ(declines.heard, (std::vector<std::pair<int, int>>{{0, 2}, {0, 0}}));
    EXPECT_EQ(area->messageCount(), 1);

    area->addListener(&handles);
    area->addListener(&never);
    click("pushButtonNotification2");
    EXPECT_EQ(handles.heard, (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_TRUE(never.heard.empty());
    EXPECT_EQ(area->messageCount(), 0);
    EXPECT_FALSE(frame->isVisible());
    // The listeners are locals that end before the strip does, so it must let go of their pointers
    // first.
    area->removeListener(&handles);
    area->removeListener(&never);
    area->removeListener(&declines);
}

// A removal during a hold returns false like one for an unknown id, yet it is remembered and
// carried out by the release. Adding and paging go on as usual meanwhile; only the frame stays
// hidden, and it shows after the release if a message is left.
TEST_F(NotificationStrip, WhileHeldRemovalsWaitAndTheStripStaysHidden)
{
    Answering handles(true);
    area->addListener(&handles);
    area->hold();
    const int first = area->addMessage(2, "first", "Close");
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(shown(), "first");
    EXPECT_FALSE(area->removeMessage(first));
    EXPECT_EQ(area->messageCount(), 1);
    area->releaseHold();
    EXPECT_EQ(area->messageCount(), 0);
    EXPECT_FALSE(frame->isVisible());

    area->hold();
    const int kept = area->addMessage(0, "kept");
    const int pressed = area->addMessage(1, "pressed", "Yes");
    EXPECT_FALSE(frame->isVisible());
    // The handled message waits for the release too.
    area->prevMessage();
    // From "pressed", previous goes to "kept" and next comes back, so the click below lands on the
    // message that has the button.
    area->nextMessage();
    click("pushButtonNotification1");
    EXPECT_EQ(handles.heard, (std::vector<std::pair<int, int>>{{pressed, 0}}));
    // An unknown id is not remembered either: the release below takes away only the handled
    // message.
    EXPECT_FALSE(area->removeMessage(999));
    EXPECT_EQ(area->messageCount(), 2);
    area->releaseHold();
    EXPECT_EQ(area->messageCount(), 1);
    EXPECT_EQ(area->currentMessageId(), kept);
    EXPECT_TRUE(frame->isVisible());
    area->removeListener(&handles);
}

// The text is far wider than the window, so the label shows one line that ends in the link.
// Clicking the link turns on word wrap and puts the original text back without the black span.
TEST_F(NotificationStrip, ALongMessageShowsCutWithAMoreLinkThatShowsItWhole)
{
    const QString text = "<b>Update available</b><br/>" + QString("A long line of news about the update. ").repeated(12);
    area->addMessage(0, text);
    // The cut depends on the label's width, which is settled only after the layout events have
    // run.
    QApplication::processEvents();
    ExpandableLabel* message = label();
    EXPECT_GT(message->width(), 700);
    EXPECT_FALSE(message->wordWrap());
    EXPECT_TRUE(message->text().startsWith("<span style=\"color:black;\"><b>Update available</b>"));
    EXPECT_TRUE(message->text().endsWith("</span> <a href=\"#m\" style=\"color:blue;\">More</a>"));
    EXPECT_LT(message->sizeHint().width(), message->width() + 1);

    // Clicked as a user would: the link is the last thing on the line.
    for (int x = message->width() - 1; x > 0 && !message->wordWrap(); x -= 2)
        QTest::mouseClick(message, Qt::LeftButton, Qt::NoModifier, QPoint(x, message->height() / 2));
    EXPECT_TRUE(message->wordWrap());
    EXPECT_EQ(message->text(), text);

    // The next message starts on one line again; the opened state does not carry over.
    area->addMessage(0, "short");
    EXPECT_FALSE(message->wordWrap());
    EXPECT_EQ(message->text(), "<span style=\"color:black;\">short</span>");
}

// The window shrinks from 1200 in steps of 23 pixels, so that the cut falls at many places, among
// them spots near tags and entities such as "&amp;". At each width the markup must still be whole.
TEST_F(NotificationStrip, TheOneLineFormCutsWhatItShowsNeverItsMarkup)
{
    const QString text = "<b>Upload failed</b><br/>Main L 3 &amp; Main L 4 did not answer &lt;twice&gt;; "
                         "<i>check</i> the cables&nbsp;and the Dante settings, then try the upload again.";
    area->addMessage(3, text);
    ExpandableLabel* message = label();
    const QString openSpan = "<span style=\"color:black;\">";
    for (int width = 1200; width >= 300; width -= 23) {
        form->resize(width, 400);
        QApplication::processEvents();
        const QString shown = message->text();
        ASSERT_TRUE(shown.startsWith(openSpan)) << width;
        // The line breaks are blanks on the one line.
        EXPECT_FALSE(shown.contains("<br")) << width;
        // Takes only the message's part, up to the end of the span, and leaves out any link that
        // follows.
        const QString cut = shown.mid(openSpan.size()).section("</span>", 0, 0);
        // A tag cut in half would leave a '<' after the last '>'. Entities are checked the same
        // way below: a text ending in "&am" has its last '&' behind the last ';'. With neither
        // character present both searches give -1 and the check passes.
        EXPECT_GE(cut.lastIndexOf('>'), cut.lastIndexOf('<')) << cut.toStdString();
        EXPECT_GE(cut.lastIndexOf(';'), cut.lastIndexOf('&')) << cut.toStdString();
        // Nothing is cut off at the edge once the ellipsis and the link have room.
        if (message->width() > 100) {
            EXPECT_LE(message->sizeHint().width(), message->width()) << width;
        }
        EXPECT_LE(message->sizeHint().height(), 2 * message->fontMetrics().height()) << width;
    }
    // With room for everything there is neither ellipsis nor link, but the line break is still a
    // blank.
    form->resize(3000, 400);
    QApplication::processEvents();
    EXPECT_EQ(message->text(), openSpan + "<b>Upload failed</b> Main L 3 &amp; Main L 4 did not answer &lt;twice&gt;; "
                                          "<i>check</i> the cables&nbsp;and the Dante settings, then try the upload "
                                          "again.</span>");
}

// A message can carry links of its own, and clicking one must not open the message out as the
// "More" link does.
TEST_F(NotificationStrip, OnlyTheMoreLinkActs)
{
    const QString text = "<a href=\"http://example.invalid/\">a link a link a link</a>";
    area->addMessage(0, text);
    // The strip is laid out at its width once it shows.
    QApplication::processEvents();
    ExpandableLabel* message = label();
    QStringList activated;
    // QLabel emits this signal only while it does not open links itself, so hearing it also shows
    // that nothing was launched.
    QObject::connect(message, &QLabel::linkActivated, [&](const QString& link) { activated << link; });
    // Tries points from the left edge on, as the exact place of the link depends on the font.
    for (int x = 2; x < 60 && activated.isEmpty(); x += 4)
        QTest::mouseClick(message, Qt::LeftButton, Qt::NoModifier, QPoint(x, message->height() / 2));
    // The click reached the link, which the label neither opens nor follows.
    EXPECT_EQ(activated, QStringList{"http://example.invalid/"});
    EXPECT_FALSE(message->openExternalLinks());
    EXPECT_FALSE(message->wordWrap());
    EXPECT_EQ(message->text(), "<span style=\"color:black;\">" + text + "</span>");
}

} // namespace
