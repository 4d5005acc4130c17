/*
 * Keeps the array selection of an SPL model and controls its worker thread. setRunning starts and
 * stops the worker, while run sleeps on wake_ until stopRequested_ is set; wakeLock_ ties the two
 * together. The destructor goes through the same stop.
 */
#include "acoustics/SplCalcThread.h"

#include <algorithm>

namespace zok {

namespace {

const unsigned long workerStopTimeoutMs = 30000;

} // namespace

SplCalcThread::SplCalcThread(node::BaseNode* parent)
    : ModelNode(parent)
    , name_(QStringLiteral("Main: All Arrays"))
{
}

SplCalcThread::~SplCalcThread()
{
    setRunning(false);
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
    arrays_.push_back(array);
    notifyChanged(false, true);
}

bool SplCalcThread::removeArray(const AbstractLineArray* array)
{
    const auto end = std::remove(arrays_.begin(), arrays_.end(), array);
    if (end == arrays_.end())
        return false;
    // No notice goes out from here, unlike in addArray; a caller that needs one sends it.
    arrays_.erase(end, arrays_.end());
    return true;
}

void SplCalcThread::setRunning(bool running)
{
    if (running) {
        runningFlag_ = true;
        if (!isRunning()) {
            // Cleared before start(), since run() would otherwise find the old stop request and
            // end at once.
            abortRequested_ = false;
            stopRequested_ = false;
            start(QThread::InheritPriority);
        }
        return;
    }
    runningFlag_ = false;
    if (!isRunning())
        return;
    {
        // run() holds this lock between testing the flag and waiting, so setting the flag under it
        // keeps the wake-up from falling into that gap and being lost.
        QMutexLocker lock(&wakeLock_);
        abortRequested_ = true;
        stopRequested_ = true;
        wake_.wakeAll();
    }
    wait(workerStopTimeoutMs);
}

void SplCalcThread::run()
{
    // The worker lives until it is asked to stop.
    QMutexLocker lock(&wakeLock_);
    while (!stopRequested_)
        wake_.wait(&wakeLock_);
}

} // namespace zok
