/*
 * Finds, fetches and installs updates for one product of the manifest. fetchAndParse() tries the
 * installer first and turns to the data files only when no installer is ready, then stores the
 * candidates in product_, where the ready checks, describeUpdates() and install() find them. Check
 * results are cached in the entries to make repeated questions cheap, but installing compares the
 * file with the manifest again right before use. Throughout, compareVersions(a, b) > 0 means that
 * b is the later version.
 */
#include "shell/SonoplexisUpdater.h"

#include "core/TextFunctions.h"
#include "core/WorkspaceSettings.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/ZokDefinitionFile.h"
#include "gui/UserGuide.h"
#include "shell/AutoUpdater.h"
#include "shell/UpdateManifest.h"

#include "win/ShellExecute.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSet>
#include <QStringList>

namespace {

// The guide's date as a version; none when it has none or cannot be read. Reached
// on the worker, so it never shows anything.
QString guideVersionOf(const juce::File& guide)
{
    return updates::guideDateVersion(readLatestXmpModifyDate(guide).value_or(QString()));
}

} // namespace

SonoplexisUpdater::SonoplexisUpdater(const QString& productName, const QString& version)
    : productName_(productName), version_(version)
{
}

// The cached value has three states: no result yet, passed and failed. A failure is cached too, so
// a bad file is not checked again at each question, and the answer stands until setVerifyResult()
// replaces it.
bool SonoplexisUpdater::isReady(UpdateEntry& entry)
{
    if (const std::optional<bool> cached = entry.verifyResult())
        return *cached;
    const bool verified = matchesManifest(entry);
    entry.setVerifyResult(verified);
    return verified;
}

bool SonoplexisUpdater::programReady()
{
    return isReady(product_);
}

bool SonoplexisUpdater::dataFilesReady()
{
    for (UpdateEntry& file : product_.dataFiles())
        if (file.attempted() && isReady(file))
            return true;
    return false;
}

// Decides whether a listed data file is worth downloading. An installed definition is judged by
// its version alone; a name the library does not know is turned down unless it is the user guide,
// so definitions that are not installed are not fetched.
bool SonoplexisUpdater::isCandidate(const UpdateEntry& file, const UpdateFolders& places) const
{
    const QString name = file.name();
    if (const zok::DefinitionLibrary* library = zok::DefinitionLibrary::existingInstance())
        if (const std::shared_ptr<const zok::ZokDefinitionFile> installed = library->sharedByIdent(name))
            return compareVersions(installed->file_version, file.version()) > 0;
    if (name != QLatin1String(updates::userGuideName))
        return false;
    const juce::File shipped = places.program.getChildFile(updates::userGuideName);
    // With no guide beside the program there is nothing to compare with, so the listed one is
    // taken whatever its version.
    if (!shipped.existsAsFile())
        return true;
    QString installed = guideVersionOf(shipped);
    const juce::File machineWide = places.system.getChildFile(updates::userGuideName);
    if (machineWide.existsAsFile()) {
        const QString later = guideVersionOf(machineWide);
        // The later of the two guides counts as installed. If the shipped one were version 3, the
        // machine-wide one 5 and the offered one 4, installed would become 5 and the offer would
        // be turned down.
        if (compareVersions(installed, later) > 0)
            installed = later;
    }
    return compareVersions(installed, file.version()) > 0;
}

// Returns whether the product was found in the manifest and parsed, not whether an update is
// ready; programReady() and dataFilesReady() answer that. The checker may be null, in which case
// no progress is posted and the check cannot be stopped.
bool SonoplexisUpdater::fetchAndParse(const juce::XmlElement* manifest, AutoUpdater* checker)
{
    clearProblems();
    // Starts from an empty entry, so that a manifest without this product leaves nothing behind
    // from the last check.
    product_ = UpdateEntry();
    bool found = false;
    if (manifest && manifest->hasTagName("products")) {
        for (const juce::XmlElement* product : manifest->getChildWithTagNameIterator("product")) {
            if (fromJuceString(product->getStringAttribute("name")) == productName_) {
                found = parseEntry(product_, *product, checker);
                // The first product with a matching name decides, even when its entry cannot be
                // parsed.
                break;
            }
        }
    }
    if (checker)
        checker->post(AutoUpdater::Progress, 0.0f);
    if (found && compareVersions(version_, product_.version()) > 0)
        download(product_, 0.0, 1.0, checker);

    std::vector<UpdateEntry> candidates;
    // Asked after the installer's download, so a failed or damaged installer falls back to the
    // data files. When the installer is ready the candidates stay empty, and the list stored below
    // is emptied with them.
    if (!programReady()) {
        const UpdateFolders places = folders();
        for (const UpdateEntry& file : product_.dataFiles())
            if (isCandidate(file, places))
                candidates.push_back(file);
        // A double, so that the shares below are not cut to whole numbers. With four candidates
        // the second one (i = 1) covers the progress from 0.25 to 0.5. With none the loop does not
        // run and nothing is divided by zero.
        const double count = double(candidates.size());
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (checker && checker->stopRequested())
                break;
            UpdateEntry& candidate = candidates[i];
            // A candidate that fails here or below stays in the list, only without release notes.
            // Whoever reads the list must therefore check each file before using it.
            if (!download(candidate, double(i) / count, double(i + 1) / count, checker))
                continue;
            zok::ZokDefinitionFile downloaded(fromJuceString(candidate.file().getFullPathName()));
            if (!downloaded.open())
                continue;
            const std::shared_ptr<const zok::ZokDefinitionFile> installed =
                zok::DefinitionLibrary::existingInstance()
                    ? zok::DefinitionLibrary::existingInstance()->sharedByIdent(candidate.name())
                    : nullptr;
            QVector<zok::ReleaseNote> notes;
            for (const zok::ReleaseNote& note : downloaded.releaseNotes)
                if (!installed || compareVersions(installed->file_version, note.version) > 0)
                    notes.append(note);
            candidate.setReleaseNotes(notes);
        }
    }
    product_.setDataFiles(candidates);
    // Without a manifest nothing is listed, and a stopped check listed only part:
    // pruning then would throw away the transfers a later check resumes.
    if (found && !(checker && checker->stopRequested()))
        prune();
    if (checker)
        checker->post(AutoUpdater::Progress, 1.0f);
    return found;
}

