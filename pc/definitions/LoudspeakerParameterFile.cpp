/*
 * Reads a loudspeaker parameter document into a tree of segments, channels, effects, bands and
 * parameters, expanding elements that stand for several instances. LoudspeakerParameterFile::read
 * parses the text, takes the header and enum table, and then walks the device from the segments
 * down. Each level passes its name prefix and version to the level below, and these make up the
 * record ids and default versions. One ExpansionBudget is shared by the whole walk; when it runs
 * out, the segments are dropped and the read fails. The indexes are built after the tree is
 * complete.
 */
#include "definitions/LoudspeakerParameterFile.h"

#include "definitions/DefinitionXml.h"
#include "definitions/ExpansionBudget.h"

#include <QDebug>
#include <QDomDocument>

namespace zok {

namespace {

const QString instancesAttribute = QStringLiteral("instances");
const QString versionAttribute = QStringLiteral("version");
const QString nameAttribute = QStringLiteral("name");
const QString paramTag = QStringLiteral("Param");
const QString meterTag = QStringLiteral("Meter");

// No attribute is one instance; a value that is not a positive number is none.
int instanceCount(const QDomElement& element)
{
    if (!element.hasAttribute(instancesAttribute))
        return 1;
    bool ok = false;
    const int count = element.attribute(instancesAttribute).toInt(&ok);
    // A number too large for int also clears ok and so counts as no instances.
    return ok && count > 0 ? count : 0;
}

// The instances of an element, taken from the budget with what reading each of them
// costs: the names it will carry, the version list it scans and the child nodes it
// walks. The "instances" text itself is scanned once per call. 0 when they do not fit.
int takeInstances(const QDomElement& element, const QString& prefix, ExpansionBudget& budget)
{
    // The length of the text is charged before it is parsed, so an element that turns out to have
    // no instances still uses up some of the budget.
    if (!budget.take(0, element.attribute(instancesAttribute).size()))
        return 0;
    const int count = instanceCount(element);
    if (count == 0)
        return 0;
    // With the prefix "Main" (4), the name "EQ" (2), no version and 3 child nodes, one instance
    // costs 4 + 2 + 0 + 3 + 12 = 21 characters. Four instances then take 4 records and 84
    // characters in one step, before any of them is built. The 64-bit type keeps the product from
    // overflowing for large counts.
    const qint64 perInstance = prefix.size() + element.attribute(nameAttribute).size()
                               + element.attribute(versionAttribute).size() + element.childNodes().size() + 12;
    return budget.take(count, count * perInstance) ? count : 0;
}

// Reads every instance of each child element of the tag; stops once the budget is
// exhausted, as the reading has failed by then.
template <typename ReadInstance>
void forEachInstance(const QDomElement& parent, const QString& tag, const QString& prefix, ExpansionBudget& budget,
                     ReadInstance readInstance)
{
    for (QDomElement child = parent.firstChildElement(tag); !child.isNull(); child = child.nextSiblingElement(tag)) {
        // After a refusal this gives 0 for the remaining siblings, so the outer loop runs on
        // without reading anything.
        const int count = takeInstances(child, prefix, budget);
        // The check is repeated per instance because readInstance takes from the same budget and
        // can exhaust it midway.
        for (int i = 0; i < count && !budget.exhausted(); ++i)
            readInstance(child, i);
    }
}

// An element that carries "instances", with any value, numbers its instances from 1
// in the names below it.
QString instancePrefix(const QDomElement& element, const QString& fullName, int instance)
{
    // For the full name "Main_EQ", instances="2" gives "Main_EQ1" and "Main_EQ2", and
    // instances="1" still gives "Main_EQ1". Without the attribute the name is passed on
    // unnumbered.
    return element.hasAttribute(instancesAttribute) ? fullName + QString::number(instance + 1) : fullName;
}

int instanceVersion(const QDomElement& element, int instance, int defaultVersion)
{
    // The attribute may list one version per instance; without it the version of the enclosing
    // element applies.
    return element.hasAttribute(versionAttribute) ? pickInstanceVersion(element.attribute(versionAttribute), instance)
                                                  : defaultVersion;
}

// For records that are not repeated: the whole attribute is one number, not a list, and text that
// is not an integer gives 0.
int singleVersion(const QDomElement& element, int defaultVersion)
{
    return element.hasAttribute(versionAttribute) ? element.attribute(versionAttribute).toInt() : defaultVersion;
}

template <typename Record>
void readRecords(const QDomElement& parent, const QString& tag, const QString& prefix, int version,
                 QVector<Record>& records, ExpansionBudget& budget)
{
    for (QDomElement child = parent.firstChildElement(tag); !child.isNull() && !budget.exhausted();
         child = child.nextSiblingElement(tag)) {
        Record record;
        record.read(child, prefix, version);
        // The charge comes after reading because the length of the id is known only then. A record
        // that does not fit is discarded, not appended.
        if (!budget.take(1, record.id.size() + child.attribute(versionAttribute).size()))
            return;
        records.append(record);
    }
}

template <typename Record>
void readRecordFields(Record& record, const QDomElement& element, const QString& prefix, int defaultVersion,
                      const QString& idPrefix)
{
    record.version = singleVersion(element, defaultVersion);
    record.name = element.attribute(nameAttribute);
    record.format = element.attribute(QStringLiteral("format"));
    record.defaultValue = element.attribute(QStringLiteral("default"));
    record.min = element.attribute(QStringLiteral("min"));
    record.max = element.attribute(QStringLiteral("max"));
    // Only the part in brackets is put in upper case: the prefix "Main_EQ1" and the name "Gain"
    // give "ePID_MAIN_EQ1_GAIN" for a parameter.
    record.id = idPrefix + (prefix + QLatin1Char('_') + record.name).toUpper();
}

// Snapshots and bands: version, name, full name and their parameters.
template <typename Record>
Record readNamedPart(const QDomElement& element, const QString& prefix, int instance, int defaultVersion,
                     ExpansionBudget& budget)
{
    Record record;
    record.version = instanceVersion(element, instance, defaultVersion);
    record.name = element.attribute(nameAttribute);
    record.fullName = prefix + QLatin1Char('_') + record.name;
    // The record's own full name stays without its instance number; the number goes only into the
    // prefix used for the parameter ids. The instance itself was already charged by
    // forEachInstance, so just the parameters are charged here.
    readRecords(element, paramTag, instancePrefix(element, record.fullName, instance), record.version,
                record.parameters, budget);
    return record;
}

// What channels and effects read alike: version, name, type and full name. Gives the
// prefix that the element hands to the records below it.
template <typename Record>
QString readHead(Record& record, const QDomElement& element, const QString& prefix, int instance, int defaultVersion)
{
    record.version = instanceVersion(element, instance, defaultVersion);
    record.name = element.attribute(nameAttribute);
    record.type = element.attribute(QStringLiteral("type"));
    record.fullName = prefix + QLatin1Char('_') + record.name;
    // The caller must use this returned prefix, not fullName, for everything below the element, or
    // the ids of different instances would be the same.
    return instancePrefix(element, record.fullName, instance);
}

} // namespace

// With "2,5", instance 0 gets 2, instance 1 gets 5, and instance 2 falls back to 1. A single entry
// such as "7" applies to every instance. An entry that is not an integer gives 0.
int pickInstanceVersion(const QString& versions, int instance)
{
    const QVector<QStringRef> entries = versions.splitRef(QLatin1Char(','));
    if (instance >= 0 && instance < entries.size())
        return entries.at(instance).toInt();
    return entries.size() == 1 ? entries.first().toInt() : 1;
}

void LoudspeakerParameterFile::Parameter::read(const QDomElement& element, const QString& prefix, int defaultVersion)
{
    readRecordFields(*this, element, prefix, defaultVersion, QStringLiteral("ePID_"));
}

void LoudspeakerParameterFile::Meter::read(const QDomElement& element, const QString& prefix, int defaultVersion)
{
    readRecordFields(*this, element, prefix, defaultVersion, QStringLiteral("eMID_"));
}

// Reads one instance of an effect, whether it sits in a channel or directly in a segment; the
// prefix given by the caller makes the difference in the ids.
void LoudspeakerParameterFile::Effect::read(const QDomElement& element, const QString& prefix, int instance,
                                            int defaultVersion, ExpansionBudget& budget)
{
    const QString effectPrefix = readHead(*this, element, prefix, instance, defaultVersion);
    readRecords(element, paramTag, effectPrefix, version, parameters, budget);

    // One tag is used per effect: as soon as there is a "Band" child, "Qual" children are ignored.
    const QString bandTag =
        element.firstChildElement(QStringLiteral("Band")).isNull() ? QStringLiteral("Qual") : QStringLiteral("Band");
    forEachInstance(element, bandTag, effectPrefix, budget, [&](const QDomElement& child, int k) {
        // The effect's version, set by readHead, is the default for its bands, so the head must be
        // read first.
        bands.append(readNamedPart<Band>(child, effectPrefix, k, version, budget));
    });
    readRecords(element, meterTag, effectPrefix, version, meters, budget);
}

// Works like an effect with nested effects in place of bands. The channel's numbered prefix goes
// into each of them, so an effect "EQ" in the second instance of "Main_Out" is named
// "Main_Out2_EQ".
void LoudspeakerParameterFile::Channel::read(const QDomElement& element, const QString& prefix, int instance,
                                             int defaultVersion, ExpansionBudget& budget)
{
    const QString channelPrefix = readHead(*this, element, prefix, instance, defaultVersion);
    readRecords(element, paramTag, channelPrefix, version, parameters, budget);

    forEachInstance(element, QStringLiteral("Effect"), channelPrefix, budget, [&](const QDomElement& child, int j) {
        Effect effect;
        effect.read(child, channelPrefix, j, version, budget);
        effects.append(effect);
    });
    readRecords(element, meterTag, channelPrefix, version, meters, budget);
}

// A segment is the root of the naming: its plain name is the prefix for everything below, and its
// version, 1 when the attribute is missing, is the first default. The segment is not itself
// charged to the budget.
void LoudspeakerParameterFile::Segment::read(const QDomElement& element, ExpansionBudget& budget)
{
    version = element.attribute(versionAttribute, QStringLiteral("1")).toInt();
    name = element.attribute(nameAttribute);
    readRecords(element, paramTag, name, version, parameters, budget);

    forEachInstance(element, QStringLiteral("Snapshot"), name, budget, [&](const QDomElement& child, int i) {
        snapshots.append(readNamedPart<Snapshot>(child, name, i, version, budget));
    });
    forEachInstance(element, QStringLiteral("Image"), name, budget, [&](const QDomElement& child, int i) {
        Image image;
        image.version = instanceVersion(child, i, version);
        // Images take no name from the element; the suffix is fixed. In the segment "Main", the
        // second of two images passes "Main_image2" to its parameters.
        image.fullName = name + QStringLiteral("_image");
        readRecords(child, paramTag, instancePrefix(child, image.fullName, i), image.version, image.parameters,
                    budget);
        images.append(image);
    });
    forEachInstance(element, QStringLiteral("Channel"), name, budget, [&](const QDomElement& child, int i) {
        Channel channel;
        channel.read(child, name, i, version, budget);
        channels.append(channel);
    });
    // These are effects placed directly under the segment; those inside channels are kept in the
    // channel's own list.
    forEachInstance(element, QStringLiteral("Effect"), name, budget, [&](const QDomElement& child, int i) {
        Effect effect;
        effect.read(child, name, i, version, budget);
        effects.append(effect);
    });
}

bool LoudspeakerParameterFile::read(const QString& text)
{
    // Clearing first means that a read that fails leaves no segments or index entries from an
    // earlier document.
    deviceType.clear();
    segments.clear();
    segmentParameterIndex.clear();
    segmentParameterCache.clear();
    meterList.clear();
    meterPositions.clear();
    parameterPositions.clear();

    QDomDocument document;
    DefinitionXmlError error;
    if (!parseDefinitionXml(text, document, error)) {
        // Only a refused document is logged; other parse errors are reported just by the false
        // result.
        if (error.kind == DefinitionXmlError::Refused)
            qWarning().noquote() << "LoudspeakerParameterFile: refused at line" << error.line << "column"
                                 << error.column << ":" << error.message;
        return false;
    }
    const QDomElement root = document.documentElement();

    const QDomElement header = root.firstChildElement(QStringLiteral("DorsimDevice"));
    if (!header.isNull()) {
        bool ok = false;
        const int headerVersion = header.attribute(versionAttribute, QStringLiteral("1")).toInt(&ok);
        // A version that is zero or not a number becomes 1.
        version = ok && headerVersion != 0 ? headerVersion : 1;
        architecture = header.attribute(QStringLiteral("architecture"));
        product = header.attribute(QStringLiteral("product"));
    }

    const QDomElement table = root.firstChildElement(QStringLiteral("Table"));
    if (!table.isNull() && table.attribute(nameAttribute).compare(QLatin1String("enum"), Qt::CaseInsensitive) == 0)
        readEnums(table);

    const QDomElement device = root.firstChildElement(QStringLiteral("Device"));
    if (device.isNull())
        return false;

    ExpansionBudget budget;
    readDevice(device, budget);
    // The budget has to be asked here, since readDevice returns true even when the walk was cut
    // short.
    if (budget.exhausted()) {
        qWarning().noquote() << "LoudspeakerParameterFile: refused:" << budget.message();
        segments.clear();
        return false;
    }
    buildSegmentIndex();
    buildParameterIndex();
    buildMeterIndex();
    return true;
}

bool LoudspeakerParameterFile::readEnums(const QDomElement& table)
{
    enums.clear();
    // Checked here as well as in read(), so a direct call with another table returns false, with
    // the enums already cleared.
    if (table.attribute(nameAttribute).compare(QLatin1String("enum"), Qt::CaseInsensitive) != 0)
        return false;
    const QString typeTag = QStringLiteral("EnumType");
    const QString valueTag = QStringLiteral("EnumValue");
    for (QDomElement typeElement = table.firstChildElement(typeTag); !typeElement.isNull();
         typeElement = typeElement.nextSiblingElement(typeTag)) {
        EnumType type;
        bool first = true;
        for (QDomElement valueElement = typeElement.firstChildElement(valueTag); !valueElement.isNull();
             valueElement = valueElement.nextSiblingElement(valueTag)) {
            const QString label = valueElement.attribute(QStringLiteral("label"));
            const int value = valueElement.text().toInt();
            // The first value given for a label is kept. The limits below still take in repeated
            // ones: "On" as 1 and then as 5 stores 1, with a maximum of 5.
            if (!type.values.contains(label))
                type.values.insert(label, value);
            // The first value sets both limits, so the initial ones do not count: 3 and 7 give 3
            // to 7.
            type.min = first ? value : qMin(type.min, value);
            type.max = first ? value : qMax(type.max, value);
            first = false;
        }
        enums.insert(typeElement.attribute(QStringLiteral("type")), type);
    }
    return true;
}

bool LoudspeakerParameterFile::readDevice(const QDomElement& device, ExpansionBudget& budget)
{
    segments.clear();
    deviceType = device.attribute(QStringLiteral("type"));
    const QString segmentTag = QStringLiteral("Segment");
    for (QDomElement child = device.firstChildElement(segmentTag); !child.isNull();
         child = child.nextSiblingElement(segmentTag)) {
        Segment segment;
        // All segments draw on the same budget, so a large one leaves less for those after it.
        segment.read(child, budget);
        segments.append(segment);
    }
    return true;
}

} // namespace zok
