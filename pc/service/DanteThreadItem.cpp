/*
 * Links the steps of a longer job into a chain in which each item covers a part of its parent's
 * progress. Reports climb from parent to parent, while the cancel flag, the wait conditions and
 * the reply record are kept by the topmost item, so the whole chain shares them.
 */
#include "service/DanteThreadItem.h"

DanteThreadItem::DanteThreadItem(DanteThreadItem* parent, float start, float end)
    : parent(parent), start(start), end(end)
{
}

void DanteThreadItem::reportMessage(const QString& text)
{
    if (parent)
        parent->reportMessage(text);
}

void DanteThreadItem::reportProgress(float fraction)
{
    // With a range of 0.5 to 1.0, a fraction of 0.5 reaches the parent as 0.75, which maps it
    // again into its own range.
    if (parent)
        parent->reportProgress(start + (end - start) * fraction);
}

void DanteThreadItem::reportStepProgress(quint8 step, quint8 phase, quint8 value, bool valueValid)
{
    if (!parent)
        return;
    const auto mapped = static_cast<int>(start + (end - start) * static_cast<float>(value));
    parent->reportStepProgress(step, phase, static_cast<quint8>(mapped & 0xff), valueValid);
}

bool DanteThreadItem::isCancelled()
{
    return parent ? parent->isCancelled() : cancelled;
}

void DanteThreadItem::resetCancel()
{
    if (parent)
        parent->resetCancel();
    else
        cancelled = false;
}

void DanteThreadItem::cancel()
{
    if (parent) {
        parent->cancel();
        return;
    }
    // Set before the waiters are woken, because they check the flag as soon as they wake and then
    // return false.
    cancelled = true;
    notifyEvent();
    notifyReply();
}

DanteThreadItem* DanteThreadItem::root()
{
    DanteThreadItem* item = this;
    while (item->parent)
        item = item->parent;
    return item;
}

void DanteThreadItem::notifyEvent()
{
    DanteThreadItem* top = root();
    QMutexLocker lock(&top->eventMutex);
    top->eventCondition.wakeAll();
}

void DanteThreadItem::notifyReply()
{
    DanteThreadItem* top = root();
    QMutexLocker lock(&top->replyMutex);
    top->replyCondition.wakeAll();
}

bool DanteThreadItem::waitOn(QMutex& mutex, QWaitCondition& condition, unsigned long milliseconds)
{
    mutex.lock();
    const bool woken = condition.wait(&mutex, milliseconds);
    mutex.unlock();
    return woken && !isCancelled();
}

// Woken by notifyEvent, whereas waitForControlReply is woken by notifyReply. Both return false on
// a timeout or after a cancellation.
bool DanteThreadItem::waitForReply(unsigned long milliseconds)
{
    DanteThreadItem* top = root();
    return top->waitOn(top->eventMutex, top->eventCondition, milliseconds);
}

bool DanteThreadItem::waitForControlReply(unsigned long milliseconds)
{
    DanteThreadItem* top = root();
    return top->waitOn(top->replyMutex, top->replyCondition, milliseconds);
}

zok::ReplyMsgUserData* DanteThreadItem::setReplyUserData(zok::ReplyMsgUserData* record)
{
    // Only the pointer is kept, in one place for the whole chain, so a later call from any item
    // replaces it.
    root()->replyRecord = record;
    return record;
}

zok::ReplyMsgUserData* DanteThreadItem::replyUserData()
{
    return root()->replyRecord;
}
