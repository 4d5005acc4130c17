/*
 * Compares the values a device reports with the targets its binding carries and keeps a list of
 * the devices that differ. One warning in the notification area stands for the whole list: a check
 * that leaves the list filled raises it, and one that leaves the list empty removes it. The button
 * click either queues uploads for the listed devices or drops the message and leaves the list as
 * it is.
 */
#include "network/ParameterManager.h"

#include "devices/dante/queue/ParameterQueue.h"
#include "model/NetworkDanteDevice.h"
#include "network/TargetParameter.h"

#include <algorithm>

// Whether the equalizer a device reports is the one the design asks for, and the
// user's answer when it is not.

namespace zok {

namespace {

enum SyncButton { SyncNowButton = 0 };

} // namespace

void ParameterManager::checkEQParams(NetworkDanteDevice* binding, TargetParameterMap params)
{
    if (!inDocument(binding))
        return;
    // Nothing downloaded is kept or written back here: the device's values only
    // decide whether the user is asked.
    const TargetParameterMap targets = binding->targetParameters();
    bool inSync = true;
    for (auto group = targets.cbegin(); group != targets.cend() && inSync; ++group) {
        // A group or parameter the device did not report reads as a default Param and is compared
        // as such; reported values without a target are not looked at.
        const ZOKDeviceParameterInterface::ParameterGroup downloaded = params.value(group.key());
        for (auto target = group->cbegin(); target != group->cend() && inSync; ++target) {
            const Param reported = downloaded.value(target.key());
            inSync = TargetParameter{reported} == TargetParameter{target.value()};
        }
    }
    const auto listed = std::find(outOfSyncDevices.begin(), outOfSyncDevices.end(), binding);
    if (inSync && listed != outOfSyncDevices.end())
        outOfSyncDevices.erase(listed);
    else if (!inSync && listed == outOfSyncDevices.end())
        outOfSyncDevices.push_back(binding);
    promptEQSync();
}

void ParameterManager::paramsUploaded(NetworkDanteDevice*, bool)
{
}

void ParameterManager::promptEQSync()
{
    if (outOfSyncDevices.empty()) {
        removeSyncMessage();
        return;
    }
    if (syncMessageId != -1 || !notificationArea)
        return;
    syncMessageId = notificationArea->addMessage(SonoplexisNotificationArea::Warning,
                                                 tr("Equalizer settings are out of sync for one or more devices."),
                                                 tr("Sync Now"), tr("Ignore"), QString());
}

void ParameterManager::removeSyncMessage()
{
    if (syncMessageId == -1)
        return;
    if (notificationArea)
        notificationArea->removeMessage(syncMessageId);
    syncMessageId = -1;
}

bool ParameterManager::notificationButtonClicked(int id, int button)
{
    // An id of -1 would match while no message is up, hence the second test.
    if (id != syncMessageId || syncMessageId == -1)
        return false;
    // Any other button keeps the list, so the next check that finds it filled asks again.
    if (button == SyncNowButton) {
        ParameterQueue* queue = ParameterQueue::current();
        while (!outOfSyncDevices.empty()) {
            // The pointer may belong to a device that has left the document, so inDocument comes
            // before any use of it.
            NetworkDanteDevice* binding = outOfSyncDevices.back();
            outOfSyncDevices.pop_back();
            if (queue && inDocument(binding))
                queue->queueUpload(binding, binding->targetParameters());
        }
    }
    // The area takes the message away itself.
    syncMessageId = -1;
    return true;
}

} // namespace zok
