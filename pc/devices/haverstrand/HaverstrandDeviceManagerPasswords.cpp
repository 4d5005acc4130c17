/*
 * Decides whether a protected amplifier is unlocked, from a cache of hashes by serial number.
 * Adding a device makes sure its serial has an entry, setPasswordHash fills it, and removal stamps
 * the time from which it runs out. An expired entry is emptied rather than erased, so the serial
 * stays known but no longer unlocked.
 */
#include "devices/haverstrand/HaverstrandClock.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"

namespace zok {

namespace {

// An unlock left behind by a removed device lasts a few seconds only.
void expire(HvPasswordEntry& entry, qint64 now)
{
    // Removed at second 100, an entry still holds at 110 and is emptied at 111. One with removedAt
    // 0 does not run out.
    if (entry.removedAt != 0 && now - entry.removedAt > HaverstrandDeviceManager::passwordKeptSeconds)
        entry = HvPasswordEntry();
}

} // namespace

bool HaverstrandDeviceManager::sameHash(const QByteArray& first, const QByteArray& second)
{
    if (first.size() != second.size())
        return false;
    unsigned char difference = 0;
    // Differing bits pile up with no early exit: 0x61 against 0x63 leaves 0x02, which no later
    // byte can clear.
    for (int i = 0; i < first.size(); ++i)
        difference |= static_cast<unsigned char>(first.at(i) ^ second.at(i));
    return difference == 0;
}

bool HaverstrandDeviceManager::isPasswordLocked(const HaverstrandDevice* device) const
{
    if (!device || !device->isPasswordEnabled())
        return false;
    const auto entry = passwordCache.constFind(device->serial());
    if (entry == passwordCache.constEnd())
        return false;
    const QByteArray own = device->stateValue(QLatin1String(HaverstrandDevice::passwordHashName)).toByteArray();
    // The empty hash of a fresh entry differs in length from any hash the device holds, so a newly
    // added protected device starts locked.
    return own.isEmpty() || !sameHash(entry->hash.toUtf8(), own);
}

void HaverstrandDeviceManager::setPasswordHash(HaverstrandDevice* device, const QByteArray& hash)
{
    if (!device)
        return;
    const QString text = QString::fromUtf8(hash);
    const auto entry = passwordCache.find(device->serial());
    if (entry == passwordCache.end()) {
        passwordCache.insert(device->serial(), HvPasswordEntry{text, 0});
    } else if (entry->hash != text) {
        entry->hash = text;
    } else {
        // The same hash again changes nothing, so no notice goes out.
        return;
    }
    device->notifyChanged(true, false);
}

void HaverstrandDeviceManager::expirePasswords()
{
    const qint64 now = haverstrand::clockNow().toSecsSinceEpoch();
    for (HvPasswordEntry& entry : passwordCache)
        expire(entry, now);
}

void HaverstrandDeviceManager::notePasswordAdded(const QString& serial)
{
    const auto entry = passwordCache.find(serial);
    if (entry == passwordCache.end())
        passwordCache.insert(serial, HvPasswordEntry());
    else
        expire(*entry, haverstrand::clockNow().toSecsSinceEpoch());
}

void HaverstrandDeviceManager::notePasswordRemoval(const QString& serial)
{
    const auto entry = passwordCache.find(serial);
    if (entry != passwordCache.end())
        entry->removedAt = haverstrand::clockNow().toSecsSinceEpoch();
    else
        passwordCache.insert(serial, HvPasswordEntry());
}

} // namespace zok
