/*
 * Turns the events of update checks and definition reloads into status bar tasks and
 * notifications, and passes the buttons pressed on them back to the window. The ids of its
 * notifications are kept to match a later click, with -1 standing for none. Checks and reloads
 * share one task id, so progress goes to whichever began last. It also receives the asynchronous
 * update that the window triggers on a model change.
 */
#include "shell/SonoplexisWindowUpdater.h"

#include "gui/SonoplexisStatusBar.h"
#include "shell/Sonoplexis.h"

#include <QObject>

SonoplexisNotificationArea* SonoplexisWindowUpdater::notifications() const
{
    return window_->notifications();
}

// The window may have no status bar, in which case progress is dropped without a word.
void SonoplexisWindowUpdater::updateTask(const QString& text, float fraction)
{
    if (SonoplexisStatusBar* bar = window_->sonoplexisStatusBar())
        bar->updateTask(task, text, fraction);
}

void SonoplexisWindowUpdater::updateAvailable()
{
    // A repeated check replaces its earlier question, so the user does not face two of them and
    // only the newest id has to be remembered.
    if (updateMessage != -1)
        notifications()->removeMessage(updateMessage);
    // The order of the buttons is a contract with notificationButtonClicked(): 0 installs, 1 shows
    // the details and 2 puts it off.
    updateMessage = notifications()->addMessage(SonoplexisNotificationArea::Question,
                                                QObject::tr("A software update is available. Would you like to install it?"),
                                                QObject::tr("Yes, install now"), QObject::tr("Details..."),
                                                QObject::tr("Later"));
}

void SonoplexisWindowUpdater::noUpdateAvailable()
{
    if (noUpdateMessage != -1)
        notifications()->removeMessage(noUpdateMessage);
    noUpdateMessage = notifications()->addMessage(SonoplexisNotificationArea::Information,
                                                  QObject::tr("There are no new software updates available."),
                                                  QObject::tr("OK"));
}

void SonoplexisWindowUpdater::checkStarted()
{
    if (SonoplexisStatusBar* bar = window_->sonoplexisStatusBar())
        task = bar->beginTask(QObject::tr("Checking for updates..."));
}

void SonoplexisWindowUpdater::checkFinished()
{
    if (SonoplexisStatusBar* bar = window_->sonoplexisStatusBar())
        bar->endTask(task);
}

void SonoplexisWindowUpdater::progress(float fraction)
{
    updateTask(QString(), fraction);
}

void SonoplexisWindowUpdater::checkFailed(const QString& reason)
{
    // The parentheses are added only around an actual reason, so that no empty pair shows up in
    // the message.
    const QString detail = reason.isEmpty() ? QString() : QStringLiteral("(%1)").arg(reason);
    // Unlike the two update notices, failures are not replaced but add up, so their ids go into a
    // list.
    problemMessages << notifications()->addMessage(SonoplexisNotificationArea::Warning,
                                                   QObject::tr("Sonoplexis update check failed. %1").arg(detail),
                                                   QObject::tr("OK"));
}

void SonoplexisWindowUpdater::downloadStarted()
{
    updateTask(QObject::tr("Update found. Downloading..."), 0.0f);
}

void SonoplexisWindowUpdater::verifyStarted()
{
    updateTask(QObject::tr("Verifying update..."), 0.0f);
}

void SonoplexisWindowUpdater::checkProblems(const QStringList& texts)
{
    if (noUpdateMessage != -1)
        notifications()->removeMessage(noUpdateMessage);
    if (SonoplexisStatusBar* bar = window_->sonoplexisStatusBar())
        bar->endTask(task);
    // Each text becomes a message of its own, so the user can dismiss them one by one.
    for (const QString& text : texts)
        problemMessages << notifications()->addMessage(SonoplexisNotificationArea::Information, text,
                                                       QObject::tr("OK"));
}

void SonoplexisWindowUpdater::reloadingDefinitionFiles(bool starting)
{
    SonoplexisStatusBar* bar = window_->sonoplexisStatusBar();
    if (!bar)
        return;
    // The end call finishes the task that the start call stored, so the two must come in pairs.
    if (starting) {
        const QString text = QObject::tr("Reloading definition files...");
        task = bar->beginTask(text);
        bar->updateTask(task, text, 0.0);
    } else {
        bar->endTask(task);
    }
}

void SonoplexisWindowUpdater::reloadProgress(float fraction)
{
    updateTask(QString(), fraction);
}

bool SonoplexisWindowUpdater::notificationButtonClicked(int id, int button)
{
    // Both notice ids are -1 while unused, so -1 would otherwise match one of them.
    if (id == -1)
        return false;
    if (id == updateMessage) {
        if (button == 0) {
            window_->handleUpdateInstall();
        } else if (button == 1) {
            window_->showUpdateDetails();
            // Looking at the details does not answer the question. The id is kept and false
            // returned, so a later click on the same message can still install or postpone.
            return false;
        }
        updateMessage = -1;
        return true;
    }
    if (id == noUpdateMessage) {
        noUpdateMessage = -1;
        return true;
    }
    // indexOf() gives -1 for an id that is not in the list, which means the message belongs to
    // someone else.
    const int problem = problemMessages.indexOf(id);
    if (problem < 0)
        return false;
    // The last takes its place, as the list's order means nothing.
    problemMessages[problem] = problemMessages.last();
    // With ids 4, 7 and 9, a click on 4 copies 9 over it and drops the end, leaving 9 and 7. When
    // the clicked id is the last one, it is copied onto itself and then dropped.
    problemMessages.removeLast();
    return true;
}

void SonoplexisWindowUpdater::removeUpdateNotices()
{
    // Goes through pointers so that the members themselves are reset; a click arriving later for a
    // removed notice then finds no match. Problem messages are left for the user to dismiss.
    for (int* id : {&updateMessage, &noUpdateMessage}) {
        if (*id != -1)
            notifications()->removeMessage(*id);
        *id = -1;
    }
}

// The other end of the triggerAsyncUpdate() calls in nodeChanged() and selectionChanged(): the
// window's refresh happens here and not inside those notifications.
void SonoplexisWindowUpdater::handleAsyncUpdate()
{
    window_->asyncModelChange();
}
