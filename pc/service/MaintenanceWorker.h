#pragma once

#include "service/services/DanteThreadItem.h"

#include <QObject>

namespace zok {
class DanteDevice;
}

// One maintenance query of a governor loudspeaker: its amplifiers' temperatures,
// impedances and protect states, which the device specifics then hold.
class MaintenanceWorker : public QObject, public DanteThreadItem
{
    Q_OBJECT
    Q_INTERFACES(DanteThreadItem)

public:
    explicit MaintenanceWorker(zok::DanteDevice* device);

signals:
    void finished(bool ok);

public slots:
    void run();

private:
    zok::DanteDevice* device;
};
