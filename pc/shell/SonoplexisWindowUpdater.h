#pragma once

#include "core/AsynchronousUpdater.h"
#include "gui/SonoplexisNotificationArea.h"
#include "shell/AutoUpdater.h"

#include <QList>

class Sonoplexis;

// Shows the update checker's reports in the main window: a status-bar task while
// a check or a reload of the definition files runs, and notification messages
// that offer an update, say there is none, or list what went wrong; it answers
// their buttons. It also gives the window its deferred refresh of the actions.
class SonoplexisWindowUpdater : public zok::AsynchronousUpdater,
                                public AutoUpdaterListener,
                                public SonoplexisNotificationArea::SonoplexisNotificationAreaListener
{
public:
    static constexpr unsigned noTask = ~0u;

    explicit SonoplexisWindowUpdater(Sonoplexis* window) : window_(window) {}

    void updateAvailable() override;
    void noUpdateAvailable() override;
    void checkStarted() override;
    void checkFinished() override;
    void progress(float fraction) override;
    void checkFailed(const QString& reason) override;
    void downloadStarted() override;
    void verifyStarted() override;
    void checkProblems(const QStringList& texts) override;
    void reloadingDefinitionFiles(bool starting) override;
    void reloadProgress(float fraction) override;

    bool notificationButtonClicked(int id, int button) override;
    // Takes away the offer of an update and the word that there is none, once
    // the update is installed.
    void removeUpdateNotices();

    void handleAsyncUpdate() override;

    // The messages on show; -1 when there is none.
    int updateMessageId() const { return updateMessage; }
    int noUpdateMessageId() const { return noUpdateMessage; }
    const QList<int>& problemMessageIds() const { return problemMessages; }
    unsigned taskId() const { return task; }

private:
    SonoplexisNotificationArea* notifications() const;
    void updateTask(const QString& text, float fraction);

    unsigned task = noTask;
    int updateMessage = -1;
    int noUpdateMessage = -1;
    QList<int> problemMessages;
    Sonoplexis* window_;
};
