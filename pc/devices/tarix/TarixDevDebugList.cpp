/*
 * Reads a fixed table of status parameters from a device and writes the answers out as
 * comma-separated text. The constructor resolves the table's rows against the device definition
 * into a list; run requests the items, parameterValue stores each answer, and completed is emitted
 * once all have arrived. An item's handle ties the two together: it is sent with the request and
 * searched for in the answer. exportText can be called at any time and formats whatever the items
 * hold by then.
 */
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

// A section such as "Output*" is tried for the channels 1 to 8; those the definition lacks are
// dropped in addItem.
constexpr int instancesPerWildcard = 8;
// A history blob: its data type, its shift and 64 samples, oldest first.
constexpr int historySize = 66;
constexpr int historySamples = 64;
// As a signed byte this would be -128, so that value cannot occur as a sample.
constexpr quint8 powerCycleSample = 0x80;
constexpr int fieldBits = 16;
// The divisor for linear values, and part of the exponent for logarithmic ones.
constexpr int hundredthsOfUnits = 200;
// Eight labels, each followed by eight commas, span 64 columns, as many as there are samples.
const char* const historyLabels[] = {"3d20h", "2days", "1day", "12hours", "6hours", "3hours", "1hour", "20mins"};
const QString reservedCharacters = QStringLiteral("/\\<>:\"|?*");

bool isAmplifier(const TovraParameterXML& parameters)
{
    return parameters.deviceType().compare(QLatin1String("amplifier"), Qt::CaseInsensitive) == 0;
}

bool keepsRow(int filter, bool amplifier)
{
    return filter == TarixDebugEntry::AllDevices || (filter == TarixDebugEntry::AmplifiersOnly && amplifier) ||
           (filter == TarixDebugEntry::OthersOnly && !amplifier);
}

QString historyTypeName(int dataType)
{
    return dataType == DataType::Int16 ? QStringLiteral("Integer") : tarix::dataTypeName(dataType);
}

QString historyTitle(const QString& parameterName, int dataType)
{
    QString name = parameterName;
    // The ending is dropped with its blank, 4 characters, before the type is added in brackets.
    if (name.endsWith(QLatin1String(" Log"), Qt::CaseInsensitive))
        name.chop(4);
    if (parameterName.isEmpty())
        return historyTypeName(dataType);
    return QStringLiteral("%1 (%2)").arg(name, historyTypeName(dataType));
}

// The blob must have all 66 bytes, as they are read without a check; debugItemSection tests the
// size before it calls this.
QString historyLines(const TarixDebugEntry& item, const QByteArray& blob)
{
    const int dataType = tarix::dataTypeFromWire(quint8(blob.at(0)) & 0x3F);
    const int shift = quint8(blob.at(1));
    QString labels = QStringLiteral("\n,");
    for (const char* label : historyLabels)
        labels += QLatin1String(label) + QStringLiteral(",,,,,,,,");
    labels += QLatin1Char('0');
    QString values = QLatin1Char('\n') + historyTitle(item.label, dataType) + QLatin1Char(',');
    QString raw = QStringLiteral("\nRAW");
    for (int i = 0; i < historySamples; ++i) {
        const quint8 sample = quint8(blob.at(2 + i));
        if (sample == powerCycleSample) {
            values += QStringLiteral(",PowerCycle");
            raw += QStringLiteral(",128");
            // A power cycle has no value to decode, so it takes its place in both rows and the
            // shift is skipped.
            continue;
        }
        // Shifted past the field, a sample leaves nothing in it.
        const quint16 field = shift >= fieldBits ? 0 : quint16(int(qint8(sample)) * (1 << shift));
        const QVariant decoded = TovraParameterXML::variantFromRaw(dataType, field);
        // Logarithmic types keep their fraction; the others are printed as whole numbers.
        values += QLatin1Char(',') + (tarix::dataTypeClass(dataType) == tarix::DataClass::Logarithmic
                                          ? QString::number(decoded.toFloat())
                                          : QString::number(decoded.toInt()));
        // Printed unsigned: a sample of 0xF6 is -10, shifted by 3 it becomes -80, and the raw row
        // shows 65456.
        raw += QLatin1Char(',') + QString::number(field);
    }
    return labels + values + raw;
}

// Gives the same error text whether the item has no enumeration or the enumeration lacks the
// value.
QString enumLabel(const TarixDebugEntry& item, int value)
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

