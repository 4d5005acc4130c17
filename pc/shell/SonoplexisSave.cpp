/*
 * Writes the document to its project file, exports the acoustic results as an archive, and reports
 * how backups went. The save commands return true when the caller may go on and false when the
 * user cancelled or the write failed. fileSave() falls back to fileSaveAs() when there is no
 * usable file or the write fails, and both finish in fileSaved(), which refreshes the title and
 * status bar.
 */
#include "shell/Sonoplexis.h"

#include "acoustics/archive/AcousticModelArchiveWriter.h"
#include "core/TextFunctions.h"
#include "gui/FileDialogs.h"
#include "gui/SonoplexisStatusBar.h"
#include "gui/ThemedMessageBox.h"
#include "model/DocumentFile.h"
#include "model/Model.h"
#include "session/DesignSession.h"
#include "results/SPLArchiveSaveDialog.h"

#include <QDir>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDocumentBackup, "sonoplexis.backup")

namespace {

const QLatin1String archiveSuffix(".zokcab");

} // namespace

void Sonoplexis::fileSaved()
{
    updateWindowTitle();
    statusBarWidget->showMessage(tr("File saved"), fileSavedMessageMs);
}

bool Sonoplexis::fileSave()
{
    const juce::File file = currentDocumentFile();
    // A document that was never saved has an empty file, and a saved one may have been deleted or
    // moved since; both lead to the question for a name.
    if (file == juce::File() || !file.existsAsFile())
        return fileSaveAs();
    if (!designSession->documentReader())
        return true;
    if (!designSession->saveTo(file))
        return fileSaveAs();
    fileSaved();
    return true;
}

bool Sonoplexis::fileSaveAs()
{
    const QString chosen = zok::getSaveFileName(this, tr("Save", "File Save As"), documentFolder(),
                                                tr("Zok Files", "File Save As") + QStringLiteral(" (*.zoksonoplexis)"));
    if (chosen.isNull())
        return false;
    // The extension is replaced, not appended: "hall.txt" becomes "hall" with the project suffix.
    const juce::File file = juce::File(toJuceString(chosen)).withFileExtension(zok::projectSuffix);
    // A write that fails keeps the document modified and says so: answered after
    // "Save changes?", the work would otherwise be gone without a word.
    if (!designSession->saveTo(file)) {
        showThemedMessageBox(QMessageBox::Warning, tr("File cannot be saved."),
                       tr("Unable to write \"%1\".").arg(fromJuceString(file.getFullPathName())), QMessageBox::Ok, this);
        return false;
    }
    // The file becomes current only after a successful write, and before fileSaved() updates the
    // window title.
    setCurrentFile(file);
    fileSaved();
    return true;
}

bool Sonoplexis::fileSaveState()
{
    const QString chosen = zok::SPLArchiveSaveDialog::getSaveFileName(designViewWidget, &designSession->splManager(),
                                                                      documentFolder(), this, Qt::Dialog);
    if (chosen.isNull())
        return false;
    QString path = chosen;
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // Cuts the extension unless the dot begins the file name. For "/a/hall.txt" the slash is at 2
    // and the dot at 7, so "/a/hall" remains; for "/a/.hall" the dot is at 3, which is not above
    // 3, and the name stays whole.
    if (dot > slash + 1)
        path.truncate(dot);
    if (!path.endsWith(archiveSuffix)) {
        // A suffix in other letter case is removed first, so that it is not followed by a second
        // one.
        if (path.endsWith(archiveSuffix, Qt::CaseInsensitive))
            path.chop(archiveSuffix.size());
        path += archiveSuffix;
    }
    if (!zok::saveAcousticModelArchive(archiveWindow(), path.toStdString())) {
        showThemedMessageBox(QMessageBox::Warning, tr("File cannot be saved."), tr("Unable to write \"%1\".").arg(path), QMessageBox::Ok, this);
        return false;
    }
    // The archive does not become the current document, so fileSaved() with its title update is
    // not used here.
    statusBarWidget->showMessage(tr("File saved"), fileSavedMessageMs);
    return true;
}

void Sonoplexis::saveBackup()
{
    designSession->saveBackup();
}

void Sonoplexis::reportBackupFailure(const QString& backup)
{
    // Said where the user looks without stopping the work; the next try follows as usual.
    qCWarning(lcDocumentBackup) << "The backup" << backup << "could not be written.";
    statusBarWidget->showMessage(tr("The backup %1 could not be written.").arg(QDir::toNativeSeparators(backup)),
                                 reportPlaceMessageMs);
}
