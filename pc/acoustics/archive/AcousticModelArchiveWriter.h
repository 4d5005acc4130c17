#pragma once

#include "acoustics/archive/ArchiveEntryWriter.h"
#include "acoustics/archive/DesignViewAccess.h"

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class GLModelInterface;

namespace zok {

class DVQuadSurfaceData;
class DVSPLMapData;
class MainWindowAccess;
class Model;
class NetworkHealthStatus;

// Writes the main window's document, exclusions, health state, design-view state and
// results and the current SPL model's engine model into an acoustic-model archive.
// The file is written when the writer is finished or destroyed, and only when every
// entry was written: an archive that lost an entry to a full disk would otherwise
// take the place of a whole one.
class AcousticModelArchiveWriter : public DVVisitor
{
public:
    AcousticModelArchiveWriter(MainWindowAccess* mainWindow, const std::string& path);
    ~AcousticModelArchiveWriter() override;

    bool writeModelData(const Model* model, const NetworkHealthStatus* health);
    void writeViewData(const DesignViewState& state);
    bool writeCalculationModel(GLModelInterface& bridge);
    bool addEntry(const std::ostringstream& stream, const std::string& name);
    // Writes the archive file; false, with the file at the path left as it was,
    // when an entry was lost or the file could not be written whole.
    bool finish();

    void visitSpotMeasure(ArchiveSpotMeasureItem* item) override;
    void visitSplMap(ArchiveSplResultItem* item) override;
    void visitQuadSurface(ArchiveSplResultItem* item) override;

    std::shared_ptr<DVQuadSurfaceData> surfaceData(ArchiveSplResultItem* item) const;
    std::shared_ptr<DVSPLMapData> splMapData(ArchiveSplResultItem* item) const;

private:
    // Passes an engine entry through a temporary file beside the archive.
    bool addThroughFile(const std::string& suffix, const std::string& entry,
        const std::function<bool(const std::string&)>& save);

    std::string path_;
    ArchiveEntryWriter archive_;
    std::vector<ArchiveSpotMeasureItem*> microphones_;
    MainWindowAccess* mainWindow_;
    bool entriesComplete_ = true;
};

// Writes the whole archive; true when every entry and the file were written, a
// design view existed and the engine model was saved. A failed entry leaves the
// file at the path as it was.
bool saveAcousticModelArchive(MainWindowAccess* mainWindow, const std::string& path);

} // namespace zok
