#pragma once

#include "service/services/DanteThreadItem.h"

#include <QObject>
#include <QSharedPointer>
#include <QThread>
#include <QTimer>

namespace zok {

class DanteDevice;
class DanteDeviceSpecifics;

// Asks a device's specifics for its input source on a thread of its own, so that
// the GUI never waits for the device; the read waits on this item, so a cancel
// ends it at once.
class InputTypeChangeWorker : public QObject, public DanteThreadItem
{
    Q_OBJECT
    Q_INTERFACES(DanteThreadItem)

public:
    explicit InputTypeChangeWorker(QSharedPointer<DanteDeviceSpecifics> specifics);

public slots:
    void check();

signals:
    void inputTypeChanged(int type);

private:
    QSharedPointer<DanteDeviceSpecifics> specifics;
    // A first answer of 0 is no change.
    int lastType = 0;
};

// Polls a module's input type and tells inputTypeChanged, on the GUI thread, each
// time the answer differs from the one before (-1 when a read failed). The first
// check runs one period after construction.
class InputTypeChangeWatcher : public QObject
{
    Q_OBJECT

public:
    static constexpr int pollPeriodMs = 5000;

    explicit InputTypeChangeWatcher(DanteDevice* device, int periodMs = pollPeriodMs);
    // Stops the polling and waits for a running check to end.
    ~InputTypeChangeWatcher() override;

signals:
    void inputTypeChanged(int type);

private:
    QTimer timer;
    QThread thread;
    InputTypeChangeWorker* worker = nullptr;
};

} // namespace zok
