#pragma once

#include "devices/dante/DanteDeviceSpecifics.h"

#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>
#include <QtGlobal>

namespace zok {

// A barrier shared by every upgrade of one kind in the process: each upgrade holds
// a place while it sends, and releasing its place waits until no upgrade holds one,
// so that concurrent upgrades unlock and reboot their devices together.
template <typename Owner>
class GenericRebootGuard : public DanteDeviceRebootGuard
{
public:
    explicit GenericRebootGuard(quint32* value) : value_(value) {}

    // Gives the place back and waits for every other holder to do the same.
    void beforeReboot() override
    {
        QMutexLocker lock(&shared().mutex);
        --shared().count;
        shared().condition.wakeAll();
        while (shared().count > 0)
            shared().condition.wait(&shared().mutex);
    }

    void afterReboot() override { acquire(); }

    static void acquire()
    {
        QMutexLocker lock(&shared().mutex);
        ++shared().count;
    }

    // Gives the place back without waiting: an upgrade that ends.
    static void leave()
    {
        QMutexLocker lock(&shared().mutex);
        --shared().count;
        shared().condition.wakeAll();
    }

    static int holders()
    {
        QMutexLocker lock(&shared().mutex);
        return shared().count;
    }

    quint32* value() const { return value_; }

private:
    struct Shared
    {
        int count = 0;
        QMutex mutex;
        QWaitCondition condition;
    };

    static Shared& shared()
    {
        static Shared instance;
        return instance;
    }

    quint32* value_;
};

} // namespace zok
