/*
 * Carries out the import and export commands: definition files and drawings come in; EASE, GLO,
 * filter text, KV settings and reports go out. A command that lacks what it needs, such as a
 * model, one selected array or a chosen path, returns without a message. Importing definitions
 * reaches furthest, since it may empty the project, copies files into the settings folder, then
 * reloads the definition library and refreshes the model. The two report commands hand their
 * outcome to one shared method, which tells the user where the report went.
 */
#include "shell/Sonoplexis.h"

#include "acoustics/bridge/GLModelInterface.h"
#include "acoustics/calc/EASEExportTask.h"
#include "acoustics/calc/SplCalcThread.h"
#include "core/SelectionManager.h"
#include "core/WorkspaceSettings.h"
#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/ZokDefinitionFile.h"
#include "designview/ImportDrawingDialog.h"
#include "devices/dante/DanteManager.h"
#include "gui/FileDialogs.h"
#include "gui/SonoplexisStatusBar.h"
#include "gui/Theme.h"
#include "gui/ThemedMessageBox.h"
#include "model/AbstractLineArray.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/ProcessorNode.h"
#include "model/Processors.h"
#include "model/Venue.h"
#include "results/ArrayReports.h"
#include "shell/DataFileMirror.h"
#include "shell/FilterSettingsExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <vector>

namespace {

const char* const importedDefinitionSuffix = "zokdf";
const char* const kvSettingsFolder = "KV_Settings/";

QString pathOf(const juce::File& file)
{
    return QString::fromStdString(file.getFullPathName().toStdString());
}

// The project's path for a report, or none while it is untitled.
QString projectPathOf(const juce::File& file)
{
    return file == juce::File() ? QString() : pathOf(file);
}

// Drops the folder and the last suffix, so a file named show.v2.abc gives show.v2.
QString baseNameOf(const juce::File& file)
{
    return QString::fromStdString(file.getFileNameWithoutExtension().toStdString());
}

// The one selected line array or group; null for none or several.
zok::AbstractLineArray* singleSelectedArray()
{
    const std::vector<zok::AbstractLineArray*> arrays =
        zok::SelectionManager::instance()->selectedOf<zok::AbstractLineArray>();
    return arrays.size() == 1 ? arrays.front() : nullptr;
}

// Only the maker's steerable full-range products have an EASE configuration.
bool exportsXglc(const zok::AbstractLineArray& array)
{
    // Items without a product id are passed over. One item with no definition, no acoustic data, a
    // product that is not steerable or a subwoofer rules out the whole array.
    for (const zok::LineArrayItem* item : array.getItems()) {
        if (item->productId().isEmpty())
            continue;
        const zok::ZokDefinitionFile* product = item->definition();
        if (!product || !product->acousticData || !product->acousticData->steerable
            || product->acousticData->type == zok::AcousticType::Subwoofer)
            return false;
    }
    return true;
}

} // namespace

