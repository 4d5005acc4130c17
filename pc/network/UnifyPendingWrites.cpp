/*
 * Holds a process-wide list of shared entries, each paired with the device whose answer it awaits.
 * An entry leaves through release() or when its device is destroyed.
 */
#include "network/UnifyPendingWrites.h"

#include "devices/tarix/OnlineDevice.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace zok::UnifyPendingWrites {

namespace {

// The shared entry keeps the listener alive; the QPointer turns null once the device is destroyed.
struct Pending
{
    UnifyProcessorComms::Entry entry;
    QPointer<OnlineDevice> device;
};

std::vector<Pending>& pendingWrites()
{
    static std::vector<Pending> writes;
    return writes;
}

// Qt clears QPointers before it emits destroyed, so the null test is what finds the dying device's
// entries.
void dropDevice(QObject* device)
{
    auto& writes = pendingWrites();
    writes.erase(std::remove_if(writes.begin(), writes.end(),
                                [device](const Pending& p) { return p.device.isNull() || p.device == device; }),
                 writes.end());
}

} // namespace

void keepUntilAnswered(const UnifyProcessorComms::Entry& entry, OnlineDevice* device)
{
    auto& writes = pendingWrites();
    // Checked before the push, which would make it true every time. One connection serves all
    // entries waiting on a device.
    const bool known = std::any_of(writes.begin(), writes.end(), [&](const Pending& p) { return p.device == device; });
    writes.push_back({entry, device});
    // A device that goes never answers: its entries go with it.
    if (!known)
        QObject::connect(device, &QObject::destroyed, device, &dropDevice);
}

void release(UnifyProcessorComms::ObjData* entry)
{
    auto& writes = pendingWrites();
    const auto found = std::find_if(writes.begin(), writes.end(), [entry](const Pending& p) { return p.entry.get() == entry; });
    if (found == writes.end())
        return;
    if (found->device)
        found->device->forgetListener(entry);
    // The entry is inside its own notice: it is freed after the device's call returns.
    UnifyProcessorComms::Entry held = found->entry;
    // The erase drops the list's reference; the copy in the queued lambda then carries the entry
    // past this call.
    writes.erase(found);
    QMetaObject::invokeMethod(QCoreApplication::instance(), [held]() {}, Qt::QueuedConnection);
}

int count()
{
    return int(pendingWrites().size());
}

} // namespace zok::UnifyPendingWrites
