/*
 * Saves the open project with its calculated results into one archive. saveAcousticModelArchive
 * drives a writer that puts in the manifest first, then the document, the model data, the results
 * of each item, the view state and at last the engine files. Items are visited before the view
 * data is written, because the visits collect the microphones that go into it. A failed entry
 * clears entriesComplete_, and finish then abandons the archive instead of closing it.
 */
#include "acoustics/archive/AcousticModelArchiveWriter.h"

#include "acoustics/SplCalcThreadManager.h"
#include "acoustics/archive/ArchiveFormat.h"
#include "acoustics/archive/ArchiveRecords.h"
#include "acoustics/archive/MainWindowAccess.h"
#include "acoustics/archive/ModelData.h"
#include "acoustics/bridge/GLModelInterface.h"
#include "acoustics/calc/SurfaceResults.h"
#include "model/DocumentFile.h"
#include "model/Model.h"
#include "model/SpotMeasure.h"

#include <QByteArray>

namespace zok {

namespace {

const char* const cacheRemovalFailure = "FAILED TO REMOVE:";

SplCalcThread* writerThread(const MainWindowAccess* mainWindow)
{
    SplCalcThreadManager* manager = mainWindow ? mainWindow->splManager() : nullptr;
    return manager ? manager->currentCalcThread() : nullptr;
}

} // namespace

AcousticModelArchiveWriter::AcousticModelArchiveWriter(MainWindowAccess* mainWindow, const std::string& path)
    : path_(path)
    , mainWindow_(mainWindow)
{
    // The manifest is the first entry, and its outcome is the starting value of entriesComplete_.
    archive_.open(path);
    entriesComplete_ = archive_.addEntry(archive::writeManifest(), archive::manifestEntry);
}

// Covers a writer that is left without finish. After saveAcousticModelArchive this is the second
// call, so closing or abandoning the archive twice has to be harmless.
AcousticModelArchiveWriter::~AcousticModelArchiveWriter()
{
    finish();
}

bool AcousticModelArchiveWriter::finish()
{
    if (!entriesComplete_) {
        archive_.abandon();
        return false;
    }
    return archive_.close();
}

// Once false, entriesComplete_ stays false, so later successes cannot hide an entry that failed.
bool AcousticModelArchiveWriter::addEntry(const std::ostringstream& stream, const std::string& name)
{
    const bool added = archive_.addEntry(stream.str(), name);
    entriesComplete_ = entriesComplete_ && added;
    return added;
}

bool AcousticModelArchiveWriter::writeModelData(const Model* model, const NetworkHealthStatus* health)
{
    // Having no model is not a failure, only nothing to write.
    if (!model)
        return true;
    std::ostringstream stream;
    {
        // The inner block destroys the cereal archive before the stream is read, as its output is
        // sure to be complete only then. The other writing methods do the same.
        cereal::BinaryOutputArchive ar(stream);
        archive::writeModelData(ar, *model, health);
    }
    return addEntry(stream, archive::modelDataEntry);
}

std::shared_ptr<DVQuadSurfaceData> AcousticModelArchiveWriter::surfaceData(ArchiveSplResultItem* item) const
{
    return itemResults<DVQuadSurfaceData>(writerThread(mainWindow_), item);
}

std::shared_ptr<DVSPLMapData> AcousticModelArchiveWriter::splMapData(ArchiveSplResultItem* item) const
{
    return itemResults<DVSPLMapData>(writerThread(mainWindow_), item);
}

// Only collects; writeViewData writes the levels later. Items without a level are left out.
void AcousticModelArchiveWriter::visitSpotMeasure(ArchiveSpotMeasureItem* item)
{
    if (item->hasSplValue())
        microphones_.push_back(item);
}

// Grid and side profile are independent, and each is preceded by a flag that tells the reader
// whether it follows. With no grid and three side samples the entry has 4 + 8 + 1 bytes, then 1
// for the flag, 4 for the count and 24 for the samples, 42 in all.
void AcousticModelArchiveWriter::visitQuadSurface(ArchiveSplResultItem* item)
{
    const auto data = surfaceData(item);
    const auto section = sectionResults<DVQuadSurfaceData>(writerThread(mainWindow_), item);
    const bool gridValid = data && data->gridValid;
    const bool sideValid = section && section->sideProfileValid;
    if (!gridValid && !sideValid)
        return;
    const std::int64_t id = archive::nodeReference(item->documentNode());
    std::ostringstream stream;
    {
        cereal::BinaryOutputArchive ar(stream);
        ar(std::int32_t(1), id, gridValid);
        if (gridValid)
            ar(data->calculated);
        ar(sideValid);
        if (sideValid) {
            ar(std::int32_t(section->sideProfile.size()));
            for (const SplProfilePoint& sample : section->sideProfile)
                ar(sample.position, sample.spl);
        }
    }
    addEntry(stream, archive::entryName(archive::surfaceKind, id));
}

void AcousticModelArchiveWriter::visitSplMap(ArchiveSplResultItem* item)
{
    const auto data = splMapData(item);
    // Without an entry the reader never marks the map as valid, so an outdated result is not
    // saved.
    if (!data || !data->resultValid)
        return;
    std::ostringstream stream;
    {
        cereal::BinaryOutputArchive ar(stream);
        ar(std::int32_t(1), archive::nodeReference(item->documentNode()), data->spl);
    }
    addEntry(stream, archive::singleEntryName(archive::splMapKind));
}

void AcousticModelArchiveWriter::writeViewData(const DesignViewState& state)
{
    std::ostringstream stream;
    {
        cereal::BinaryOutputArchive ar(stream);
        ar(std::int32_t(1), std::int32_t(archive::viewStateSection), std::int32_t(1));
        archive::writeViewState(ar, state);
        // The section is left out when no microphone has a level; the reader then meets the end of
        // the entry after the view state.
        if (!microphones_.empty()) {
            ar(std::int32_t(archive::microphoneSection), std::int32_t(1), std::int32_t(microphones_.size()));
            for (ArchiveSpotMeasureItem* microphone : microphones_)
                ar(archive::nodeReference(microphone->spotMeasure()), microphone->splValue());
        }
    }
    addEntry(stream, archive::singleEntryName(archive::viewKind));
}

// For data that can only be saved to a named file. Once created, the temporary file is removed
// whether or not saving and adding worked.
bool AcousticModelArchiveWriter::addThroughFile(const std::string& suffix, const std::string& entry,
    const std::function<bool(const std::string&)>& save)
{
    const std::string temporary = archive::temporaryFileName(path_, suffix);
    bool saved = archive::createTemporaryFile(temporary);
    if (saved) {
        saved = save(temporary) && archive_.addFileEntry(temporary, entry);
        archive::removeTemporaryFile(temporary, cacheRemovalFailure);
    }
    entriesComplete_ = entriesComplete_ && saved;
    return saved;
}

bool AcousticModelArchiveWriter::writeCalculationModel(GLModelInterface& bridge)
{
    // Both are tried even if the first fails. The cache goes in ahead of the model, so on import a
    // model that fails to load also clears the cache read before it.
    const bool cacheSaved = addThroughFile(archive::pointCacheEntry, archive::pointCacheEntry,
        [&](const std::string& file) { return bridge.savePointCache(file); });
    const bool modelSaved = addThroughFile(archive::engineModelEntry, archive::engineModelEntry,
        [&](const std::string& file) { return bridge.saveModel(file); });
    return cacheSaved && modelSaved;
}

bool saveAcousticModelArchive(MainWindowAccess* mainWindow, const std::string& path)
{
    AcousticModelArchiveWriter writer(mainWindow, path);
    Model* model = mainWindow->currentModel();

    auto document = createDocumentElement();
    // release() hands the element over to the document, which owns it from here on.
    if (model)
        document->addChildElement(model->toXml().release());
    const QByteArray text = documentText(*document);
    std::ostringstream documentStream;
    documentStream.write(text.constData(), text.size());
    writer.addEntry(documentStream, archive::documentEntry);

    bool result = writer.writeModelData(model, mainWindow->healthStatus());
    // A view's items in its order; without a view, the results' own.
    const ArchiveResults* results = mainWindow->results();
    if (ArchiveDesignView* view = mainWindow->designView()) {
        for (ArchiveViewItem* item : view->archiveItems())
            item->accept(&writer);
        writer.writeViewData(results ? results->viewState() : DesignViewState());
    } else if (results) {
        for (ArchiveViewItem* item : results->archiveItems())
            item->accept(&writer);
        writer.writeViewData(results->viewState());
    } else {
        // With neither view nor results there is no view entry, and the save is reported as
        // failed.
        result = false;
    }
    SplCalcThread* thread = writerThread(mainWindow);
    if (thread && thread->modelInterface() && !writer.writeCalculationModel(*thread->modelInterface()))
        result = false;
    // finish() stands first so that it runs even when result is already false.
    return writer.finish() && result;
}

} // namespace zok