void Sonoplexis::fileImport()
{
    // Arrays or processors make the project count as full; a venue alone does not. The model is
    // looked up afresh on each call, so the second check sees what fileNew left behind.
    const auto holdsDesign = [this] {
        const zok::Model* model = currentModel();
        return model && (!model->arrays().empty() || !model->processors().processors().empty());
    };
    if (holdsDesign()) {
        if (showThemedMessageBox(QMessageBox::Question, tr("Import File"),
                           tr("The project must be empty in order to import a new ZOKDF file.\n\n"
                              "Do you want to clear the project?"),
                           QMessageBox::Yes | QMessageBox::No, this)
            != QMessageBox::Yes)
            return;
        fileNew();
        if (holdsDesign())
            return;
    }
    const QString start = setting("importDir").toString();
    const QString filter = tr("Zok Files", "File Import") + QStringLiteral(" (%1)").arg("*.zokdf *.zokvenue *.zokarray");
    const QStringList chosen =
        zok::getOpenFileNames(this, tr("Open"), start.isEmpty() ? documentFolder() : start, filter);
    if (chosen.isEmpty())
        return;
    store("importDir", QFileInfo(chosen.front()).absolutePath());
    const QDir userFolder(pathOf(settingsDirectory()));
    bool definitions = false;
    for (const QString& path : chosen) {
        const QFileInfo source(path);
        // One definition among the chosen files is enough to need the reload below. Letter case
        // does not matter, so A.ZOKDF counts too.
        definitions = definitions
                      || source.suffix().compare(QLatin1String(importedDefinitionSuffix), Qt::CaseInsensitive) == 0;
        // Only the file's own name is taken into the user's folder, and never over the
        // user's settings.
        const QString target = userFolder.filePath(source.fileName());
        // A file picked from the settings folder itself is already in place and is not copied onto
        // itself. If it is a definition, the library is still reloaded.
        if (QFileInfo(target).absoluteFilePath() != source.absoluteFilePath() && !isUserSettingsFile(target))
            copyDataFile(source, target);
    }
    if (!definitions)
        return;
    // The order matters: the engines drop their cached points, the library is read again with the
    // new files, and the model is refreshed last, so that the refresh runs against the reloaded
    // definitions.
    for (zok::SplCalcThread* thread : designSession->splManager().calcThreads())
        if (GLModelInterface* engine = thread->modelInterface())
            engine->clearPointCache();
    if (zok::DefinitionLibrary* library = zok::DefinitionLibrary::instance()) {
        library->unload();
        library->loadAll();
    }
    if (currentModel())
        currentModel()->refresh();
}

void Sonoplexis::fileImportDrawing()
{
    zok::Venue* venue = currentModel() ? currentModel()->venue() : nullptr;
    if (!venue)
        return;
    // The dialog is shown without blocking, so this method returns while it is still open. It
    // deletes itself on close, which is why no pointer to it is kept.
    auto* dialog = new zok::ImportDrawingDialog(this, venue);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    dialog->setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    if (theme::darkTitleBar)
        applyThemedTitleBar(dialog);
    // The dialog works on the venue of this document; it goes with the document.
    connect(this, &Sonoplexis::documentClosed, dialog, &QWidget::close);
    connect(this, &Sonoplexis::modelSet, dialog, &QWidget::close);
    dialog->setModal(true);
    dialog->show();
    dialog->activateWindow();
    dialog->raise();
}

void Sonoplexis::fileExportEASE()
{
    zok::AbstractLineArray* array = singleSelectedArray();
    if (!array || !currentModel())
        return;
    const juce::File& file = currentDocumentFile();
    const QString name = file == juce::File() ? tr("Untitled", "File Export EASE") : baseNameOf(file);
    zok::EASEExportTask task(this, currentModel(), array, name);
    task.exportEase();
}

void Sonoplexis::fileExportEaseXglc()
{
    zok::AbstractLineArray* array = singleSelectedArray();
    if (!array || !currentModel())
        return;
    // The array is tested before a task is made; one that does not qualify gets the same message
    // as an export that fails later.
    if (!exportsXglc(*array)) {
        onEaseExportFail();
        return;
    }
    const juce::File& file = currentDocumentFile();
    const QString name = file == juce::File() ? tr("Untitled", "File Export EASE") : baseNameOf(file);
    zok::EASEExportTask task(this, currentModel(), array, name);
    // Connected before the export starts, because the task is a local object and is gone when this
    // method ends.
    connect(&task, &zok::EASEExportTask::exportFail, this, &Sonoplexis::onEaseExportFail);
    task.exportXglc();
}

void Sonoplexis::onEaseExportFail()
{
    showThemedMessageBox(QMessageBox::Warning, tr("WARNING: EASE xglc export"),
                   tr("EASE xglc export is only available\nfor QK5, Losk, and Mirt arrays."), QMessageBox::Ok, this);
}

