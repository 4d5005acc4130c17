/*
 * Keeps the identify state of Dante devices in step with the selection. The slots only set a dirty
 * flag and request an update; handleAsyncUpdate does the work later, so several changes before it
 * runs share one pass. What was told is kept as device id and time, not as pointers, and each
 * device is looked up again before it is told to stop.
 */
#include "network/IdentifyManager.h"

#include "core/BaseNode.h"
#include "core/SelectionManager.h"
#include "core/WorkspaceSettings.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/dante/DanteManager.h"
#include "model/AbstractNetworkDevice.h"

#include <QSet>

#include <vector>

namespace zok {

namespace {

constexpr int passRequest = 0;
const QString settingKey = QStringLiteral("networkAutoIdentify");

bool readSetting()
{
    return WorkspaceSettings::instance()->value(settingKey).toBool();
}

// The node and everything below it, depth first, each node once.
void collectDescendants(node::BaseNode* node, std::vector<node::BaseNode*>& nodes, QSet<node::BaseNode*>& seen)
{
    // A selected node may also lie below another selected one; the seen set keeps it from being
    // listed twice.
    if (!node || seen.contains(node))
        return;
    seen.insert(node);
    nodes.push_back(node);
    for (node::BaseNode* child : node->getChildren())
        collectDescendants(child, nodes, seen);
}

} // namespace

IdentifyManager::IdentifyManager(QObject* parent)
    : QObject(parent), autoIdentify_(readSetting()), clock_([] { return QDateTime::currentDateTime(); })
{
}

IdentifyManager::~IdentifyManager() = default;

void IdentifyManager::settingsChanged()
{
    settingsDirty_ = true;
    requestPass();
}

void IdentifyManager::selectionChanged(int, node::BaseNode*)
{
    // Tests the setting as last read; switching it on marks the selection dirty in the pass
    // itself, so a change skipped here is not lost.
    if (!autoIdentify_)
        return;
    selectionDirty_ = true;
    requestPass();
}

void IdentifyManager::requestPass()
{
    triggerAsyncUpdate(passRequest, 0);
}

void IdentifyManager::handleAsyncUpdate()
{
    const QDateTime now = clock_();
    // Settings go first, because switching on sets selectionDirty_ and the current selection is
    // then handled in this same pass.
    if (settingsDirty_) {
        settingsDirty_ = false;
        autoIdentify_ = readSetting();
        if (autoIdentify_)
            selectionDirty_ = true;
        else
            switchOffRecent(now);
    }
    if (selectionDirty_) {
        selectionDirty_ = false;
        identifySelection(now);
    }
}

bool IdentifyManager::recent(const QDateTime& told, const QDateTime& now) const
{
    // With a hold time of 10000 ms, a device told 9999 ms ago is recent and one told 10000 ms ago
    // is not. A told time later than now gives a negative span and counts as recent.
    return told.msecsTo(now) < holdTime_;
}

void IdentifyManager::switchOffRecent(const QDateTime& now)
{
    // Entries past the hold time are dropped without a message.
    for (auto entry = identifying_.cbegin(); entry != identifying_.cend(); ++entry)
        if (recent(entry.value(), now))
            tell(findDevice(entry.key()), false);
    identifying_.clear();
}

void IdentifyManager::identifySelection(const QDateTime& now)
{
    // Collected before the map is cleared, as the map is refilled below from the new selection.
    // Say X was told 4 s ago and Y 12 s ago, and X and Z are now selected: only X enters stillOn,
    // X and Z are told to identify, X is taken out again, and Y gets no message.
    QStringList stillOn;
    for (auto entry = identifying_.cbegin(); entry != identifying_.cend(); ++entry)
        if (recent(entry.value(), now))
            stillOn << entry.key();
    identifying_.clear();

    std::vector<node::BaseNode*> nodes;
    QSet<node::BaseNode*> seen;
    if (SelectionManager* selection = SelectionManager::existingInstance())
        for (node::BaseNode* selected : selection->selection())
            collectDescendants(selected, nodes, seen);

    // Two bindings of one device tell it once.
    QSet<QString> toldNow;
    for (node::BaseNode* node : nodes) {
        DanteDevice* device = dynamic_cast<DanteDevice*>(node);
        // A node that is no device itself may be a binding; it counts only while it has a device
        // that the manager can find.
        if (!device)
            if (auto* binding = dynamic_cast<AbstractNetworkDevice*>(node))
                device = binding->hasDevice() ? findDevice(QString::fromLatin1(binding->id().c_str())) : nullptr;
        if (!device || toldNow.contains(device->id()))
            continue;
        toldNow.insert(device->id());
        tell(device, true);
        identifying_.insert(device->id(), now);
        stillOn.removeOne(device->id());
    }
    // What remains was told recently and is no longer selected.
    for (const QString& key : stillOn)
        tell(findDevice(key), false);
}

DanteDevice* IdentifyManager::findDevice(const QString& key)
{
    DanteManager* manager = DanteManager::existingInstance();
    return manager ? manager->findDeviceById(key) : nullptr;
}

void IdentifyManager::tell(DanteDevice* device, bool on)
{
    if (device && device->specifics())
        device->specifics()->identify(on);
}

} // namespace zok
