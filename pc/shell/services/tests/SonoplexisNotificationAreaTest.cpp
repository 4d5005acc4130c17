/*
 * Exercises the notification strip on a small hand-built frame. The fixture creates child widgets
 * under the object names the strip searches for, then builds the strip over them. The tests post
 * and remove messages through its methods, page and answer by clicking the buttons, and read the
 * result from the widgets, the message ids and a recording listener.
 */
#include "shell/services/SonoplexisNotificationArea.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The strip's frame as the main window's form lays it out.
class NotificationStrip : public ::testing::Test
{
protected:
    // The children are named before the strip is built, since it finds them by name. The window is
    // shown at the end because isVisible() is true only when the ancestors are shown as well.
    NotificationStrip()
    {
        auto* layout = new QHBoxLayout(&frame);
        new QVBoxLayout(&window);
        window.layout()->addWidget(&frame);
        layout->addWidget(named<QLabel>("labelNotificationIcon"));
        for (const char* name : {"pushButtonNotification1", "pushButtonNotification2", "pushButtonNotification3"})
            layout->addWidget(named<QPushButton>(name));
        auto* spinner = named<QWidget>("wMessagesSpinner");
        auto* spinnerLayout = new QVBoxLayout(spinner);
        spinnerLayout->addWidget(named<QToolButton>("btnPrevMsg"));
        spinnerLayout->addWidget(named<QToolButton>("btnNextMsg"));
        layout->addWidget(spinner);
        area = new SonoplexisNotificationArea(&frame);
        window.show();
    }

    // The frame becomes the parent and so the owner. Adding the two tool buttons to the spinner's
    // layout moves them under the spinner.
    template <class Widget>
    Widget* named(const char* name)
    {
        auto* widget = new Widget(&frame);
        widget->setObjectName(QLatin1String(name));
        return widget;
    }
    template <class Widget>
    Widget* child(const char* name)
    {
        // The search is recursive, so it also reaches the buttons inside the spinner.
        return frame.findChild<Widget*>(QLatin1String(name));
    }
    // The fixture makes no label of this name; the one found here is the strip's own.
    QString shownText() { return frame.findChild<QLabel*>("labelNotificationMessage")->text(); }
    bool spinnerShown() { return child<QWidget>("wMessagesSpinner")->isVisible(); }

    // The window holds the frame, which the strip shows and hides.
    QWidget window;
    // Declared after the window so that it is destroyed first and leaves its parent; otherwise the
    // window would try to delete a member.
    QFrame frame{&window};
    SonoplexisNotificationArea* area = nullptr;
};

// Records each call as an (id, button) pair and gives a fixed answer, which decides whether the
// message goes.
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

TEST_F(NotificationStrip, ShowsTheNewestMessageAndTheLastListedWhenTheShownOneGoes)
{
    EXPECT_TRUE(frame.isHidden());
    EXPECT_EQ(area->addMessage(0, "first"), 0);
    EXPECT_FALSE(frame.isHidden());
    EXPECT_FALSE(spinnerShown());
    EXPECT_EQ(area->addMessage(1, "second"), 1);
    EXPECT_TRUE(spinnerShown());
    // Type 7 is outside MessageType, yet the message is listed and shown like the others.
    EXPECT_EQ(area->addMessage(7, "third"), 2);
    EXPECT_EQ(shownText(), "third");

    // Ids 0, 1 and 2 are listed with 2 on screen; once it goes, 1 is the last listed and takes its
    // place.
    EXPECT_TRUE(area->removeMessage(2));
    EXPECT_EQ(shownText(), "second");
    // One that is not on screen goes without changing what is shown.
    EXPECT_TRUE(area->removeMessage(0));
    EXPECT_EQ(shownText(), "second");
    EXPECT_FALSE(spinnerShown());
    EXPECT_FALSE(area->removeMessage(0));
    EXPECT_TRUE(area->removeMessage(1));
    EXPECT_TRUE(frame.isHidden());
    EXPECT_EQ(area->currentMessageId(), -1);
    // Ids are never reused.
    EXPECT_EQ(area->addMessage(0, "again"), 3);
}

TEST_F(NotificationStrip, ButtonsWithoutTextAreHiddenAndPagingWrapsAround)
{
    area->addMessage(1, "Would you like it?", "Yes", "No");
    EXPECT_TRUE(child<QPushButton>("pushButtonNotification1")->isVisible());
    EXPECT_EQ(child<QPushButton>("pushButtonNotification2")->text(), "No");
    EXPECT_FALSE(child<QPushButton>("pushButtonNotification3")->isVisible());
    area->addMessage(0, "plain");
    EXPECT_FALSE(child<QPushButton>("pushButtonNotification1")->isVisible());

    // With ids 0 and 1 listed and 1 on screen, next wraps to 0, previous wraps back to 1, and next
    // gives 0 again.
    child<QToolButton>("btnNextMsg")->click();
    EXPECT_EQ(area->currentMessageId(), 0);
    child<QToolButton>("btnPrevMsg")->click();
    EXPECT_EQ(area->currentMessageId(), 1);
    child<QToolButton>("btnNextMsg")->click();
    EXPECT_EQ(shownText(), "Would you like it?");
}

TEST_F(NotificationStrip, ThePressedButtonGoesToTheListenersUntilOneHandlesIt)
{
    Answering declines(false);
    Answering handles(true);
    Answering never(true);
    area->addListener(&declines);
    area->addMessage(1, "question", "Yes", "No", "Later");

    child<QPushButton>("pushButtonNotification3")->click();
    // Buttons count from 0, so the third reports 2. The listener declined, so the message stays.
    EXPECT_EQ(declines.heard, (std::vector<std::pair<int, int>>{{0, 2}}));
    EXPECT_EQ(area->messageCount(), 1);

    area->addListener(&handles);
    area->addListener(&never);
    // The listeners are asked in the order they were added: the first declines again, the second
    // accepts, and the third is not reached.
    child<QPushButton>("pushButtonNotification2")->click();
    EXPECT_EQ(handles.heard, (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_TRUE(never.heard.empty());
    EXPECT_EQ(area->messageCount(), 0);
    // The strip holds plain pointers and outlives these local listeners, so they are taken off
    // before they go out of scope.
    area->removeListener(&handles);
    area->removeListener(&never);
    area->removeListener(&declines);
}

} // namespace
