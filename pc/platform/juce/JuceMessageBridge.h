#pragma once

#include <QObject>
#include <memory>

namespace zok {

// Serves JUCE's message queue from the Qt event loop of the thread that builds it.
// On Linux JUCE keeps its own queue behind file descriptors; the bridge watches them
// with socket notifiers, so JUCE timers, change messages and MessageManager calls
// run on the GUI thread as they arrive, without a second loop and without polling.
// Build it on the GUI thread after the application object; JUCE is initialised for
// as long as a bridge exists.
class JuceMessageBridge : public QObject
{
public:
    explicit JuceMessageBridge(QObject* parent = nullptr);
    ~JuceMessageBridge() override;

    JuceMessageBridge(const JuceMessageBridge&) = delete;
    JuceMessageBridge& operator=(const JuceMessageBridge&) = delete;

private:
    class PrivateImpl;
    std::unique_ptr<PrivateImpl> impl;
};

} // namespace zok