QString debugItemSection(const TarixDebugEntry& item)
{
    // The three texts are put in by one call, so a percent sign inside a label is not taken for a
    // placeholder.
    QString section = QStringLiteral("%1 / %2 / %3").arg(item.section, item.category, item.label);
    // An item's method field holds a data type here, not a method code.
    const QString name = tarix::dataTypeName(item.method);
    // An item that has not been answered holds an empty variant and is exported as 0.
    const int integer = item.value.toInt();
    const QString rawLine = QStringLiteral("\nRAW,") + QString::number(integer);
    switch (item.method) {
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
        // A whole-number division, so the fraction is dropped: 4500 / 200 prints 22.
        section += rawLine + QLatin1Char('\n') + name + QLatin1Char(',') + QString::number(integer / hundredthsOfUnits);
        break;
    case DataType::dB:
    case DataType::Watts:
    case DataType::Ohms:
    case DataType::RPM:
        // Turns the logarithmic value into a linear one: 4000 gives 4000 / 20 / 200 = 1 and prints
        // 10.000000, while 0 prints 1.000000.
        section += rawLine + QLatin1Char('\n') + name + QLatin1Char(',') +
                   QString::number(std::pow(10.0, double(item.value.toFloat()) / 20.0 / hundredthsOfUnits), 'f', 6);
        break;
    case DataType::Blob: {
        const QByteArray blob = item.value.toByteArray();
        // The size alone tells a history from text; a blob of any other length is printed as
        // UTF-8.
        section += blob.size() == historySize ? historyLines(item, blob)
                                              : QLatin1Char('\n') + name + QLatin1Char(',') + QString::fromUtf8(blob);
        break;
    }
    default:
        // Other types leave just the title line.
        break;
    }
    return section;
}

TarixDevDebugList::TarixDevDebugList(OnlineDevice* device, const ZokDefinitionFile* definition, QObject* parent)
    : QObject(parent), device(device)
{
    const NetworkData* network = definition ? definition->networkData.get() : nullptr;
    // Without a definition the list stays empty, and run has nothing to request.
    if (!network)
        return;
    // The table ends at the first row with a negative handle, so a real row must not have one.
    for (const TarixDebugEntry* row = tarixStatusTable; row->handle >= 0; ++row)
        addItems(*row, network->tarixParameters);
}

TarixDevDebugList::~TarixDevDebugList()
{
    // run hands this list to the device as the receiver of answers; it has to be withdrawn before
    // the list is gone.
    if (device)
        device->forgetListener(this);
}

void TarixDevDebugList::addItems(const TarixDebugEntry& row, const TovraParameterXML& parameters)
{
    const QString& channel = row.section;
    // A section that is neither an output nor an input exists once and gets instance 0.
    if (!channel.startsWith(QLatin1String("Output")) && !channel.startsWith(QLatin1String("Input"))) {
        addItem(row, 0, parameters);
        return;
    }
    const QChar last = channel.isEmpty() ? QChar() : channel.back();
    // Compared with ASCII digits by hand, as Unicode has other digits too. A channel name that
    // ends with neither a digit nor a star adds nothing.
    if (last >= QLatin1Char('0') && last <= QLatin1Char('9')) {
        addItem(row, last.digitValue(), parameters);
    } else if (last == QLatin1Char('*')) {
        for (int instance = 1; instance <= instancesPerWildcard; ++instance)
            addItem(row, instance, parameters);
    }
}

