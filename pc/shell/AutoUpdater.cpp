#include "shell/AutoUpdater.h"

#include "core/CheckedXml.h"
#include "shell/AppUpdater.h"
#include "shell/UpdateManifest.h"

#include <QByteArray>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(updateCheckLog, "sonoplexis.updates")

namespace {

constexpr int readBlockSize = 4096;
// A signature is the text of one number the size of the key.
constexpr int maxSignatureBytes = 64 * 1024;

} // namespace

AutoUpdater::AutoUpdater(AppUpdater* updater) : juce::Thread(juce::String()), updater_(updater) {}

AutoUpdater::~AutoUpdater()
{
    stopTimer();
    signalThreadShouldExit();
    {
        const juce::ScopedLock hold(lock);
        if (activeStream)
            activeStream->cancel();
    }
    stopThread(stopWaitMs);
}

void AutoUpdater::setAutoCheck(bool on)
{
    if (on == automatic)
        return;
    if (on)
        startTimer(firstCheckMs);
    else
        stopTimer();
    automatic = on;
}

void AutoUpdater::checkNow()
{
    startCheck(true);
}

void AutoUpdater::timerCallback()
{
    if (!automatic) {
        stopTimer();
        return;
    }
    startCheck(false);
    const int interval = updater_->checkIntervalMs();
    if (interval > 0)
        startTimer(interval);
    else
        stopTimer();
}

void AutoUpdater::startCheck(bool user)
{
    {
        const juce::ScopedLock hold(lock);
        userRequested = user;
    }
    if (isThreadRunning())
        return;
    updater_->prepareCheck();
    startThread();
}

void AutoUpdater::run()
{
    bool user = false;
    {
        const juce::ScopedLock hold(lock);
        user = userRequested;
    }
    post(CheckStarted);
    const std::unique_ptr<juce::XmlElement> manifest = fetchManifest();
    const bool found = updater_->fetchAndParse(manifest.get(), this);
    const bool clean = !updater_->hasProblems();
    if (!found) {
        if (user && clean)
            post(CheckFailed);
    } else if (updater_->programReady() || updater_->dataFilesReady()) {
        if (clean)
            post(UpdateAvailable);
    } else if (user && clean) {
        post(NoUpdateAvailable);
    }
    if (clean)
        post(CheckFinished);
    else
        post(CheckProblems, 0.0f, updater_->problemTexts());
}

void AutoUpdater::handleMessage(const juce::Message& message)
{
    const auto* report = dynamic_cast<const MessageAutoUpdate*>(&message);
    if (!report)
        return;
    // A listener may leave while it hears the report.
    const std::set<AutoUpdaterListener*> told = listeners_;
    for (AutoUpdaterListener* listener : told) {
        if (!listeners_.count(listener))
            continue;
        switch (report->type) {
        case UpdateAvailable: listener->updateAvailable(); break;
        case CheckStarted: listener->checkStarted(); break;
        case CheckFinished: listener->checkFinished(); break;
        case Progress: listener->progress(report->value); break;
        case CheckFailed: listener->checkFailed(QString()); break;
        case NoUpdateAvailable: listener->noUpdateAvailable(); break;
        case DownloadStarted: listener->downloadStarted(); break;
        case VerifyStarted: listener->verifyStarted(); break;
        case CheckProblems: listener->checkProblems(report->problems); break;
        default: return;
        }
    }
}

void AutoUpdater::post(int type, float value, const QStringList& problems)
{
    postMessage(new MessageAutoUpdate(type, value, problems));
}

void AutoUpdater::setActiveStream(juce::WebInputStream* stream)
{
    const juce::ScopedLock hold(lock);
    activeStream = threadShouldExit() && stream ? nullptr : stream;
    if (stream && !activeStream)
        stream->cancel();
}

std::optional<juce::MemoryBlock> AutoUpdater::fetchBytes(const juce::URL& url, int limit)
{
    juce::WebInputStream stream(url, false);
    stream.withConnectionTimeout(updates::connectionTimeoutMs);
    const ActiveStream active(this, stream);
    if (!stream.connect(nullptr) || stream.isError() || updates::responseStatus(stream) != 200)
        return std::nullopt;
    juce::MemoryBlock bytes;
    char block[readBlockSize];
    while (!stream.isExhausted()) {
        if (threadShouldExit())
            return std::nullopt;
        const int got = stream.read(block, readBlockSize);
        if (got <= 0)
            break;
        if (bytes.getSize() + size_t(got) > size_t(limit))
            return std::nullopt;
        bytes.append(block, size_t(got));
    }
    return bytes;
}

std::unique_ptr<juce::XmlElement> AutoUpdater::fetchManifest()
{
    const juce::URL url = updater_->manifestUrl();
    const std::optional<juce::MemoryBlock> manifest = fetchBytes(url, updates::maxManifestBytes);
    if (!manifest)
        return nullptr;
    const std::optional<juce::MemoryBlock> signature =
        fetchBytes(juce::URL(url.toString(true) + updates::signatureSuffix), maxSignatureBytes);
    const QByteArray text(static_cast<const char*>(manifest->getData()), int(manifest->getSize()));
    // Nothing the manifest names is fetched, let alone run, unless the maker signed it.
    if (!signature
        || !updates::isManifestSignatureValid(
            text, QByteArray(static_cast<const char*>(signature->getData()), int(signature->getSize())),
            updater_->manifestPublicKey())) {
        qCDebug(updateCheckLog) << "The update manifest's signature does not hold; it is ignored.";
        return nullptr;
    }
    return zok::parseCheckedXml(text);
}
