// The tables of the array export: one block per line array, one per group of them.

#include "model/LineArray.h"

#include "core/Units.h"
#include "definitions/OperatingMode.h"
#include "model/ArrayReportRows.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Speaker.h"

namespace zok {

namespace {

// Builds the export text row by row, joining cells with the list separator and ending rows with CR
// LF. arrayTableText writes a name row, a heading row and one row per item; the group version
// strings such blocks together.
constexpr int tableAngleDecimals = 1;
const char* const rowEnd = "\r\n";

QString tableRow(const QStringList& cells, bool inGroup)
{
    QStringList row = cells;
    // The empty first cell shifts a grouped array's rows one column to the right.
    if (inGroup)
        row.prepend(QString());
    return row.join(listSeparator()) + QLatin1String(rowEnd);
}

QStringList itemRow(const LineArray& array, const LineArrayItem& item, int position)
{
    const Speaker* speaker = item.speaker();
    const OperatingMode* mode = speaker ? speaker->operatingModeDefinition() : nullptr;
    const Modifier* option = speaker ? speaker->currentModifierOption(Speaker::switchType) : nullptr;
    // The order and number of cells must match the headings in arrayTableText, so a missing mode
    // or option leaves an empty cell.
    return {QString::number(position),
            item.productDisplayName(),
            moduleReportTexts(item).splay,
            formatAngle(array.itemTilt(&item, true), tableAngleDecimals),
            item.rearText(),
            item.frontText(),
            mode ? mode->name : QString(),
            option ? option->name : QString()};
}

} // namespace

QString arrayTableText(const LineArray& array)
{
    // The parent decides the indent, so an array inside a group is indented even when summaryText
    // exports it alone.
    const bool inGroup = dynamic_cast<const LineArrayGroup*>(array.parent()) != nullptr;
    QString text = tableRow({QString::fromStdString(array.name())}, inGroup);
    text += tableRow({QString(), QStringLiteral("Name"), QStringLiteral("Splay"), QStringLiteral("Aim"),
                      QStringLiteral("Rear"), QStringLiteral("Front"), QStringLiteral("Op Mode"),
                      QStringLiteral("Switch")},
                     inGroup);
    const std::vector<LineArrayItem*> items = array.getItems(false);
    for (size_t i = 0; i < items.size(); ++i)
        text += tableRow(itemRow(array, *items[i], int(i) + 1), inGroup);
    return text;
}

QString LineArray::summaryText() const
{
    return arrayTableText(*this);
}

QString arrayGroupTableText(const LineArrayGroup& group)
{
    QString text = tableRow({QString::fromStdString(group.name())}, false);
    for (node::BaseNode* child : group.getChildren())
        if (const auto* column = dynamic_cast<const LineArray*>(child))
            text += tableRow({arrayTableText(*column), QLatin1String(rowEnd)}, false);
    return text;
}

} // namespace zok
