#include "shell/AppUpdater.h"

#include "core/TextFunctions.h"
#include "shell/AutoUpdater.h"
#include "shell/UpdateManifest.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

namespace {

constexpr int blockSize = 1024;
// Progress is posted when it moved by this much, so a large installer does not
// flood the GUI thread with a message for every block.
constexpr double progressStep = 0.001;

// Handed to the checker while connected, so that a stop request can cut a
// transfer that waits on the network.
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

bool stopRequested(AutoUpdater* checker)
{
    return checker && checker->stopRequested();
}

void post(AutoUpdater* checker, int type, float value = 0.0f)
{
    if (checker)
        checker->post(type, value);
}

} // namespace

bool AppUpdater::download(UpdateEntry& entry, double from, double to, AutoUpdater* checker)
{
    if (!entry.parsed())
        return false;
    entry.setVerifyResult(std::nullopt);
    // The manifest's name, version and address become folder and file names here:
    // anything but a plain component could put the file elsewhere.
    const QString name = entry.name();
    const QString version = entry.version();
    const QString localName = entry.localFileName();
    if (!updates::isPlainComponent(name) || !updates::isPlainComponent(version)
        || !updates::isPlainComponent(localName)) {
        addProblem(QStringLiteral("%1<br/>File: %2")
                       .arg(QObject::tr("Unable to retrieve update file."),
                            QStringList{name, version, localName}.join(QLatin1Char('/'))));
        entry.setAttempted(false);
        return false;
    }
    const juce::File folder = entryFolder(entry);
    const juce::File file = folder.getChildFile(toJuceString(localName));
    entry.setFile(file);
    const qint64 expected = entry.size();
    bool fetch = folder.createDirectory().wasOk();
    qint64 resume = 0;
    if (fetch && file.existsAsFile()) {
        const qint64 present = file.getSize();
        if (present == expected && matchesManifest(entry)) {
            entry.setVerifyResult(true);
            fetch = false;
        } else if (present >= expected) {
            file.deleteFile();
        } else {
            resume = present;
        }
    }
    if (fetch && !stopRequested(checker)) {
        juce::FileOutputStream out(file);
        if (out.openedOk()) {
            post(checker, AutoUpdater::DownloadStarted);
            juce::WebInputStream stream(entry.url(), false);
            stream.withExtraHeaders(juce::String("Range: bytes=") + juce::String(resume) + "-");
            stream.withConnectionTimeout(updates::connectionTimeoutMs);
            const ActiveStream active(checker, stream);
            if (!stream.connect(nullptr) || stream.isError()) {
                addFileProblem(QObject::tr("Unable to retrieve update file. Could not connect to server."), file);
                entry.setAttempted(false);
                return false;
            }
            const int status = updates::responseStatus(stream);
            if (status >= 400) {
                addFileProblem(QObject::tr("Unable to retrieve update file."), file);
                return false;
            }
            // A server that ignores the range sends the whole file: appended to the
            // partial one it would give a file that is neither.
            const bool restart = resume > 0 && status != 206;
            qint64 remaining = expected - (restart ? 0 : resume);
            qint64 received = 0;
            double posted = -1.0;
            char block[blockSize];
            bool first = true;
            while (!stream.isExhausted() && !stopRequested(checker)) {
                const int got = stream.read(block, blockSize);
                if (got <= 0)
                    break;
                if (first) {
                    // An error page, not the file.
                    if (QByteArray::fromRawData(block, got).contains("html"))
                        break;
                    if (restart) {
                        out.setPosition(0);
                        out.truncate();
                    }
                    first = false;
                }
                out.write(block, size_t(got));
                received += got;
                const double share = remaining > 0 ? double(received) / double(remaining) : 1.0;
                const double progress = from + (to - from) * share;
                if (progress - posted >= progressStep || received >= remaining) {
                    post(checker, AutoUpdater::Progress, float(progress));
                    posted = progress;
                }
                // Longer than promised: it cannot pass the check, so reading on only
                // fills the disk.
                if (received > remaining)
                    break;
            }
            out.flush();
        }
    }
    entry.setAttempted(true);
    post(checker, AutoUpdater::VerifyStarted);
    return verify(entry);
}
