#pragma once

#include <QObject>

namespace zok {

class DanteDeviceSpecificsDornetHP;

// Tells a driver-test view which output driver the loudspeaker tests now,
// and passes the view's stepping commands to the loudspeaker.
class OutputDriverTestNotifier : public QObject
{
    Q_OBJECT

public:
    explicit OutputDriverTestNotifier(DanteDeviceSpecificsDornetHP* owner);
    ~OutputDriverTestNotifier() override;

    DanteDeviceSpecificsDornetHP* owner;

signals:
    void driverChanged(int driver);
    void testFinished();

public slots:
    // 0 starts or ends the check, 1 steps to the previous driver, 2 to the next.
    void OnDriverTestCommand(int command);
    void OnDriverChanged(int driver);
    void OnFinished();
};

} // namespace zok
