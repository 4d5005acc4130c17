#include "devices/haverstrand/HaverstrandClock.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"

namespace zok {

namespace {

// Takes as long for every pair of equal length, wherever they differ.
bool sameHash(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (int i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

// An unlock left behind by a removed device lasts a few seconds only.
void expire(HvPasswordEntry& entry, qint64 now)
{
    if (entry.removedAt != 0 && now - entry.removedAt > HaverstrandDeviceManager::passwordKeptSeconds)
        entry = HvPasswordEntry();
}

} // namespace

bool HaverstrandDeviceManager::isPasswordLocked(const HaverstrandDevice* device) const
{
    if (!device || !device->isPasswordEnabled())
        return false;
    const auto entry = passwordCache.constFind(device->serial());
    if (entry == passwordCache.constEnd())
        return false;
    return !sameHash(entry->hash.toUtf8(),
                     device->stateValue(QLatin1String(HaverstrandDevice::passwordHashName)).toByteArray());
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