void SonoplexisUpdater::prune()
{
    // If the folder itself were a link, the walk would delete files in the place it points to.
    const juce::File root = downloadsFolder();
    if (!root.isDirectory() || root.isSymbolicLink())
        return;
    QSet<QString> kept;
    std::vector<UpdateEntry> entries = product_.dataFiles();
    entries.push_back(product_);
    for (const UpdateEntry& entry : entries)
        if (entry.file().existsAsFile())
            kept.insert(fromJuceString(entry.file().getFullPathName()));
    QStringList listed;
    // Without FollowSymlinks the walk stays inside: a link is listed, what it points
    // at is not.
    QDirIterator walk(fromJuceString(root.getFullPathName()),
                      QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                      QDirIterator::Subdirectories);
    // The paths are all collected before the first removal, so the iterator does not walk folders
    // that are changing under it.
    while (walk.hasNext())
        listed << walk.next();
    // From the last listed, so that a folder's contents go before the folder.
    for (auto path = listed.crbegin(); path != listed.crend(); ++path) {
        if (kept.contains(*path))
            continue;
        const QFileInfo info(*path);
        // isDir() is also true for a link to a folder, hence the second test: such a link is
        // removed as a file and its target is left alone. rmdir() removes only empty folders, so
        // one that still holds something stays.
        if (info.isDir() && !info.isSymLink())
            QDir().rmdir(*path);
        else
            QFile::remove(*path);
    }
}

bool SonoplexisUpdater::install()
{
    // Problems from an earlier check or attempt must go, since the result for data files below is
    // read from whether there are any.
    clearProblems();
    if (programReady()) {
        // Checked once more as it is started: nothing that changed since the check
        // is run.
        if (!matchesManifest(product_)) {
            // Replaces the cached pass, without which programReady() would go on reporting this
            // installer as ready.
            product_.setVerifyResult(false);
            addFileProblem(QObject::tr("File verification failed. Unable to install update."), product_.file());
            return false;
        }
        return win::shellExecute(fromJuceString(product_.file().getFullPathName()), {});
    }
    const UpdateFolders places = folders();
    // Works on a copy of the list, which is stored back after the loop together with the check
    // results set on the way.
    std::vector<UpdateEntry> files = product_.dataFiles();
    for (UpdateEntry& file : files)
        if (verify(file))
            installDataFile(file, places);
    product_.setDataFiles(files);
    return !hasProblems();
}

bool SonoplexisUpdater::installDataFile(UpdateEntry& file, const UpdateFolders& places)
{
    const juce::File source = file.file();
    const juce::String name = source.getFileName();
    const juce::File target = places.user.getChildFile(name);
    // A file already in its place needs no copy. Going on would delete the target below, which is
    // the source itself.
    if (source == target)
        return true;
    if (!source.existsAsFile()) {
        addFileProblem(QObject::tr("Unable to download update file."), source);
        return false;
    }
    // Checked once more as it is copied: nothing that changed since the check is
    // installed.
    if (!matchesManifest(file)) {
        file.setVerifyResult(false);
        addFileProblem(QObject::tr("File verification failed. Unable to install update."), source);
        return false;
    }
    // The machine-wide copy serves other users of this computer; whether it can be
    // written there does not decide this user's install.
    source.copyFileTo(places.system.getChildFile(name));
    // The old file is deleted only after the new one has passed its check, so a missing or failed
    // download leaves the installed version in place.
    if (target.exists() && !target.deleteFile()) {
        addFileProblem(QObject::tr("Unable to delete older version of update file."), target);
        return false;
    }
    // The order matters: on a first install the user's folder may not exist yet, and the copy is
    // tried only once it does.
    if (!places.user.createDirectory().wasOk() || !source.copyFileTo(target)) {
        addFileProblem(QObject::tr("Unable to copy update file to install location."), target);
        return false;
    }
    return true;
}

// Names the installer alone when it is ready, otherwise one line for each data file that passes
// its check, the same choice install() makes. The text is empty when nothing is ready.
QString SonoplexisUpdater::describeUpdates()
{
    if (programReady())
        return QStringLiteral("%1, version %2").arg(product_.name(), product_.version());
    QString text;
    std::vector<UpdateEntry> files = product_.dataFiles();
    for (UpdateEntry& file : files)
        if (verify(file))
            text += QStringLiteral("%1, version %2\n").arg(file.name(), file.version());
    return text;
}
