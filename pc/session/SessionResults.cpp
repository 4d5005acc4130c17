/*
 * Keeps the SPL calculations in step with the model's surfaces and microphones, and brings the
 * results of a finished build to the arrays. Node notices add or drop calculations, which enter
 * the calculation thread when one is set. That thread reports through progress; when a build ends,
 * the engine's results are copied into a DesignViewState and handed to takeBuild on this object's
 * own thread. There the handlers write them to the model and recordArrays stores them by array id,
 * with signals along the way. applyViewState sends a given state through the same handlers.
 */
#include "session/SessionResults.h"

#include "session/DesignViewSpotMeasureCalc.h"
#include "session/StripSplCalc.h"
#include "session/SurfaceSplCalc.h"
#include "session/VelmaricResults.h"

#include "acoustics/ModelQueries.h"
#include "acoustics/SplCalcThreadManager.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/QuadSurface.h"
#include "model/SimpleSurface.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"
#include "model/ZoneEqualizer.h"

#include <QMetaObject>

#include <algorithm>

namespace zok {

SessionResults::SessionResults(QObject* parent) : QObject(parent)
{
    // Queued connections can carry these argument types only once they are registered by name.
    qRegisterMetaType<GLModelInterface::MapArrayToSpeakerParams>("GLModelInterface::MapArrayToSpeakerParams");
    qRegisterMetaType<MapArrayToDoubles>("MapArrayToDoubles");
    qRegisterMetaType<MapArrayToCellInfo>("MapArrayToCellInfo");
}

SessionResults::~SessionResults()
{
    // Destroys the calculations while thread_ is still set; only then is the thread let go.
    setModel(nullptr);
    if (manager_)
        manager_->removeFollower(this);
    else
        setCalcThread(nullptr);
}

void SessionResults::setModel(Model* model)
{
    if (model_)
        model_->removeListener(this);
    // What was built for the old model goes before the new one is stored. Passing the same model
    // again rebuilds everything.
    dropSurfaces();
    microphones_.reset();
    model_ = model;
    arrays_.clear();
    if (!model_)
        return;
    model_->addListener(this);
    Venue* venue = model_->venue();
    if (!venue)
        return;
    for (Surface* surface : venue->surfaces())
        if (auto* quad = dynamic_cast<QuadSurface*>(surface))
            addSurface(quad);
    addStrips();
    microphones_ = std::make_unique<DesignViewSpotMeasureCalc>(nullptr, tasks_);
    for (SpotMeasure* microphone : venue->spotMeasures())
        microphones_->addSpotMeasure(microphone);
    enterThread(microphones_.get());
}

void SessionResults::enterThread(SplCalcItem* item)
{
    if (SplCalcThread* thread = thread_) {
        thread->addItem(item);
        item->requestCalculation();
    }
}

void SessionResults::addSurface(QuadSurface* surface)
{
    if (surfaceSpl(surface))
        return;
    surfaces_.push_back(std::make_unique<SurfaceSplCalc>(surface, tasks_));
    enterThread(surfaces_.back().get());
}

void SessionResults::addStrips()
{
    // nodeChanged queues a call to this, which can run after the model has been taken away.
    Venue* venue = model_ ? model_->venue() : nullptr;
    if (!venue)
        return;
    for (Surface* surface : venue->allSurfaces()) {
        auto* segment = dynamic_cast<SimpleSurface*>(surface);
        if (!segment || stripSpl(segment))
            continue;
        strips_.push_back(std::make_unique<StripSplCalc>(segment, tasks_));
        enterThread(strips_.back().get());
    }
}

void SessionResults::dropSurfaces()
{
    // Newest first, each out of its thread as it goes.
    while (!strips_.empty())
        strips_.pop_back();
    while (!surfaces_.empty())
        surfaces_.pop_back();
}

StripSplCalc* SessionResults::stripSpl(const SimpleSurface* segment) const
{
    // Without the test of segment, a null argument would match a calculation whose surface has
    // gone.
    for (const auto& calc : strips_)
        if (segment && calc->surface() == segment)
            return calc.get();
    return nullptr;
}

SurfaceSplCalc* SessionResults::surfaceSpl(const QuadSurface* surface) const
{
    for (const auto& calc : surfaces_)
        if (surface && calc->surface() == surface)
            return calc.get();
    return nullptr;
}

std::vector<SurfaceSplCalc*> SessionResults::surfaceSpls() const
{
    std::vector<SurfaceSplCalc*> all;
    // A grid whose surface was removed stays in the list until the queued clean-up runs.
    for (const auto& calc : surfaces_)
        if (calc->surface())
            all.push_back(calc.get());
    return all;
}

std::vector<ArchiveViewItem*> SessionResults::archiveItems() const
{
    std::vector<ArchiveViewItem*> items;
    for (SurfaceSplCalc* grid : surfaceSpls())
        items.push_back(grid);
    return items;
}

void SessionResults::nodeChanged(const node::BaseNode::Notice& notice)
{
    using Notice = node::BaseNode::Notice;
    node::BaseNode* source = notice.source;
    if (!source || !model_)
        return;
    if (notice.kind == Notice::Removed && source == model_) {
        setModel(nullptr);
        return;
    }
    if (notice.kind == Notice::Added) {
        if (auto* quad = dynamic_cast<QuadSurface*>(source))
            addSurface(quad);
        // A subtree can arrive with one notice, so the source and the surfaces below it are both
        // offered; addSurface ignores those it already has.
        for (QuadSurface* quad : node::findDescendants<QuadSurface>(source))
            addSurface(quad);
        addStrips();
        if (microphones_) {
            if (auto* microphone = dynamic_cast<SpotMeasure*>(source))
                microphones_->addSpotMeasure(microphone);
            for (SpotMeasure* microphone : node::findDescendants<SpotMeasure>(source))
                microphones_->addSpotMeasure(microphone);
        }
    } else if (notice.kind == Notice::Changed && (notice.flags & Notice::Structural)
               && dynamic_cast<SimpleSurface*>(source)) {
        // A chain grows by segments linked behind its last one.
        addStrips();
    } else if (notice.kind == Notice::Removed
               && (dynamic_cast<QuadSurface*>(source) || dynamic_cast<SimpleSurface*>(source))) {
        // The grid has let go of its surface by now; it goes once the notice is done.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Looks for lost surfaces instead of the one in the notice, so one run clears up
                // after several removals and later runs find nothing to erase.
                surfaces_.erase(std::remove_if(surfaces_.begin(), surfaces_.end(),
                                               [](const auto& calc) { return !calc->surface(); }),
                                surfaces_.end());
                strips_.erase(std::remove_if(strips_.begin(), strips_.end(),
                                             [](const auto& calc) { return !calc->surface(); }),
                              strips_.end());
                // A chain that lost its first segment keeps the others.
                addStrips();
            },
            Qt::QueuedConnection);
    }
}

