/*
 * Polls every 10 ms for a visible modal SynchroMessageBox and clicks the button for the wanted
 * choice. This works while the tested code is blocked in exec(), because the dialog's nested event
 * loop keeps the timer running. The timer's handler captures this object, which must therefore
 * stay alive and in place until the questions have been asked.
 */
#pragma once

#include "devices/processor/SynchroMessageBox.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

namespace zok::testing {

// Answers every push-and-pull question that comes up with the choice, and keeps
// how many were asked and whether the last offered Pull.
class SynchroAnswer
{
public:
    explicit SynchroAnswer(int choice = SynchroMessageBox::PushChoice) : choice(choice)
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<SynchroMessageBox*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            ++asked;
            pullOffered = dialog->pullButton() && dialog->pullButton()->isVisible();
            pullText = dialog->pullButton() ? dialog->pullButton()->text() : QString();
            QPushButton* button = this->choice == SynchroMessageBox::PushChoice   ? dialog->pushButton()
                                  : this->choice == SynchroMessageBox::PullChoice ? dialog->pullButton()
                                                                                   : dialog->cancelButton();
            // The question details are read before this point because the click may end the
            // dialog. A button that is absent or hidden leads to reject(), so exec() still
            // returns.
            if (button && button->isVisible())
                button->click();
            else
                dialog->reject();
        });
        timer.start();
    }

    int choice;
    int asked = 0;
    bool pullOffered = false;
    QString pullText;
    QTimer timer;
};

} // namespace zok::testing
