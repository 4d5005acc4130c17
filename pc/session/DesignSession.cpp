#include "session/DesignSession.h"

#include "acoustics/undo/UndoRedoManager.h"
#include "core/SelectionManager.h"
#include "core/TextFunctions.h"
#include "core/VersionString.h"
#include "core/WorkspaceSettings.h"
#include "model/DocumentFile.h"
#include "model/DocumentReader.h"
#include "model/LoadErrors.h"
#include "model/Model.h"
#include "model/Processors.h"
#include "model/SplDisplayNode.h"
#include "model/Venue.h"
#include "session/SessionResults.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringList>

#include <vector>

namespace zok {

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
                                                   parts.join(QLatin1Char('.')), QLatin1String(backupSuffix))));
}

bool hasProcessors(const Model& model)
{
    return !model.processors().processors().empty();
}

} // namespace

DesignSession::DesignSession(QObject* parent)
    : QObject(parent), results_(std::make_unique<SessionResults>()), undoManager_(std::make_unique<UndoRedoManager>())
{
    results_->followManager(&splManager_);
    connect(&backupTimer_, &QTimer::timeout, this, &DesignSession::saveBackup);
}

DesignSession::~DesignSession()
{
    // The history copies the live document; it goes before it.
    undoManager_.reset();
    if (model_) {
        model_->removeListener(this);
        if (model_->venue())
            model_->venue()->removeListener(this);
    }
}

void DesignSession::setCurrentFile(const juce::File& file)
{
    currentFile_ = file;
    const QString path = file == juce::File() ? QString() : fromJuceString(file.getFullPathName());
    if (!path.isEmpty()) {
        QStringList recent = settings().value(QLatin1String(recentFilesKey)).toStringList();
        recent.removeAll(path);
        recent.prepend(path);
        settings().settings->setValue(QLatin1String(recentFilesKey), QStringList(recent.mid(0, recentFileCount)));
    }
    settings().settings->setValue(QStringLiteral("currentFile"), path);
    emit currentFileChanged();
}

void DesignSession::setModified(bool modified)
{
    if (modified_ == modified)
        return;
    modified_ = modified;
    emit modifiedChanged(modified_);
}

bool DesignSession::loadDocument(juce::XmlElement* root, LoadErrors* errors)
{
    auto newModel = std::make_unique<Model>();
    auto reader = std::make_unique<DocumentReader>(newModel.get());
    LoadErrors ignored;
    LoadErrors& collected = errors ? *errors : ignored;
    std::unique_ptr<juce::XmlElement> parsedTemplate;
    juce::XmlElement* source = root;
    if (!source) {
        parsedTemplate = juce::parseXML(juce::String(newDocumentTemplate));
        source = parsedTemplate.get();
    }
    if (!source || !reader->readDocument(*source, collected))
        return false;

    closeDocument();
    document_ = std::move(newModel);
    documentReader_ = std::move(reader);
    // A new document shows the band and frequency the last closed one showed.
    if (!root && settings().settings->contains(QStringLiteral("SplDisplay")) && document_->venue())
        if (SplDisplayNode* display = document_->venue()->displayNode()) {
            display->setBandType(settings().value(QStringLiteral("SplDisplay")).toInt());
            display->setFrequency(settings().value(QStringLiteral("SplFrequency")).toFloat());
        }
    // The SPL models are read before the document is announced: the undo history
    // takes its first snapshot then, and undoing back to it must keep them.
    splManager_.setModel(document_.get());
    if (root && root->hasTagName("document"))
        if (const auto* element = root->getChildByName("model"))
            if (const auto* models = element->getChildByName("spl_models"))
                splManager_.fromXml(models, fromJuceString(root->getStringAttribute("docversion")), collected);
    swapModel(document_.get());
    // Announced even when it was clear already: the followers show the new document.
    modified_ = false;
    emit modifiedChanged(false);
    stopBackupTimer();
    return true;
}

