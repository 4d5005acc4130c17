#include "devices/tarix/TarixDevice.h"

#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/tarix/services/TarixLog.h"
#include "network/services/NetworkLogWindow.h"

#include <QTimer>
#include <QTimerEvent>

#include <algorithm>

namespace zok {

namespace {

// How often the device pushes a level; limiters come on change, read once at first.
constexpr quint16 levelPeriod = 50;
constexpr quint16 limiterPeriod = 0;
constexpr int meterUpdateMs = 80;
// The periodic-update switch of the device.
constexpr int periodicUpdateObject = 2;
constexpr int periodicUpdateMethod = 2;
// The loudest level a meter shows.
constexpr float fullScale = 0.0f;
// A burst is summarised this long after it stops, continuous traffic at least this often.
constexpr int trafficQuietMs = 100;
constexpr int trafficLongestMs = 1000;
constexpr int defaultInputs = 4;
constexpr int defaultOutputs = 8;

struct MeterNames
{
    QString object;
    QString parameter;
};

const MeterNames levelNames{QStringLiteral("Meter"), QStringLiteral("Level")};
const MeterNames amplifierLimiterNames{QStringLiteral("Driver"), QStringLiteral("Protect")};
const MeterNames limiterNames{QStringLiteral("Vx Limiter"), QStringLiteral("Tmax Gain Reduction")};

bool findAddress(const TarixChannelDef& channel, const MeterNames& names, TarixMeterSource::Address& address)
{
    for (const TarixObjectDef& object : channel.objects) {
        if (object.name.compare(names.object, Qt::CaseInsensitive) != 0)
            continue;
        for (const TarixParamDef& parameter : object.parameters) {
            if (parameter.name.compare(names.parameter, Qt::CaseInsensitive) != 0)
                continue;
            address.object = quint16(parameter.object() & 0x7FFF);
            address.methodIndex = quint16(parameter.methodIndex());
            address.dataType = parameter.dataType;
            return true;
        }
        return false;
    }
    return false;
}

struct ChannelRanges
{
    MeterRange inputs{};
    MeterRange outputs{};
};

ChannelRanges channelRanges(const AcousticData* acoustic)
{
    ChannelRanges ranges;
    ranges.inputs.first = 1;
    ranges.inputs.last = defaultInputs;
    ranges.outputs.first = 1;
    ranges.outputs.last = defaultOutputs;
    if (!acoustic)
        return ranges;
    for (const OperatingMode& mode : acoustic->operatingModes) {
        if (mode.name.compare(QLatin1String("global"), Qt::CaseInsensitive) != 0)
            continue;
        if (!mode.meters.inputs.isEmpty())
            ranges.inputs = mode.meters.inputs.first().input_range;
        if (!mode.meters.outputs.isEmpty())
            ranges.outputs = mode.meters.outputs.first().output_range;
        break;
    }
    return ranges;
}

bool inRange(const MeterRange& range, int number)
{
    return number >= range.first && number <= range.last;
}

} // namespace

void TarixDevice::buildMeterSources()
{
    meterValueList.clear();
    const DefinitionLibrary* library = DefinitionLibrary::instance();
    const ZokDefinitionFile* definition = library ? library->findByIdent(modelName()) : nullptr;
    const TovraParameterXML* parameters = parameterTable();
    if (!definition || !parameters || parameters->segments().isEmpty())
        return;
    const AcousticData* acoustic = definition->acousticData.get();
    const MeterNames& limiter =
        acoustic && acoustic->type == AcousticType::Amplifier ? amplifierLimiterNames : limiterNames;
    const ChannelRanges ranges = channelRanges(acoustic);
    int inputs = 0;
    int outputs = 0;
    for (const TarixChannelDef& channel : parameters->segments().first().channels) {
        const bool input = channel.name.startsWith(QLatin1Char('I'), Qt::CaseInsensitive);
        const bool output = channel.name.startsWith(QLatin1Char('O'), Qt::CaseInsensitive);
        if (!input && !output)
            continue;
        const int number = input ? ++inputs : ++outputs;
        if (!inRange(input ? ranges.inputs : ranges.outputs, number))
            continue;
        TarixMeterSource source;
        findAddress(channel, levelNames, source.level);
        if (output)
            source.hasLimiter = findAddress(channel, limiter, source.limiter);
        source.limiterPeriod = limiterPeriod;
        meterSources.append(source);
        OnlineMeterValue value;
        value.kind = input ? OnlineMeterValue::Input : OnlineMeterValue::Output;
        value.channel = number;
        value.hasLimiter = source.hasLimiter;
        meterValueList.append(value);
    }
}

void TarixDevice::subscribeToMeters(bool on, OnlineMeterListener* listener)
{
    const bool hadListeners = !meterListenerList.isEmpty();
    if (on) {
        if (meterListenerList.contains(listener))
            return;
        if (!hadListeners)
            startMeterUpdates();
        if (updateTimer() && !hadListeners)
            updateTimer()->start();
        meterListenerList.append(listener);
        return;
    }
    meterListenerList.removeAll(listener);
    if (!meterListenerList.isEmpty())
        return;
    if (updateTimer())
        updateTimer()->stop();
    if (!link)
        return;
    // The values stay for the next subscription; the periodic updates stay on.
    for (const TarixMeterSource& source : qAsConst(meterSources)) {
        link->flushAssign(source.level.object, source.level.object, tarix::DataType::ty(source.level.dataType),
                          source.level.methodIndex);
        if (source.hasLimiter)
            link->flushAssign(source.limiter.object, source.limiter.object,
                              tarix::DataType::ty(source.limiter.dataType), source.limiter.methodIndex);
    }
}

void TarixDevice::startMeterUpdates()
{
    if (meterSources.isEmpty())
        buildMeterSources();
    qCDebug(tarixLog) << "meters: the periodic update parameter is fixed";
    if (link) {
        link->txSetParam(periodicUpdateObject, periodicUpdateMethod, TaVal::fromBool(true));
        for (const TarixMeterSource& source : qAsConst(meterSources)) {
            link->plantAssign(source.level.object, source.level.object, tarix::DataType::ty(source.level.dataType),
                              source.level.methodIndex, levelPeriod, 0);
            if (source.hasLimiter)
                link->plantAssign(source.limiter.object, source.limiter.object,
                                  tarix::DataType::ty(source.limiter.dataType), source.limiter.methodIndex,
                                  source.limiterPeriod, 0);
        }
        // Limiters that come only on change are read once now.
        for (const TarixMeterSource& source : qAsConst(meterSources)) {
            if (source.hasLimiter && source.limiterPeriod == 0)
                link->txGetParam(tarix::DataType::ty(source.limiter.dataType), source.limiter.object,
                                 source.limiter.methodIndex);
        }
    }
    for (OnlineMeterValue& value : meterValueList) {
        value.level = OnlineMeterValue::noLevel;
        value.limiter = 0.0f;
    }
    setUpdateInterval(meterUpdateMs);
}

bool TarixDevice::feedMeter(int object, int methodIndex, const TaVal& value)
{
    for (int i = 0; i < meterSources.size() && i < meterValueList.size(); ++i) {
        const TarixMeterSource& source = meterSources[i];
        if (source.level.matches(object, methodIndex, value.type())) {
            meterValueList[i].level = std::min(value.toFloat(), fullScale);
            return true;
        }
        if (source.hasLimiter && source.limiter.matches(object, methodIndex, value.type())) {
            meterValueList[i].limiter =
                value.type() == tarix::DataType::Bool ? (value.toBool() ? 1.0f : 0.0f) : value.toFloat();
            return true;
        }
    }
    return false;
}

void TarixDevice::handleMessageSent()
{
    countTraffic(sentTraffic);
}

void TarixDevice::countTraffic(Traffic& traffic)
{
    ++traffic.count;
    if (traffic.shortTimer)
        killTimer(traffic.shortTimer);
    if (!traffic.longTimer)
        traffic.longTimer = startTimer(trafficLongestMs, Qt::CoarseTimer);
    traffic.shortTimer = startTimer(trafficQuietMs, Qt::CoarseTimer);
}

void TarixDevice::timerEvent(QTimerEvent* event)
{
    for (Traffic* traffic : {&sentTraffic, &receivedTraffic}) {
        if (event->timerId() != traffic->shortTimer && event->timerId() != traffic->longTimer)
            continue;
        for (int id : {traffic->shortTimer, traffic->longTimer}) {
            if (id)
                killTimer(id);
        }
        traffic->shortTimer = 0;
        traffic->longTimer = 0;
        const QString summary = traffic == &sentTraffic ? QStringLiteral("%1 messages sent")
                                                        : QStringLiteral("%1 messages received");
        NetworkLogWindow::log(deviceName() + QStringLiteral(" : ") + summary.arg(traffic->count),
                              NetworkLogWindow::Normal);
        traffic->count = 0;
        return;
    }
    OnlineDevice::timerEvent(event);
}

} // namespace zok
