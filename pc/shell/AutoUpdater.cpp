#include "shell/AutoUpdater.h"

#include "shell/SonoplexisUpdater.h"

AutoUpdater::AutoUpdater(SonoplexisUpdater* updater) : updater_(updater) {}

AutoUpdater::~AutoUpdater()
{
    stopTimer();
}

void AutoUpdater::timerCallback()
{
    startTimer(SonoplexisUpdater::checkIntervalMs);
    // A listener may leave while it hears the check.
    const std::set<AutoUpdaterListener*> told = listeners_;
    for (AutoUpdaterListener* listener : told)
        if (listeners_.count(listener))
            listener->checkStarted();
    for (AutoUpdaterListener* listener : told)
        if (listeners_.count(listener))
            listener->checkFailed(QString());
    for (AutoUpdaterListener* listener : told)
        if (listeners_.count(listener))
            listener->checkFinished();
}
