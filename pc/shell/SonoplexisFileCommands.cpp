#include "shell/Sonoplexis.h"

#include "core/TextFunctions.h"
#include "core/WorkspaceSettings.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/ZokDefinitionFile.h"
#include "designview/DesignView.h"
#include "gui/FileDialogs.h"
#include "gui/ThemedMessageBox.h"
#include "model/Drawing.h"
#include "model/LineArray.h"
#include "model/Model.h"
#include "model/Venue.h"
#include "service/dialogs/LogWidget.h"
#include "session/DesignSession.h"

#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>

namespace {

const char* const recentFilesKey = zok::DesignSession::recentFilesKey;

// Presets open in the project explorer, each in its own category.
struct PresetKind
{
    const char* suffix;
    const char* category;
};
const PresetKind presetKinds[] = {{"zokarray", "Arrays"}, {"zokvenue", "Venue"}, {"zokprocessor", "Processors"}};

} // namespace

QString Sonoplexis::documentFolder() const
{
    if (currentDocumentFile() != juce::File())
        return fromJuceString(currentDocumentFile().getParentDirectory().getFullPathName());
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void Sonoplexis::fileOpen()
{
    const QString filter = tr("Zok Files", "File Open") + QStringLiteral(" (*.zoksonoplexis *.qmr *.zokcab);;")
                           + tr("Zok Files & Backups", "File Open")
                           + QStringLiteral(" (*.zoksonoplexis *.qmr *.zokcab *.zokbak *.ZOKbackup);;")
                           + tr("Zok Model", "File Open") + QStringLiteral(" (*.zoksonoplexis *.qmr);;")
                           + tr("Zok Archive", "File Open") + QStringLiteral(" (*.zokcab);;")
                           + tr("Zok Log", "File Open") + QStringLiteral(" (*.zoklog);;");
    const QString path = zok::getOpenFileName(this, tr("Open", "File Open"), documentFolder(), filter);
    if (path.isEmpty())
        return;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("zoklog"))
        showLogFile(this, path);
    else if (suffix == QLatin1String("zokcab")) {
        // The archive replaces the document as an open does, so unsaved work is asked about first.
        if (maybeSaveChanges())
            openAcousticModelArchive(this, path);
    } else if (checkFileOpenExtension(this, path))
        openDocument(juce::File(toJuceString(path)));
}

bool Sonoplexis::checkFileOpenExtension(QWidget* parent, const QString& path)
{
    QString judged = path;
    for (const QLatin1String backup : {QLatin1String(".zokbak"), QLatin1String(".ZOKbackup")}) {
        if (!path.endsWith(backup, Qt::CaseInsensitive))
            continue;
        // A backup is judged by the project name it was made from.
        const int from = path.size() - backup.size() - 1;
        const int inner = from < 0 ? -1 : path.lastIndexOf(QLatin1String(".zok"), from, Qt::CaseInsensitive);
        if (inner < 0)
            return false;
        const int end = path.indexOf(QLatin1Char('.'), inner + 1);
        judged = path.left(end);
        break;
    }
    const QString suffix = QFileInfo(judged).suffix().toLower();
    if (suffix == QLatin1String("zoksonoplexis") || suffix == QLatin1String("qmr"))
        return true;
    for (const PresetKind& kind : presetKinds)
        if (suffix == QLatin1String(kind.suffix)) {
            showThemedMessageBox(QMessageBox::Warning, tr("Sonoplexis File Open Warning"),
                                 tr("Use the Project Explorer \"%1\" category\nto open files of type \"%2\".")
                                     .arg(tr(kind.category), suffix),
                                 QMessageBox::Ok, parent);
            return false;
        }
    showThemedMessageBox(QMessageBox::Warning, tr("Sonoplexis File Open Error"),
                         tr("Sonoplexis cannot open files of this type.\n\n") + path, QMessageBox::Ok, parent);
    return false;
}

