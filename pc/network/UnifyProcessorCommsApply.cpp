/*
 * Builds pairing entries from devices and writes changed links back when the user applies them.
 * The two factories read a device's key, name, model and reported Dante partner into an entry;
 * applyChanges then walks the table, sends each changed Tarix link as a parameter write and
 * collects the Quembra entries for one warning dialog. A Tarix entry is itself the listener of its
 * write, so UnifyPendingWrites holds it from before the write until parameterValue or
 * requestTimedOut releases it.
 */
#include "network/UnifyProcessorComms.h"

#include "definitions/ProductCodes.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/vospa/COAPMessage.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "devices/tarix/OnlineDeviceRecord.h"
#include "devices/tarix/TarixDevice.h"
#include "devices/tarix/TarixManager.h"
#include "gui/ThemedMessageBox.h"
#include "network/UnifyPendingWrites.h"
#include "network/UnifyProcessCommsWarnQuembraDialog.h"

#include <QDebug>

namespace zok {

namespace {

constexpr int macByteCount = 6;
const QLatin1String danteIdParameterEnding("LindexDanteID");
constexpr quint8 quembraModelKVQ7126 = 61;

struct TarixModelRule
{
    const char* model;
    int modelCode;
    int minimumBuild;
};

// From these builds on a processor keeps its link itself: the dialog shows a lock.
constexpr TarixModelRule tarixModelRules[] = {
    {"KV72", UnifyProcessorComms::KV72Model, 1503},
    {"KVQ7116", UnifyProcessorComms::KVQ71Model, 1569},
    {"KVQ7120", UnifyProcessorComms::KVQ71Model, 1569},
    {"KVQ7220", UnifyProcessorComms::KVQ7220Model, 1569},
};
// Compared with the firmware of models outside the table, so their links count as breakable at any
// build below it.
constexpr int unlistedMinimumBuild = 65535;

// The id of the device's parameter whose name ends with the Dante id ending; -1 when
// it has none.
int danteIdParameter(OnlineDeviceManager* devices, const TarixDevice* device)
{
    const OnlineDeviceRecord* record = devices->getDevice(device->modelName());
    if (!record)
        return -1;
    for (const auto& [id, parameter] : record->params()) {
        // The ending is matched without regard to case, and the first match in the record's order
        // wins.
        if (parameter.name().endsWith(danteIdParameterEnding, Qt::CaseInsensitive))
            return id;
    }
    return -1;
}

} // namespace

UnifyProcessorComms::Entry UnifyProcessorComms::entryForTarixDevice(TarixDevice* device)
{
    auto made = std::make_shared<ObjData>();
    made->kind = TarixKind;
    made->key = device->macAddress();
    made->displayText = device->displayName();
    int minimumBuild = unlistedMinimumBuild;
    bool listed = false;
    for (const TarixModelRule& rule : tarixModelRules) {
        if (device->productCode() == packedAsciiCode(QByteArray(rule.model))) {
            made->modelCode = rule.modelCode;
            minimumBuild = rule.minimumBuild;
            listed = true;
        }
    }
    if (!listed)
        qDebug().noquote() << "UNHANDLED MODEL NUMBER" << productNameFromCode(device->productCode());
    // A KV72 at build 1502 is breakable, one at 1503 is not.
    made->breakable = device->firmwareVersion() < minimumBuild;
    const MACAddress partner = addressOfKey(device->danteId());
    // Zero means the text was no address, and both partner keys stay empty. Otherwise both start
    // out equal, so applyChanges sees no change until partnerKey is altered.
    if (partner.value() != 0) {
        made->partnerKey = partner.toString();
        made->reportedPartnerKey = made->partnerKey;
    }
    return made;
}

UnifyProcessorComms::Entry UnifyProcessorComms::entryForQuembraDevice(QuembraDevice* device)
{
    auto made = std::make_shared<ObjData>();
    made->kind = QuembraKind;
    made->key = COAPMessage::hexString(device->uid(), ':').toLower();
    made->displayText = device->displayName();
    made->modelCode = device->modelId() == quembraModelKVQ7126 ? KVQ7126Model : NoModel;
    // Set whatever the firmware, unlike the build check for Tarix devices.
    made->breakable = true;
    const MACAddress partner = addressOfKey(device->danteDeviceName());
    if (partner.value() != 0) {
        made->partnerKey = partner.toString();
        made->reportedPartnerKey = made->partnerKey;
    }
    return made;
}

void UnifyProcessorComms::applyChanges()
{
    std::vector<std::pair<MACAddress, Entry>> quembraPairs;
    TarixManager* tarix = TarixManager::instance();
    OnlineDeviceManager* online = OnlineDeviceManager::instance();
    for (const auto& [address, stored] : table) {
        if (stored->kind == QuembraKind) {
            // Quembra entries get no parameter write here; they are collected with their partner's
            // address for the warning.
            quembraPairs.emplace_back(addressOfKey(stored->partnerKey), stored);
            continue;
        }
        if (stored->kind != TarixKind || stored->partnerKey == stored->reportedPartnerKey)
            continue;
        TarixDevice* device = tarix->getDevice(stored->key);
        // A device the manager no longer knows and a model without the parameter both end as -1,
        // and the entry is skipped.
        const int parameter = device ? danteIdParameter(online, device) : -1;
        if (parameter < 0)
            continue;
        // The entry hears the answer, which may come after the dialog is gone.
        UnifyPendingWrites::keepUntilAnswered(stored, device);
        // The listener is passed as a raw pointer, so the keep call has to come first.
        device->setParameterOneShot(parameter, QVariant(addressOfKey(stored->partnerKey).toBytes()), stored.get());
    }
    // The Tarix writes have been issued before this modal warning opens, and the dialog closes
    // only after it is dismissed.
    if (!quembraPairs.empty())
        showQuembraRebootWarning(quembraPairs);
    close();
}

void UnifyProcessorComms::showQuembraRebootWarning(const std::vector<std::pair<MACAddress, Entry>>& pairs)
{
    UnifyProcessCommsWarnQuembraDialog warning(this);
    warning.addPairs(pairs);
    warning.exec();
}

// Each path ends in the release, which may drop the last reference to this entry, so nothing may
// touch the object after it.
void UnifyProcessorComms::ObjData::parameterValue(OnlineDevice* device, int, const QVariant& value)
{
    const QByteArray bytes = value.toByteArray();
    // The type is tested as well because toByteArray also converts other types, such as strings.
    // Of a longer value only the first six bytes are used.
    if (value.type() != QVariant::ByteArray || bytes.size() < macByteCount) {
        UnifyPendingWrites::release(this);
        return;
    }
    MACAddress address;
    address.set(reinterpret_cast<const unsigned char*>(bytes.constData()), macByteCount);
    auto* tarixDevice = qobject_cast<TarixDevice*>(device);
    if (tarixDevice && tarixDevice->endpoint())
        tarixDevice->endpoint()->setDanteId(address.toString());
    UnifyPendingWrites::release(this);
}

void UnifyProcessorComms::ObjData::requestTimedOut(OnlineDevice* device)
{
    // The entry may be gone after this call; the rest uses the device alone and no member.
    UnifyPendingWrites::release(this);
    const QString name = device ? device->displayName().trimmed() : QString();
    showThemedMessageBox(QMessageBox::Warning, name,
                         QObject::tr("%1 failed to change unification!\n\nMake sure the device is powered on and "
                                     "connected correctly.")
                             .arg(name),
                         QMessageBox::Ok, nullptr);
}

} // namespace zok
