/*
 * Turns a definition file into a hash from parameter address to value and looks addresses up in
 * it. load() expands the offset lists of channels and objects through offsets(), so a single Param
 * element can yield many entries. load() and find() pack object and method index into the same
 * 32-bit key, so the packing can only be changed in both together. Until a load succeeds, find()
 * has nothing to return but null.
 */
#include "sim/tarix/SimTarixParameters.h"

#include <QDomDocument>
#include <QFile>
#include <QVector>

namespace sim::tarix {

namespace {

// The data type codes by their names in the definition files.
const QHash<QString, int>& dataTypeCodes()
{
    // The keys are lower case, so load() lowers the attribute before the lookup. A name missing
    // here looks up as 0, the same code as "null".
    static const QHash<QString, int> codes{
        {"null", 0},     {"khz", 1},       {"octaves", 2}, {"db", 3},        {"ms", 4},       {"multiply", 5},
        {"ratio", 6},    {"watts", 7},     {"ohms", 8},    {"mins", 9},      {"mhenries", 10}, {"seconds", 11},
        {"voltslog", 12}, {"rpm", 13},     {"meters", 14}, {"celsius", 32},  {"volts", 33},   {"amps", 34},
        {"percent", 35}, {"days", 36},     {"bool", 48},   {"select", 49},   {"int16", 50},   {"blob", 63},
    };
    return codes;
}

// "0..3,8" lists 0, 1, 2, 3 and 8; reading stops at anything else. No number gives
// one instance at offset 0.
QVector<int> offsets(const QString& text)
{
    QVector<int> list;
    int position = 0;
    // Moves position past the digits it reads. Without a digit it returns false, but value has
    // already become 0.
    const auto number = [&](int& value) {
        const int start = position;
        while (position < text.size() && text[position].isDigit())
            ++position;
        value = text.mid(start, position - start).toInt();
        return position > start;
    };
    int first = 0;
    while (number(first)) {
        int last = first;
        if (text.mid(position, 2) == QLatin1String("..")) {
            position += 2;
            // For "5.." the failed read has set last to 0, so it is restored and the list gets
            // just 5.
            if (!number(last))
                last = first;
        }
        // The cap counts the whole list, not one range: "0..9999" ends at 4095. A falling range
        // such as "7..3" adds nothing.
        for (int value = first; value <= last && list.size() < 4096; ++value)
            list.append(value);
        while (position < text.size() && text[position] == QLatin1Char(','))
            ++position;
    }
    if (list.isEmpty())
        list.append(0);
    return list;
}

QVector<QDomElement> children(const QDomElement& parent, const QString& tag)
{
    // Direct children only. A null parent gives an empty list, so a document without a Device
    // loads as an empty table.
    QVector<QDomElement> list;
    for (QDomElement child = parent.firstChildElement(tag); !child.isNull(); child = child.nextSiblingElement(tag))
        list.append(child);
    return list;
}

} // namespace

// Both failures return before the first insert, so a failed load leaves the table as it was.
bool ParamTable::load(const QString& path, QString& failure)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        failure = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    QDomDocument document;
    if (!document.setContent(&file, &failure))
        return false;
    const QDomElement device = document.documentElement().firstChildElement(QStringLiteral("Device"));
    for (const QDomElement& segment : children(device, QStringLiteral("Segment"))) {
        for (const QDomElement& channel : children(segment, QStringLiteral("Channel"))) {
            for (int channelOffset : offsets(channel.attribute(QStringLiteral("offset")))) {
                for (const QDomElement& object : children(channel, QStringLiteral("Object"))) {
                    for (int objectOffset : offsets(object.attribute(QStringLiteral("offset"), QStringLiteral("0")))) {
                        for (const QDomElement& param : children(object, QStringLiteral("Param"))) {
                            ParamValue value;
                            value.dataType = dataTypeCodes().value(
                                param.attribute(QStringLiteral("type"), QStringLiteral("db")).toLower());
                            const int methodIndex = param.attribute(QStringLiteral("method"), QStringLiteral("-1")).toInt();
                            // Channel offset 3, object offset 32 and method 5 give object 35 and
                            // key 0x00230005. The cast to quint16 keeps a missing method (-1) as
                            // 0xFFFF, out of the object half.
                            const quint32 key = quint32(channelOffset + objectOffset) << 16 | quint16(methodIndex);
                            // The mask drops the top bit, leaving 15 bits of object. A repeated
                            // address replaces the earlier entry.
                            values.insert(key & 0x7FFFFFFF, value);
                        }
                    }
                }
            }
        }
    }
    return true;
}

ParamValue* ParamTable::find(int object, int methodIndex)
{
    // The pointer refers to the stored value, so writing through it changes the table; a later
    // insert may invalidate it.
    const auto found = values.find((quint32(object) << 16 | quint16(methodIndex)) & 0x7FFFFFFF);
    return found == values.end() ? nullptr : &found.value();
}

} // namespace sim::tarix
