/*
 * Imports an archive in steps that can span several turns of the event loop. Path and manifest are
 * checked first, then a reader loads the document and the options, and beginReading restores the
 * rest, at once or after the interpolation setting has arrived. Entries are decoded through
 * stream_, which readBytes sets for one reading at a time, and result items are found by entry
 * name in items_ and filled through visitor calls. The engine model has to be restored before the
 * results, because these are taken over only when it loaded.
 */
#include "acoustics/archive/AcousticModelArchiveReader.h"

#include "acoustics/SplCalcThreadManager.h"
#include "acoustics/archive/ArchiveFormat.h"
#include "acoustics/archive/ArchiveRecords.h"
#include "acoustics/archive/MainWindowAccess.h"
#include "acoustics/archive/ModelData.h"
#include "acoustics/archive/PointCacheEntry.h"
#include "acoustics/bridge/GLModelInterface.h"
#include "acoustics/bridge/GLModelInterfacePrivate.h"
#include "acoustics/calc/SurfaceResults.h"
#include "core/WorkspaceSettings.h"
#include "model/DocumentFile.h"
#include "model/LoadErrors.h"
#include "model/Model.h"
#include "model/SplPosition.h"
#include "model/SpotMeasure.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <cmath>
#include <mutex>

namespace zok {

namespace {

// How long the reader waits for the archived interpolation to reach the settings,
// and how long after it arrived it begins.
constexpr int interpolationWaitMs = 512;
constexpr int settleAfterSettingMs = 32;
// The point cache and the engine model; the first pass in restoreState stops looking once it has
// handled this many entries.
constexpr int enginePassEntries = 2;
const char* const modelRemovalFailure = "FAILED TO REMOVE FILE:";

// A free function has no tr() of its own, so the context is given by hand and has to match the one
// the translations are filed under.
QString translated(const char* text)
{
    return QCoreApplication::translate("AcousticModelArchiveReader", text);
}

// Names each item as the entries of the archive name it.
class ItemNamer : public DVVisitor
{
public:
    void visitSplPosition(ArchiveSplPositionItem*) override { name = archive::splPositionName; }
    void visitSpotMeasure(ArchiveSpotMeasureItem* item) override { name = named(archive::spotMeasureKind, item); }
    void visitSplMap(ArchiveSplResultItem*) override { name = archive::singleEntryName(archive::splMapKind); }
    void visitQuadSurface(ArchiveSplResultItem* item) override { name = named(archive::surfaceKind, item); }

