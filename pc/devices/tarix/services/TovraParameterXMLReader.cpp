#include "devices/tarix/services/TovraParameterXML.h"

#include "devices/tarix/services/TarixLists.h"
#include "devices/tarix/services/TarixLog.h"
#include "devices/tarix/services/TovraParameterTables.h"

#include <QDomDocument>
#include <QDomElement>

namespace zok {

namespace {

// Object numbers fill 15 bits of a parameter key. A file cannot name more distinct
// objects than that, so a number list that goes beyond it, or more channel or object
// instances than there are object numbers, is refused before it is allocated.
constexpr qint64 largestObjectNumber = 0x7FFF;
constexpr int instanceLimit = 0x8000;
// Far above any device's parameter count; bounds what a small hostile file can make.
constexpr int parameterLimit = 0x40000;

int integerOf(const QString& text)
{
    return text.toInt();
}

// The child elements of a given name, in document order.
template <typename Visit>
bool forEachChild(const QDomElement& parent, const QString& name, Visit visit)
{
    for (QDomElement child = parent.firstChildElement(name); !child.isNull(); child = child.nextSiblingElement(name)) {
        if (!visit(child))
            return false;
    }
    return true;
}

int accessOf(const QString& text)
{
    if (text.compare(QLatin1String("r"), Qt::CaseInsensitive) == 0)
        return TarixAccess::Read;
    if (text.compare(QLatin1String("w"), Qt::CaseInsensitive) == 0)
        return TarixAccess::Write;
    if (text.compare(QLatin1String("norw"), Qt::CaseInsensitive) == 0 || text == QLatin1String("-") ||
        text == QLatin1String("--"))
        return TarixAccess::None;
    return TarixAccess::ReadWrite;
}

struct Instance
{
    QString name;
    int offset;
};

class Reader
{
public:
    explicit Reader(TovraParameterXML::Tables& tables) : tables(tables) {}

    void readHeader(const QDomElement& root);
    void readEnumTable(const QDomElement& root);
    bool readDevice(const QDomElement& device);
    void nameAndNumber();

private:
    bool instancesOf(const QDomElement& element, const QString& defaultOffset, int& used, QVector<Instance>& out);
    bool readChannel(const QDomElement& element, TarixSegmentDef& segment);
    bool readObject(const QDomElement& element, int channelIndex, TarixChannelDef& channel);
    TarixParamDef readParam(const QDomElement& element, const QString& objectSave, int objectIndex,
                            int channelIndex) const;

