#pragma once

#include "service/services/DanteThreadItem.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

namespace zok {
class DanteDevice;
}

// One module request of the QC station, run on the station's worker thread;
// each slot emits exactly one result text and returns.
class QCWidgetQK5Worker : public QObject, public DanteThreadItem
{
    Q_OBJECT
    Q_INTERFACES(DanteThreadItem)

public:
    // How long the module gets to find its infra-red neighbours.
    static constexpr unsigned long NeighbourDiscoveryMs = 3000;

    explicit QCWidgetQK5Worker(zok::DanteDevice* device);

    zok::DanteDevice* device;
    // Blocks the worker's thread; tests hand in a clock of their own.
    std::function<void(unsigned long milliseconds)> pause;

signals:
    void softwareInfoReady(QString softwareInfo);
    void irdaInfoReady(QString irdaInfo);
    void govUITestComplete(QString govUITestResults);
    void storeSnapshotComplete(QString snapshotResults);

public slots:
    void getSoftwareInfo();
    void getIrdaNeighbors();
    void runGovUITest();
    void runStoreSnapshot(int id);
};

// The software-information text of a governor's (id, value) lists.
QString qcSoftwareInfoText(const std::vector<quint32>& ids, const std::vector<quint32>& values);