// Drops the row without an error when it does not apply to this kind of device, or when its
// channel or object is not in the definition.
void TarixDevDebugList::addItem(const TarixDebugEntry& row, int instance, const TovraParameterXML& parameters)
{
    QString sectionName = row.section;
    if (sectionName.endsWith(QLatin1Char('*')))
        sectionName = sectionName.chopped(1) + QString::number(instance);
    if (!keepsRow(row.applies, isAmplifier(parameters)))
        return;
    const TarixChannelDef* channel = parameters.findChannel(sectionName, QStringLiteral("global"));
    if (!channel)
        return;
    // The table counts objects within a channel, the definition across the device: a channel at
    // offset 195 and row object 5 give object 200.
    const int object = channel->offset + row.object();
    qCDebug(tarixLog) << "OFFSET" << sectionName << channel->offset << "| objId" << row.object() << "=" << object;
    const auto objectDef = std::find_if(channel->objects.begin(), channel->objects.end(),
                                        [object](const TarixObjectDef& candidate) { return candidate.offset == object; });
    if (objectDef == channel->objects.end()) {
        qCDebug(tarixLog) << "FAILED TO FIND OBJECT:" << row.object() << row.parameter() << "|" << sectionName
                          << row.category << "/" << row.label;
        return;
    }
    const auto parameter =
        std::find_if(objectDef->parameters.begin(), objectDef->parameters.end(),
                     [&row](const TarixParamDef& candidate) { return candidate.methodIndex() == row.parameter(); });
    const bool found = parameter != objectDef->parameters.end();
    TarixDebugEntry item = row;
    // The definition's data type takes precedence; the table's serves only when the parameter is
    // not defined.
    item.method = found ? parameter->dataType : row.method;
    if (found && item.method == DataType::Select) {
        for (const TarixEnumType& type : parameters.enumTypes()) {
            if (type.number == parameter->enumOrSize) {
                item.reference = type.number;
                // A pointer is kept rather than a copy, so the enumeration types have to outlive
                // this list.
                item.enumeration = &type;
                break;
            }
        }
    }
    // A select unknown to the definition is left out, since there is no enumeration to name its
    // values; other types are requested even when undefined.
    if (item.method == DataType::Null || (!found && row.method == DataType::Select)) {
        qCDebug(tarixLog) << "FAILED TO FIND METHOD:" << row.object() << row.parameter() << "|" << sectionName
                          << row.category << "/" << row.label;
        return;
    }
    item.channel = instance;
    item.section = sectionName;
    // The mask clears the top bit. Object 200 with parameter 3 gives 200 * 65536 + 3 = 13107203.
    item.key = (quint32(object) << 16 | quint32(row.parameter())) & 0x7FFFFFFF;
    // An undefined parameter has no number, so its address is packed into a negative handle: 14
    // bits of object, 11 of method index, 6 of data type. Object 200, index 3 and type 1 give
    // -26214593. The 31 bits together still fit an int when negated.
    item.handle = found ? parameter->number
                        : -((((object & 0x3FFF) << 11 | (row.parameter() & 0x7FF)) << 6) | (item.method & 0x3F));
    list.append(item);
}

void TarixDevDebugList::run(bool all)
{
    qCDebug(tarixLog) << "RUN:";
    for (TarixDebugEntry& item : list) {
        // Without all, just the items still unanswered are asked for again; if there are none,
        // nothing is sent and completed is not emitted.
        if (item.received && !all)
            continue;
        // Cleared before the request, so an answer that comes during the call is not wiped out
        // again.
        item.received = false;
        qCDebug(tarixLog) << "GET PARAM:" << item.section << item.object() << item.parameter() << item.method
                          << this << "=" << item.handle;
        if (device)
            device->requestParameter(item.handle, this);
    }
}

void TarixDevDebugList::parameterValue(OnlineDevice*, int id, const QVariant& value)
{
    const auto item = std::find_if(list.begin(), list.end(), [id](const TarixDebugEntry& i) { return i.handle == id; });
    if (item == list.end()) {
        qCDebug(tarixLog) << "RCV PARAM:" << id << "***** FAILED *****";
    } else {
        qCDebug(tarixLog) << "RCV PARAM:[" << int(item - list.begin()) << "]" << id << "=" << value;
        item->value = value;
        item->received = true;
    }
    // Tested after every answer, even one that matched no item, so completed is emitted again for
    // answers that come after the list is full.
    if (std::all_of(list.begin(), list.end(), [](const TarixDebugEntry& i) { return i.received; }))
        emit completed(this);
}

QString TarixDevDebugList::fileName() const
{
    if (!device)
        return QStringLiteral("unknown");
    const QString name = QStringLiteral("%1-%2").arg(device->deviceName().trimmed(),
                                                     device->macAddress().remove(QLatin1Char(':')));
    // Escaped as a percent sign and at least two hex digits: "A/B" becomes "A%2fB" and a tab
    // "%09".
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
    for (const TarixDebugEntry& item : list) {
        const QString section = debugItemSection(item);
        // A section may run over several lines, so the log takes just its first, the title.
        qCDebug(tarixLog).noquote() << "EXPORT:" << section.section(QLatin1Char('\n'), 0, 0)
                                    << QStringLiteral("<%1,%2,%3>")
                                           .arg(item.object())
                                           .arg(item.parameter())
                                           .arg(tarix::dataTypeName(item.method));
        // The first line break ends the section, the second leaves a blank line before the next.
        text += section + QStringLiteral("\n\n");
    }
    return text;
}

} // namespace zok
