/*
 * Parses the definition text into fresh tables and puts them in place only when everything
 * succeeded. Channel and object elements are read once as templates, then multiplied out by their
 * offset lists, after the resulting totals have been checked against fixed limits. A refusal at
 * any level travels up as false and ends the load. Naming, numbering and address indexing run
 * last, because they store pointers into the finished tree.
 */
#include "devices/tarix/services/TovraParameterXML.h"

#include "core/CheckedXml.h"
#include "core/StrictNumbers.h"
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
// One more than the largest object number, since 0 counts as well.
constexpr int instanceLimit = 0x8000;
// Far above any device's parameter count; bounds what a small hostile file can make.
constexpr int parameterLimit = 0x40000;
// The format nests six levels.
constexpr int depthLimit = 64;

// Empty or malformed text gives 0, not the fallback of -1 that some callers pass for an absent
// attribute.
int integerOf(const QString& text)
{
    return text.toInt();
}

double numberOf(const QString& text)
{
    return strictNumber(text).value_or(0.0);
}

// The child elements of a given name, in document order.
template <typename Visit>
bool forEachChild(const QDomElement& parent, const QString& name, Visit visit)
{
    for (QDomElement child = parent.firstChildElement(name); !child.isNull(); child = child.nextSiblingElement(name)) {
        // A false from the visitor stops the walk and becomes the result, which is how a refusal
        // deep in the tree reaches the caller.
        if (!visit(child))
            return false;
    }
    return true;
}

// Absent or unknown text, and "rw" itself, falls through to full access.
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

// The instances of a "Channel" or "Object" element: offsets and names.
struct Instances
{
    QVector<int> offsets;
    QString name;

    int size() const { return int(offsets.size()); }
    // Three instances of "Gain" are named Gain1, Gain2 and Gain3, while a single one stays Gain.
    // The suffix is the position in the list, not the offset.
    QString nameOf(int k) const { return offsets.size() > 1 ? name + QString::number(k + 1) : name; }
};

// A "Param" element read once; each instance takes its own default from it.
struct ParamTemplate
{
    TarixParamDef definition;
    QString defaults;
    QString channelDefaults;

    // A "def" list is indexed by object instance and wins over "chdef", which is indexed by
    // channel instance. With "0,3,6" the third object gets 6, and a fourth also gets 6, as the
    // last field repeats. With neither list the minimum is the default.
    double defaultFor(int objectIndex, int channelIndex) const
    {
        if (!defaults.isEmpty())
            return tarix::commaSeparatedField(defaults, objectIndex);
        if (!channelDefaults.isEmpty())
            return tarix::commaSeparatedField(channelDefaults, channelIndex);
        return definition.minimum;
    }
};

// An "Object" element read once for every channel instance that holds it.
struct ObjectTemplate
{
    Instances instances;
    int filterKind = 0;
    int objectClass = 0;
    QVector<ParamTemplate> parameters;
};

// Fills tables that belong to the caller and must outlive it. Call nameAndNumber() once, after
// readDevice().
class Reader
{
public:
    explicit Reader(TovraParameterXML::Tables& tables) : tables(tables) {}

    void readHeader(const QDomElement& root);
    void readEnumTable(const QDomElement& root);
    bool readDevice(const QDomElement& device);
    void nameAndNumber();

private:
    bool readChannel(const QDomElement& element, TarixSegmentDef& segment);
    bool readObjectTemplate(const QDomElement& element, ObjectTemplate& object) const;
    static ParamTemplate readParam(const QDomElement& element, const QString& objectSave);
    // Counts the instances against the limit before they are made.
    static bool take(int& used, qint64 count, int limit);

    TovraParameterXML::Tables& tables;
    // The three totals run over the whole device, not per segment or channel.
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
    // A header with a missing, zero or unreadable version counts as 1, so that 0 keeps meaning
    // that no header was read.
    tables.version = version == 0 ? 1 : version;
    tables.architecture = header.attribute(QStringLiteral("architecture"));
    tables.product = header.attribute(QStringLiteral("product"));
    tables.family = header.attribute(QStringLiteral("family"));
    tables.model = header.attribute(QStringLiteral("model"));
}

void Reader::readEnumTable(const QDomElement& root)
{
    QDomElement table = root.firstChildElement(QStringLiteral("Table"));
    // Only the first table named "enum" is read; tables with other names before it are skipped.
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
            // The label comes from an attribute, but the number is the element's text.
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
        // The segment is added by copy once its channels are complete, so no pointer into it may
        // be taken before this.
        tables.segments.append(segment);
        return true;
    });
}

