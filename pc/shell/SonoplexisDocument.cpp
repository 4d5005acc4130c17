#include "shell/Sonoplexis.h"

#include "core/SelectionManager.h"
#include "core/TextFunctions.h"
#include "core/VersionString.h"
#include "core/WorkspaceSettings.h"
#include "gui/ThemedMessageBox.h"
#include "model/DocumentFile.h"
#include "model/DocumentReader.h"
#include "model/LoadErrors.h"
#include "model/Model.h"
#include "model/SplDisplayNode.h"
#include "model/Venue.h"
#include "network/NetworkView.h"

#include <QAction>

namespace {

// The document a new project starts from: a venue with one front-of-house
// surface, in the older layout without a "model" element.
const char* const newDocumentTemplate =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "\r\n"
    "<document docversion=\"2\" appversion=\"1.2.0.11\">\r\n"
    "  <venue distanceToFOH=\"6000\" distanceYToFOH=\"0\" maxSpl=\"150\" minSpl=\"50\" temperature=\"25\" "
    "humidity=\"50\">\r\n"
    "    <surface name=\"\" angle=\"0\" length=\"10000\" foh=\"1\" x=\"0\" y=\"4000\" z=\"0\"/>\r\n"
    "    <splDisplay frequency=\"1000\" mode=\"3\"/>\r\n"
    "  </venue>\r\n"
    "</document>\r\n";

constexpr int versionParts = 4;

WorkspaceSettings& settings()
{
    return *WorkspaceSettings::instance();
}

QString nameWithoutExtension(const juce::File& file)
{
    return fromJuceString(file.getFileNameWithoutExtension());
}

QString fileName(const juce::File& file)
{
    return fromJuceString(file.getFileName());
}

// The copy an open leaves of a file from another program version, beside the file.
// The version comes from the file itself, so only its numbers go into the name: a
// forged one cannot place the copy anywhere else.
juce::File versionBackupFile(const juce::File& file, const QString& fileVersion)
{
    std::vector<unsigned> numbers = parseVersionNumbers(fileVersion);
    numbers.resize(versionParts, 0);
    QStringList parts;
    for (const unsigned number : numbers)
        parts << QString::number(number);
    return juce::File(file.getFullPathName() + toJuceString(QStringLiteral(".Version%1%2").arg(
                                                   parts.join(QLatin1Char('.')), QLatin1String(zok::backupSuffix))));
}

bool hasProcessors(const zok::Model& model)
{
    return !model.processors().processors().empty();
}

} // namespace

