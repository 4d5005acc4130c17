#pragma once

#include <QString>

namespace zok {

// The Dante device name of a processor whose inputs are edited (its name or its
// identifier), and the reading and setting of one of that device's receive channels
// through the Dante manager. Works on texts only, so a device that leaves meanwhile
// is simply not found.
class DanteHelper
{
public:
    // The subscription of receive channel rx of the helper's device; source and
    // channel stay as they were when the device or the channel is not there.
    void getDanteRxSubscription(int rx, QString& source, QString& channel) const;
    // Subscribes receive channel rx of the named device to the source's transmit
    // channel shown as channel; a source or channel no longer offered unsubscribes
    // it. Nothing for a device or receive channel that does not exist.
    static void setDanteRxSubscription(const QString& deviceName, int rx, const QString& source,
                                       const QString& channel);

    const QString& danteDeviceName() const { return deviceName; }
    void setDanteDeviceName(const QString& name) { deviceName = name; }

private:
    QString deviceName;
};

} // namespace zok
