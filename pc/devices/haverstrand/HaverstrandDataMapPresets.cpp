/*
 * Carries presets to and from the amplifier: a preset leaves as a posted JSON body, and the
 * amplifier's library arrives as a file that is merged into presetLibrary_. The two halves of a
 * library fetch are joined by libraryRequestId_, so a newer request makes the answer to an older
 * one stale.
 */
#include "devices/haverstrand/HaverstrandDataMap.h"

#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandLog.h"
#include "devices/haverstrand/services/HvJsonRpc.h"

#include <QTimer>

namespace zok {

namespace {
constexpr const char* rpcPath = "jrpc";
constexpr const char* libraryPath = "api/library";
} // namespace

void HaverstrandDataMap::postRequest(const QByteArray& body)
{
    if (!body.isEmpty() && device_)
        device_->connection().postJson(body, QLatin1String(rpcPath));
}

bool HaverstrandDataMap::sendJsonRpc(const QString& method, const QString& params)
{
    QByteArray object;
    if (!hvJsonRpcParams(params, object)) {
        // The params may hold a passphrase: they stay out of the log.
        qCDebug(haverstrandLog).noquote() << "Haverstrand: JSON-RPC" << method << "refused, params are not a JSON object";
        return false;
    }
    // True means the params were accepted, not that anything was sent: without a device,
    // postRequest drops the body silently.
    postRequest(hvJsonRpcRequest(method, object));
    return true;
}

void HaverstrandDataMap::uploadPreset(const QString& presetId, int channel)
{
    if (device_)
        postRequest(presetLibrary_.presetMessage(presetId, channel));
}

void HaverstrandDataMap::getPresetLibraryFromDevice(int delay)
{
    if (!device_)
        return;
    if (delay < 1) {
        libraryRequestId_ = device_->connection().getFile(QLatin1String(libraryPath));
        return;
    }
    // The device is tested again when the timer fires, as it may be gone by then. With this as the
    // context, destroying the map cancels the call.
    QTimer::singleShot(delay, this, [this] { getPresetLibraryFromDevice(); });
}

void HaverstrandDataMap::slotReceiveFile(int id, bool success, const QByteArray& data)
{
    // A failed answer leaves both libraries as they were.
    if (id != libraryRequestId_ || !success)
        return;
    // Emptied first, so that a body that does not inflate leaves no presets of an
    // earlier answer behind.
    devicePresetLibrary_.assign(nullptr);
    devicePresetLibrary_.load(data, HvPreset::fromDevice);
    takePresetLibrary();
    presetLibrary_.merge(devicePresetLibrary_);
    emit sigPresetLibraryChanged();
}

void HaverstrandDataMap::reloadPresetLibrary()
{
    takePresetLibrary();
    emit sigPresetLibraryChanged();
}

} // namespace zok