void SessionResults::followManager(SplCalcThreadManager* manager)
{
    if (manager == manager_)
        return;
    if (manager_)
        manager_->removeFollower(this);
    else
        setCalcThread(nullptr);
    manager_ = manager;
    if (manager_)
        manager_->addFollower(this);
}

void SessionResults::setCalcThread(SplCalcThread* thread)
{
    if (SplCalcThread* old = thread_)
        old->removeProgressListener(this);
    thread_ = thread;
    if (thread)
        thread->addProgressListener(this);
}

// The position in this list is the key into the result maps, for the handlers and recordArrays
// alike, so its order and members must match what the engine calculated. When the thread lists no
// arrays, the model's own line arrays are used.
std::vector<LineArray*> SessionResults::calculatedArrays() const
{
    if (!model_)
        return {};
    SplCalcThread* thread = thread_;
    if (!thread || thread->arrays().empty())
        return findLineArrays(model_);
    std::vector<AbstractLineArray*> listed;
    collectArraysAndGroups(thread->arrays(), listed);
    std::vector<LineArray*> arrays;
    for (AbstractLineArray* array : listed)
        if (auto* line = dynamic_cast<LineArray*>(array))
            arrays.push_back(line);
    return arrays;
}

std::vector<LineArrayItem*> SessionResults::calculatedArrayItems() const
{
    std::vector<LineArrayItem*> modules;
    // There is no test for excluded here, so clearing also reaches speakers that were excluded
    // after they got their results.
    for (const LineArray* array : calculatedArrays())
        modules.insert(modules.end(), array->items().begin(), array->items().end());
    return modules;
}

