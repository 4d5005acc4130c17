#include "shell/Sonoplexis.h"

#include "core/TextFunctions.h"
#include "gui/ThemedMessageBox.h"
#include "model/LoadErrors.h"
#include "model/Model.h"
#include "model/Venue.h"
#include "network/NetworkView.h"
#include "session/DesignSession.h"

#include <QAction>

namespace {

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
    return !model.processors().processors().empty();
}

} // namespace

bool Sonoplexis::maybeSaveChanges()
{
    if (!isModified())
        return true;
    const juce::File& file = currentDocumentFile();
    const QString name = file == juce::File() ? tr("Untitled") : nameWithoutExtension(file);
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
    if (!designSession->loadDocument(root, errors))
        return false;
    updateWindowTitle();
    return true;
}

bool Sonoplexis::openDocument(const juce::File& chosen)
{
    if (!maybeSaveChanges())
        return false;
    juce::File file = chosen;
    zok::LoadErrors errors;
    const zok::DesignSession::OpenResult result = designSession->openFile(file, errors);
    if (result == zok::DesignSession::OpenResult::Unreadable)
        showThemedMessageBox(QMessageBox::Warning, tr("File cannot be opened."),
                       tr("Unable to read \"%1\".\nThe contents of the file is not in the expected format or has "
                          "been damaged.")
                           .arg(nameWithoutExtension(file)), QMessageBox::Ok, this);
    else if (result == zok::DesignSession::OpenResult::Refused)
        showOpenFailure(file, errors);
    if (result != zok::DesignSession::OpenResult::Opened) {
        updateWindowTitle();
        return false;
    }
    reportMissingDrawings();
    if (errors.has(zok::LoadErrors::SpeakerModeReset))
        warnOperatingModesChanged();
    updateWindowTitle();
    designSession->finishOpen();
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
    designSession->closeDocument();
}

void Sonoplexis::swapModel(zok::Model* newModel)
{
    designSession->swapModel(newModel);
}

void Sonoplexis::leaveModel(zok::Model* leaving)
{
    leaving->removeListener(this);
    if (leaving->venue())
        leaving->venue()->removeListener(this);
    if (auto* narrow = findChild<QAction*>(QStringLiteral("actionVenueDetectionNarrow")))
        narrow->setChecked(true);
}

void Sonoplexis::followModel(zok::Model* model)
{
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
    networkViewWidget->setModel(model);
    emit modelSet(model);
    if (model && hasProcessors(*model))
        setUndoRedoDocument(nullptr);
}

void Sonoplexis::updateWindowTitle()
{
    const juce::File& file = currentDocumentFile();
    QString name = file == juce::File() ? tr("Untitled") : fileName(file);
    if (isModified())
        name.prepend(QStringLiteral("* "));
    setWindowTitle(QStringLiteral("%1 - %2").arg(name, zok::productName()));
}
