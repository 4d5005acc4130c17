#pragma once

#include "definitions/QuembraPDFSection.h"

#include <QDomElement>
#include <QMap>
#include <QString>

#include <vector>

namespace zok {

struct QuembraPDFEnumValue
{
    QString label;
    QString clabel;
    int value = 0;
    QString note;
};

struct QuembraPDFEnumType
{
    int number = 0;
    QString name;
    // 1 for "bytemask", else 0.
    int valueKind = 0;
    std::vector<QuembraPDFEnumValue> values;
};

// The parameter definitions of a Quembra amplifier, read from its parameter-definition
// XML: a tree of segments, sections and channels whose leaves are parameter groups,
// each one device resource. The groups of the first segment are numbered and can be
// found by path or number. Read once into a new object and only read afterwards; the
// group list and the path index point into the tree, so the object is not copied.
class QuembraParameterDefinitionFile
{
public:
    QuembraParameterDefinitionFile() = default;
    QuembraParameterDefinitionFile(const QuembraParameterDefinitionFile&) = delete;
    QuembraParameterDefinitionFile& operator=(const QuembraParameterDefinitionFile&) = delete;

    // True when the text is well-formed XML with a "Device" element, within the bounds
    // of DefinitionLimits.h. A text that is not well-formed is reported on the debug
    // log with its line and column.
    bool read(const QString& text);

    // The group of the path, else the group of its parent path; null when neither is
    // a group path.
    const QuembraPDFGroup* findParameterByPath(const QString& path) const;
    // Null when the id is negative or not below the number of groups.
    const QuembraPDFGroup* groupById(int id) const;

    const QMap<QString, const QuembraPDFGroup*>& pathIndex() const { return groupsByPath; }
    const std::vector<const QuembraPDFGroup*>& groups() const { return groupList; }
    // 0 when the document has no "ZOKDevice" header.
    int version() const { return headerVersion; }
    const QString& architecture() const { return headerArchitecture; }
    const QString& product() const { return headerProduct; }
    const QMap<int, QuembraPDFEnumType>& enumTypes() const { return enumTypeMap; }
    const QString& deviceType() const { return type; }
    const std::vector<QuembraPDFSegment>& segments() const { return segmentList; }

private:
    void readEnumTable(const QDomElement& table);
    bool readDevice(const QDomElement& device, ExpansionBudget& budget);
    void assignIds(QuembraPDFSection& section, int& nextParamId);

    QMap<QString, const QuembraPDFGroup*> groupsByPath;
    std::vector<const QuembraPDFGroup*> groupList;
    int headerVersion = 0;
    QString headerArchitecture;
    QString headerProduct;
    QMap<int, QuembraPDFEnumType> enumTypeMap;
    QString type;
    std::vector<QuembraPDFSegment> segmentList;
};

} // namespace zok
