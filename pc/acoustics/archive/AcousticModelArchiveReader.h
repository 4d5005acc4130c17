#pragma once

#include "acoustics/archive/ArchiveEntryReader.h"
#include "acoustics/archive/DesignViewAccess.h"
#include "acoustics/archive/EntryReader.h"

#include <juce_events/juce_events.h>

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <string>

class QTimer;

namespace zok {

class DVQuadSurfaceData;
class DVSPLMapData;
class MainWindowAccess;
class Model;
class NetworkHealthStatus;
class SplCalcThread;

// Imports an acoustic-model archive: replaces the main window's document with the
// archived project, then restores the archived engine model, point cache, results,
// design-view state and health indicator into the current SPL model, so that the
// archived coverage shows without a new calculation. One reader serves one import on
// the GUI thread and deletes itself when the import ends.
class AcousticModelArchiveReader : public QObject, public DVVisitor, public juce::ChangeListener
{
    Q_OBJECT

public:
    AcousticModelArchiveReader();
    ~AcousticModelArchiveReader() override;

    // False when the file is no ZIP archive (the import then ends silently).
    bool open(MainWindowAccess* mainWindow, const std::string& path);
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    void readOptions(SplCalcThread* thread);
    void restoreState();
    bool readModelData(Model* model, NetworkHealthStatus* health);
    void readSplPosition();
    void readMicrophoneSpl();
    void buildItemTable(ArchiveDesignView* view);

    void visitSplMap(ArchiveSplResultItem* item) override;
    void visitQuadSurface(ArchiveSplResultItem* item) override;

    std::shared_ptr<DVQuadSurfaceData> surfaceData(ArchiveSplResultItem* item) const;
    std::shared_ptr<DVSPLMapData> splMapData(ArchiveSplResultItem* item) const;

    bool documentLoaded() const { return documentLoaded_; }
    bool acousticModelRestored() const { return acousticModelRestored_; }
    bool waiting() const { return waitTimer_ != nullptr; }

public slots:
    void beginReading();

private:
    SplCalcThread* currentThread() const;
    void stopListening();
    void readDocument();
    void readViewData(ArchiveDesignView* view);
    void readPointCache(SplCalcThread& thread);
    bool readEngineModel(SplCalcThread& thread);
    // Runs the reading with stream_ set to the bytes; a cut entry ends it.
    template <class Reading>
    void readBytes(std::string bytes, Reading reading);

    ArchiveEntryReader archive_;
    std::string path_;
    std::map<std::string, ArchiveViewItem*> items_;
    archive::EntryReader* stream_ = nullptr;
    MainWindowAccess* mainWindow_ = nullptr;
    QTimer* waitTimer_ = nullptr;
    bool documentLoaded_ = false;
    bool acousticModelRestored_ = false;
    int targetInterpolation_ = 0;
    bool listening_ = false;
    bool begun_ = false;
};

// Creates a reader for the archive; the result of its open.
bool importAcousticModelArchive(MainWindowAccess* mainWindow, const std::string& path);
// Whether the archive's manifest says it is an acoustic-model archive.
bool readManifestOfFile(const std::string& path);
// What the main window does with a path it is asked to open as an archive: nothing
// unless it ends in ".zokcab" (in any case), names a file and its manifest says
// "AcouModel"; then the import. False when nothing was imported.
bool openAcousticModelArchive(MainWindowAccess* mainWindow, const QString& path);

} // namespace zok
