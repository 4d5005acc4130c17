/*
 * Expands a tree of section elements into nested sections and flat lists of parameters. parseXML
 * settles the name prefix and the inherited flags, then parseChildren walks the child elements,
 * directly or once per value through parseRanged. Contexts are passed by value or copied, so
 * changes reach the children but not the siblings, while the budget is shared through its pointer.
 * A false result from these methods ends the whole walk and travels up to the first caller.
 */
#include "devices/haverstrand/services/HvPDFSection.h"

#include "core/DomAttributes.h"
#include "devices/haverstrand/services/HvPDFLog.h"
#include "devices/haverstrand/services/HvPDFRangeList.h"

#include <QDebug>
#include <QStringList>

namespace zok {

namespace {

bool take(const HvPDFContext& context, qint64 records = 1)
{
    // A context without a budget is not limited.
    return !context.budget || context.budget->take(records);
}

bool isStringTemplate(const HvPDFParameter& parameter, const QDomElement& element)
{
    return parameter.type == HvPDFParameter::StringType && element.hasAttribute(QStringLiteral("pdef"));
}

// The values a ranged element expands over; false when it has none to give.
bool rangeValues(const QDomElement& element, const HvPDFContext& context, QStringList& values)
{
    const QString variableName = element.attribute(QStringLiteral("var"));
    if (variableName.isEmpty()) {
        const QString range = element.attribute(QStringLiteral("rng"));
        return !range.isEmpty() && splitRangeList(range, values);
    }
    const HvPDFVariable* variable = context.findVariable(variableName);
    if (!variable)
        return false;
    if (variable->enumId < 0)
        return splitRangeList(variable->range, values);
    // An enum that is not found still returns true with no values, so the element yields no
    // copies. An unknown variable returns false, which ends the parse.
    if (const HvPDFEnumType* enumType = context.findEnum(variable->enumId))
        for (const HvPDFEnumValue& value : enumType->values)
            values << value.text;
    return true;
}

} // namespace

bool HvPDFSection::parseXML(const QDomElement& element, HvPDFContext context, bool isSegment)
{
    name = element.attribute(QStringLiteral("name"));
    // Parameters in a section named "global" get full names without any outer prefix, even when it
    // is nested.
    if (name == QLatin1String("global"))
        prefix.clear();
    else
        prefix = context.prefix.isEmpty() ? name : context.prefix + QLatin1Char('.') + name;
    context.prefix = prefix;
    if (element.hasAttribute(QStringLiteral("save")))
        context.save = domAttributeBool(element, QStringLiteral("save"), false);
    context.sync = domAttributeBool(element, QStringLiteral("sync"), context.sync);

    // A section can itself be ranged. Its copies all go into this one object and differ by prefix:
    // "In" over "1-2" with the parameter "Gain" gives "In-1.Gain" and "In-2.Gain".
    if (element.hasAttribute(QStringLiteral("rng")) || element.hasAttribute(QStringLiteral("var")))
        return parseRanged(element, context, isSegment);
    return parseChildren(element, context, isSegment);
}

bool HvPDFSection::parseChildren(const QDomElement& element, const HvPDFContext& context, bool isSegment)
{
    // Sections and ranged elements both come through here, so either kind of nesting counts
    // towards the depth bound that limits the recursion.
    if (context.depth >= HvPDFReadBudget::maxDepth)
        return false;
    HvPDFContext inner = context;
    ++inner.depth;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        // Charged before the tag is looked at, so unexpected elements use up the budget too.
        if (!take(inner))
            return false;
        const QString tag = child.tagName();
        if (tag == QLatin1String("Section")) {
            HvPDFSection section;
            if (!section.parseXML(child, inner, false))
                return false;
            sections.push_back(std::move(section));
        } else if (tag == QLatin1String("Param")) {
            addParameter(child, inner);
        } else if (tag == QLatin1String("Ranged")) {
            if (!parseRanged(child, inner, isSegment))
                return false;
        } else if (tag != QLatin1String("Range") || !isSegment) {
            qCDebug(hvDefinitionLog).noquote()
                << (isSegment ? "HvPDFSection::parseChildXML: Unexpected tag in Segment"
                              : "HvPDFSection::parseChildXML: Unexpected tag in Section")
                << tag;
        }
    }
    return true;
}

bool HvPDFSection::parseRanged(const QDomElement& element, HvPDFContext context, bool isSegment)
{
    if (element.hasAttribute(QStringLiteral("save")))
        context.save = domAttributeBool(element, QStringLiteral("save"), false);
    QStringList values;
    if (!rangeValues(element, context, values))
        return false;

    const QString firstIndex = element.attribute(QStringLiteral("idx0"));
    QString indexText = firstIndex.isEmpty() ? QStringLiteral("1") : firstIndex;
    // Kept apart so that suffixes do not pile up: the second copy is "In-2", not "In-1-2".
    const QString outerPrefix = context.prefix;
    for (int n = 0; n < values.size(); ++n) {
        if (!take(context))
            return false;
        // The three values differ. Over "5-7" without "idx0", the copies have the suffixes 5, 6,
        // 7, the indexes 0, 1, 2 for expressions and the texts "1", "2", "3" for templates.
        context.prefix = outerPrefix + QLatin1Char('-') + values.at(n);
        context.index = n;
        context.indexText = indexText;
        if (!parseChildren(element, context, isSegment))
            return false;
        // The tenth copy from "1" is ":", the character after "9".
        if (!indexText.isEmpty())
            indexText.back() = QChar(ushort(indexText.back().unicode() + 1));
    }
    return true;
}

void HvPDFSection::addParameter(const QDomElement& element, const HvPDFContext& context)
{
    HvPDFParameter parameter;
    // Parsed once, before any copying, so the copies share a default evaluated at the index of the
    // enclosing element.
    parameter.parseXML(element, context);
    const bool isTemplate = isStringTemplate(parameter, element);
    if (!element.hasAttribute(QStringLiteral("rng"))) {
        if (isTemplate)
            parameter.substituteIndex(context.indexText);
        parameters.push_back(std::move(parameter));
        return;
    }

    // On a parameter, "rng" names a variable and is not a list itself.
    const HvPDFVariable* variable = context.findVariable(element.attribute(QStringLiteral("rng")));
    QStringList values;
    // The order matters: splitRangeList must fill values before their number is charged. When any
    // test fails, no parameter is added and the walk goes on.
    if (!variable || variable->enumId >= 0 || !splitRangeList(variable->range, values) || !take(context, values.size()))
        return;
    for (const QString& value : values) {
        // Each copy starts from the unfilled template, and its "$" takes the range value, not the
        // context's index text. With the prefix "In-1", "Freq" over "1-2" gives "In-1.Freq-1" and
        // "In-1.Freq-2".
        HvPDFParameter copy = parameter;
        copy.name = parameter.name + QLatin1Char('-') + value;
        copy.fullName = context.prefix + QLatin1Char('.') + copy.name;
        if (isTemplate)
            copy.substituteIndex(value);
        parameters.push_back(std::move(copy));
    }
}

} // namespace zok