    // Stays empty when none of the visits above ran, and buildItemTable leaves such an item out.
    std::string name;

private:
    static std::string named(const char* kind, ArchiveViewItem* item)
    {
        const node::BaseNode* node = item->documentNode();
        // An item without a document node is named with id 0.
        return archive::entryName(kind, node ? node->getId(true) : 0);
    }
};

// Gives the items of one kind.
class SplPositionFinder : public DVVisitor
{
public:
    void visitSplPosition(ArchiveSplPositionItem* item) override
    {
        // One finder is passed over a whole list of items in readSplPosition, so the first match
        // has to survive the later ones.
        if (!found)
            found = item;
    }
    ArchiveSplPositionItem* found = nullptr;
};

// Serves as a checked cast: it visits one item from the table, and found stays null if that item
// is no spot measure.
class SpotMeasureFinder : public DVVisitor
{
public:
    void visitSpotMeasure(ArchiveSpotMeasureItem* item) override { found = item; }
    ArchiveSpotMeasureItem* found = nullptr;
};

void setSetting(const char* key, const QVariant& value)
{
    WorkspaceSettings::instance()->settings->setValue(QString::fromLatin1(key), value);
}

} // namespace

AcousticModelArchiveReader::AcousticModelArchiveReader() = default;

// The settings object holds a plain pointer to this listener, so the reader has to be taken off
// its list before it goes.
AcousticModelArchiveReader::~AcousticModelArchiveReader()
{
    stopListening();
}

// Looked up anew at each call instead of being stored, because loading a document can change which
// thread is current. Null without a window, a manager or a current thread.
SplCalcThread* AcousticModelArchiveReader::currentThread() const
{
    SplCalcThreadManager* manager = mainWindow_ ? mainWindow_->splManager() : nullptr;
    return manager ? manager->currentCalcThread() : nullptr;
}

// The flag makes repeated calls harmless: the settings callback, beginReading, a failed open and
// the destructor can each get here for the same reader.
void AcousticModelArchiveReader::stopListening()
{
    if (!listening_)
        return;
    WorkspaceSettings::instance()->removeChangeListener(this);
    listening_ = false;
}

// stream_ points at a local, so the visits and read methods that use it work only inside the
// reading. Readings must not be nested, since the inner one would leave stream_ null for the
// outer. What a reading stored before the entry ran out stays stored.
template <class Reading>
void AcousticModelArchiveReader::readBytes(std::string bytes, Reading reading)
{
    archive::EntryReader in(std::move(bytes));
    stream_ = &in;
    try {
        reading(in);
    } catch (const archive::EntryEnded&) {
    }
    stream_ = nullptr;
}

// Returns true also when the document could not be loaded, as the user has then been told by the
// message below. True does not mean that the restoring is over either: it may still be waiting for
// the interpolation setting.
bool AcousticModelArchiveReader::open(MainWindowAccess* mainWindow, const std::string& path)
{
    path_ = path;
    mainWindow_ = mainWindow;
    archive_.close();
    if (!archive_.open(path)) {
        deleteLater();
        return false;
    }
    // Registered before the options are read, so that a change of the interpolation setting made
    // by readOptions is not missed.
    WorkspaceSettings::instance()->addChangeListener(this);
    listening_ = true;
    if (SplCalcThread* thread = currentThread())
        thread->restoringArchive = true;

    readDocument();
    if (documentLoaded_) {
        // A new document may come with a new current SPL model.
        SplCalcThread* thread = currentThread();
        if (thread)
            thread->restoringArchive = true;
        readOptions(thread);
        // A timer exists only if readOptions asked for another interpolation. In that case the
        // timeout or the settings callback starts the reading; otherwise nothing would, so it
        // starts here.
        if (!waitTimer_)
            beginReading();
        return true;
    }

    // Nothing was loaded, so the thread leaves the restoring state with its flags down, and no
    // model counts as built.
    if (SplCalcThread* thread = currentThread()) {
        thread->restoringArchive = false;
        thread->modelBuilt = false;
        thread->warningsReported = false;
        thread->lastCalculationOk = false;
        thread->rebuildRequested = false;
        thread->sourcesSilent = false;
    }
    stopListening();
    const QString fileName = QFileInfo(QString::fromStdString(path)).fileName();
    mainWindow_->showCriticalMessage(translated("CAB file version error"),
        translated("The CAB file %1 cannot be read by this version of Sonoplexis.\nPlease upgrade to the latest version of "
           "Sonoplexis in order to\nread this file.")
            .arg(fileName));
    deleteLater();
    return true;
}

// Reports through documentLoaded_, which stays false on each early return: entry not readable,
// text longer than an int can count, or text that does not parse.
void AcousticModelArchiveReader::readDocument()
{
    documentLoaded_ = false;
    std::string text;
    if (!archive_.readEntry(archive::documentEntry, text, archive::entryLimit(archive::documentEntry))
        || text.size() > std::size_t(std::numeric_limits<int>::max()))
        return;
    const auto root = parseDocumentText(QByteArray::fromStdString(text));
    if (!root)
        return;
    LoadErrors errors;
    documentLoaded_ = mainWindow_->loadDocument(*root, errors);
}

// Walks a list of tagged records after one leading number. Records carry no length, so each case
// has to consume its whole body even when it cannot apply it; otherwise the next tag would be read
// from the middle of a record.
void AcousticModelArchiveReader::readOptions(SplCalcThread* thread)
{
    std::string bytes;
    if (!archive_.readEntry(archive::optionsEntry, bytes, archive::entryLimit(archive::optionsEntry)))
        return;
    readBytes(std::move(bytes), [&](archive::EntryReader& in) {
        in.int32();
        while (!in.atEnd()) {
            const std::int32_t tag = in.int32();
            if (tag == archive::endOfOptions)
                break;
            switch (tag) {
            case archive::interpolationOption: {
                in.int32();
                const int index = in.int32();
                if (!mainWindow_)
                    break;
                QSettings* settings = WorkspaceSettings::instance()->settings;
                const QString key = QStringLiteral("interpolation");
                // A missing key counts as different, since toInt() on an absent value could give 0
                // and pass for index 0.
                if (!settings->contains(key) || WorkspaceSettings::instance()->value(key).toInt() != index) {
                    // Target and timer are in place before setInterpolation below, so a
                    // notification sent during that call already finds what it is compared with.
                    // If none comes, the timeout starts the reading after 512 ms.
                    targetInterpolation_ = index;
                    if (!waitTimer_) {
                        waitTimer_ = new QTimer(this);
                        waitTimer_->setSingleShot(true);
                        connect(waitTimer_, SIGNAL(timeout()), this, SLOT(beginReading()));
                        waitTimer_->start(interpolationWaitMs);
                    }
                }
                mainWindow_->setInterpolation(index);
                break;
            }
            case archive::splPositionOption:
                readSplPosition();
                break;
            case archive::airAbsorptionOption: {
                in.int32();
                const bool without = in.boolean();
                if (!mainWindow_)
                    break;
                if (thread && without != thread->modeWithoutAirAbsorption) {
                    thread->modeWithoutAirAbsorption = without;
                    // During an import restoringArchive is up, so only the mode is stored and no
                    // calculation is restarted over the results about to be restored.
                    if (!thread->buildingModel && !thread->restoringArchive) {
                        thread->restartRequested = true;
                        thread->invalidateAll();
                        thread->timerEvent(nullptr);
                    }
                }
                mainWindow_->setWithoutAirAbsorption(without);
                break;
            }
            case archive::splModeOption: {
                in.int32();
                const bool maxSpl = in.boolean();
                if (!mainWindow_)
                    break;
                if (thread && maxSpl != thread->modeMaxSpl) {
                    thread->modeMaxSpl = maxSpl;
                    // As with air absorption, the mode alone changes while an archive is being
                    // restored.
                    if (!thread->restoringArchive) {
                        thread->updateRequested = true;
                        if (!thread->buildingModel) {
                            thread->restartRequested = true;
                            thread->invalidateAll();
                            thread->timerEvent(nullptr);
                        }
                    }
                }
                if (QObject* window = mainWindow_->windowObject())
                    if (QObject* action = window->findChild<QObject*>(maxSpl ? "actionMax_SPL" : "actionFlat_SPL"))
                        action->setProperty("checked", true);
                break;
            }
            default:
                // Records of other kinds have no body.
                break;
            }
        }
    });
}

// Ends the wait early. Other settings also trigger this callback, so it goes on only when the
// stored interpolation equals the awaited one: with 2 awaited, a notice that arrives while the
// value is still 1 is ignored and the timer keeps running.
void AcousticModelArchiveReader::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    WorkspaceSettings* settings = WorkspaceSettings::instance();
    if (source != settings || settings->value(QStringLiteral("interpolation")).toInt() != targetInterpolation_)
        return;
    if (waitTimer_) {
        stopListening();
        waitTimer_->stop();
        delete waitTimer_;
        waitTimer_ = nullptr;
    }
    // Reading starts a little later from the event loop, not from within the notification. Should
    // beginReading be reached a second time, begun_ stops it.
    QTimer::singleShot(settleAfterSettingMs, this, SLOT(beginReading()));
}