    TovraParameterXML::Tables& tables;
    int channelInstances = 0;
    int objectInstances = 0;
    int parameterCount = 0;
};

void Reader::readHeader(const QDomElement& root)
{
    const QDomElement header = root.firstChildElement(QStringLiteral("DorsimDevice"));
    if (header.isNull())
        return;
    const int version = integerOf(header.attribute(QStringLiteral("version")));
    tables.version = version == 0 ? 1 : version;
    tables.architecture = header.attribute(QStringLiteral("architecture"));
    tables.product = header.attribute(QStringLiteral("product"));
    tables.family = header.attribute(QStringLiteral("family"));
    tables.model = header.attribute(QStringLiteral("model"));
}

void Reader::readEnumTable(const QDomElement& root)
{
    QDomElement table = root.firstChildElement(QStringLiteral("Table"));
    while (!table.isNull() &&
           table.attribute(QStringLiteral("name")).compare(QLatin1String("enum"), Qt::CaseInsensitive) != 0)
        table = table.nextSiblingElement(QStringLiteral("Table"));
    if (table.isNull())
        return;
    forEachChild(table, QStringLiteral("EnumType"), [this](const QDomElement& typeElement) {
        TarixEnumType type;
        type.name = typeElement.attribute(QStringLiteral("type"));
        type.number = integerOf(typeElement.attribute(QStringLiteral("number")));
        forEachChild(typeElement, QStringLiteral("EnumValue"), [&type](const QDomElement& valueElement) {
            type.values.append({valueElement.attribute(QStringLiteral("label")), integerOf(valueElement.text())});
            return true;
        });
        tables.enumTypes.append(type);
        return true;
    });
}

bool Reader::readDevice(const QDomElement& device)
{
    tables.deviceType = device.attribute(QStringLiteral("type"));
    return forEachChild(device, QStringLiteral("Segment"), [this](const QDomElement& segmentElement) {
        TarixSegmentDef segment;
        segment.name = segmentElement.attribute(QStringLiteral("name"));
        if (!forEachChild(segmentElement, QStringLiteral("Channel"),
                          [&](const QDomElement& channel) { return readChannel(channel, segment); }))
            return false;
        tables.segments.append(segment);
        return true;
    });
}

bool Reader::instancesOf(const QDomElement& element, const QString& defaultOffset, int& used,
                         QVector<Instance>& out)
{
    const QString name = element.attribute(QStringLiteral("name"));
    QVector<int> offsets;
    for (tarix::NumberListIterator numbers(element.attribute(QStringLiteral("offset"), defaultOffset));
         numbers.hasNext();) {
        const qint64 offset = numbers.next();
        if (offset > largestObjectNumber || used + offsets.size() >= instanceLimit)
            return false;
        offsets.append(int(offset));
    }
    if (offsets.isEmpty())
        offsets.append(0);
    if (used + offsets.size() > instanceLimit)
        return false;
    used += offsets.size();
    for (int k = 0; k < offsets.size(); ++k)
        out.append({offsets.size() > 1 ? name + QString::number(k + 1) : name, offsets[k]});
    return true;
}

bool Reader::readChannel(const QDomElement& element, TarixSegmentDef& segment)
{
    QVector<Instance> instances;
    if (!instancesOf(element, QString(), channelInstances, instances))
        return false;
    for (int k = 0; k < instances.size(); ++k) {
        TarixChannelDef channel;
        channel.name = instances[k].name;
        channel.offset = instances[k].offset;
        if (!forEachChild(element, QStringLiteral("Object"),
                          [&](const QDomElement& object) { return readObject(object, k, channel); }))
            return false;
        for (TarixObjectDef& object : channel.objects) {
            object.offset += channel.offset;
            if (object.offset > largestObjectNumber)
                return false;
            for (TarixParamDef& parameter : object.parameters)
                parameter.key = tarixParameterKey(object.offset, parameter.methodIndex());
        }
        segment.channels.append(channel);
    }
    return true;
}

bool Reader::readObject(const QDomElement& element, int channelIndex, TarixChannelDef& channel)
{
    QVector<Instance> instances;
    if (!instancesOf(element, QStringLiteral("0"), objectInstances, instances))
        return false;
    const QString save = element.attribute(QStringLiteral("save"), QStringLiteral("1"));
    const int filterKind = tarixFilterKind(element.attribute(QStringLiteral("ftype")));
    const int objectClass = tarixObjectClass(element.attribute(QStringLiteral("name")));
    for (int k = 0; k < instances.size(); ++k) {
        TarixObjectDef object;
        object.name = instances[k].name;
        object.offset = instances[k].offset;
        object.filterKind = filterKind;
        object.objectClass = objectClass;
        const bool complete = forEachChild(element, QStringLiteral("Param"), [&](const QDomElement& param) {
            if (++parameterCount > parameterLimit)
                return false;
            object.parameters.append(readParam(param, save, k, channelIndex));
            return true;
        });
        if (!complete)
            return false;
        channel.objects.append(object);
    }
    return true;
}

TarixParamDef Reader::readParam(const QDomElement& element, const QString& objectSave, int objectIndex,
                                int channelIndex) const
{
    const auto text = [&element](const char* name, const QString& fallback = QString()) {
        return element.attribute(QLatin1String(name), fallback);
    };
    TarixParamDef parameter;
    parameter.name = text("name");
    parameter.key = tarixParameterKey(0, integerOf(text("method", QStringLiteral("-1"))));
    parameter.dataType = tarix::dataTypeFromName(text("type", QStringLiteral("db")));

    const int enumeration = integerOf(text("enum", QStringLiteral("-1")));
    const int size = integerOf(text("size", QStringLiteral("-1")));
    if (enumeration >= 0)
        parameter.enumOrSize = enumeration;
    else if (size >= 0)
        parameter.enumOrSize = size;

    const QString ctype = text("ctype");
    if (ctype.compare(QLatin1String("string"), Qt::CaseInsensitive) == 0)
        parameter.storageType = TarixStorageType::String;
    else if (ctype.compare(QLatin1String("int32"), Qt::CaseInsensitive) == 0)
        parameter.storageType = TarixStorageType::Int32;
    else
        parameter.customTypeName = ctype;

    parameter.access = accessOf(text("rw"));
    parameter.save = integerOf(text("save", objectSave)) != 0;

    const QString minimum = text("min");
    const QString maximum = text("max");
    parameter.minimum = minimum.isEmpty() ? tarix::dataTypeMinimum(parameter.dataType) : minimum.toDouble();
    parameter.maximum = maximum.isEmpty() ? tarix::dataTypeMaximum(parameter.dataType) : maximum.toDouble();

    const QString defaults = text("def");
    const QString channelDefaults = text("chdef");
    if (!defaults.isEmpty())
        parameter.defaultValue = tarix::commaSeparatedField(defaults, objectIndex);
    else if (!channelDefaults.isEmpty())
        parameter.defaultValue = tarix::commaSeparatedField(channelDefaults, channelIndex);
    else
        parameter.defaultValue = parameter.minimum;

    const QString offBelow = text("offBelow");
    const QString offAbove = text("offAbove");
    if (!offBelow.isEmpty()) {
        parameter.offKind = TarixOffKind::Below;
        parameter.offThreshold = offBelow.toDouble();
    } else if (!offAbove.isEmpty()) {
        parameter.offKind = TarixOffKind::Above;
        parameter.offThreshold = offAbove.toDouble();
    }
    return parameter;
}

QString namePart(const QString& name)
{
    return QString(name).remove(QLatin1Char(' '));
}

void Reader::nameAndNumber()
{
    for (TarixSegmentDef& segment : tables.segments) {
        for (TarixChannelDef& channel : segment.channels) {
            for (TarixObjectDef& object : channel.objects) {
                for (TarixParamDef& parameter : object.parameters) {
                    parameter.fullName = QStringLiteral("ePID_%1_%2_%3_%4")
                                             .arg(namePart(segment.name), namePart(channel.name),
                                                  namePart(object.name), namePart(parameter.name))
                                             .toUpper();
                    parameter.number = int(tables.parameters.size());
                    tables.parameters.append(&parameter);
                    tables.addresses.insert(TovraParameterXML::Tables::addressOf(parameter.key, parameter.dataType),
                                            &parameter);
                }
            }
        }
    }
}

} // namespace

bool TovraParameterXML::load(const QString& text)
{
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(text, true, &message, &line, &column)) {
        qCDebug(tarixLog) << "TovraParameterXML: parse error" << ": line" << line << ": column" << column;
        qCDebug(tarixLog).noquote() << message;
        return false;
    }
    const QDomElement root = document.documentElement();
    auto tables = std::make_shared<Tables>();
    Reader reader(*tables);
    reader.readHeader(root);
    reader.readEnumTable(root);
    const QDomElement device = root.firstChildElement(QStringLiteral("Device"));
    if (device.isNull())
        return false;
    if (!reader.readDevice(device)) {
        qCDebug(tarixLog) << "TovraParameterXML: more instances than the object numbers can address";
        return false;
    }
    reader.nameAndNumber();
    d = std::move(tables);
    return true;
}

} // namespace zok
