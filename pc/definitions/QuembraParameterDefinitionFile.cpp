/*
 * Builds a segment tree from definition XML, then numbers and indexes the groups of the first
 * segment. The steps of read have a fixed order: clear, parse, header, enum table, device tree,
 * ids, path index. Numbering stores raw pointers into segmentList, so it can start only once
 * readDevice has put the whole tree in place. From then on the tree must not grow, shrink or move,
 * or groupList and groupsByPath would dangle. Both lookups use just those two containers and do
 * not walk the tree.
 */
#include "definitions/QuembraParameterDefinitionFile.h"

#include "definitions/DefinitionXml.h"
#include "core/DomAttributes.h"
#include "devices/quembra/services/QuembraPaths.h"

#include <QDebug>
#include <QDomDocument>

namespace zok {

bool QuembraParameterDefinitionFile::read(const QString& text)
{
    type.clear();
    segmentList.clear();
    // The index and the list point into the segments just emptied.
    groupsByPath.clear();
    groupList.clear();

    QDomDocument document;
    DefinitionXmlError error;
    if (!parseDefinitionXml(text, document, error)) {
        // Malformed XML goes to the debug log, while a text refused for another reason is logged
        // as a warning.
        if (error.kind == DefinitionXmlError::Syntax) {
            qDebug() << "XML Content Error[" << error.line << ":" << error.column << "]:";
            qDebug() << error.message;
        } else {
            qWarning().noquote() << "QuembraParameterDefinitionFile: refused at line" << error.line << "column"
                                 << error.column << ":" << error.message;
        }
        return false;
    }
    const QDomElement root = document.documentElement();

    const QDomElement header = root.firstChildElement(QStringLiteral("ZOKDevice"));
    if (!header.isNull()) {
        // Raised to at least 1, so a header with version 0 or -3 still differs from the 0 that
        // stands for no header.
        headerVersion = qMax(1, domAttributeInt(header, QStringLiteral("version"), 1, 10));
        headerArchitecture = domAttributeString(header, QStringLiteral("architecture"), QString());
        headerProduct = domAttributeString(header, QStringLiteral("product"), QString());
    }

    const QDomElement table = root.firstChildElement(QStringLiteral("Table"));
    // Only the first Table is looked at: when it has another name, a later one is not tried and
    // the enum types stay as they were.
    if (!table.isNull()
        && domAttributeString(table, QStringLiteral("name"), QString()).compare(QLatin1String("enum"), Qt::CaseInsensitive)
               == 0)
        readEnumTable(table);

    const QDomElement device = root.firstChildElement(QStringLiteral("Device"));
    if (device.isNull())
        return false;

    // One budget is passed by reference through all sections, so its bound covers the device as a
    // whole and not each section.
    ExpansionBudget budget;
    if (!readDevice(device, budget)) {
        qWarning().noquote() << "QuembraParameterDefinitionFile: refused:" << budget.message();
        // The refusal can come halfway through the device, so the segments read so far are
        // dropped. No pointer into them exists yet.
        segmentList.clear();
        return false;
    }

    if (!segmentList.empty()) {
        int nextParamId = 1;
        for (auto& section : segmentList.front().sections)
            assignIds(section, nextParamId);
    }
    // The first group with a path keeps it. A plain insert would let a later duplicate take its
    // place.
    for (const QuembraPDFGroup* group : groupList) {
        if (!groupsByPath.contains(group->path))
            groupsByPath.insert(group->path, group);
    }
    return true;
}

void QuembraParameterDefinitionFile::readEnumTable(const QDomElement& table)
{
    enumTypeMap.clear();
    const QString typeTag = QStringLiteral("EnumType");
    const QString valueTag = QStringLiteral("EnumValue");
    for (QDomElement typeElement = table.firstChildElement(typeTag); !typeElement.isNull();
         typeElement = typeElement.nextSiblingElement(typeTag)) {
        QuembraPDFEnumType enumType;
        // A missing or non-numeric type becomes number 0, as toInt gives 0 on failure.
        enumType.number = domAttributeString(typeElement, QStringLiteral("type"), QString()).toInt(nullptr, 10);
        enumType.name = domAttributeString(typeElement, QStringLiteral("name"), QString());
        enumType.valueKind =
            domAttributeString(typeElement, QStringLiteral("valtype"), QString()) == QLatin1String("bytemask") ? 1 : 0;
        for (QDomElement valueElement = typeElement.firstChildElement(valueTag); !valueElement.isNull();
             valueElement = valueElement.nextSiblingElement(valueTag)) {
            QuembraPDFEnumValue value;
            value.label = domAttributeString(valueElement, QStringLiteral("label"), QString());
            value.clabel = domAttributeString(valueElement, QStringLiteral("clabel"), QString());
            value.note = domAttributeString(valueElement, QStringLiteral("note"), QString());
            value.value = valueElement.text().trimmed().toInt(nullptr, 10);
            enumType.values.push_back(value);
        }
        // Of several types with the same number, the first in the document wins.
        if (!enumTypeMap.contains(enumType.number))
            enumTypeMap.insert(enumType.number, enumType);
    }
}

bool QuembraParameterDefinitionFile::readDevice(const QDomElement& device, ExpansionBudget& budget)
{
    type = domAttributeString(device, QStringLiteral("type"), QString());
    segmentList.clear();
    const QString segmentTag = QStringLiteral("Segment");
    const QString sectionTag = QStringLiteral("Section");
    for (QDomElement segmentElement = device.firstChildElement(segmentTag); !segmentElement.isNull();
         segmentElement = segmentElement.nextSiblingElement(segmentTag)) {
        QuembraPDFSegment segment;
        segment.version = domAttributeInt(segmentElement, QStringLiteral("version"), 1, 10);
        segment.name = domAttributeString(segmentElement, QStringLiteral("name"), QString());
        for (QDomElement sectionElement = segmentElement.firstChildElement(sectionTag); !sectionElement.isNull();
             sectionElement = sectionElement.nextSiblingElement(sectionTag)) {
            QuembraPDFSection section;
            if (!section.read(sectionElement, QString(), segment.version, budget))
                return false;
            segment.sections.push_back(std::move(section));
        }
        segmentList.push_back(std::move(segment));
    }
    // A device without segments is accepted too, and then there are no groups to find.
    return true;
}

// Numbers depth first, a section's own groups before its child sections. If a section's two groups
// hold 2 and 3 parameters, these get ids 1 to 5 and the groups 0 and 1; the first group of a child
// section is then group 2, its parameters starting at 6.
void QuembraParameterDefinitionFile::assignIds(QuembraPDFSection& section, int& nextParamId)
{
    for (auto& group : section.groups) {
        for (auto& param : group.params)
            param.id = nextParamId++;
        // Must be taken before the push, so that the id equals the group's index in groupList, on
        // which groupById relies.
        group.id = int(groupList.size());
        groupList.push_back(&group);
    }
    for (auto& child : section.sections)
        assignIds(child, nextParamId);
}

const QuembraPDFGroup* QuembraParameterDefinitionFile::findParameterByPath(const QString& path) const
{
    auto found = groupsByPath.constFind(path);
    // Goes up one level only; a grandparent's group is not found.
    if (found == groupsByPath.constEnd())
        found = groupsByPath.constFind(parentPath(path));
    return found == groupsByPath.constEnd() ? nullptr : *found;
}

const QuembraPDFGroup* QuembraParameterDefinitionFile::groupById(int id) const
{
    return id >= 0 && std::size_t(id) < groupList.size() ? groupList[std::size_t(id)] : nullptr;
}

} // namespace zok
