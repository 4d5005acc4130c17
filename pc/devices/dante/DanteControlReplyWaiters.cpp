#include "devices/dante/DanteControlReplyWaiters.h"

#include "devices/dante/DanteDeviceSpecifics.h"
#include "platform/dante/DanteDeviceStatus.h"
#include "service/services/DanteThreadItem.h"

#include <QMutexLocker>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace zok {

void DanteControlReplyWaiters::deliver(const quint8* bytes, int length)
{
    if (!bytes || length < 2 || length > MaxReplyBytes)
        return;
    QMutexLocker lock(&mutex);
    const auto wake = [&](quint16 key) {
        const auto [first, last] = pending.equal_range(key);
        for (auto it = first; it != last; ++it) {
            DanteThreadItem* worker = it->second;
            if (ReplyMsgUserData* record = worker->replyUserData()) {
                std::memcpy(record->reply, bytes, static_cast<size_t>(length));
                record->length = static_cast<quint16>(length);
            }
            // Woken while still registered, so the worker cannot have left
            // its wait and gone away before this.
            worker->notifyEvent();
        }
        pending.erase(first, last);
    };
    const quint16 key = qFromBigEndian<quint16>(bytes);
    wake(key);
    // A module's status body answers the waiters of its type.
    if (key == DANTE_CONTROL_VERSION && length >= StatusTypeAt + 2)
        wake(qFromBigEndian<quint16>(bytes + StatusTypeAt));
}

bool DanteControlReplyWaiters::await(DanteThreadItem* worker, quint16 key, int timeoutMs)
{
    if (!worker)
        return false;
    // A reply delivered from here on ends the wait even if it comes before
    // the wait has begun.
    worker->expectReply();
    {
        QMutexLocker lock(&mutex);
        if (abandoned)
            return false;
        pending.emplace(key, worker);
    }
    if (ReplyMsgUserData* record = worker->replyUserData())
        record->code = key;
    const bool replied = worker->waitForReply(static_cast<unsigned long>(std::max(timeoutMs, 0)));
    QMutexLocker lock(&mutex);
    const auto [first, last] = pending.equal_range(key);
    const auto mine = std::find_if(first, last, [worker](const auto& entry) { return entry.second == worker; });
    if (mine != last)
        pending.erase(mine);
    return replied && !abandoned;
}

void DanteControlReplyWaiters::abandon()
{
    QMutexLocker lock(&mutex);
    abandoned = true;
    for (const auto& entry : pending)
        entry.second->notifyEvent();
}

} // namespace zok
