/*
 * Lets the Qt event loop serve the file descriptors behind JUCE's Linux message queue. When JUCE's
 * set of descriptors changes, the map of socket notifiers is rebuilt to match, and a notifier that
 * fires hands its descriptor back to JUCE, which runs the callback registered for it. The thread
 * that builds the bridge becomes JUCE's message thread.
 */
#include "juce/JuceMessageBridge.h"

#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <QSocketNotifier>
#include <map>

namespace zok {

class JuceMessageBridge::PrivateImpl : public juce::LinuxEventLoopInternal::Listener
{
public:
    explicit PrivateImpl(JuceMessageBridge& owner) : owner(owner)
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        juce::LinuxEventLoopInternal::registerLinuxEventLoopListener(*this);
        // The listener hears of later changes, so descriptors registered before it are picked up
        // here.
        fdCallbacksChanged();
    }

    ~PrivateImpl() override
    {
        juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener(*this);
        notifiers.clear();
    }

    void fdCallbacksChanged() override
    {
        std::map<int, std::unique_ptr<QSocketNotifier>> next;
        for (int fd : juce::LinuxEventLoopInternal::getRegisteredFds()) {
            auto found = notifiers.find(fd);
            if (found != notifiers.end()) {
                next.emplace(fd, std::move(found->second));
                continue;
            }
            auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read, &owner);
            QObject::connect(notifier.get(), &QSocketNotifier::activated, &owner,
                             [fd] { juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(fd); });
            next.emplace(fd, std::move(notifier));
        }
        // Notifiers whose descriptor is gone stay in the old map and die with it on return.
        notifiers.swap(next);
    }

private:
    JuceMessageBridge& owner;
    // Declared before the notifiers, so JUCE is up before the constructor body uses it and shuts
    // down after they are gone.
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    std::map<int, std::unique_ptr<QSocketNotifier>> notifiers;
};

JuceMessageBridge::JuceMessageBridge(QObject* parent) : QObject(parent), impl(std::make_unique<PrivateImpl>(*this)) {}

JuceMessageBridge::~JuceMessageBridge() = default;

} // namespace zok
