#pragma once

#include <QString>
#include <QtGlobal>

#include <map>
#include <vector>

namespace zok {

// One item of an enumeration of the parameter-definition file.
struct HvPDFEnumValue
{
    // Position among the items of its type, from 0.
    int ordinal = 0;
    QString label;
    QString clabel;
    QString x;
    QString note;
    // Whether the text reads as a decimal integer, which is then intValue.
    bool isInteger = false;
    QString text;
    int intValue = 0;
};

struct HvPDFEnumType
{
    enum ValueType { IntegerValues = 0, StringValues = 1 };

    int id = 0;
    QString name;
    // The variable the type declares for ranged sections; empty for none.
    QString var;
    int valueType = IntegerValues;
    std::vector<HvPDFEnumValue> values;
};

using HvPDFEnumTable = std::map<int, HvPDFEnumType>;

// The parameters of one name group have the indexes first to end - 1.
struct HvPDFGroup
{
    QString name;
    int first = 0;
    int end = 0;
};

// A name that ranged sections expand over: an enumeration's item texts or a range list.
struct HvPDFVariable
{
    QString name;
    // -1 for a range variable.
    int enumId = -1;
    QString range;
};

// What a definition file may still cost while it is read. Every element visited and
// every copy a range makes takes one record, so nested ranges over a hostile file end
// long before they exhaust time or memory.
struct HvPDFReadBudget
{
    // Far above the parameter count of any amplifier model.
    static constexpr qint64 maxRecords = 200000;
    // Values of one range list; a list that names more is refused.
    static constexpr int maxRangeValues = 1024;
    // Levels of nested sections below a Segment.
    static constexpr int maxDepth = 64;

    bool take(qint64 records = 1)
    {
        if (exhausted || records > maxRecords - spent) {
            exhausted = true;
            return false;
        }
        spent += records;
        return true;
    }

    qint64 spent = 0;
    bool exhausted = false;
};

// What an element of the file is read with. Passed by value down the tree, so that
// nothing an element changes reaches its siblings; only the budget is shared.
struct HvPDFContext
{
    // The first declaration of the name; null when there is none.
    const HvPDFVariable* findVariable(const QString& name) const;
    const HvPDFEnumType* findEnum(int id) const;

    QString prefix;
    QString indexText;
    bool save = false;
    bool sync = true;
    // Position in the innermost range, from 0; 0 outside any range.
    int index = 0;
    std::vector<HvPDFVariable> variables;
    const HvPDFEnumTable* enums = nullptr;
    HvPDFReadBudget* budget = nullptr;
    int depth = 0;
};

} // namespace zok
