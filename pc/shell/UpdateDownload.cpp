#include "shell/AppUpdater.h"

#include "core/TextFunctions.h"
#include "shell/AutoUpdater.h"
#include "shell/UpdateManifest.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

namespace {

constexpr int transferBlockSize = 1024;
// Progress is posted when it moved by this much, so a large installer does not
// flood the GUI thread with a message for every block.
constexpr double progressStep = 0.001;

bool checkerStopped(AutoUpdater* checker)
{
    return checker && checker->stopRequested();
}

void postTo(AutoUpdater* checker, int type, float value = 0.0f)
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
    if (fetch && !checkerStopped(checker)) {
        juce::FileOutputStream out(file);
        if (out.openedOk()) {
            postTo(checker, AutoUpdater::DownloadStarted);
            juce::WebInputStream stream(entry.url(), false);
            stream.withExtraHeaders(juce::String("Range: bytes=") + juce::String(resume) + "-");
            stream.withConnectionTimeout(updates::connectionTimeoutMs);
            const AutoUpdater::ActiveStream active(checker, stream);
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
            char block[transferBlockSize];
            bool first = true;
            while (!stream.isExhausted() && !checkerStopped(checker)) {
                const int got = stream.read(block, transferBlockSize);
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
                    postTo(checker, AutoUpdater::Progress, float(progress));
                    posted = progress;
                }
                // Longer than promised: it cannot pass the check, so reading on only
                // fills the disk.
                if (received > remaining)
                    break;
            }
            out.flush();
            // A look at the file while it was still coming in must not stand for it.
            entry.setVerifyResult(std::nullopt);
        }
    }
    entry.setAttempted(true);
    postTo(checker, AutoUpdater::VerifyStarted);
    return verify(entry);
}
