#pragma once

#include "core/AsynchronousUpdater.h"
#include "shell/AutoUpdater.h"
#include "shell/services/SonoplexisNotificationArea.h"

class Sonoplexis;

// Shows the update checker's states in the main window: each step the checker
// reports asks for one deferred refresh of the window's action and indicator
// states. It posts no messages of its own yet.
class SonoplexisWindowUpdater : public zok::AsynchronousUpdater,
                                public AutoUpdaterListener,
                                public SonoplexisNotificationArea::SonoplexisNotificationAreaListener
{
public:
    explicit SonoplexisWindowUpdater(Sonoplexis* window) : window_(window) {}

    void checkStarted() override { triggerAsyncUpdate(0, 0); }
    void checkFinished() override { triggerAsyncUpdate(0, 0); }
    void checkFailed(const QString&) override { triggerAsyncUpdate(0, 0); }
    bool notificationButtonClicked(int, int) override { return false; }

    void handleAsyncUpdate() override;

private:
    Sonoplexis* window_;
};