// Last stage of the import, reached from open, from the timeout or from the delayed call after a
// settings change. The first to arrive does the work.
void AcousticModelArchiveReader::beginReading()
{
    if (begun_)
        return;
    begun_ = true;
    stopListening();
    if (waitTimer_)
        waitTimer_->stop();
    if (documentLoaded_)
        restoreState();
    setSetting("enableCalculations", true);
    setSetting("showSPL", true);
    // Asked for again, after the restoring. The three flags follow acousticModelRestored_: with a
    // restored model the thread takes it as built and calculated, without one it starts from
    // nothing built.
    if (SplCalcThread* thread = currentThread()) {
        thread->restoringArchive = false;
        thread->rebuildRequested = false;
        thread->modelBuilt = acousticModelRestored_;
        thread->warningsReported = acousticModelRestored_;
        thread->lastCalculationOk = acousticModelRestored_;
        thread->sourcesSilent = false;
    }
    deleteLater();
}

// Fills a local map first and then replaces the thread's cache as a whole, so entries from the
// previous model do not mix with the archived ones.
void AcousticModelArchiveReader::readPointCache(SplCalcThread& thread)
{
    GLModelInterface::PrivateImpl::MapPointXferFxn cache;
    archive::readPointCache(archive_, cache);
    thread.modelInterface()->privateImpl().pointCache.replace(std::move(cache));
}