DesignSession::OpenResult DesignSession::openFile(juce::File& file, LoadErrors& errors)
{
    stopBackupTimer();
    loading_ = true;
    if (file.hasFileExtension(legacyProjectSuffix)) {
        const juce::File converted = file.withFileExtension(projectSuffix);
        if (!converted.exists() && file.moveFileTo(converted))
            file = converted;
    }
    const auto failed = [this](OpenResult result) {
        loading_ = false;
        stopBackupTimer();
        return result;
    };

    std::unique_ptr<juce::XmlElement> root = parseDocumentFile(file);
    if (!root)
        return failed(OpenResult::Unreadable);
    // The reader finds drawings beside the file being read.
    const QString previousFile = settings().value(QStringLiteral("currentFile")).toString();
    settings().settings->setValue(QStringLiteral("currentFile"), fromJuceString(file.getFullPathName()));
    const QString fileVersion = fromJuceString(root->getStringAttribute("appversion"));
    if (!loadDocument(root.get(), &errors)) {
        // The file named stays the previous one.
        settings().settings->setValue(QStringLiteral("currentFile"), previousFile);
        return failed(OpenResult::Refused);
    }
    settings().settings->setValue(QStringLiteral("currentFile"), previousFile);
    setCurrentFile(file);
    if (!fileVersion.isEmpty() && compareVersions(fileVersion, versionString(versionParts)) != 0)
        file.copyFileTo(versionBackupFile(file, fileVersion));
    if (errors.has(LoadErrors::SpeakerModeReset))
        setModified(true);
    return OpenResult::Opened;
}

void DesignSession::finishOpen()
{
    loading_ = false;
    if (!modified_)
        stopBackupTimer();
    else if (!backupTimer_.isActive())
        backupTimer_.start(firstBackupMs);
}

void DesignSession::closeDocument()
{
    if (model_ && model_->venue())
        if (const SplDisplayNode* display = model_->venue()->displayNode()) {
            settings().settings->setValue(QStringLiteral("SplDisplay"), display->bandType());
            settings().settings->setValue(QStringLiteral("SplFrequency"), display->frequency());
        }
    splManager_.setCurrentCalcThread(nullptr);
    if (splManager_.calcThreads().size() > 1) {
        splManager_.keepFirstCalcThread();
        emit splManager_.calcThreadsChanged();
    }
    emit documentClosed();
    Model* closing = model_;
    swapModel(nullptr);
    if (closing == document_.get()) {
        documentReader_.reset();
        document_.reset();
    }
}

void DesignSession::swapModel(Model* newModel)
{
    if (model_) {
        emit modelAboutToChange(model_);
        model_->removeListener(this);
        if (model_->venue())
            model_->venue()->removeListener(this);
        SelectionManager::instance()->select(nullptr, false);
        model_->setCurrent(false);
    }
    model_ = newModel;
    if (model_) {
        model_->addListener(this);
        model_->setCurrent(true);
        if (Venue* venue = model_->venue())
            venue->addListener(this);
    }
    splManager_.setModel(model_);
    results_->setModel(model_);
    enableUndo(model_ && !hasProcessors(*model_));
    emit modelSet(model_);
}

void DesignSession::enableUndo(bool enable)
{
    if (enable && model_) {
        undoManager_->setDocument(model_, &splManager_);
        return;
    }
    undoManager_->setDocument(nullptr, nullptr);
    undoManager_->clear();
}

bool DesignSession::writeDocument(const juce::File& file) const
{
    if (!model_)
        return false;
    std::unique_ptr<juce::XmlElement> root = createDocumentElement();
    root->addChildElement(model_->toXml().release());
    splManager_.addToDocument(root.get());
    return writeDocumentFile(*root, file);
}

bool DesignSession::saveTo(const juce::File& file)
{
    if (!writeDocument(file))
        return false;
    setModified(false);
    stopBackupTimer();
    return true;
}

QString DesignSession::backupPath() const
{
    QString base = fromJuceString(currentFile_.getFullPathName());
    if (currentFile_ == juce::File()) {
        base = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (!base.endsWith(QLatin1Char('/')) && !base.endsWith(QLatin1Char('\\')))
            base += QLatin1Char('/');
        base += QStringLiteral("Untitled") + QLatin1String(projectSuffix);
    }
    return base + QLatin1String(backupSuffix);
}

bool DesignSession::saveBackup()
{
    const QString backup = backupPath();
    // A new account may have no Documents folder yet.
    if (currentFile_ == juce::File())
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    const bool written = writeDocument(juce::File(toJuceString(backup)));
    backupTimer_.setInterval(nextBackupMs);
    if (!written)
        emit backupFailed(backup);
    return written;
}

void DesignSession::nodeChanged(const node::BaseNode::Notice&)
{
    setModified(true);
    if (!loading_ && !backupTimer_.isActive())
        backupTimer_.start(firstBackupMs);
}

} // namespace zok