void Sonoplexis::fileOpenState()
{
    if (!maybeSaveChanges())
        return;
    const QString path =
        zok::getOpenFileName(this, tr("Load State", "File Load State"), documentFolder(),
                             tr("Zok Archive", "File Load State") + QStringLiteral(" (*.zokcab);;"));
    if (!path.isEmpty())
        openAcousticModelArchive(this, path);
    // A loaded state is looked at, not edited by accident.
    if (designViewWidget)
        designViewWidget->lockMovement(true);
}

void Sonoplexis::openRecentFile()
{
    const auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    const QString path = action->data().toString();
    if (checkFileOpenExtension(this, path))
        openDocument(juce::File(toJuceString(path)));
}

void Sonoplexis::setCurrentFile(const juce::File& file)
{
    designSession->setCurrentFile(file);
}

void Sonoplexis::updateRecentFileActions()
{
    // Files that are gone are only left out; the list keeps them for when they return.
    QStringList recent;
    for (const QString& path : setting(recentFilesKey).toStringList())
        if (QFileInfo::exists(path))
            recent << path;
    const int shown = std::min(int(recent.size()), int(recentFileCount));
    for (int i = 0; i < recentFileCount; ++i) {
        QAction* entry = recentFileActions[i];
        if (!entry)
            continue;
        if (i >= shown) {
            entry->setVisible(false);
            continue;
        }
        const QString name = QFileInfo(recent[i]).fileName();
        entry->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
        const QString tip = tr("Open %1 Sonoplexis project.").arg(name);
        entry->setStatusTip(tip);
        entry->setToolTip(tip);
        entry->setData(recent[i]);
        entry->setVisible(true);
    }
    // The menu bar has left the form for this window by now.
    if (auto* menu = findChild<QMenu*>(QStringLiteral("menuRecent_Files")))
        menu->setEnabled(shown > 0);
}

void Sonoplexis::reportMissingDrawings()
{
    if (!currentModel() || !currentModel()->venue())
        return;
    QString missing;
    for (const zok::Drawing* drawing : currentModel()->venue()->drawings().drawings())
        if (drawing->isImageMissing())
            missing += QFileInfo(drawing->fileName()).fileName() + QLatin1Char('\n');
    if (!missing.isEmpty())
        showThemedMessageBox(QMessageBox::Warning, tr("Missing Drawings"),
                       tr("The following drawing files were not found. Place them in the same directory as your "
                          "zoksonoplexis file and restart Sonoplexis.\n")
                           + missing, QMessageBox::Ok, this);
}

void Sonoplexis::showLogFile(QWidget* parent, const QString& path)
{
    auto* dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("logFileDialog"));
    dialog->setWindowTitle(tr("Zok Log: ") + QFileInfo(path).fileName());
    dialog->resize(800, 600);
    auto* layout = new QGridLayout(dialog);
    layout->addWidget(new zok::LogWidget(dialog, path), 0, 0);
    auto* close = new QPushButton(tr("Close"), dialog);
    connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    layout->addWidget(close, 1, 0, Qt::AlignRight);
    dialog->setModal(false);
    dialog->show();
}

void Sonoplexis::fileOpenGLO()
{
    const QString filter = tr("Zok Files", "File Open GLO") + QStringLiteral(" (%1)").arg(QStringLiteral("*.pglo *.glo"));
    const QString path = zok::getOpenFileName(this, tr("Open", "File Open GLO"), documentFolder(), filter);
    if (path.isEmpty())
        return;
    zok::ZokDefinitionFile definition(path);
    definition.open();
    const QString ident = definition.ident;
    if (zok::DefinitionLibrary* library = zok::DefinitionLibrary::instance())
        library->addDefinition(definition);
    QStringList inventory = setting("inventory").toStringList();
    inventory << QFileInfo(path).completeBaseName();
    store("inventory", inventory);

    // Cancelled, the model stays as it was: the engine model goes into no document.
    if (!maybeSaveChanges() || !loadDocument(nullptr, nullptr))
        return;
    setCurrentFile(juce::File());
    updateWindowTitle();
    auto* array = new zok::LineArray();
    currentModel()->addArray(array);
    array->addItemForProduct(ident, -1, false, false);
}