// False only when the archive has no such entry. A model that is there but fails to load still
// gives true, so the caller counts it as handled; acousticModelRestored_ tells whether it loaded.
bool AcousticModelArchiveReader::readEngineModel(SplCalcThread& thread)
{
    if (!archive_.entryStream(archive::engineModelEntry))
        return false;
    GLModelInterface& bridge = *thread.modelInterface();
    // adoptEngineModel takes a file name, so the entry is first unpacked to a temporary file,
    // which is removed again whether or not the model loaded.
    const std::string temporary = archive::temporaryFileName(path_, archive::engineModelEntry);
    bool loaded = false;
    if (archive_.copyEntryToNewFile(
            archive::engineModelEntry, temporary, archive::entryLimit(archive::engineModelEntry))) {
        // Already true while the model is adopted, and taken back below if that fails.
        acousticModelRestored_ = true;
        // No build follows the import: the restored model computes the points the
        // cache lacks with the settings a build would have given it.
        loaded = thread.adoptEngineModel(temporary, mainWindow_->currentModel());
        archive::removeTemporaryFile(temporary, modelRemovalFailure);
    }
    // A half-loaded model must not remain: curves, model and cached points go together, including
    // a point cache restored just before from this archive.
    if (!loaded) {
        acousticModelRestored_ = false;
        bridge.acousticModel().ClearCurves();
        bridge.acousticModel().ReleaseModel();
        bridge.clearPointCache();
    }
    return true;
}

// Goes over the entries twice, with the calculation thread halted. The first pass restores the
// engine data, the second the results, the view and the model data, whatever order the entries
// have in the archive.
void AcousticModelArchiveReader::restoreState()
{
    if (!mainWindow_)
        return;
    ArchiveDesignView* view = mainWindow_->designView();
    Model* model = mainWindow_->currentModel();
    NetworkHealthStatus* health = mainWindow_->healthStatus();
    SplCalcThread* thread = currentThread();
    if (thread && thread->running)
        thread->setRunning(false);
    // Has to come before the second pass, which finds the items for surfaces, map and microphones
    // in this table.
    buildItemTable(view);

    if (thread && thread->modelInterface()) {
        int handled = 0;
        for (int index = 0; index < archive_.entryCount() && handled < enginePassEntries; ++index) {
            std::string name;
            archive_.entryName(index, name);
            if (name == archive::pointCacheEntry) {
                readPointCache(*thread);
                ++handled;
            } else if (name == archive::engineModelEntry && readEngineModel(*thread)) {
                ++handled;
            }
        }
    }

    for (int index = 0; index < archive_.entryCount(); ++index) {
        std::string name;
        archive_.entryName(index, name);
        std::string bytes;
        if (name == archive::singleEntryName(archive::splMapKind) || archive::isSurfaceEntry(name)) {
                // Results belong to the engine model they were calculated with, so without it they
                // are left out, while view state and model data are still restored.
                if (!acousticModelRestored_)
                continue;
            const auto found = items_.find(name);
            if (found == items_.end() || !archive_.readEntry(name, bytes, archive::entryLimit(name)))
                continue;
            ArchiveViewItem* item = found->second;
            // The item picks visitSplMap or visitQuadSurface, which reads the bytes through
            // stream_.
            readBytes(std::move(bytes), [&](archive::EntryReader&) { item->accept(this); });
        } else if (name == archive::singleEntryName(archive::viewKind)) {
            ArchiveResults* results = mainWindow_->results();
            if ((view || results) && archive_.readEntry(name, bytes, archive::entryLimit(name)))
                readBytes(std::move(bytes), [&](archive::EntryReader& in) {
                    in.int32();
                    while (!in.atEnd()) {
                        const std::int32_t tag = in.int32();
                        if (tag == archive::viewStateSection) {
                            // Decoded even when there are no results to apply it to, because the
                            // microphone section can follow and is reached only by reading past
                            // this one.
                            const DesignViewState state = archive::readViewState(in);
                            if (results)
                                results->applyViewState(state);
                        } else if (tag == archive::microphoneSection) {
                            readMicrophoneSpl();
                        } else {
                            // The length of an unknown section is not known, so nothing after it
                            // can be found and the reading ends.
                            break;
                        }
                    }
                });
        } else if (name == archive::modelDataEntry) {
            if (archive_.readEntry(name, bytes, archive::entryLimit(name)))
                readBytes(std::move(bytes), [&](archive::EntryReader&) { readModelData(model, health); });
        }
    }

    // Started here even if it was not running when the restoring began.
    if (thread && !thread->running)
        thread->setRunning(true);
}

