/*
 * Brings the user's data folder up to date from the installed one. The walk goes through the
 * installed folder and its subfolders, maps each file to the same relative place below the user
 * folder and picks one of three rules by the suffix. Each rule decides whether to replace the
 * user's file and copies through copyDataFile, which gives the copy the source's modification
 * time. The rules depend on that stamp, as they compare times to recognise a file that is already
 * in step. Files that exist only in the user folder are not visited, and the user's settings files
 * are left out.
 */
#include "shell/DataFileMirror.h"

#include "core/WorkspaceSettings.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/processor/services/SablinkFile.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>

namespace {

// Both suffixes have to be in lower case, because the suffix of each file is lowered before the
// comparison.
const char* const mirroredDefinitionSuffix = "zokdf";
const char* const mirroredSablinkSuffix = "sbk2";
constexpr qint64 copyChunkBytes = 1 << 16;

QString folderOf(const juce::File& folder)
{
    // Both libraries use UTF-8 for std::string, so folder names with other than ASCII characters
    // survive the passage.
    return QString::fromStdString(folder.getFullPathName().toStdString());
}

bool sameTimeAndSize(const QFileInfo& source, const QFileInfo& destination)
{
    // Both must match exactly. This works because a copy takes over the source's time; with the
    // time of copying it would not match on the next run.
    return source.lastModified() == destination.lastModified() && source.size() == destination.size();
}

} // namespace

bool copyDataFile(const QFileInfo& source, const QString& destination)
{
    // The source is opened before the folder is made, so an unreadable source leaves no new
    // folders behind.
    QFile in(source.filePath());
    if (!in.open(QIODevice::ReadOnly) || !QDir().mkpath(QFileInfo(destination).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and replaces the destination only in commit(). A copy
    // that breaks off therefore leaves the user's earlier file whole.
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // Reads in pieces of 65536 bytes: 150000 bytes arrive as 65536, 65536 and 18928. An empty
    // piece before the end or a short write cancels the copy, and commit() then fails. An empty
    // source skips the loop and gives an empty file.
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(copyChunkBytes);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            break;
        }
    }
    if (in.error() != QFileDevice::NoError || !out.commit())
        return false;
    // Done after commit(), as the destination has its new contents only then; setFileTime needs an
    // open file, and ReadWrite does not truncate it. A failed stamp does not make the copy count
    // as failed.
    QFile copied(destination);
    if (copied.open(QIODevice::ReadWrite))
        copied.setFileTime(source.lastModified(), QFileDevice::FileModificationTime);
    return true;
}

namespace {

void setModificationTime(const QString& path, const QDateTime& time)
{
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(time, QFileDevice::FileModificationTime);
}

void mirrorDefinitionPackage(const QFileInfo& source, const QString& destination)
{
    const QFileInfo target(destination);
    if (target.exists() && sameTimeAndSize(source, target))
        return;
    zok::ZokDefinitionFile installed(source.filePath());
    // An installed package that does not open leaves the user's file untouched, its time included.
    if (!installed.open())
        return;
    zok::ZokDefinitionFile present(destination);
    if (!target.exists() || !present.open() || compareVersions(present.file_version, installed.file_version) >= 1)
        copyDataFile(source, destination);
    // Stamped also when nothing was copied, so that the next start takes the quick path.
    setModificationTime(destination, source.lastModified());
}

void mirrorSablinkFile(const QFileInfo& source, const QString& destination, const QString& id)
{
    const QFileInfo target(destination);
    // A missing file is copied without being read first; the version check is needed only where
    // something would be replaced.
    if (!target.exists()) {
        copyDataFile(source, destination);
        return;
    }
    if (sameTimeAndSize(source, target))
        return;
    // An installed file that does not read never replaces the user's.
    const std::unique_ptr<zok::CSablink> installed = zok::loadSablinkFile(source.filePath(), id);
    if (!installed)
        return;
    // A present file that does not load is replaced whatever its version, and the order of the
    // test keeps it from being dereferenced.
    const std::unique_ptr<zok::CSablink> present = zok::loadSablinkFile(destination, id);
    if (!present || installed->versionText().compare(present->versionText(), Qt::CaseInsensitive) > 0)
        copyDataFile(source, destination);
}

void mirrorOtherFile(const QFileInfo& source, const QString& destination)
{
    const QFileInfo target(destination);
    // Strictly later, so a copy stamped with the source's time is not copied again. An installed
    // file of 10:00 leaves a user's copy edited at 11:00 alone, while one of 12:00 replaces it.
    if (!target.exists() || source.lastModified() > target.lastModified())
        copyDataFile(source, destination);
}

} // namespace

bool isUserSettingsFile(const QString& path)
{
    // Both sides are made absolute first, since the comparison is one of plain text. The settings
    // and the key mapping belong to the user and must not be overwritten by installed ones.
    const QString file = QFileInfo(path).absoluteFilePath();
    WorkspaceSettings* settings = WorkspaceSettings::instance();
    return file == QFileInfo(settings->settings->fileName()).absoluteFilePath()
           || file == QFileInfo(settings->keyMapping->fileName()).absoluteFilePath();
}

void syncInstalledDataFiles(const QString& installedFolder, const QString& userFolder)
{
    const QDir installed(installedFolder);
    const QDir user(userFolder);
    // QDir::System also lists special files and links without a target, which the test below
    // sorts.
    QDirIterator files(installedFolder, {QStringLiteral("*")}, QDir::Files | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo source(files.next());
        // Regular files only (a link that leads nowhere is one that has gone): a pipe or
        // a device would hold the start-up on its first read.
        if (!source.isFile() && !(source.isSymLink() && !source.exists()))
            continue;
        // Only the place below the installed folder is taken over, never a path.
        const QString relative = installed.relativeFilePath(source.absoluteFilePath());
        // A relative path that climbs out of the folder, or an absolute one, as for another drive,
        // would lead outside the user folder.
        if (relative.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(relative))
            continue;
        const QString destination = user.filePath(relative);
        if (isUserSettingsFile(destination))
            continue;
        // suffix() is what follows the last dot, so a.b.SBK2 gives sbk2 and is treated as a
        // Sablink file.
        const QString suffix = source.suffix().toLower();
        if (suffix == QLatin1String(mirroredDefinitionSuffix))
            mirrorDefinitionPackage(source, destination);
        else if (suffix == QLatin1String(mirroredSablinkSuffix))
            mirrorSablinkFile(source, destination, relative);
        else
            mirrorOtherFile(source, destination);
    }
}

void syncInstalledDataFiles()
{
    // The system folder is the source and the user's the destination; exchanging the two would
    // write into the installed files.
    const QString installed = folderOf(systemSettingsDirectory());
    const QString user = folderOf(settingsDirectory());
    syncInstalledDataFiles(installed, user);
}