bool Reader::take(int& used, qint64 count, int limit)
{
    // Comparing with what is left avoids an overflowing sum, and shows that the count fits an int.
    // With 32760 used of 32768, a count of 8 passes and 9 is refused.
    if (count > limit - used)
        return false;
    used += int(count);
    return true;
}

// False when a number leaves the object numbers or the list holds more of them
// than there are.
bool instancesOf(const QDomElement& element, const QString& defaultOffset, Instances& out)
{
    out.name = element.attribute(QStringLiteral("name"));
    for (tarix::NumberListIterator numbers(element.attribute(QStringLiteral("offset"), defaultOffset));
         numbers.hasNext();) {
        const qint64 offset = numbers.next();
        // Checked number by number, so "0..2147483647" is refused on reaching 32768 rather than
        // filling memory first. The size test catches lists that repeat valid numbers.
        if (offset > largestObjectNumber || out.offsets.size() >= instanceLimit)
            return false;
        out.offsets.append(int(offset));
    }
    // An element without a usable offset list still stands for one instance, at offset 0.
    if (out.offsets.isEmpty())
        out.offsets.append(0);
    return true;
}

bool Reader::readChannel(const QDomElement& element, TarixSegmentDef& segment)
{
    Instances channels;
    if (!instancesOf(element, QString(), channels) || !take(channelInstances, channels.size(), instanceLimit))
        return false;
    QVector<ObjectTemplate> objects;
    const bool read = forEachChild(element, QStringLiteral("Object"), [&](const QDomElement& objectElement) {
        ObjectTemplate object;
        if (!readObjectTemplate(objectElement, object))
            return false;
        objects.append(object);
        return true;
    });
    if (!read)
        return false;

    // Totals are worked out before anything is multiplied out. Two channels, each with one object
    // element of 3 instances and 10 parameters, count as 6 objects and 60 parameters.
    qint64 objectsPerChannel = 0;
    qint64 parametersPerChannel = 0;
    for (const ObjectTemplate& object : objects) {
        objectsPerChannel += object.instances.size();
        parametersPerChannel += qint64(object.instances.size()) * object.parameters.size();
    }
    if (!take(objectInstances, objectsPerChannel * channels.size(), instanceLimit) ||
        !take(parameterCount, parametersPerChannel * channels.size(), parameterLimit))
        return false;

    // Instances come out in list order, channels outermost, and this order later decides the
    // parameter numbers.
    for (int k = 0; k < channels.size(); ++k) {
        TarixChannelDef channel;
        channel.name = channels.nameOf(k);
        channel.offset = channels.offsets[k];
        for (const ObjectTemplate& objectTemplate : objects) {
            for (int j = 0; j < objectTemplate.instances.size(); ++j) {
                TarixObjectDef object;
                object.name = objectTemplate.instances.nameOf(j);
                object.offset = channel.offset + objectTemplate.instances.offsets[j];
                // Each offset is in range by itself, but the sum may not be: 0x7000 + 0x1000 is
                // 0x8000, which the 15-bit mask of the key would turn into object 0.
                if (object.offset > largestObjectNumber)
                    return false;
                object.filterKind = objectTemplate.filterKind;
                object.objectClass = objectTemplate.objectClass;
                object.parameters.reserve(objectTemplate.parameters.size());
                for (const ParamTemplate& parameterTemplate : objectTemplate.parameters) {
                    TarixParamDef parameter = parameterTemplate.definition;
                    // The template's key holds only the method index; the absolute object number
                    // is added here for each instance.
                    parameter.key = tarixParameterKey(object.offset, parameter.methodIndex());
                    parameter.defaultValue = parameterTemplate.defaultFor(j, k);
                    object.parameters.append(parameter);
                }
                channel.objects.append(object);
            }
        }
        segment.channels.append(channel);
    }
    return true;
}