// Works only inside readBytes; outside it stream_ is null and nothing is read.
bool AcousticModelArchiveReader::readModelData(Model* model, NetworkHealthStatus* health)
{
    if (!model || !stream_)
        return false;
    return archive::readModelData(*stream_, *model, health);
}

// Maps entry names to items. The pointers are not owned, so the items must live until the
// restoring is done. If two items share a name, emplace keeps the first.
void AcousticModelArchiveReader::buildItemTable(ArchiveDesignView* view)
{
    items_.clear();
    const ArchiveResults* results = mainWindow_->results();
    // A view's items; without a view, the results' own.
    const std::vector<ArchiveViewItem*> items =
        view ? view->archiveItems() : results ? results->archiveItems() : std::vector<ArchiveViewItem*>();
    for (ArchiveViewItem* item : items) {
        ItemNamer namer;
        item->accept(&namer);
        if (!namer.name.empty())
            items_.emplace(namer.name, item);
    }
}

std::shared_ptr<DVQuadSurfaceData> AcousticModelArchiveReader::surfaceData(ArchiveSplResultItem* item) const
{
    return itemResults<DVQuadSurfaceData>(currentThread(), item);
}

std::shared_ptr<DVSPLMapData> AcousticModelArchiveReader::splMapData(ArchiveSplResultItem* item) const
{
    return itemResults<DVSPLMapData>(currentThread(), item);
}

// Reads the layout that the writer's visitQuadSurface produces. Everything is decoded into locals
// before the item's data is touched, so an entry that ends early throws out of here and leaves the
// old grid and profile as they were.
void AcousticModelArchiveReader::visitQuadSurface(ArchiveSplResultItem* item)
{
    archive::EntryReader& in = *stream_;
    // Leading number and node id; the id is not needed, as the entry name has already picked the
    // item.
    in.int32();
    in.int64();
    const auto data = surfaceData(item);
    const auto section = sectionResults<DVQuadSurfaceData>(currentThread(), item);
    if (!data || !section)
        return;
    const bool hasSpl = in.boolean();
    SplResult spl;
    if (hasSpl)
        archive::readSplResult(in, spl);
    const bool hasSide = in.boolean();
    std::vector<SplProfilePoint> side;
    if (hasSide) {
        // Each sample takes 8 bytes, two floats, so three samples fill 24 bytes.
        side.resize(in.count32(2 * sizeof(float)));
        for (SplProfilePoint& sample : side) {
            sample.position = in.float32();
            sample.spl = in.float32();
        }
    }
    if (hasSpl)
        data->calculated = std::move(spl);
    // A part missing from the archive is marked invalid, though its old values stay in place.
    data->gridValid = hasSpl;
    if (hasSide)
        section->sideProfile = std::move(side);
    section->sideProfileValid = hasSide;
    item->repaint();
}

