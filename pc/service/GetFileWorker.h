#pragma once

#include "service/services/DanteThreadItem.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace zok {
class DanteDevice;
}

// Fetches one named file from a governor loudspeaker, as a rule on a
// one-shot thread whose started() runs getFile().
class GetFileWorker : public QObject, public DanteThreadItem
{
    Q_OBJECT
    Q_INTERFACES(DanteThreadItem)

public:
    GetFileWorker(zok::DanteDevice* device, const QString& fileName);

signals:
    void success(bool ok, QByteArray data);

public slots:
    void getFile();

private:
    zok::DanteDevice* device;
    QString fileName;
};
