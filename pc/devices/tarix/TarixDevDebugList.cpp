#include "devices/tarix/TarixDevDebugList.h"

#include "definitions/NetworkData.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/tarix/OnlineDevice.h"
#include "devices/tarix/services/TarixDataType.h"
#include "devices/tarix/services/TarixLog.h"
#include "devices/tarix/services/TovraParameterXML.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

using tarix::DataType;

constexpr int instancesPerWildcard = 8;
// A history blob: its data type, its shift and 64 samples, oldest first.
constexpr int historySize = 66;
constexpr int historySamples = 64;
constexpr quint8 powerCycleSample = 0x80;
constexpr int fieldBits = 16;
constexpr int hundredthsOfUnits = 200;
const char* const historyLabels[] = {"3d20h", "2days", "1day", "12hours", "6hours", "3hours", "1hour", "20mins"};
const QString reservedCharacters = QStringLiteral("/\\<>:\"|?*");

bool isAmplifier(const TovraParameterXML& parameters)
{
    return parameters.deviceType().compare(QLatin1String("amplifier"), Qt::CaseInsensitive) == 0;
}

bool keepsRow(int filter, bool amplifier)
{
    return filter == DeviceStatusItem::AllDevices || (filter == DeviceStatusItem::AmplifiersOnly && amplifier) ||
           (filter == DeviceStatusItem::OthersOnly && !amplifier);
}

QString historyTypeName(int dataType)
{
    return dataType == DataType::Int16 ? QStringLiteral("Integer") : tarix::dataTypeName(dataType);
}

QString historyTitle(const QString& parameterName, int dataType)
{
    QString name = parameterName;
    if (name.endsWith(QLatin1String(" Log"), Qt::CaseInsensitive))
        name.chop(4);
    if (parameterName.isEmpty())
        return historyTypeName(dataType);
    return QStringLiteral("%1 (%2)").arg(name, historyTypeName(dataType));
}

QString historyLines(const DeviceStatusItem& item, const QByteArray& blob)
{
    const int dataType = tarix::dataTypeFromWire(quint8(blob.at(0)) & 0x3F);
    const int shift = quint8(blob.at(1));
    QString labels = QStringLiteral("\n,");
    for (const char* label : historyLabels)
        labels += QLatin1String(label) + QStringLiteral(",,,,,,,,");
    labels += QLatin1Char('0');
    QString values = QLatin1Char('\n') + historyTitle(item.parameterName, dataType) + QLatin1Char(',');
    QString raw = QStringLiteral("\nRAW");
    for (int i = 0; i < historySamples; ++i) {
        const quint8 sample = quint8(blob.at(2 + i));
        if (sample == powerCycleSample) {
            values += QStringLiteral(",PowerCycle");
            raw += QStringLiteral(",128");
            continue;
        }
        // Shifted past the field, a sample leaves nothing in it.
        const quint16 field = shift >= fieldBits ? 0 : quint16(int(qint8(sample)) * (1 << shift));
        const QVariant decoded = TovraParameterXML::variantFromRaw(dataType, field);
        values += QLatin1Char(',') + (tarix::dataTypeClass(dataType) == tarix::DataClass::Logarithmic
                                          ? QString::number(decoded.toFloat())
                                          : QString::number(decoded.toInt()));
        raw += QLatin1Char(',') + QString::number(field);
    }
    return labels + values + raw;
}

QString enumLabel(const DeviceStatusItem& item, int value)
{
    if (!item.enumeration)
        return QStringLiteral("_error_");
    for (const TarixEnumValue& entry : item.enumeration->values) {
        if (entry.value == value)
            return entry.label;
    }
    return QStringLiteral("_error_");
}

} // namespace

QString debugItemSection(const DeviceStatusItem& item)
{
    QString section = QStringLiteral("%1 / %2 / %3").arg(item.channelName, item.objectName, item.parameterName);
    const QString name = tarix::dataTypeName(item.dataType);
    const int integer = item.value.toInt();
    const QString rawLine = QStringLiteral("\nRAW,") + QString::number(integer);
    switch (item.dataType) {
    case DataType::Bool:
    case DataType::Int16:
        section += QLatin1Char('\n') + name + QLatin1Char(',') + QString::number(integer);
        break;
    case DataType::Select:
        section += rawLine + QStringLiteral("\nEnum [") + enumLabel(item, integer) + QStringLiteral("],") +
                   (item.enumeration ? item.enumeration->name : QString());
        break;
    case DataType::Celsius:
    case DataType::Amps:
    case DataType::Percent:
        section += rawLine + QLatin1Char('\n') + name + QLatin1Char(',') + QString::number(integer / hundredthsOfUnits);
        break;
    case DataType::dB:
    case DataType::Watts:
    case DataType::Ohms:
    case DataType::RPM:
        section += rawLine + QLatin1Char('\n') + name + QLatin1Char(',') +
                   QString::number(std::pow(10.0, double(item.value.toFloat()) / 20.0 / hundredthsOfUnits), 'f', 6);
        break;
    case DataType::Blob: {
        const QByteArray blob = item.value.toByteArray();
        section += blob.size() == historySize ? historyLines(item, blob)
                                              : QLatin1Char('\n') + name + QLatin1Char(',') + QString::fromUtf8(blob);
        break;
    }
    default:
        break;
    }
    return section;
}

TarixDevDebugList::TarixDevDebugList(OnlineDevice* device, const ZokDefinitionFile* definition, QObject* parent)
    : QObject(parent), device(device)
{
    const NetworkData* network = definition ? definition->networkData.get() : nullptr;
    if (!network)
        return;
    for (const DeviceStatusItem* row = deviceStatusTable(); row->number >= 0; ++row)
        addItems(*row, network->tarixParameters);
}