// As with surfaces, the result is complete before it replaces the old one, so a cut entry changes
// nothing.
void AcousticModelArchiveReader::visitSplMap(ArchiveSplResultItem* item)
{
    archive::EntryReader& in = *stream_;
    in.int32();
    in.int64();
    if (const auto data = splMapData(item)) {
        SplResult spl;
        archive::readSplResult(in, spl);
        data->spl = std::move(spl);
        data->resultValid = true;
    }
    item->repaint();
}

void AcousticModelArchiveReader::readMicrophoneSpl()
{
    archive::EntryReader& in = *stream_;
    in.int32();
    // Nothing is sized by the count: a cut list gives the values it holds.
    for (std::int32_t n = in.int32(); n > 0 && !in.atEnd(); --n) {
        // Id and level are both read before the lookup, so an entry for an unknown microphone is
        // skipped whole and the next id is read from the right place.
        const std::int64_t id = in.int64();
        const float read = in.float32();
        // A level that is no number, or not above 0 dB, is no level.
        const float value = std::isfinite(read) && read > 0.0f ? read : 0.0f;
        const auto found = items_.find(archive::entryName(archive::spotMeasureKind, id));
        if (found == items_.end())
            continue;
        SpotMeasureFinder finder;
        found->second->accept(&finder);
        if (!finder.found)
            continue;
        finder.found->setSplValue(value);
        // The level is kept in the view item and in the document's spot measure, and both have to
        // agree.
        if (SpotMeasure* spot = finder.found->spotMeasure())
            spot->setSplValue(value);
        finder.found->repaint();
    }
}

// Among the options this runs before restoreState has built the table, so the item is then looked
// for in the design view itself.
void AcousticModelArchiveReader::readSplPosition()
{
    archive::EntryReader& in = *stream_;
    ArchiveSplPositionItem* item = nullptr;
    const auto named = items_.find(archive::splPositionName);
    if (named != items_.end()) {
        SplPositionFinder finder;
        named->second->accept(&finder);
        item = finder.found;
    } else if (ArchiveDesignView* view = mainWindow_ ? mainWindow_->designView() : nullptr) {
        SplPositionFinder finder;
        for (ArchiveViewItem* candidate : view->archiveItems())
            candidate->accept(&finder);
        item = finder.found;
    }
    // Read even when no item was found, so that the next option starts at its tag.
    in.int32();
    const std::int32_t method = in.int32();
    const float y = in.float32();
    if (!item)
        return;
    item->setUpdateMethod(method);
    if (SplPosition* position = item->splPosition())
        position->setPoint(Point3D(0.0f, y, 0.0f));
}

// The reader is not leaked: open either schedules its deletion or leads to beginReading, which
// does. It must not be used after open returns.
bool importAcousticModelArchive(MainWindowAccess* mainWindow, const std::string& path)
{
    auto* reader = new AcousticModelArchiveReader();
    return reader->open(mainWindow, path);
}

bool readManifestOfFile(const std::string& path)
{
    ArchiveEntryReader archive;
    std::string text;
    return archive.open(path)
        && archive.readEntry(archive::manifestEntry, text, archive::entryLimit(archive::manifestEntry))
        && archive::readManifest(text);
}

// The cheap checks on the path come first, and the manifest is read before a reader is created, so
// a file of another kind leaves the current document alone.
bool openAcousticModelArchive(MainWindowAccess* mainWindow, const QString& path)
{
    if (path.isEmpty() || !path.endsWith(QLatin1String(archive::archiveSuffix), Qt::CaseInsensitive)
        || !QFileInfo(path).isFile())
        return false;
    const std::string localPath = path.toLocal8Bit().toStdString();
    if (!readManifestOfFile(localPath))
        return false;
    return importAcousticModelArchive(mainWindow, localPath);
}

} // namespace zok
