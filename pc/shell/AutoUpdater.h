#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <set>

class AppUpdater;

// Hears the update checker's steps, on the GUI thread. The last two are told by
// the main window around its reload of the definition library.
class AutoUpdaterListener
{
public:
    virtual void updateAvailable() = 0;
    virtual void noUpdateAvailable() = 0;
    virtual void checkStarted() = 0;
    virtual void checkFinished() = 0;
    virtual void progress(float fraction) = 0;
    // The reason is empty.
    virtual void checkFailed(const QString& reason) = 0;
    virtual void downloadStarted() = 0;
    virtual void verifyStarted() = 0;
    virtual void checkProblems(const QStringList& texts) = 0;
    virtual void reloadingDefinitionFiles(bool starting) = 0;
    virtual void reloadProgress(float fraction) = 0;

protected:
    ~AutoUpdaterListener() = default;
};

// One report of a check, handed from the worker to the GUI thread.
class MessageAutoUpdate : public juce::Message
{
public:
    MessageAutoUpdate(int type, float value, const QStringList& problems)
        : type(type), value(value), problems(problems)
    {
    }

    const int type;
    // The progress of a Progress report.
    const float value;
    // The texts of a Problems report.
    const QStringList problems;
};

// The update checker: one check at a time on a worker thread, started by its
// timer (while automatic checks are on) or by the user, each step reported to the
// listeners on the GUI thread.
class AutoUpdater : public juce::Thread, public juce::Timer, public juce::MessageListener
{
public:
    enum MessageType {
        UpdateAvailable = 1,
        CheckStarted = 2,
        CheckFinished = 3,
        Progress = 4,
        CheckFailed = 5,
        NoUpdateAvailable = 6,
        DownloadStarted = 7,
        VerifyStarted = 8,
        CheckProblems = 9
    };
    static constexpr int firstCheckMs = 5000;
    static constexpr int stopWaitMs = 5000;

    explicit AutoUpdater(AppUpdater* updater);
    ~AutoUpdater() override;

    AppUpdater* updater() const { return updater_; }

    void addListener(AutoUpdaterListener* listener) { listeners_.insert(listener); }
    void removeListener(AutoUpdaterListener* listener) { listeners_.erase(listener); }

    // Arms the first automatic check 5000 ms on, or stops the timer, when the value
    // differs from the current one.
    void setAutoCheck(bool on);
    bool autoCheck() const { return automatic; }
    // A check the user asked for; nothing while one runs.
    void checkNow();

    void timerCallback() override;
    void run() override;
    void handleMessage(const juce::Message& message) override;

    // For the worker's own steps.
    bool stopRequested() const { return threadShouldExit(); }
    void post(int type, float value = 0.0f, const QStringList& problems = {});
    // The transfer the worker waits on, cut when the checker is destroyed.
    void setActiveStream(juce::WebInputStream* stream);

    // Hands the stream to the checker for its life, so that a stop request can cut
    // a transfer that waits on the network; nothing without a checker.
    class ActiveStream
    {
    public:
        ActiveStream(AutoUpdater* checker, juce::WebInputStream& stream) : checker(checker)
        {
            if (checker)
                checker->setActiveStream(&stream);
        }
        ~ActiveStream()
        {
            if (checker)
                checker->setActiveStream(nullptr);
        }
        ActiveStream(const ActiveStream&) = delete;
        ActiveStream& operator=(const ActiveStream&) = delete;

    private:
        AutoUpdater* checker;
    };

private:
    // Under the lock: whether the check is the user's, then the worker starts.
    void startCheck(bool userRequested);
    // The manifest, when its signature holds; null otherwise.
    std::unique_ptr<juce::XmlElement> fetchManifest();
    // The whole body of the address, at most limit bytes; none on failure.
    std::optional<juce::MemoryBlock> fetchBytes(const juce::URL& url, int limit);

    bool automatic = false;
    bool userRequested = false;
    juce::CriticalSection lock;
    juce::WebInputStream* activeStream = nullptr;
    AppUpdater* updater_;
    std::set<AutoUpdaterListener*> listeners_;
};
