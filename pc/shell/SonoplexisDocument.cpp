#include "shell/Sonoplexis.h"

#include "core/SelectionManager.h"
#include "core/TextFunctions.h"
#include "core/WorkspaceSettings.h"
#include "model/DocumentFile.h"
#include "model/DocumentReader.h"
#include "model/LoadErrors.h"
#include "model/Model.h"
#include "network/NetworkView.h"
#include "shell/services/ThemedMessageBox.h"
#include "shell/services/VersionString.h"

#include <QAction>
#include <QFileDialog>
#include <QStandardPaths>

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

bool hasProcessors(const zok::Model& model)
{
    return !model.processors().getChildren().empty();
}

} // namespace

QMessageBox::StandardButton Sonoplexis::showMessageBox(QMessageBox::Icon icon, const QString& title,
                                                       const QString& text, QMessageBox::StandardButtons buttons)
{
    return QMessageBox::StandardButton(showThemedMessageBox(icon, title, text, buttons, this));
}

bool Sonoplexis::maybeSaveChanges()
{
    if (!modified)
        return true;
    const QString name = currentFile == juce::File() ? tr("Untitled") : nameWithoutExtension(currentFile);
    switch (showMessageBox(QMessageBox::Question, zok::productName(), tr("Save changes to %1?").arg(name),
                           QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel)) {
    case QMessageBox::Save:
        return fileSave();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

bool Sonoplexis::fileSave()
{
    juce::File target = currentFile;
    if (target == juce::File()) {
        const QString chosen = QFileDialog::getSaveFileName(
            this, tr("Save As"), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
            tr("Zok Files (*.zoksonoplexis)"));
        if (chosen.isEmpty())
            return false;
        target = juce::File(toJuceString(chosen));
    }
    std::unique_ptr<juce::XmlElement> root = zok::createDocumentElement();
    root->addChildElement(model->toXml().release());
    splManager.addToDocument(root.get());
    if (!zok::writeDocumentFile(*root, target)) {
        showMessageBox(QMessageBox::Warning, tr("File cannot be saved."),
                       tr("Unable to write \"%1\".").arg(fromJuceString(target.getFullPathName())));
        return false;
    }
    modified = false;
    setCurrentFile(target);
    updateWindowTitle();
    return true;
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
    swapModel(document.get());
    if (root && root->hasTagName("document"))
        if (const auto* element = root->getChildByName("model"))
            if (const auto* models = element->getChildByName("spl_models"))
                splManager.fromXml(models, fromJuceString(root->getStringAttribute("docversion")), collected);
    modified = false;
    updateWindowTitle();
    return true;
}

bool Sonoplexis::openDocument(const juce::File& chosen)
{
    if (!maybeSaveChanges())
        return false;
    loading = true;
    juce::File file = chosen;
    if (file.hasFileExtension(zok::legacyProjectSuffix)) {
        const juce::File converted = file.withFileExtension(zok::projectSuffix);
        if (!converted.exists() && file.moveFileTo(converted))
            file = converted;
    }
    const auto failed = [this] {
        loading = false;
        updateWindowTitle();
        return false;
    };

    std::unique_ptr<juce::XmlElement> root = zok::parseDocumentFile(file);
    if (!root) {
        showMessageBox(QMessageBox::Warning, tr("File cannot be opened."),
                       tr("Unable to read \"%1\".\nThe contents of the file is not in the expected format or has "
                          "been damaged.")
                           .arg(nameWithoutExtension(file)));
        return failed();
    }
    const QString previousFile = settings().value(QStringLiteral("currentFile")).toString();
    settings().settings->setValue(QStringLiteral("currentFile"), fromJuceString(file.getFullPathName()));
    const QString fileVersion = fromJuceString(root->getStringAttribute("appversion"));
    zok::LoadErrors errors;
    if (!loadDocument(root.get(), &errors)) {
        QString detail;
        if (errors.has(zok::LoadErrors::NewerFormat)) {
            showMessageBox(QMessageBox::Critical, tr("Unable to open file"),
                           tr("The ZokSonoplexis file \"%1\" cannot be read by this version of Sonoplexis. Please "
                              "upgrade to the latest version of Sonoplexis in order to read this file.")
                               .arg(fileName(file)));
        } else if (errors.has(zok::LoadErrors::NotADocument)) {
            showMessageBox(QMessageBox::Critical, tr("Unable to open file"),
                           tr("The file \"%1\" is not a valid ZokSonoplexis file.").arg(fileName(file)));
        } else if (errors.has(zok::LoadErrors::ProductNotInstalled)) {
            detail = tr("The following product definition files (ZOKDF) could not be found in your inventory: %1.")
                         .arg(errors.details(zok::LoadErrors::ProductNotInstalled).join(QStringLiteral(", ")));
        } else if (errors.has(zok::LoadErrors::ProcessorNotSupported)) {
            detail = tr("The following products are not supported by this version of Sonoplexis: %1.\nPlease "
                        "update Sonoplexis to open this file.")
                         .arg(errors.details(zok::LoadErrors::ProcessorNotSupported).join(QStringLiteral(", ")));
        }
        if (!detail.isEmpty()) {
            settings().settings->setValue(QStringLiteral("currentFile"), previousFile);
            showMessageBox(QMessageBox::Warning, tr("File cannot be opened."),
                           QStringLiteral("%1\n\n%2").arg(
                               tr("The file \"%1\" could not be opened.").arg(nameWithoutExtension(file)), detail));
        }
        return failed();
    }
    settings().settings->setValue(QStringLiteral("currentFile"), previousFile);
    setCurrentFile(file);

    if (!fileVersion.isEmpty() && compareVersions(fileVersion, zok::versionString(versionParts)) != 0) {
        QStringList parts;
        for (const QString& part : fileVersion.split(QLatin1Char('.')).mid(0, versionParts))
            parts << QString::number(part.toUInt());
        while (parts.size() < versionParts)
            parts << QStringLiteral("0");
        const QString backup = QStringLiteral("%1.Version%2%3")
                                   .arg(fromJuceString(file.getFullPathName()), parts.join(QLatin1Char('.')),
                                        QLatin1String(zok::backupSuffix));
        file.copyFileTo(juce::File(toJuceString(backup)));
    }
    if (errors.has(zok::LoadErrors::SpeakerModeReset)) {
        showMessageBox(QMessageBox::Warning, tr("Operating modes have changed"),
                       tr("New operating modes have been added and therefore the current mode has been reset to the "
                          "default. Edit each array to select a different Op Mode."));
        modified = true;
    }
    updateWindowTitle();
    loading = false;
    return true;
}

void Sonoplexis::closeDocument()
{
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
        if (auto* narrow = findChild<QAction*>(QStringLiteral("actionVenueDetectionNarrow")))
            narrow->setChecked(true);
    }
    model = newModel;
    if (model) {
        model->addListener(this);
        if (zok::Venue* venue = model->venue()) {
            const char* method = venue->venueDetection() == zok::Wide ? "actionVenueDetectionWide"
                                                                       : "actionVenueDetectionNarrow";
            if (auto* action = findChild<QAction*>(QLatin1String(method)))
                action->setChecked(true);
            venue->addListener(this);
        }
    }
    splManager.setModel(model);
    networkViewWidget->setModel(model);
    emit modelSet(model);
    if (model && hasProcessors(*model))
        setUndoRedoDocument(nullptr);
}

void Sonoplexis::setCurrentFile(const juce::File& file)
{
    currentFile = file;
    const QString path = file == juce::File() ? QString() : fromJuceString(file.getFullPathName());
    if (!path.isEmpty()) {
        QStringList recent = settings().value(QStringLiteral("recentFilesList")).toStringList();
        recent.removeAll(path);
        recent.prepend(path);
        settings().settings->setValue(QStringLiteral("recentFilesList"), QStringList(recent.mid(0, 5)));
    }
    settings().settings->setValue(QStringLiteral("currentFile"), path);
}

void Sonoplexis::updateWindowTitle()
{
    QString name = currentFile == juce::File() ? tr("Untitled") : fileName(currentFile);
    if (modified)
        name.prepend(QStringLiteral("* "));
    setWindowTitle(QStringLiteral("%1 - %2").arg(name, zok::productName()));
}
