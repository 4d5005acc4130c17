// The text column of an array group's page: the group's values and a block of
// rigging values per column.

#include "results/LineArrayGroupPrinter.h"

#include "core/Units.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/RiggingLoad.h"
#include "results/PdfText.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace zok {

namespace {

constexpr ViewProjection detailsPlanView{0, 0.0f, 0.0f, 0.0f};
constexpr ViewProjection detailsSideView{1, 0.0f, 0.0f, 0.0f};
constexpr int detailDecimals = 1;
constexpr float detailsTop = 30.0f;
constexpr float detailNameSize = 14.0f;
constexpr float detailNameDrop = 15.0f;
constexpr float detailTextSize = 10.0f;
constexpr float detailNoteSize = 8.0f;
constexpr float detailLabelColumn = 5.0f;
constexpr float detailValueColumn = 110.0f;
constexpr float detailNoteColumn = 10.0f;
constexpr float detailRow = 11.0f;
constexpr float blockGap = 31.0f;
// Sizes the row array, bounds the loop that writes it and places the note below it, so a new row
// needs this raised too.
constexpr int columnRows = 8;

// The range of the values added so far. It starts inverted, lowest above highest, so the first
// value replaces both limits and an untouched range can be told from one of zero length: adding
// only 3 gives 3 to 3, which is not empty.
struct Extent
{
    bool empty() const { return lowest > highest; }
    void add(float value)
    {
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    float lowest = FLT_MAX;
    float highest = -FLT_MAX;
};

// An empty range gives a blank text; subtracting its starting limits would overflow the float.
QString extentText(const Extent& extent)
{
    return extent.empty() ? QString() : formatLength(extent.highest - extent.lowest, detailDecimals);
}

QString hangStyleName(const LineArray& column)
{
    const LineArrayItem* first = column.firstItem();
    const HangStyle* style = first ? first->hangStyle() : nullptr;
    return style ? style->currentMode().name : QString();
}

// Only the first of the forces found for the column's first item is shown, standing for every
// point. The text is blank when there is no item or no force.
QString loadPerPoint(const LineArray& column)
{
    const LineArrayItem* first = column.firstItem();
    if (!first)
        return QString();
    std::vector<RiggingLoadPoint> forces;
    column.holeForces(first, forces);
    return forces.empty() ? QString() : formatWeight(forces.front().force, detailDecimals);
}

} // namespace

// Writes downwards from the page top by lowering y after each block, so every position depends on
// the blocks before it.
void LineArrayGroupPrinter::writeDetails()
{
    if (!hasPage())
        return;
    beginTextColumn();
    const float x0 = textColumnX();
    float y = pageHeight() - detailsTop;

    // The group's extent along and across its aim.
    Extent depth, width;
    // A rotation by the negative aim turns the group back to face along x, after which x measures
    // depth and y measures width. For an aim of 90 degrees the terms are a = 0, b = 1, d = -1 and
    // e = 0, give or take rounding.
    Affine2D unturn;
    const float aim = -group_.aimAngle();
    unturn.a = std::cos(aim);
    unturn.b = -std::sin(aim);
    unturn.d = std::sin(aim);
    unturn.e = std::cos(aim);
    // The corner is taken by value because fromDrawing2D rewrites it in place. Only first-module
    // outlines count here, so a group without any leaves width and depth blank.
    for (Point3D corner : outlinePoints()) {
        corner.fromDrawing2D(unturn, detailsPlanView);
        depth.add(corner.x);
        width.add(corner.y);
    }

    setFontSize(detailNameSize);
    beginText();
    textOut(x0 + detailLabelColumn, y,
            latin1Text(QStringLiteral("Name: ") + QString::fromStdString(group_.name())));
    endText();
    y -= detailNameDrop;

    const QString pickHeight = formatLength(group_.hangPoint(true).z, detailDecimals);
    const float labels = x0 + detailLabelColumn;
    const float values = x0 + detailValueColumn;
    setFontSize(detailTextSize);
    beginText();
    textOut(labels, y, local8BitText(QStringLiteral("Array Pick Height:")));
    textOut(values, y, local8BitText(QStringLiteral("%1").arg(pickHeight)));
    textOut(labels, y - detailRow, local8BitText(QStringLiteral("Array Width:")));
    textOut(values, y - detailRow, local8BitText(QStringLiteral("%1").arg(extentText(width))));
    textOut(labels, y - 2.0f * detailRow, local8BitText(QStringLiteral("Array Depth:")));
    textOut(values, y - 2.0f * detailRow, local8BitText(QStringLiteral("%1").arg(extentText(depth))));
    endText();
    // Steps past the two rows below the first and then the gap: 22 + 31 = 53 down to the first
    // column's name.
    y -= 2.0f * detailRow + blockGap;

    // Each column takes the same height whatever its values: 15 for the name, 88 for the eight
    // rows and 31 for the gap, 134 in all.
    for (const LineArray* column : group_.columns()) {
        setFontSize(detailNameSize);
        beginText();
        textOut(labels, y, latin1Text(QStringLiteral("Name: ") + QString::fromStdString(column->name())));
        endText();
        y -= detailNameDrop;

        // One side view rectangle serves two rows: its height is the column's height, and its y,
        // the smaller edge, is the bottom height.
        const QRectF side = column->viewBounds(detailsSideView, true);
        const Point3D hang = column->hangPoint(true);
        // The last row has no label because it continues the venue position. Its text holds only
        // %2, which arg() still fills, since it replaces the lowest-numbered marker present.
        const QString rows[columnRows][2] = {
            {QStringLiteral("Module Count:"), QStringLiteral("%1").arg(column->speakerItems(false).size())},
            {QStringLiteral("Aim:"), QStringLiteral("%1").arg(formatAngle(column->aimAngle(), detailDecimals))},
            {QStringLiteral("Hang Style:"), QStringLiteral("%1").arg(hangStyleName(*column))},
            {QStringLiteral("Load Per Point:"), QStringLiteral("%1").arg(loadPerPoint(*column))},
            {QStringLiteral("Height:"), QStringLiteral("%1").arg(formatLength(float(side.height()), detailDecimals))},
            {QStringLiteral("Bottom Height:"), QStringLiteral("%1").arg(formatLength(float(side.y()), detailDecimals))},
            {QStringLiteral("Venue Position:"), QStringLiteral("X=%1").arg(formatLength(hang.x, detailDecimals))},
            {QString(), QStringLiteral("Y=%2").arg(formatLength(hang.y, detailDecimals))},
        };
        setFontSize(detailTextSize);
        beginText();
        for (int row = 0; row < columnRows; ++row) {
            const float rowY = y - float(row) * detailRow;
            if (!rows[row][0].isEmpty())
                textOut(labels, rowY, latin1Text(rows[row][0]));
            textOut(values, rowY, latin1Text(rows[row][1]));
        }
        // The note takes the line right after the last row, and the next block is measured from
        // it.
        const float noteY = y - float(columnRows) * detailRow;
        setFontSize(detailNoteSize);
        textOut(x0 + detailNoteColumn, noteY, latin1Text(QStringLiteral("Relative to 0,0,0. See model for position.")));
        endText();
        y = noteY - blockGap;
    }
}

} // namespace zok
