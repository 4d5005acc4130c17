/*
 * Turns document notices into work for the SPL worker. nodeChanged drops what does not belong to
 * the attached document, gradeNotice decides between a rebuild, an update and a mere
 * recalculation, and schedule raises restartRequested and restarts the timer. When the timer
 * fires, timerEvent queues a copy of the document and wakes the worker. setModel, setRunning and
 * the destructor stop the worker through stopWorker, which returns only when the worker has ended,
 * so what it uses may be replaced or freed afterwards.
 */
#include "acoustics/calc/SplCalcThread.h"

#include "acoustics/SplCalcThreadManager.h"
#include "acoustics/calc/SplCalcItem.h"
#include "acoustics/bridge/GLModelInterface.h"
#include "core/WorkspaceSettings.h"
#include "model/Equalizer.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/Model.h"
#include "model/SplDisplayNode.h"
#include "model/SplPosition.h"
#include "model/Surface.h"
#include "model/Venue.h"

#include <QDebug>
#include <QTimerEvent>

#include <algorithm>

namespace zok {

namespace {

const int coalescingTimeMs = 750;
const char* const setModelText = "SplCalcThread::setModel";

std::atomic<unsigned long> stopWaitMs{30000};

// The node itself or its nearest ancestor of that type.
template <typename T>
T* selfOrAncestor(node::BaseNode* node)
{
    for (; node; node = node->parent())
        if (auto* found = dynamic_cast<T*>(node))
            return found;
    return nullptr;
}

bool isOrBelow(const node::BaseNode* node, const AbstractLineArray* array)
{
    return node == array || node->hasAncestor(array);
}

} // namespace

SplCalcThread::SplCalcThread(Model* model, bool passive, SplCalcThreadManager* manager)
    : ModelNode(manager)
    , passive(passive)
    , name_(QStringLiteral("Main: All Arrays"))
    , settings_(WorkspaceSettings::instance())
    , splPosition_(new SplPosition())
{
    bool show = true;
    bool enabled = true;
    bool maxMode = true;
    bool noAir = false;
    readSettings(show, enabled, maxMode, noAir);
    showSpl = show;
    calculationsEnabled = enabled;
    modeMaxSpl = maxMode;
    modeWithoutAirAbsorption = noAir;
    modelInterface_ = new GLModelInterface();
    ownsModelInterface = true;
    // On a thread that is not passive this starts the worker, so the engine interface has to exist
    // by now.
    setModel(model);
    settings_->addChangeListener(this);
}

SplCalcThread::~SplCalcThread()
{
    beginDestruction();
    if (settings_)
        settings_->removeChangeListener(this);
    // Until this returns the worker may still use the model, the records and the engine interface,
    // so all of them are released below it.
    stopWorker();
    if (model_)
        model_->removeListener(this);
    model_ = nullptr;
    itemRecords_.clear();
    if (ownsModelInterface)
        delete modelInterface_;
    modelInterface_ = nullptr;
    notifyRemoved();
    clearSnapshotQueue();
    {
        const std::lock_guard<Mutex> lock(itemLock_);
        // Items can outlive the thread. With a null owner_ their later unregister returns at once
        // instead of calling into a destroyed thread.
        for (SplCalcItem* item : items_)
            item->owner_ = nullptr;
        items_.clear();
    }
    splPosition_->notifyRemoved();
    delete splPosition_;
}

std::string SplCalcThread::typeName() const
{
    return QStringLiteral("SPL Model: \"%1\"").arg(name_).toStdString();
}

bool SplCalcThread::holdsArray(const AbstractLineArray* array) const
{
    return std::find(arrays_.begin(), arrays_.end(), array) != arrays_.end();
}

void SplCalcThread::addArray(AbstractLineArray* array)
{
    if (holdsArray(array))
        return;
    {
        // The lock ends before the notice goes out: std::mutex is not recursive, so a listener
        // that came back to removeArray or modelArraysIn would block on it.
        const std::lock_guard<std::mutex> lock(arraysLock_);
        arrays_.push_back(array);
    }
    notifyChanged(false, true);
}

bool SplCalcThread::removeArray(const AbstractLineArray* array)
{
    const std::lock_guard<std::mutex> lock(arraysLock_);
    const auto end = std::remove(arrays_.begin(), arrays_.end(), array);
    if (end == arrays_.end())
        return false;
    arrays_.erase(end, arrays_.end());
    return true;
}

void SplCalcThread::setStopWait(unsigned long milliseconds)
{
    stopWaitMs = milliseconds;
}

void SplCalcThread::wakeWorker()
{
    QMutexLocker lock(&wakeMutex_);
    wakeCondition_.wakeAll();
}

void SplCalcThread::startWorker()
{
    if (passive || !model_ || isRunning())
        return;
    start(QThread::InheritPriority);
}

void SplCalcThread::stopWorker()
{
    {
        // With the flags set under wakeMutex_, a worker that tests them under the same mutex
        // before it waits cannot miss this wake-up.
        QMutexLocker lock(&wakeMutex_);
        restartRequested = true;
        stopRequested = true;
        wakeCondition_.wakeAll();
    }
    // QThread::wait returns true at once for a thread that was never started, so a passive thread
    // passes straight through.
    if (!wait(stopWaitMs)) {
        // A worker inside a call that does not poll still uses the engine model, the
        // items and the locks: freeing or restarting now would pull them away under it.
        qWarning().noquote() << QStringLiteral("SplCalcThread: the worker of \"%1\" did not stop within %2 ms; "
                                               "waiting until it ends")
                                    .arg(name_)
                                    .arg(stopWaitMs.load());
        wait();
    }
    workerEnded_.load(std::memory_order_acquire);
}

void SplCalcThread::setModel(Model* model)
{
    if (model_) {
        restartRequested = true;
        model_->removeListener(this);
        // model_ keeps the old document until the worker has ended; only then is it replaced.
        stopWorker();
    }
    model_ = model;
    if (!model_)
        return;
    if (!passive) {
        // stopWorker left this flag set, and a new worker must not start with it.
        stopRequested = false;
        startWorker();
    }
    takeDisplay();
    takeSplPosition(false);
    model_->addListener(this);
    // Attaching is presented as a change of the model itself and takes the same filter and grading
    // as an edit. A notice graded with this source asks for a rebuild, unless an archive is being
    // restored.
    Notice notice;
    notice.source = model_;
    notice.kind = Notice::Changed;
    notice.flags = Notice::UndoableEdit;
    notice.description = setModelText;
    nodeChanged(notice);
}

void SplCalcThread::setRunning(bool run)
{
    // running starts out true, so setRunning(true) on a fresh thread ends here; its worker was
    // already started by setModel.
    if (run == running)
        return;
    running = run;
    if (run) {
        // Both flags are still up from stopWorker and are cleared before the worker starts again.
        restartRequested = false;
        stopRequested = false;
        startWorker();
        wakeWorker();
        return;
    }
    stopWorker();
}

void SplCalcThread::restartTimer()
{
    if (passive)
        return;
    // Each request starts the wait over. Requests at 0, 300 and 600 ms give one timer event at
    // about 1350 ms, not three.
    if (timerId_ != 0)
        killTimer(timerId_);
    timerId_ = startTimer(coalescingTimeMs, Qt::CoarseTimer);
}

void SplCalcThread::timerEvent(QTimerEvent* event)
{
    if (passive)
        return;
    // A direct call without an event leaves a pending timer alone, so a second snapshot follows
    // when that one fires.
    if (event) {
        killTimer(event->timerId());
        if (event->timerId() == timerId_)
            timerId_ = 0;
    }
    if (model_) {
        // Only the newest snapshot is ever calculated: a stopped thread, which
        // every item's request still reaches, would otherwise pile up copies of the
        // document until it runs again.
        if (!running)
            clearSnapshotQueue();
        // Copied on the thread that handles the timer event, so later edits of the document do not
        // reach the snapshot.
        enqueueSnapshot(new Model(*model_, Model::ForCalculation()));
    }
    wakeWorker();
}

void SplCalcThread::takeDisplay()
{
    const SplDisplayNode* display = model_ && model_->venue() ? model_->venue()->displayNode() : nullptr;
    if (!display)
        return;
    const std::vector<float> bands = SplDisplayNode::bandFrequencies(display->bandType());
    const int index = display->frequencyIndex();
    // An index outside the band list keeps the frequency shown so far.
    if (index >= 0 && index < int(bands.size()))
        displayFrequency = bands[size_t(index)];
    // Taken even when the index was out of range and the frequency stayed as it was.
    displayBandType = display->bandType();
}

void SplCalcThread::takeSplPosition(bool announce)
{
    const SplPosition* source = model_ && model_->venue() ? model_->venue()->splPosition() : nullptr;
    if (!source)
        return;
    if (!announce) {
        splPosition_->copyFrom(*source);
        return;
    }
    // Only a move across the plane or a turn moves the cross-section; the
    // position's own setter keeps a change of height quiet.
    splPosition_->setPosition(source->position(), source->rotXY());
}

void SplCalcThread::nodeChanged(const Notice& notice)
{
    if ((notice.flags & Notice::Structural) == 0 || !model_ || !notice.source)
        return;
    if (notice.source != model_ && !notice.source->hasAncestor(model_))
        return;
    if (notice.kind == Notice::Removed && notice.source == model_) {
        // Detaching stops the worker and drops the pointer, so nothing is scheduled for a document
        // that is going away.
        setModel(nullptr);
        return;
    }
    if (gradeNotice(notice))
        schedule();
}

std::vector<AbstractLineArray*> SplCalcThread::modelArraysIn(const Model& snapshot) const
{
    const std::lock_guard<std::mutex> lock(arraysLock_);
    if (arrays_.empty())
        return snapshot.arrays();
    std::vector<AbstractLineArray*> found;
    for (const AbstractLineArray* array : arrays_) {
        // The listed arrays belong to the live document, so their copies are found by id. One
        // without a line array as counterpart is left out; the result may then be empty, which
        // here does not stand for all arrays.
        node::BaseNode* counterpart = const_cast<Model&>(snapshot).findById(array->getId(false));
        if (auto* copy = dynamic_cast<AbstractLineArray*>(counterpart))
            found.push_back(copy);
    }
    return found;
}

bool SplCalcThread::gradeNotice(const Notice& notice)
{
    node::BaseNode* source = notice.source;
    const bool concerns =
        arrays_.empty() || std::any_of(arrays_.begin(), arrays_.end(), [source](const AbstractLineArray* array) {
            return isOrBelow(source, array);
        });
    // A line array or group, or anything below one, of this SPL model.
    bool arrayHit = false;
    // With an empty list concerns is true for any source, so a hit also needs an enclosing line
    // array or group; otherwise a surface would count as one.
    if (AbstractLineArray* array = selfOrAncestor<AbstractLineArray>(source))
        arrayHit = concerns || std::any_of(arrays_.begin(), arrays_.end(), [array](const AbstractLineArray* listed) {
                       return isOrBelow(array, listed);
                   });
    const std::vector<AbstractLineArray*> modelArrays = arrays_.empty() ? model_->arrays() : arrays_;
    const bool steerable = std::any_of(modelArrays.begin(), modelArrays.end(),
                                       [](const AbstractLineArray* array) { return array->hasSteerableItem(); });
    // Surfaces lead to a rebuild only while an array of this SPL model has a steerable item.
    const bool surfaceHit = steerable && dynamic_cast<Surface*>(source);

    Venue* venue = model_->venue();
    if (venue && source == venue->splPosition())
        takeSplPosition(true);

    // Tested before arrayHit: an equalizer below an array meets both conditions, and the later
    // branch would turn a cheap update into a full rebuild.
    if (concerns && selfOrAncestor<Equalizer>(source)) {
        if (restoringArchive)
            return false;
        updateRequested = true;
        lastCalculationOk = false;
        return true;
    }
    if (arrayHit || source == model_ || source == venue || surfaceHit) {
        if (restoringArchive)
            return false;
        rebuildRequested = true;
        modelBuilt = false;
        // Cleared so that the next build can report its warnings again.
        warningsReported = false;
        sourcesSilent = false;
        return true;
    }
    // A display change sets neither request, so the engine model stays and only the items are
    // calculated anew.
    if (dynamic_cast<SplDisplayNode*>(source)) {
        takeDisplay();
        return true;
    }
    return false;
}

void SplCalcThread::schedule()
{
    // Only a rebuild request may interrupt a running build, so restartRequested is not raised on
    // this path.
    if (buildingModel && !rebuildRequested) {
        // The running build stays; the update runs right after it.
        if (updateRequested) {
            invalidateAll();
            restartTimer();
        }
        return;
    }
    // Raised at once so that a running pass can give up now, while its replacement waits for the
    // timer.
    restartRequested = true;
    invalidateAll();
    restartTimer();
}

} // namespace zok
