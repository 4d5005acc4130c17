/*
 * Turns the XML text of a definition file into an enum table, a tree of segments and a sorted
 * index over that tree. read() checks the text, then takes the header, the enum table and the
 * device in that order, because the device's parameters may refer to variables the enum table
 * declared. A context carries those variables, the enum table and a shared record budget down into
 * the sections. buildIndex() comes last, since it stores pointers into the finished tree.
 */
#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"

#include "core/CheckedXml.h"
#include "core/DomAttributes.h"
#include "devices/haverstrand/services/HvPDFLog.h"

#include <QDebug>
#include <QDomDocument>

#include <algorithm>
#include <utility>

namespace zok {

namespace {

int valueTypeOf(const QString& text)
{
    // Any other text, a missing attribute included, means integer values.
    const QString lower = text.toLower();
    if (lower == QLatin1String("s") || lower == QLatin1String("str") || lower == QLatin1String("string"))
        return HvPDFEnumType::StringValues;
    return HvPDFEnumType::IntegerValues;
}

HvPDFEnumType readEnumType(const QDomElement& element)
{
    HvPDFEnumType type;
    type.id = domAttributeInt(element, QStringLiteral("type"), 0, 10);
    type.name = element.attribute(QStringLiteral("name"));
    type.var = element.attribute(QStringLiteral("var"));
    type.valueType = valueTypeOf(element.attribute(QStringLiteral("valtype")));
    int ordinal = 0;
    for (QDomElement item = element.firstChildElement(QStringLiteral("EnumValue")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("EnumValue"))) {
        HvPDFEnumValue value;
        value.ordinal = ordinal++;
        value.label = item.attribute(QStringLiteral("label"));
        value.clabel = item.attribute(QStringLiteral("clabel"));
        value.x = item.attribute(QStringLiteral("x"));
        value.note = item.attribute(QStringLiteral("note"));
        value.text = item.text().trimmed();
        // A text that is no number leaves 0 here with isInteger false, which tells it from a real
        // "0".
        value.intValue = value.text.toInt(&value.isInteger, 10);
        type.values.push_back(std::move(value));
    }
    return type;
}

// The name with a single-digit equalizer number padded, so that EQ-2 sorts before EQ-10.
QString sortKey(const QString& fullName)
{
    QString key = fullName;
    const int eq = key.indexOf(QLatin1String(".EQ-"));
    // The digit sits at eq + 4, so a non-digit after it means a single-digit number:
    // "IN-1.EQ-2.GAIN" becomes "IN-1.EQ-02.GAIN", while "IN-1.EQ-10.GAIN" stays. Only the key
    // changes, not the parameter's name.
    if (eq > 0 && eq + 5 < key.size() && !key.at(eq + 5).isDigit())
        key.insert(eq + 4, QLatin1Char('0'));
    const int speakerEq = key.indexOf(QLatin1String(".SPEAKER_EQ-"));
    if (speakerEq > 0 && speakerEq + 14 < key.size() && !key.at(speakerEq + 13).isDigit())
        key.insert(speakerEq + 12, QLatin1Char('0'));
    return key;
}

void collect(HvPDFSection& section, std::vector<HvPDFParameter*>& all)
{
    // A section's own parameters come before those of its children. The pointers lead into the
    // section's vectors, which must not grow or move afterwards.
    for (HvPDFParameter& parameter : section.parameters)
        all.push_back(&parameter);
    for (HvPDFSection& child : section.sections)
        collect(child, all);
}

} // namespace

bool HaverstrandParameterDefinitionFile::read(const QString& xmlText)
{
    QDomDocument document;
    XmlTextError error;
    if (!parseCheckedDom(xmlText, document, &error)) {
        qCDebug(hvDefinitionLog).noquote() << QStringLiteral("XML Content Error[%1:%2]:").arg(error.line).arg(error.column)
                                           << error.message;
        return false;
    }
    const QDomElement root = document.documentElement();
    HvPDFReadBudget budget;
    HvPDFContext context;
    context.enums = &enums_;
    // Held by pointer, so records counted through the copy that readDevice() takes still show up
    // in this budget.
    context.budget = &budget;

    const QDomElement header = root.firstChildElement(QStringLiteral("ZOKDevice"));
    if (!header.isNull())
        readHeader(header);
    const QDomElement table = root.firstChildElement(QStringLiteral("Table"));
    if (!table.isNull() && table.attribute(QStringLiteral("name")).compare(QLatin1String("enum"), Qt::CaseInsensitive) == 0)
        readEnumTable(table, context);
    const QDomElement device = root.firstChildElement(QStringLiteral("Device"));
    if (device.isNull())
        return false;
    readDevice(device, context);
    // Refused after the fact: the header, enums and tree keep what was read, but no index exists,
    // so callers must heed the result.
    if (budget.exhausted) {
        qCDebug(hvDefinitionLog) << "Haverstrand definitions refused: they expand to more than"
                                 << HvPDFReadBudget::maxRecords << "records";
        return false;
    }
    buildIndex();
    return true;
}

void HaverstrandParameterDefinitionFile::readHeader(const QDomElement& header)
{
    // At least 1 even for version="0", because 0 stands for a file without a header.
    version_ = std::max(1, domAttributeInt(header, QStringLiteral("version"), 1, 10));
    architecture_ = header.attribute(QStringLiteral("architecture"));
    product_ = header.attribute(QStringLiteral("product"));
}

void HaverstrandParameterDefinitionFile::readEnumTable(const QDomElement& table, HvPDFContext& context)
{
    for (QDomElement element = table.firstChildElement(QStringLiteral("EnumType")); !element.isNull();
         element = element.nextSiblingElement(QStringLiteral("EnumType"))) {
        HvPDFEnumType type = readEnumType(element);
        // The first type of an id wins; its var is declared all the same.
        if (!type.var.isEmpty())
            context.variables.push_back({type.var, type.id, QString()});
        const int id = type.id;
        enums_.emplace(id, std::move(type));
    }
}

// The context comes by value: the range variables added here do not reach the caller.
void HaverstrandParameterDefinitionFile::readDevice(const QDomElement& device, HvPDFContext context)
{
    device_.deviceType = device.attribute(QStringLiteral("type"));
    for (QDomElement segment = device.firstChildElement(QStringLiteral("Segment")); !segment.isNull();
         segment = segment.nextSiblingElement(QStringLiteral("Segment"))) {
        // Declared for every later Segment too; a lookup finds the first declaration.
        for (QDomElement range = segment.firstChildElement(QStringLiteral("Range")); !range.isNull();
             range = range.nextSiblingElement(QStringLiteral("Range"))) {
            const QString name = range.attribute(QStringLiteral("var"));
            // A Range with both attributes counts as an enum, and one with neither declares
            // nothing. The -1 marks a variable that has a range text instead of an enum id.
            if (range.hasAttribute(QStringLiteral("enum")))
                context.variables.push_back({name, domAttributeInt(range, QStringLiteral("enum"), 0, 10), QString()});
            else if (range.hasAttribute(QStringLiteral("rng")))
                context.variables.push_back({name, -1, range.attribute(QStringLiteral("rng"))});
        }
        // A failing Segment keeps what it read before the failure.
        HvPDFSection section;
        section.parseXML(segment, context, true);
        device_.segments.push_back(std::move(section));
    }
}

void HaverstrandParameterDefinitionFile::buildIndex()
{
    // Collected only now that every segment is in place; an earlier pointer could dangle once a
    // vector reallocated.
    std::vector<HvPDFParameter*> all;
    for (HvPDFSection& segment : device_.segments)
        collect(segment, all);

    std::vector<std::pair<QString, HvPDFParameter*>> keyed;
    keyed.reserve(all.size());
    for (HvPDFParameter* parameter : all)
        keyed.emplace_back(sortKey(parameter->fullName), parameter);
    // Stable, so that of equal keys the first collected is the one indexed.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    // No group can have this name, as a group is the text before the first dot, so the first
    // dotted name always opens one.
    QString currentGroup = QStringLiteral(".");
    for (size_t i = 0; i < keyed.size(); ++i) {
        // Of a run of equal keys only the first gets an index and a lookup entry; the others stay
        // in the tree.
        if (i > 0 && keyed[i].first == keyed[i - 1].first)
            continue;
        HvPDFParameter* parameter = keyed[i].second;
        parameters_.push_back(parameter);
        // Taken after the push, so indexes start at 1.
        parameter->index = int(parameters_.size());
        if (!parametersByName_.contains(parameter->fullName))
            parametersByName_.insert(parameter->fullName, parameter);
        const int dot = parameter->fullName.indexOf(QLatin1Char('.'));
        // A name without a dot, or with a leading one, is indexed but opens no group.
        if (dot <= 0)
            continue;
        const QString group = parameter->fullName.left(dot);
        // Comparing with the latest group is enough, because sorting puts names with the same text
        // before the first dot side by side.
        if (group == currentGroup)
            continue;
        // The end is exclusive. With three parameters in IN-1 and then two in IN-2, IN-1 runs from
        // 1 to 4 and IN-2 from 4 to 6, the last end being set after the loop.
        if (!groups_.empty())
            groups_.back().end = parameter->index;
        groups_.push_back({group, parameter->index, parameter->index});
        currentGroup = group;
    }
    if (!groups_.empty())
        groups_.back().end = int(parameters_.size()) + 1;

    // Goes over every collected parameter, also those left out of the index. A negative id means
    // no enum, and an unknown id gives null. The pointers lead into enums_, which must not change
    // from here on.
    for (HvPDFParameter* parameter : all) {
        if (parameter->enumId < 0)
            continue;
        const auto found = enums_.find(parameter->enumId);
        parameter->enumType = found == enums_.end() ? nullptr : &found->second;
    }
}

const HvPDFParameter* HaverstrandParameterDefinitionFile::findParameter(const QString& fullName) const
{
    return parametersByName_.value(fullName, nullptr);
}

bool HaverstrandParameterDefinitionFile::groupRange(const QString& groupName, int& first, int& end) const
{
    for (const HvPDFGroup& group : groups_) {
        if (group.name == groupName) {
            first = group.first;
            end = group.end;
            return true;
        }
    }
    return false;
}

} // namespace zok
