#pragma once

#include "service/services/DanteThreadItem.h"

#include <QObject>
#include <QSharedPointer>

namespace zok {

class DanteDeviceSpecifics;

// Runs the set-up of one new Kestor link on a thread of its own: the
// device specifics' handshake, as a short visit, for a link an upgrade
// holds, or in full.
class KestorConnectionWorker : public QObject, public DanteThreadItem
{
    Q_OBJECT
    Q_INTERFACES(DanteThreadItem)

public:
    // The worker holds the specifics, so that they outlive a device record
    // removed while the handshake runs.
    KestorConnectionWorker(int workerId, QSharedPointer<DanteDeviceSpecifics> specifics, bool shortVisit, bool held,
                           bool linkLocal);

    const int workerId;
    const bool shortVisit;
    const bool held;
    const bool linkLocal;

signals:
    void workerFinished(int rval, int workerId);
    void finished();

public slots:
    // The handshake's result, 1 for a device that is not of the line. The
    // worker goes back to the thread of the application before it reports
    // that it finished, so that it is deleted there.
    void initiateConnection();
    // Called on the thread that asks, while the handshake waits: -1 cancels
    // every worker.
    void onAbortThreadRequested(int id);

private:
    QSharedPointer<DanteDeviceSpecifics> specifics;
};

} // namespace zok
