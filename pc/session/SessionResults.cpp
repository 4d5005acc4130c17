#include "session/SessionResults.h"

#include "session/VelmaricResults.h"

#include "acoustics/ModelQueries.h"
#include "acoustics/SplCalcThreadManager.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/ZoneEqualizer.h"

#include <QMetaObject>

namespace zok {

SessionResults::SessionResults(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<GLModelInterface::MapArrayToSpeakerParams>("GLModelInterface::MapArrayToSpeakerParams");
    qRegisterMetaType<MapArrayToDoubles>("MapArrayToDoubles");
    qRegisterMetaType<MapArrayToCellInfo>("MapArrayToCellInfo");
}

SessionResults::~SessionResults()
{
    if (manager_)
        manager_->removeFollower(this);
    else
        setCalcThread(nullptr);
}

void SessionResults::setModel(Model* model)
{
    model_ = model;
    arrays_.clear();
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
    for (const LineArray* array : calculatedArrays())
        modules.insert(modules.end(), array->items().begin(), array->items().end());
    return modules;
}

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
    if (step.succeeded && engine) {
        built.moduleAims = keyByArrayNumber(engine->velmaricModuleAims());
        built.cellInfo = keyByArrayNumber(engine->velmaricCellInfo());
        built.moduleSeams = keyByArrayNumber(engine->velmaricModuleSeams());
        built.speakerParams = engine->velmaricSpeakerParams();
    }
    const bool success = step.succeeded;
    QMetaObject::invokeMethod(this, [this, built, success] { takeBuild(built, success); }, Qt::AutoConnection);
}

void SessionResults::takeBuild(const DesignViewState& built, bool success)
{
    state_ = built;
    if (success) {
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
    for (LineArray* array : arrays)
        emit arrayResultsChanged(array);
}

} // namespace zok
