/*
 * Passes a worker's progress, messages and cancellation up a chain of items and blocks the worker
 * until a device answers. The wait functions climb to the root first, so a sender, a notifier and
 * a waiter may hold different items of one chain and still meet at the same pair. A request runs
 * as expect, send, wait; a notify may come from another thread at any point after the expect.
 * Parents are plain pointers that are not owned and have to outlive their sub-items.
 */
#include "service/services/DanteThreadItem.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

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
    // A sub-item with the share 0.5 to 0.75 that reports 0.5 passes on 0.625; the next parent maps
    // that into its own share.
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
    return parent ? parent->isCancelled() : cancelled.load();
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
    // The flag has to be set before the wakes: a worker woken first could take the wake, find no
    // cancellation and report a reply.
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

void DanteThreadItem::arm(WaitPair& pair)
{
    QMutexLocker lock(&pair.mutex);
    pair.signalled = false;
}

void DanteThreadItem::signal(WaitPair& pair)
{
    QMutexLocker lock(&pair.mutex);
    pair.signalled = true;
    pair.condition.wakeAll();
}

void DanteThreadItem::expectReply()
{
    arm(root()->eventPair);
}

void DanteThreadItem::expectMessageReply()
{
    arm(root()->replyPair);
}

void DanteThreadItem::notifyEvent()
{
    signal(root()->eventPair);
}

void DanteThreadItem::notifyReply()
{
    signal(root()->replyPair);
}

bool DanteThreadItem::waitOn(WaitPair& pair, unsigned long milliseconds)
{
    // One deadline covers the whole loop, so repeated wake-ups do not lengthen the wait.
    const QDeadlineTimer deadline(static_cast<qint64>(milliseconds));
    QMutexLocker lock(&pair.mutex);
    // Looping also rides out spurious wake-ups of the condition.
    while (!pair.signalled && !cancelled && pair.condition.wait(&pair.mutex, deadline)) {
    }
    const bool woken = pair.signalled;
    pair.signalled = false;
    // Released first, because isCancelled is virtual and an override should not run under the
    // pair's mutex.
    lock.unlock();
    return woken && !isCancelled();
}

bool DanteThreadItem::waitForReply(unsigned long milliseconds)
{
    DanteThreadItem* top = root();
    return top->waitOn(top->eventPair, milliseconds);
}

bool DanteThreadItem::waitForMessageReply(unsigned long milliseconds)
{
    DanteThreadItem* top = root();
    return top->waitOn(top->replyPair, milliseconds);
}

zok::ReplyMsgUserData* DanteThreadItem::setReplyUserData(zok::ReplyMsgUserData* record)
{
    root()->replyRecord = record;
    return record;
}

zok::ReplyMsgUserData* DanteThreadItem::replyUserData()
{
    return root()->replyRecord;
}