bool Sonoplexis::maybeSaveChanges()
{
    if (!modified)
        return true;
    const QString name = currentFile == juce::File() ? tr("Untitled") : nameWithoutExtension(currentFile);
    switch (showThemedMessageBox(QMessageBox::Question, zok::productName(), tr("Save changes to %1?").arg(name),
                           QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this)) {
    case QMessageBox::Save:
        return fileSave();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

bool Sonoplexis::loadDocument(juce::XmlElement* root, zok::LoadErrors* errors)
{
    auto newModel = std::make_unique<zok::Model>();
    auto reader = std::make_unique<zok::DocumentReader>(newModel.get());
    zok::LoadErrors ignored;
    zok::LoadErrors& collected = errors ? *errors : ignored;
    std::unique_ptr<juce::XmlElement> parsedTemplate;
    juce::XmlElement* source = root;
    if (!source) {
        parsedTemplate = juce::parseXML(juce::String(newDocumentTemplate));
        source = parsedTemplate.get();
    }
    if (!source || !reader->readDocument(*source, collected))
        return false;

    closeDocument();
    document = std::move(newModel);
    documentReader = std::move(reader);
    // A new document shows the band and frequency the last closed one showed.
    if (!root && settings().settings->contains(QStringLiteral("SplDisplay")) && document->venue())
        if (zok::SplDisplayNode* display = document->venue()->displayNode()) {
            display->setBandType(settings().value(QStringLiteral("SplDisplay")).toInt());
            display->setFrequency(settings().value(QStringLiteral("SplFrequency")).toFloat());
        }
    // The SPL models are read before the document is announced: the undo history
    // takes its first snapshot then, and undoing back to it must keep them.
    splManager.setModel(document.get());
    if (root && root->hasTagName("document"))
        if (const auto* element = root->getChildByName("model"))
            if (const auto* models = element->getChildByName("spl_models"))
                splManager.fromXml(models, fromJuceString(root->getStringAttribute("docversion")), collected);
    swapModel(document.get());
    modified = false;
    updateWindowTitle();
    stopBackupTimer();
    return true;
}

bool Sonoplexis::openDocument(const juce::File& chosen)
{
    if (!maybeSaveChanges())
        return false;
    stopBackupTimer();
    loading = true;
    juce::File file = chosen;
    if (file.hasFileExtension(zok::legacyProjectSuffix)) {
        const juce::File converted = file.withFileExtension(zok::projectSuffix);
        if (!converted.exists() && file.moveFileTo(converted))
            file = converted;
    }
    const auto failed = [this] {
        loading = false;
        stopBackupTimer();
        updateWindowTitle();
        return false;
    };

    std::unique_ptr<juce::XmlElement> root = zok::parseDocumentFile(file);
    if (!root) {
        showThemedMessageBox(QMessageBox::Warning, tr("File cannot be opened."),
                       tr("Unable to read \"%1\".\nThe contents of the file is not in the expected format or has "
                          "been damaged.")
                           .arg(nameWithoutExtension(file)), QMessageBox::Ok, this);
        return failed();
    }
    const QString previousFile = settings().value(QStringLiteral("currentFile")).toString();
    settings().settings->setValue(QStringLiteral("currentFile"), fromJuceString(file.getFullPathName()));
    const QString fileVersion = fromJuceString(root->getStringAttribute("appversion"));
    zok::LoadErrors errors;
    if (!loadDocument(root.get(), &errors)) {
        // The document shown stays the previous one, and so does the file named.
        settings().settings->setValue(QStringLiteral("currentFile"), previousFile);
        showOpenFailure(file, errors);
        return failed();
    }
    settings().settings->setValue(QStringLiteral("currentFile"), previousFile);
    setCurrentFile(file);
    reportMissingDrawings();

    if (!fileVersion.isEmpty() && compareVersions(fileVersion, zok::versionString(versionParts)) != 0)
        file.copyFileTo(versionBackupFile(file, fileVersion));
    if (errors.has(zok::LoadErrors::SpeakerModeReset)) {
        warnOperatingModesChanged();
        modified = true;
    }
    updateWindowTitle();
    loading = false;
    if (!modified)
        stopBackupTimer();
    else if (!backupTimer.isActive())
        backupTimer.start(firstBackupMs);
    return true;
}

void Sonoplexis::showOpenFailure(const juce::File& file, const zok::LoadErrors& errors)
{
    if (errors.has(zok::LoadErrors::NewerFormat)) {
        showThemedMessageBox(QMessageBox::Critical, tr("Unable to open file"),
                       tr("The ZokSonoplexis file \"%1\" cannot be read by this version of Sonoplexis. Please "
                          "upgrade to the latest version of Sonoplexis in order to read this file.")
                           .arg(fileName(file)), QMessageBox::Ok, this);
        return;
    }
    if (errors.has(zok::LoadErrors::NotADocument)) {
        showThemedMessageBox(QMessageBox::Critical, tr("Unable to open file"),
                       tr("The file \"%1\" is not a valid ZokSonoplexis file.").arg(fileName(file)), QMessageBox::Ok, this);
        return;
    }
    const QString opened = tr("The file \"%1\" could not be opened.").arg(nameWithoutExtension(file));
    QString detail;
    if (errors.has(zok::LoadErrors::ProductNotInstalled))
        detail = tr("The following product definition files (ZOKDF) could not be found in your inventory: %1.")
                     .arg(errors.details(zok::LoadErrors::ProductNotInstalled).join(QStringLiteral(", ")));
    else if (errors.has(zok::LoadErrors::ProcessorNotSupported))
        detail = tr("The following products are not supported by this version of Sonoplexis: %1.\nPlease "
                    "update Sonoplexis to open this file.")
                     .arg(errors.details(zok::LoadErrors::ProcessorNotSupported).join(QStringLiteral(", ")));
    // A refusal without a known reason still says that nothing was opened.
    showThemedMessageBox(QMessageBox::Warning, tr("File cannot be opened."),
                   detail.isEmpty() ? opened : QStringLiteral("%1\n\n%2").arg(opened, detail), QMessageBox::Ok, this);
}

void Sonoplexis::closeDocument()
{
    if (model && model->venue())
        if (const zok::SplDisplayNode* display = model->venue()->displayNode()) {
            settings().settings->setValue(QStringLiteral("SplDisplay"), display->bandType());
            settings().settings->setValue(QStringLiteral("SplFrequency"), display->frequency());
        }
    splManager.setCurrentCalcThread(nullptr);
    if (splManager.calcThreads().size() > 1) {
        splManager.keepFirstCalcThread();
        emit splManager.calcThreadsChanged();
    }
    emit documentClosed();
    zok::Model* closing = model;
    swapModel(nullptr);
    if (closing == document.get()) {
        documentReader.reset();
        document.reset();
    }
}

void Sonoplexis::swapModel(zok::Model* newModel)
{
    if (model) {
        model->removeListener(this);
        if (model->venue())
            model->venue()->removeListener(this);
        zok::SelectionManager::instance()->select(nullptr, false);
        model->setCurrent(false);
        if (auto* narrow = findChild<QAction*>(QStringLiteral("actionVenueDetectionNarrow")))
            narrow->setChecked(true);
    }
    model = newModel;
    if (model) {
        model->addListener(this);
        model->setCurrent(true);
        if (zok::Venue* venue = model->venue()) {
            const char* method = venue->venueDetection() == zok::Wide ? "actionVenueDetectionWide"
                                                                       : "actionVenueDetectionNarrow";
            if (auto* action = findChild<QAction*>(QLatin1String(method)))
                action->setChecked(true);
            venue->addListener(this);
        }
    }
    splManager.setModel(model);
    sessionResults->setModel(model);
    networkViewWidget->setModel(model);
    emit modelSet(model);
    if (model && hasProcessors(*model))
        setUndoRedoDocument(nullptr);
}

void Sonoplexis::updateWindowTitle()
{
    QString name = currentFile == juce::File() ? tr("Untitled") : fileName(currentFile);
    if (modified)
        name.prepend(QStringLiteral("* "));
    setWindowTitle(QStringLiteral("%1 - %2").arg(name, zok::productName()));
}