bool Reader::readObjectTemplate(const QDomElement& element, ObjectTemplate& object) const
{
    if (!instancesOf(element, QStringLiteral("0"), object.instances))
        return false;
    // The object's "save" is the fallback for parameters that have none of their own; without
    // either, a parameter is saved.
    const QString save = element.attribute(QStringLiteral("save"), QStringLiteral("1"));
    object.filterKind = tarixFilterKind(element.attribute(QStringLiteral("ftype")));
    // Uses the bare name, since a numbered one such as "Gain1" would match no class.
    object.objectClass = tarixObjectClass(object.instances.name);
    return forEachChild(element, QStringLiteral("Param"), [&](const QDomElement& param) {
        // Bounds a single template while it is being read; the total over all instances is checked
        // later, by the channel.
        if (object.parameters.size() >= parameterLimit)
            return false;
        object.parameters.append(readParam(param, save));
        return true;
    });
}

ParamTemplate Reader::readParam(const QDomElement& element, const QString& objectSave)
{
    const auto text = [&element](const char* name, const QString& fallback = QString()) {
        return element.attribute(QLatin1String(name), fallback);
    };
    ParamTemplate read;
    TarixParamDef& parameter = read.definition;
    parameter.name = text("name");
    // An absent method gives -1, which the key's mask stores as method index 65535. The object
    // part stays 0 until the template is instantiated.
    parameter.key = tarixParameterKey(0, integerOf(text("method", QStringLiteral("-1"))));
    // An absent type means dB, but an unknown type name gives Null.
    parameter.dataType = tarix::dataTypeFromName(text("type", QStringLiteral("db")));

    const int enumeration = integerOf(text("enum", QStringLiteral("-1")));
    const int size = integerOf(text("size", QStringLiteral("-1")));
    // A non-negative "enum" wins over "size"; when both are negative or absent the field keeps its
    // -1.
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
    // The data type must be set by now, as it supplies the missing limits: Percent without "min"
    // and "max" gets -163 to 163. The minimum may also become the default value.
    parameter.minimum = minimum.isEmpty() ? tarix::dataTypeMinimum(parameter.dataType) : numberOf(minimum);
    parameter.maximum = maximum.isEmpty() ? tarix::dataTypeMaximum(parameter.dataType) : numberOf(maximum);
    read.defaults = text("def");
    read.channelDefaults = text("chdef");

    const QString offBelow = text("offBelow");
    const QString offAbove = text("offAbove");
    // When both thresholds are given, "offBelow" counts and "offAbove" is ignored.
    if (!offBelow.isEmpty()) {
        parameter.offKind = TarixOffKind::Below;
        parameter.offThreshold = numberOf(offBelow);
    } else if (!offAbove.isEmpty()) {
        parameter.offKind = TarixOffKind::Above;
        parameter.offThreshold = numberOf(offAbove);
    }
    return read;
}

QString namePart(const QString& name)
{
    // Works on a copy, because remove() changes the string it is called on.
    return QString(name).remove(QLatin1Char(' '));
}

// Stores the addresses of parameters inside the tree, so the tree must not grow or be copied on
// write afterwards. The non-const loops detach any shared vectors before an address is taken.
void Reader::nameAndNumber()
{
    for (TarixSegmentDef& segment : tables.segments) {
        for (TarixChannelDef& channel : segment.channels) {
            for (TarixObjectDef& object : channel.objects) {
                for (TarixParamDef& parameter : object.parameters) {
                    // The whole text is put in upper case, prefix included: segment "global",
                    // channel "Ch 1", object "Gain" and parameter "Level" give
                    // EPID_GLOBAL_CH1_GAIN_LEVEL.
                    parameter.fullName = QStringLiteral("ePID_%1_%2_%3_%4")
                                             .arg(namePart(segment.name), namePart(channel.name),
                                                  namePart(object.name), namePart(parameter.name))
                                             .toUpper();
                    // The size before appending is the position the parameter is about to take,
                    // which keeps number and list index equal.
                    parameter.number = int(tables.parameters.size());
                    tables.parameters.append(&parameter);
                    // Inserting replaces an equal address, so of two parameters that share one the
                    // later is found by address, while both stay in the list.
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
    XmlTextBounds bounds;
    bounds.depth = depthLimit;
    XmlTextError error;
    if (!parseCheckedDom(text, document, &error, bounds, true)) {
        qCDebug(tarixLog) << "TovraParameterXML: parse error" << ": line" << error.line << ": column" << error.column;
        qCDebug(tarixLog).noquote() << error.message;
        return false;
    }
    const QDomElement root = document.documentElement();
    // Everything is read into new tables, so a failure further down leaves the current ones
    // untouched.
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
    // From here on the tables are reachable only as const. Copies of this object made earlier keep
    // the set they had.
    d = std::move(tables);
    return true;
}

} // namespace zok
