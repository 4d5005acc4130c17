/*
 * Captures an amplifier's state by sending a GET for each readable sync pattern and collecting the
 * answers. The queries wait in pendingQueries under their text, and onRxMsg strikes them off as
 * the answers arrive. The last answer emits stateCaptured(true); the timer running out first emits
 * false. The device is held through a listener and a signal connection, which releaseDevice drops
 * together.
 */
#include "devices/haverstrand/HaverstrandDeviceState.h"

#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandLog.h"
#include "devices/haverstrand/HvSyncPattern.h"

#include <QMutexLocker>

namespace zok {

namespace {

// Escaping comes first, so the wildcards are then found as "\*" and "\?" and all else stays
// literal. "zone*.gain?" matches "zone12.gainL" but not "myzone1.gainL", as the whole name has to
// fit.
QRegularExpression namesOfPattern(const QString& pattern)
{
    QString expression = QRegularExpression::escape(pattern);
    expression.replace(QLatin1String("\\*"), QLatin1String(".*"));
    expression.replace(QLatin1String("\\?"), QLatin1String("."));
    return QRegularExpression(QRegularExpression::anchoredPattern(expression));
}

} // namespace

HaverstrandDeviceState::HaverstrandDeviceState(HaverstrandDevice* device)
{
    connect(&timer_, &QTimer::timeout, this, &HaverstrandDeviceState::timeout);
    setDevice(device);
}

HaverstrandDeviceState::~HaverstrandDeviceState()
{
    timer_.stop();
    QMutexLocker lock(&mutex_);
    releaseDevice();
}

// Without a connected device this returns silently, and no stateCaptured follows.
void HaverstrandDeviceState::capture()
{
    timer_.stop();
    if (!device_ || !device_->isConnected())
        return;
    sendQueries();
    if (!pendingQueries.isEmpty())
        timer_.start(timeoutMs);
}

void HaverstrandDeviceState::sendQueries()
{
    if (!device_)
        return;
    QMutexLocker lock(&mutex_);
    pendingQueries.clear();
    capturedEntries.clear();
    timer_.stop();
    failed = false;
    for (const HvSyncPattern& entry : syncPatterns()) {
        if (entry.kind != HvSyncPattern::getOnly && entry.kind != HvSyncPattern::getAndSet)
            continue;
        const QString text = QStringLiteral("GET %1").arg(entry.pattern);
        // Keyed by the text, so a pattern listed twice waits for one answer only.
        if (!pendingQueries.contains(text))
            pendingQueries.insert(text, HvPendingQuery{text, true, entry.kind == HvSyncPattern::getAndSet,
                                                       namesOfPattern(entry.pattern)});
        device_->connection().sendText(text);
    }
}

void HaverstrandDeviceState::onRxMsg(zok::HaverstrandTrackedMessage msg)
{
    if (msg.command != HaverstrandTrackedMessage::commandGet)
        return;
    // The answer has to carry the very text that was sent; one to somebody else's GET, or a second
    // one to the same query, finds no entry and is passed over.
    const auto query = pendingQueries.find(msg.text);
    if (query == pendingQueries.end())
        return;
    // The amplifier's notices that arrive before an answer's echo travel in that answer;
    // only the names its pattern stands for are the answer's.
    for (const HaverstrandValue& value : msg.values)
        if (query->names.match(value.key).hasMatch())
            capturedEntries.push_back(HvStateEntry{value.key, value.value, value.kind, query->gettable, query->settable});
    pendingQueries.erase(query);
    if (pendingQueries.isEmpty()) {
        timer_.stop();
        emit stateCaptured(true);
    }
}

void HaverstrandDeviceState::timeout()
{
    if (pendingQueries.isEmpty())
        return;
    failed = true;
    // What was captured so far stays in capturedEntries; only the unanswered queries are logged.
    for (const QString& text : pendingQueries.keys())
        qCDebug(haverstrandLog).noquote() << "== HAVERSTRAND STATE TIMEOUT MISSED" << text;
    emit stateCaptured(false);
}

void HaverstrandDeviceState::setDevice(HaverstrandDevice* device)
{
    if (device == device_)
        return;
    timer_.stop();
    // Must come before device_ is replaced, or the former device would go on calling this object.
    releaseDevice();
    device_ = device;
    if (device_) {
        device_->addListener(this);
        connect(device_, &HaverstrandDevice::rxMsg, this, &HaverstrandDeviceState::onRxMsg);
    }
    emit onlineDeviceChanged();
}

// Lets go of the device as setDevice(nullptr) does, but without emitting onlineDeviceChanged.
void HaverstrandDeviceState::detach()
{
    timer_.stop();
    QMutexLocker lock(&mutex_);
    releaseDevice();
}

void HaverstrandDeviceState::releaseDevice()
{
    if (!device_)
        return;
    device_->removeListener(this);
    disconnect(device_, nullptr, this, nullptr);
    device_ = nullptr;
}

void HaverstrandDeviceState::nodeChanged(const node::BaseNode::Notice& notice)
{
    // The pointer is dropped as soon as the device reports its removal, so that no later capture
    // reaches for a device that is gone.
    if (notice.kind == node::BaseNode::Notice::Removed && device_ && notice.source == device_)
        setDevice(nullptr);
}

} // namespace zok
