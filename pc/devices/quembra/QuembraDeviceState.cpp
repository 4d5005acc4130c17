/*
 * Reads an amplifier's state, compares it with the design in the data map and carries out the
 * user's choice to push or pull. capture sends one-shot reads and notes an entry for each;
 * onPayload fills the entries and reports with stateCaptured(true), while timeout reports false.
 * compareAndAsk works on those entries, so it belongs after a capture. The map is cut off from the
 * device's payloads at construction and reattached once the comparison is settled.
 */
#include "devices/quembra/QuembraDeviceState.h"

#include "core/WorkspaceSettings.h"
#include "definitions/QuembraParameterDefinitionFile.h"
#include "devices/processor/SynchroMessageBox.h"
#include "devices/processor/services/AudioChannelInfo.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraPathTable.h"
#include "devices/quembra/QuembraPayload.h"
#include "devices/quembra/QuembraSyncPrompts.h"
#include "devices/quembra/vospa/VospaLogging.h"
#include "network/services/NetworkLogWindow.h"

#include <QMutexLocker>
#include <QStringList>

namespace zok {

// Rows marked observe are registered with the device, the others are read once. The payload's id
// is used as the group id, so the map's ids have to match those of the definition file.
void subscribePathTable(QuembraDevice* device, QuembraDataMap* map)
{
    if (!device || !map)
        return;
    // The raw API level, not the feature level the capture goes by.
    const int level = device->apiLevel();
    for (const QuembraPathRow& row : quembraPathTable()) {
        if (!row.appliesTo(level))
            continue;
        if (const QuembraPayload* payload = map->findPayload(row.path))
            device->subscribe(payload->id(), map, row.observe ? QuembraDevice::Register : QuembraDevice::OneShot);
    }
}

QuembraDeviceState::QuembraDeviceState(QuembraDevice* device, QuembraDataMap* map)
    : device_(device)
    , map_(map)
{
    connect(&timer_, &QTimer::timeout, this, &QuembraDeviceState::timeout);
    timer_.setSingleShot(true);
    if (!device_)
        return;
    // From here until follow(), the device's payloads no longer reach the map, so the design stays
    // as it was for the comparison.
    if (map_) {
        device_->registry().removeListenerEverywhere(map_);
        device_->removePayloadListener(map_);
    }
    device_->addListener(this);
}

QuembraDeviceState::~QuembraDeviceState()
{
    timer_.stop();
    emit closeMessageBox();
    detach();
}

// A second call finds device_ null and does nothing, so stop(), the removal notice and the
// destructor may come in any order.
void QuembraDeviceState::detach()
{
    QMutexLocker lock(&mutex_);
    if (!device_)
        return;
    device_->removeListener(this);
    device_->registry().removeListenerEverywhere(this);
    QObject::disconnect(device_, nullptr, this, nullptr);
    device_ = nullptr;
}

void QuembraDeviceState::stop()
{
    timer_.stop();
    emit closeMessageBox();
    detach();
}

void QuembraDeviceState::capture(VospaPayloadListener* listener)
{
    if (!device_)
        return;
    QMutexLocker lock(&mutex_);
    pending_ = 0;
    entries_.clear();
    timer_.stop();
    timedOut_ = false;
    const auto file = device_->definitionFile();
    if (!file)
        return;
    const int level = device_->firmwareFeatureLevel();
    for (const QuembraPathRow& row : quembraPathTable()) {
        if (!row.appliesTo(level))
            continue;
        // Rows the file lacks and reads that could not be sent are left out, so pending_ counts
        // requests that really went out.
        const QuembraPDFGroup* group = file->findParameterByPath(row.path);
        if (!group || !device_->observe(row.path, group->id, listener ? listener : this, QuembraDevice::OneShot))
            continue;
        entries_[group->id] = Entry{row.path, QByteArray(), false, row.skipCompare};
        ++pending_;
    }
}

void QuembraDeviceState::onPayload(int payloadId, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    QMutexLocker lock(&mutex_);
    const auto found = entries_.find(payloadId);
    // The first payload for an id counts; unknown ids and repeats are dropped, or pending_ would
    // be lowered twice for one entry.
    if (found == entries_.end() || !found->second.bytes.isEmpty())
        return;
    found->second.bytes = bytes;
    found->second.received = true;
    // With three reads pending, the first two payloads leave 2 and 1 and restart the timer, and
    // the third leaves 0 and ends the capture. timeoutMs therefore limits the gap after a payload,
    // not the whole capture.
    if (--pending_ > 0) {
        timer_.start(timeoutMs);
        return;
    }
    timer_.stop();
    // Released before the signal, since a slot may call back into methods that lock mutex_.
    lock.unlock();
    emit stateCaptured(true);
}

void QuembraDeviceState::nodeChanged(const node::BaseNode::Notice& notice)
{
    if (notice.kind != node::BaseNode::Notice::Removed || !device_
        || notice.source != static_cast<node::BaseNode*>(device_))
        return;
    timer_.stop();
    // Detaching first means device_ is already null when a slot reacts to onlineDeviceChanged.
    detach();
    emit onlineDeviceChanged();
}

void QuembraDeviceState::timeout()
{
    timedOut_ = pending_ > 0;
    if (!timedOut_)
        return;
    for (const auto& [id, entry] : entries_)
        if (!entry.received)
            qCDebug(vospaLog).noquote() << "== QUEMBRA STATE TIMEOUT MISSED" << entry.path;
    emit stateCaptured(false);
}

// Needs a non-null map_. Outside internal mode the map judges the entries in one call, where true
// means equal; internal mode compares them one by one for the log. Entries marked skipCompare
// count in neither.
bool QuembraDeviceState::differs() const
{
    if (!isInternalMode()) {
        std::map<int, QuembraCapturedEntry> captured;
        for (const auto& [id, entry] : entries_)
            if (!entry.skipCompare)
                captured[id] = QuembraCapturedEntry{entry.path, entry.bytes};
        return !map_->compareCaptured(captured);
    }
    const QString name = device_ ? device_->deviceName() : QString();
    NetworkLogWindow::log(QStringLiteral("=== Synchro Compare: ") + name, NetworkLogWindow::Normal);
    bool different = false;
    for (const auto& [id, entry] : entries_) {
        const QuembraPayload* payload = entry.skipCompare ? nullptr : map_->findPayload(entry.path);
        // Every entry is logged, not only the first that differs.
        if (payload && !payload->compareWithDevice(entry.bytes))
            different = true;
    }
    if (different)
        NetworkLogWindow::log(QStringLiteral("=== Finished Synchro Compare: ") + name, NetworkLogWindow::Normal);
    return different;
}

void QuembraDeviceState::follow()
{
    if (device_)
        device_->addPayloadListener(map_);
}

int QuembraDeviceState::compareAndAsk()
{
    if (!device_ || !map_)
        return Cancelled;
    if (!differs()) {
        follow();
        subscribePathTable(device_, map_);
        return InStep;
    }
    SynchroInfo info;
    info.allowPull = true;
    info.reason = pushRefusal();
    const int answer = quembraSyncPrompts().ask(device_->deviceName(), info, *this);
    if (answer == Cancelled)
        return Cancelled;
    int result = InStep;
    if (answer == Pushed) {
        // Sent before the map follows the device again, while it still holds the design.
        pushDifferences();
        result = Pushed;
    } else if (answer == Pulled) {
        bool cleared = false;
        // The clearing call stands left of the || so that it runs for later channels even when
        // cleared is already true; the other way round, the first success would skip the rest.
        for (int channel = 0; channel < QuembraDataMap::channelCount; ++channel)
            if (map_->channelSablinkOverride(channel))
                cleared = map_->clearChannelSablink(AudioChannelInfo::input(channel).bits) || cleared;
        if (cleared)
            map_->notifyChanged(false, true);
        // Nothing is fetched here; the amplifier's values come in through the subscriptions below.
        result = Pulled;
    }
    // The dialog's loop may have seen the device go.
    follow();
    subscribePathTable(device_, map_);
    return result;
}

void QuembraDeviceState::pushDifferences()
{
    if (!device_ || !map_)
        return;
    const auto file = device_->definitionFile();
    for (const auto& [id, entry] : entries_) {
        if (entry.skipCompare)
            continue;
        QuembraPayload* payload = map_->findPayload(entry.path);
        if (!payload)
            continue;
        const QByteArray design = payload->toByteArray();
        // An entry that got no reply has empty bytes and so counts as a difference, unless the
        // design's payload is empty too.
        if (design == entry.bytes)
            continue;
        const QuembraPDFGroup* group = file ? file->findParameterByPath(payload->path()) : nullptr;
        if (!group)
            continue;
        if (payload->path() == QLatin1String(QuembraDevice::deviceInitPath))
            qCDebug(vospaLog) << "HERE";
        device_->setPayload(payload->path(), design, group->id);
    }
}

// Collects the reasons against a push as rich text; both may appear, and an empty result means
// none was found.
QString QuembraDeviceState::pushRefusal() const
{
    QString text;
    QStringList missing;
    if (map_ && !map_->missingSablinks(device_, missing)) {
        text = QStringLiteral("<b>No PUSH -- Missing Sablinks</b><p>The following sablinks are not available on the "
                              "amplifier.</p><ul>");
        for (const QString& entry : missing)
            text += QStringLiteral("<li>%1</li>").arg(entry);
        text += QStringLiteral("</ul>");
    }
    const QuembraPayload* power = map_ ? map_->findPayload(QLatin1String(QuembraDevice::powerCommandPath)) : nullptr;
    const auto found = power ? entries_.find(power->id()) : entries_.end();
    // One received byte other than 0 counts as powered on: 01 does, while 00, two bytes or no
    // reply count as standby.
    const bool poweredOn = found != entries_.end() && found->second.received && found->second.bytes.size() == 1
                           && found->second.bytes.at(0) != 0;
    if (!poweredOn)
        text += QStringLiteral("<b>No PUSH -- Amplifier in Standby</b><p>The amplifier must be powered on before "
                               "settings can be sent.</p>");
    return text;
}

} // namespace zok
