#include "devices/kestor/KestorConnectionWorker.h"

#include "devices/kestor/DanteDeviceSpecificsKestor.h"

#include <QCoreApplication>
#include <QThread>

namespace zok {

KestorConnectionWorker::KestorConnectionWorker(int workerId, QSharedPointer<DanteDeviceSpecifics> specifics,
                                               bool shortVisit, bool held, bool linkLocal)
    : workerId(workerId)
    , shortVisit(shortVisit)
    , held(held)
    , linkLocal(linkLocal)
    , specifics(std::move(specifics))
{
}

void KestorConnectionWorker::initiateConnection()
{
    int rval = 1;
    if (auto* kestor = dynamic_cast<DanteDeviceSpecificsKestor*>(specifics.data()))
        rval = kestor->handleConnect(this, shortVisit, held, linkLocal);
    specifics.reset();
    emit workerFinished(rval, workerId);
    if (QCoreApplication* application = QCoreApplication::instance())
        moveToThread(application->thread());
    emit finished();
}

void KestorConnectionWorker::onAbortThreadRequested(int id)
{
    if (id < 0 || id == workerId)
        cancel();
}

} // namespace zok
