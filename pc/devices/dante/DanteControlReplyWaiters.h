#pragma once

#include <QMutex>
#include <QtGlobal>

#include <map>

class DanteThreadItem;

namespace zok {

// Workers blocked on an Audinate device-control reply, by the 16-bit key the
// reply starts with. Replies arrive on the GUI thread while the workers wait
// on their own threads; the registrations are only touched under the mutex.
class DanteControlReplyWaiters
{
public:
    // Replies longer than a ConMon body are not ours and are dropped.
    enum { MaxReplyBytes = 1448, StatusTypeAt = 2 };

    // Copies the reply into the reply record of every worker waiting for its
    // key and wakes them; their registrations are gone afterwards. A status
    // body of the Dante platform also answers the waiters of its type.
    void deliver(const quint8* bytes, int length);
    // True when the reply came within the time and the worker was not
    // cancelled meanwhile.
    bool await(DanteThreadItem* worker, quint16 key, int timeoutMs);
    // No reply will come any more: every waiting worker is woken to fail,
    // and later waits fail at once.
    void abandon();

private:
    QMutex mutex;
    std::multimap<quint16, DanteThreadItem*> pending;
    bool abandoned = false;
};

} // namespace zok
