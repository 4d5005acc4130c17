#pragma once

#include "acoustics/SplCalcThreadManager.h"
#include "core/BaseNode.h"

#include <juce_core/juce_core.h>

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

namespace zok {

class DocumentReader;
class LoadErrors;
class Model;
class SessionResults;
class UndoRedoManager;

// The open design without any window: the document (a Model held by its reader),
// its SPL calculation state and the prediction's results, its undo history, the
// file it came from, whether it changed since, and the backup that keeps unsaved
// work. Windows and views reach
// the document through it and follow its signals; questions to the user and the
// texts they see stay with the windows.
class DesignSession : public QObject, public node::BaseNode::Listener
{
    Q_OBJECT

public:
    // The first backup follows a change by a second, the next ones come every five minutes.
    static constexpr int firstBackupMs = 1000;
    static constexpr int nextBackupMs = 300000;
    // The setting of the recently used project files, most recent first.
    static constexpr const char* recentFilesKey = "recentFilesList";
    static constexpr int recentFileCount = 5;

    // How an open of a project file ended.
    enum class OpenResult
    {
        Opened,
        // Not XML, or no file: nothing was read.
        Unreadable,
        // Read but refused by the document reader; the errors say why.
        Refused
    };

    explicit DesignSession(QObject* parent = nullptr);
    ~DesignSession() override;

    Model* model() const { return model_; }
    // Reads presets into the current document; null before the first document.
    DocumentReader* documentReader() const { return documentReader_.get(); }
    SplCalcThreadManager& splManager() { return splManager_; }
    const SplCalcThreadManager& splManager() const { return splManager_; }
    UndoRedoManager* undoManager() const { return undoManager_.get(); }
    // Follows the current SPL model of the manager and writes into the current document.
    SessionResults* results() const { return results_.get(); }

    const juce::File& currentFile() const { return currentFile_; }
    // Remembers the file (empty: untitled) in the settings, a named one at the front
    // of the recent files, and announces it.
    void setCurrentFile(const juce::File& file);
    bool isModified() const { return modified_; }
    void setModified(bool modified);
    // While set, a change of the document starts no backup.
    bool isLoading() const { return loading_; }
    void setLoading(bool loading) { loading_ = loading; }

    // Builds a document from a "document" element, or from the built-in template
    // without one, and makes it current; false, with the current document kept,
    // when it cannot be read.
    bool loadDocument(juce::XmlElement* root, LoadErrors* errors);
    // Reads a project file into a new current document: an older project file is
    // moved to the current suffix first, a file of another program version leaves a
    // copy beside it, and the session takes the file's name. file becomes the file
    // actually read; errors receives what the reader found.
    OpenResult openFile(juce::File& file, LoadErrors& errors);
    // The open sequence's end: runs the backup timer when the open left the
    // document modified, stops it otherwise.
    void finishOpen();
    void closeDocument();
    // Makes a model current for the session and tells every follower; null for none.
    // A document with processors keeps no undo history.
    void swapModel(Model* newModel);
    // Attaches the undo history to the current document, or detaches and empties it.
    void enableUndo(bool enable);

    // The document and its SPL models as the bytes of a project file, written there;
    // false when not written.
    bool writeDocument(const juce::File& file) const;
    // Writes the document to the file and marks it unmodified; false when not written.
    bool saveTo(const juce::File& file);
    // Where saveBackup writes: beside the current file, or the user's Documents
    // folder while untitled.
    QString backupPath() const;
    // Writes the backup; the next one follows after nextBackupMs. False, with
    // backupFailed emitted, when it could not be written.
    bool saveBackup();
    QTimer& backupTimer() { return backupTimer_; }
    const QTimer& backupTimer() const { return backupTimer_; }
    void stopBackupTimer() { backupTimer_.stop(); }

    void nodeChanged(const node::BaseNode::Notice& notice) override;

signals:
    // The current model is about to stop being current (it is still whole).
    void modelAboutToChange(zok::Model* model);
    void modelSet(zok::Model* model);
    void documentClosed();
    void modifiedChanged(bool modified);
    void currentFileChanged();
    void backupFailed(const QString& path);

private:
    // Declared before the SPL models, which follow it, so that it outlives them.
    std::unique_ptr<DocumentReader> documentReader_;
    std::unique_ptr<Model> document_;
    Model* model_ = nullptr;
    SplCalcThreadManager splManager_;
    // It follows the manager, so it goes before it.
    std::unique_ptr<SessionResults> results_;
    std::unique_ptr<UndoRedoManager> undoManager_;
    juce::File currentFile_;
    bool modified_ = false;
    bool loading_ = false;
    QTimer backupTimer_;
};

} // namespace zok