// The pointer holds until recordArrays or setModel next clears the records. Null means no array
// was given or nothing is recorded for it.
const SessionResults::ArrayResults* SessionResults::arrayResults(const LineArray* array) const
{
    const auto found = array ? arrays_.find(array->getId(false)) : arrays_.end();
    return found == arrays_.end() ? nullptr : &found->second;
}

void SessionResults::progress(float fraction, const std::string& message)
{
    const BuildProgress::Step step = build_.report(fraction, message);
    if (!step.ended)
        return;
    DesignViewState built;
    SplCalcThread* thread = thread_;
    GLModelInterface* engine = thread ? thread->modelInterface() : nullptr;
    // After a failed build, or without an engine, built stays empty, which the handlers take as an
    // order to clear.
    if (step.succeeded && engine) {
        built.moduleAims = keyByArrayNumber(engine->velmaricModuleAims());
        built.cellInfo = keyByArrayNumber(engine->velmaricCellInfo());
        built.moduleSeams = keyByArrayNumber(engine->velmaricModuleSeams());
        built.speakerParams = engine->velmaricSpeakerParams();
    }
    const bool success = step.succeeded;
    // Runs at once when called on this object's thread and is queued to it otherwise; built is
    // captured by value because the local may be gone by then.
    QMetaObject::invokeMethod(this, [this, built, success] { takeBuild(built, success); }, Qt::AutoConnection);
}

void SessionResults::takeBuild(const DesignViewState& built, bool success)
{
    state_ = built;
    // After a failed build the modules keep their aims, cells and seams, but the empty filter
    // settings still clear the bindings.
    if (success) {
        // Each handler runs before its signal, so a directly connected slot finds the model up to
        // date.
        handleAimsCalculated(built.moduleAims);
        emit aimsCalculated(built.moduleAims);
        handleCellInfoCalculated(built.cellInfo);
        emit cellInfoCalculated(built.cellInfo);
        handleSeamsCalculated(built.moduleSeams);
        emit seamsCalculated(built.moduleSeams);
    }
    handleFilterSettingsCalculated(built.speakerParams);
    emit filterSettingsCalculated(built.speakerParams);
    recordArrays();
    emit buildEnded(success);
}

// Unlike takeBuild, this sends none of the signals that carry calculated values, nor buildEnded;
// filterSettingsReady and arrayResultsChanged are still sent.
void SessionResults::applyViewState(const DesignViewState& state)
{
    state_ = state;
    handleAimsCalculated(state.moduleAims);
    handleCellInfoCalculated(state.cellInfo);
    handleSeamsCalculated(state.moduleSeams);
    handleFilterSettingsCalculated(state.speakerParams);
    recordArrays();
}

void SessionResults::recordArrays()
{
    arrays_.clear();
    const std::vector<LineArray*> arrays = calculatedArrays();
    for (std::size_t index = 0; index < arrays.size(); ++index) {
        LineArray* array = arrays[index];
        ArrayResults record;
        // The result maps go by position but the records by id, so a record still finds its array
        // when the order changes: results under key 1 are stored under the id of the second array.
        const int key = int(index);
        if (const auto aims = state_.moduleAims.find(key); aims != state_.moduleAims.end())
            record.moduleAims = aims->second;
        if (const auto seams = state_.moduleSeams.find(key); seams != state_.moduleSeams.end())
            record.moduleSeams = seams->second;
        if (const auto cells = state_.cellInfo.find(key); cells != state_.cellInfo.end())
            record.cellInfo = cells->second;
        if (const auto settings = state_.speakerParams.find(key); settings != state_.speakerParams.end())
            record.filterSettings = settings->second;
        const ZoneEqualizer* zones = array->zoneEqualizer();
        record.zonesValid = zones && zones->zonesValid();
        arrays_[array->getId(false)] = std::move(record);
    }
    // A second loop, so that a slot asking for another array's record finds it already replaced.
    for (LineArray* array : arrays)
        emit arrayResultsChanged(array);
}

} // namespace zok
