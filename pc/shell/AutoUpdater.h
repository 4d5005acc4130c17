#pragma once

#include <juce_events/juce_events.h>

#include <QString>

#include <set>

class SonoplexisUpdater;

// Hears the update checker's steps, on the GUI thread.
class AutoUpdaterListener
{
public:
    virtual void checkStarted() = 0;
    virtual void checkFinished() = 0;
    // The reason is empty.
    virtual void checkFailed(const QString& reason) = 0;

protected:
    ~AutoUpdaterListener() = default;
};

// The update checker over the program's updater: a timer that, while it runs,
// makes a check due and then re-arms with the updater's interval. This form of it
// transfers nothing, so each check ends as failed.
class AutoUpdater : public juce::Timer
{
public:
    explicit AutoUpdater(SonoplexisUpdater* updater);
    ~AutoUpdater() override;

    SonoplexisUpdater* updater() const { return updater_; }

    void addListener(AutoUpdaterListener* listener) { listeners_.insert(listener); }
    void removeListener(AutoUpdaterListener* listener) { listeners_.erase(listener); }

    void timerCallback() override;

private:
    SonoplexisUpdater* updater_;
    std::set<AutoUpdaterListener*> listeners_;
};