void Sonoplexis::fileExportGLO()
{
    const QString label = tr("Zok Files", "File Export GLO");
    QString chosen = zok::getSaveFileName(this, tr("Export GLO"), documentFolder(),
                                          label + QStringLiteral(" (*.glo);;") + label + QStringLiteral(" (*.pglo)"));
    if (chosen.isEmpty())
        return;
    // The suffix is compared in lower case, so HALL.GLO is kept as typed, while hall.v2 has the
    // suffix v2 and becomes hall.v2.pglo.
    const QString suffix = QFileInfo(chosen).suffix().toLower();
    if (suffix != QLatin1String("pglo") && suffix != QLatin1String("glo"))
        chosen += QStringLiteral(".pglo");
    zok::SplCalcThread* thread = designSession->splManager().currentCalcThread();
    // Without a current calculation thread or its engine no file is written. The path is encoded
    // the way the platform names files, since it is passed on as a plain byte string.
    if (GLModelInterface* engine = thread ? thread->modelInterface() : nullptr)
        engine->saveModel(QFile::encodeName(chosen).toStdString());
}

void Sonoplexis::fileExportFilterSettings()
{
    const QString chosen = zok::getSaveFileName(this, tr("Export Filter Settings"), documentFolder(),
                                                tr("Zok Files", "File Export Filter Settings") + QStringLiteral(" (*.txt)"));
    if (chosen.isNull())
        return;
    // The text is built before the file is opened, so when there is nothing to export an existing
    // file keeps its contents.
    const QString text = filterSettingsText(calculatedArrays(), zok::DanteManager::existingInstance());
    if (text.isEmpty())
        return;
    QFile file(filterSettingsPath(chosen));
    // The text carries its own CR LF line ends.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    // The stream buffers what it is given. Being declared after the file, it is destroyed first
    // and flushes while the file is still open.
    QTextStream stream(&file);
    stream << text;
}

void Sonoplexis::fileExportKVSettings()
{
    if (!currentModel())
        return;
    QString folder = zok::getExistingDirectory(this, tr("Export KV Setting Files"), documentFolder());
    if (folder.isEmpty())
        return;
    // The slash is added first so that the next test can recognise the folder by its ending:
    // picking /out gives /out/KV_Settings/, and picking /out/KV_Settings does not nest a second
    // one inside it.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    if (!folder.endsWith(QLatin1String(kvSettingsFolder)))
        folder += QLatin1String(kvSettingsFolder);
    // mkpath also succeeds when the folder already exists, so exporting again to the same place
    // works.
    if (!QDir().mkpath(folder))
        return;
    std::vector<zok::ProcessorNode*> processors;
    zok::node::findDescendants(*currentModel(), processors);
    for (zok::ProcessorNode* processor : processors)
        processor->exportSettings(folder);
}

void Sonoplexis::fileCreatePDF()
{
    if (currentModel())
        reportCreated(zok::createArraysPdf(*currentModel(), projectPathOf(currentDocumentFile())),
                      tr("Create PDF"), tr("The PDF file could not be written to the temporary folder."));
}

void Sonoplexis::fileCreateCSV()
{
    if (currentModel())
        reportCreated(zok::createArraysCsv(*currentModel(), projectPathOf(currentDocumentFile())),
                      tr("Create CSV"), tr("The CSV file could not be written to the temporary folder."));
}

// There are three endings: a failed outcome brings up an error box and stops, while a written
// report puts its path in the status bar, worded by whether an application opened it.
void Sonoplexis::reportCreated(const zok::ReportOutcome& outcome, const QString& title, const QString& failure)
{
    if (!outcome) {
        showThemedMessageBox(QMessageBox::Critical, title, failure, QMessageBox::Ok, this);
        return;
    }
    // Without an application to show it, the file would lie unseen in the temporary folder.
    const QString place = QDir::toNativeSeparators(outcome.path);
    statusBarWidget->showMessage(outcome.opened ? tr("Report written to %1").arg(place)
                                                : tr("No application opened the report; it was written to %1").arg(place),
                                 reportPlaceMessageMs);
}