TarixDevDebugList::~TarixDevDebugList()
{
    if (device)
        device->forgetListener(this);
}

void TarixDevDebugList::addItems(const DeviceStatusItem& row, const TovraParameterXML& parameters)
{
    const QString& channel = row.channelName;
    if (!channel.startsWith(QLatin1String("Output")) && !channel.startsWith(QLatin1String("Input"))) {
        addItem(row, 0, parameters);
        return;
    }
    const QChar last = channel.isEmpty() ? QChar() : channel.back();
    if (last >= QLatin1Char('0') && last <= QLatin1Char('9')) {
        addItem(row, last.digitValue(), parameters);
    } else if (last == QLatin1Char('*')) {
        for (int instance = 1; instance <= instancesPerWildcard; ++instance)
            addItem(row, instance, parameters);
    }
}

void TarixDevDebugList::addItem(const DeviceStatusItem& row, int instance, const TovraParameterXML& parameters)
{
    QString channelName = row.channelName;
    if (channelName.endsWith(QLatin1Char('*')))
        channelName = channelName.chopped(1) + QString::number(instance);
    if (!keepsRow(row.deviceFilter, isAmplifier(parameters)))
        return;
    const TarixChannelDef* channel = parameters.findChannel(channelName, QStringLiteral("global"));
    if (!channel)
        return;
    const int object = channel->offset + row.object();
    qCDebug(tarixLog) << "OFFSET" << channelName << channel->offset << "| objId" << row.object() << "=" << object;
    const auto objectDef = std::find_if(channel->objects.begin(), channel->objects.end(),
                                        [object](const TarixObjectDef& candidate) { return candidate.offset == object; });
    if (objectDef == channel->objects.end()) {
        qCDebug(tarixLog) << "FAILED TO FIND OBJECT:" << row.object() << row.methodIndex() << "|" << channelName
                          << row.objectName << "/" << row.parameterName;
        return;
    }
    const auto parameter =
        std::find_if(objectDef->parameters.begin(), objectDef->parameters.end(),
                     [&row](const TarixParamDef& candidate) { return candidate.methodIndex() == row.methodIndex(); });
    const bool found = parameter != objectDef->parameters.end();
    DeviceStatusItem item = row;
    item.dataType = found ? parameter->dataType : row.dataType;
    if (found && item.dataType == DataType::Select) {
        for (const TarixEnumType& type : parameters.enumTypes()) {
            if (type.number == parameter->enumOrSize) {
                item.enumeration = &type;
                break;
            }
        }
    }
    if (item.dataType == DataType::Null || (!found && row.dataType == DataType::Select)) {
        qCDebug(tarixLog) << "FAILED TO FIND METHOD:" << row.object() << row.methodIndex() << "|" << channelName
                          << row.objectName << "/" << row.parameterName;
        return;
    }
    item.instance = instance;
    item.channelName = channelName;
    item.address = (quint32(object) << 16 | quint32(row.methodIndex())) & 0x7FFFFFFF;
    item.number = found ? parameter->number
                        : -((((object & 0x3FFF) << 11 | (row.methodIndex() & 0x7FF)) << 6) | (item.dataType & 0x3F));
    list.append(item);
}

void TarixDevDebugList::run(bool all)
{
    qCDebug(tarixLog) << "RUN:";
    for (DeviceStatusItem& item : list) {
        if (item.received && !all)
            continue;
        item.received = false;
        qCDebug(tarixLog) << "GET PARAM:" << item.channelName << item.object() << item.methodIndex() << item.dataType
                          << this << "=" << item.number;
        if (device)
            device->requestParameter(item.number, this);
    }
}

void TarixDevDebugList::parameterValue(OnlineDevice*, int id, const QVariant& value)
{
    const auto item = std::find_if(list.begin(), list.end(), [id](const DeviceStatusItem& i) { return i.number == id; });
    if (item == list.end()) {
        qCDebug(tarixLog) << "RCV PARAM:" << id << "***** FAILED *****";
    } else {
        qCDebug(tarixLog) << "RCV PARAM:[" << int(item - list.begin()) << "]" << id << "=" << value;
        item->value = value;
        item->received = true;
    }
    if (std::all_of(list.begin(), list.end(), [](const DeviceStatusItem& i) { return i.received; }))
        emit completed(this);
}

QString TarixDevDebugList::fileName() const
{
    if (!device)
        return QStringLiteral("unknown");
    const QString name = QStringLiteral("%1-%2").arg(device->deviceName().trimmed(),
                                                     device->macAddress().remove(QLatin1Char(':')));
    QString safe;
    for (const QChar character : name) {
        // Names come from devices: control characters and the escape character
        // itself are escaped too, so that two names never give one file name.
        if (reservedCharacters.contains(character) || character.unicode() < 0x20 || character == QLatin1Char('%'))
            safe += QLatin1Char('%') + QString::number(character.unicode(), 16).rightJustified(2, QLatin1Char('0'));
        else
            safe += character;
    }
    return safe;
}

QString TarixDevDebugList::exportText() const
{
    QString text;
    for (const DeviceStatusItem& item : list) {
        const QString section = debugItemSection(item);
        qCDebug(tarixLog).noquote() << "EXPORT:" << section.section(QLatin1Char('\n'), 0, 0)
                                    << QStringLiteral("<%1,%2,%3>")
                                           .arg(item.object())
                                           .arg(item.methodIndex())
                                           .arg(tarix::dataTypeName(item.dataType));
        text += section + QStringLiteral("\n\n");
    }
    return text;
}

} // namespace zok
