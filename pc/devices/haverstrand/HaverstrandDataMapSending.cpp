/*
 * Turns parameter values into SET and GET lines and hands them to the device's connection. Single
 * changes wait in sendQueue_ until a single-shot timer flushes them, so a parameter changed
 * several times within one delay goes out once, with its latest value. Pushes and requests bypass
 * that queue. Without a device, sendText drops what it is given.
 */
#include "devices/haverstrand/HaverstrandDataMap.h"

#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandDeviceState.h"
#include "devices/haverstrand/HvSyncPattern.h"
#include "devices/haverstrand/services/HvPDFParameter.h"

#include <QLatin1String>

#include <vector>

namespace zok {

namespace {

// Lines gathered into texts of at least sendBlockLength characters, so that a long
// list costs few tracked messages.
class LineBlock
{
public:
    explicit LineBlock(HaverstrandDataMap& map) : map_(map) {}

    void append(const QString& line)
    {
        text_ += line;
        // Tested after the line is added, so no line is ever cut in two. What remains below the
        // limit goes out only when the owner calls flush at the end.
        if (text_.size() >= HaverstrandDataMap::sendBlockLength)
            flush();
    }

    void flush()
    {
        if (text_.isEmpty())
            return;
        map_.sendText(text_);
        text_.clear();
    }

private:
    HaverstrandDataMap& map_;
    QString text_;
};

QString setLine(const QString& name, const HvParameter& parameter)
{
    return QStringLiteral("SET %1 %2\n").arg(name, parameter.valueText());
}

QString getLine(const QString& name)
{
    return QStringLiteral("GET %1\n").arg(name);
}

// A channel's preset is applied by the web server, one channel of 1 to 7 at a time;
// the digit after "OUT-" names it.
constexpr const char* presetIdSuffix = ".PRESET.ID";
// In "OUT-3.PRESET.ID" position 4 holds the 3.
constexpr int presetChannelPosition = 4;
constexpr char firstPresetChannel = '1';
constexpr char lastPresetChannel = '7';

} // namespace

void HaverstrandDataMap::initSendTimer()
{
    sendTimer_.setSingleShot(true);
    sendTimer_.setInterval(sendDelayMs);
    QObject::connect(&sendTimer_, &QTimer::timeout, this, &HaverstrandDataMap::onSendTimerTimout);
}

void HaverstrandDataMap::onSendTimerTimout()
{
    flushSendQueue();
}

void HaverstrandDataMap::enqueueForSending(HvParameter* parameter)
{
    // The queue keeps pointers and the value is read at the flush, so a queued parameter has to
    // live until then. A running timer is not restarted: steady changes cannot put off the
    // sending.
    sendQueue_.insert(parameter);
    if (!sendTimer_.isActive())
        sendTimer_.start();
}

void HaverstrandDataMap::flushSendQueue()
{
    sendTimer_.stop();
    std::set<HvParameter*> queued;
    // The queue is emptied before sending, so a parameter queued meanwhile joins the next round
    // instead of changing the set being walked. The check at the end gives that round its timer.
    queued.swap(sendQueue_);
    LineBlock block(*this);
    for (const HvParameter* parameter : queued)
        block.append(setLine(parameter->name(), *parameter));
    block.flush();
    if (!sendQueue_.empty() && !sendTimer_.isActive())
        sendTimer_.start();
}

void HaverstrandDataMap::sendText(const QString& text)
{
    if (device_)
        device_->connection().sendText(text);
}

void HaverstrandDataMap::setPower(bool on)
{
    sendText(on ? QStringLiteral("POWER_ON") : QStringLiteral("POWER_OFF"));
}

void HaverstrandDataMap::subscribe()
{
    flushSendQueue();
    sendText(QStringLiteral("SUBSCRIBE"));
}

void HaverstrandDataMap::requestValues()
{
    for (const HvSyncPattern& entry : syncPatterns())
        if (entry.kind == HvSyncPattern::getOnly)
            sendText(getLine(entry.pattern));
}

void HaverstrandDataMap::requestAllValues()
{
    for (const HvSyncPattern& entry : syncPatterns())
        if (entry.kind == HvSyncPattern::getOnly || entry.kind == HvSyncPattern::getAndSet)
            sendText(getLine(entry.pattern));
}

void HaverstrandDataMap::pushValues(const HaverstrandDeviceState& state)
{
    // A copy, so that changes to the state during the sending cannot disturb the loop.
    const std::vector<HvStateEntry> entries = state.capturedEntries;
    LineBlock sets(*this);
    LineBlock gets(*this);
    for (const HvStateEntry& entry : entries) {
        HvParameter* parameter = getParameter(entry.name);
        if (!parameter)
            continue;
        const int access = parameter->definition()->access;
        // Set access comes first, but an entry marked as not settable falls through to the preset
        // and get cases. The value sent is the parameter's present one, not one from the entry.
        if ((access & HvPDFParameter::SetAccess) && entry.settable) {
            sets.append(setLine(entry.name, *parameter));
        } else if (access & HvPDFParameter::PresetAccess) {
            const QString name = parameter->name();
            if (!name.endsWith(QLatin1String(presetIdSuffix)) || name.size() <= presetChannelPosition)
                continue;
            const QChar digit = name.at(presetChannelPosition);
            // "OUT-3.PRESET.ID" uploads to channel 3; with an 8 in that place nothing is sent.
            if (digit >= QLatin1Char(firstPresetChannel) && digit <= QLatin1Char(lastPresetChannel))
                uploadPreset(parameter->value().toString(), digit.digitValue());
        } else if (access & HvPDFParameter::GetAccess) {
            gets.append(getLine(entry.name));
        }
    }
    // Sets finish before gets here, yet a block of either kind leaves as soon as it is full, so a
    // long list can mix the two.
    sets.flush();
    gets.flush();
}

} // namespace zok
