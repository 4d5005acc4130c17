#pragma once

#include "devices/quembra/QuembraDevice.h"

#include <QByteArray>
#include <QString>

namespace zok {

class VospaClock;

// The program's sender of device-init files: each transfer is a QuembraFileSender
// on a thread of its own, wired to the device, which tells its start and its end.
class QuembraFileSenderStarter : public QuembraDeviceInitSender
{
public:
    // Its waits run on the clock, which stays the caller's; null for the steady one.
    explicit QuembraFileSenderStarter(const VospaClock* clock = nullptr);

    void startTransfer(QuembraDevice& device, const QString& resource, const QByteArray& file) override;

private:
    const VospaClock* clock_;
};

} // namespace zok
