#pragma once

#include "core/HandOver.h"
#include "service/services/DanteThreadItem.h"

#include <QMetaType>
#include <QObject>
#include <QtGlobal>

#include <utility>
#include <vector>

namespace zok {

class DanteDeviceSpecificsDornetHP;
class DornetSoftwareInfoWorker;

// The software versions a Dornet loudspeaker's governor last reported,
// collected by a worker on its own thread.
class DornetSoftwareInfo : public QObject
{
    Q_OBJECT

public:
    explicit DornetSoftwareInfo(DanteDeviceSpecificsDornetHP* specifics);
    // Stops a query that still runs, since it works on the specifics.
    ~DornetSoftwareInfo() override;

    // Starts a query unless one runs or there are no specifics.
    void query();
    // True when every non-zero version among the firmware components of
    // kind 7 (the pairs from the third on) is the same, also when none is.
    bool allVersionsEqual() const;

    DanteDeviceSpecificsDornetHP* specifics;
    std::vector<std::pair<quint32, quint32>> pairs;
    quint32 status = 0;
    DornetSoftwareInfoWorker* worker = nullptr;
    // The worker posts its answer under this, so that the copies of its lists
    // that the queued call carries are seen made before the answer is read.
    HandOver crossing;

public slots:
    void onUpdate(const std::vector<quint32>& kinds, const std::vector<quint32>& versions, quint32 status);

private:
    friend class DornetSoftwareInfoWorker;
    void stopWorker();
};

class DornetSoftwareInfoWorker : public QObject, public DanteThreadItem
{
    Q_OBJECT

public:
    explicit DornetSoftwareInfoWorker(DanteDeviceSpecificsDornetHP* specifics);

    DanteDeviceSpecificsDornetHP* specifics;

public slots:
    void queryDevice();

signals:
    void update(const std::vector<quint32>& kinds, const std::vector<quint32>& versions, quint32 status);
};

} // namespace zok

Q_DECLARE_METATYPE(std::vector<quint32>)
