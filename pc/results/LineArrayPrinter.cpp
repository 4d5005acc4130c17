// The drawing part of a line array's page: the array seen from the side.

#include "results/LineArrayPrinter.h"

#include "core/Units.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "results/PdfText.h"

#include <cmath>

namespace zok {

namespace {

// The page bounds and the drawn points use this same projection, so the drawing fits the area set
// up for it.
constexpr ViewProjection pageSideView{1, 0.0f, 0.0f, 0.0f};
constexpr float pageDrawingFraction = 0.5f;
constexpr float gridTopInset = 100.0f;
constexpr float outlineWidth = 10.0f;
constexpr float referenceCircle = 30.0f;
constexpr float holeCircle = 20.0f;
constexpr float holeLineStart = 10.0f;
constexpr float moduleTextSize = 60.0f;
constexpr float productAlong = 60.0f;
constexpr float jointAlong = 50.0f;
constexpr float textAcross = 25.0f;
constexpr size_t boxCornerCount = 4;

Point2D side(const Point3D& point)
{
    return point.toPoint2D(pageSideView);
}

} // namespace

LineArrayPrinter::LineArrayPrinter(PdfDocument& document, const LineArray& array)
    : Printer(document, array), lineArray_(array), angleCodec_(angleTextCodec())
{
}

// The empty check comes first because drawModules reads the front item unconditionally. The
// drawing uses the array's own coordinates, while the table and sections are placed from the page
// height and the text column. The table must be written before the sections, as its length decides
// where they begin; all three then share that top line.
void LineArrayPrinter::print()
{
    const std::vector<LineArrayItem*> items = lineArray_.getItems(false);
    if (items.empty())
        return;
    setUpPage({lineArray_.viewBounds(pageSideView, false), pageDrawingFraction, true});
    if (!hasPage())
        return;
    drawGrid();
    drawModules(items);
    drawModuleTexts(items);
    beginTextColumn();
    const float sectionsTop = writeModuleTable(items);
    writeArraySection(sectionsTop);
    writeFlybarSection(sectionsTop);
    writePullbackSection(sectionsTop);
}

// Angles go through the codec picked once in the constructor, where other texts use latin1Text.
QByteArray LineArrayPrinter::angleText(float radians, int decimals) const
{
    return codecText(angleCodec_, formatAngle(radians, decimals));
}

// Gathers outlines, reference circles and rigging lines into one path, which the single stroke at
// the end paints with the same width and grey.
void LineArrayPrinter::drawModules(const std::vector<LineArrayItem*>& items)
{
    setLineWidth(outlineWidth);
    setStrokeGrey(0.0f);
    for (const LineArrayItem* item : items) {
        const std::vector<Point3D> corners = item->boxCorners(false);
        // The first four corners form the side outline. An item with fewer gets no outline but
        // still its reference circle.
        if (corners.size() >= boxCornerCount) {
            const Point2D first = side(corners[0]);
            moveTo(first.x, first.y);
            for (size_t i = 1; i < boxCornerCount; ++i) {
                const Point2D corner = side(corners[i]);
                lineTo(corner.x, corner.y);
            }
            lineTo(first.x, first.y);
        }
        const Point2D reference = side(lineArray_.itemPosition(item, false));
        circle(reference.x, reference.y, referenceCircle);
    }

    const float gridTop = top() - gridTopInset;
    const HangStyle* style = items.front()->hangStyle();
    // Hole lines are drawn only for a flown array that does not hang by its centre of gravity and
    // whose front item has a hang style.
    if (lineArray_.isFlown() && !lineArray_.isCgHang() && style) {
        for (const HangMode::Hole& hole : style->currentHoles()) {
            // Holes on the far side of the product's centre plane are hidden behind it.
            if (hole.location.y < 0.0f)
                continue;
            const Point2D q = side(style->holePosition(hole, false));
            circle(q.x, q.y, holeCircle);
            line(q.x, q.y + holeLineStart, q.x, gridTop);
        }
    }
    if (lineArray_.pullupActive()) {
        const Point2D q = side(lineArray_.pullbackItem()->pullbackPoint(false));
        line(q.x, q.y, q.x, gridTop);
    }
    stroke();
}

void LineArrayPrinter::drawModuleTexts(const std::vector<LineArrayItem*>& items)
{
    setFontSize(moduleTextSize);
    // Stacking turns the corner order around: a flown joint runs from corner 0 of this item to
    // corner 3 of the one above, a ground-stacked one from corner 3 to corner 0.
    const bool stacked = lineArray_.isGroundStacked();
    // The joints to the item above: the front corner and the rear corners of both.
    const size_t frontCorner = stacked ? 2 : 1;
    const size_t rearCorner = stacked ? 3 : 0;
    const size_t rearCornerAbove = stacked ? 0 : 3;
    for (size_t i = 0; i < items.size(); ++i) {
        const LineArrayItem& item = *items[i];
        const Point2D p = side(lineArray_.itemPosition(&item, false));
        const float t = lineArray_.itemTilt(&item, false);
        const float c = std::cos(t);
        const float sn = std::sin(t);
        beginText();
        // The text turns with the module, and the offsets turn with it: (c, sn) points along the
        // module and (sn, -c) across it. At tilt 0 the product name starts at p.x + 60, p.y - 25;
        // at 90 degrees it starts at p.x + 25, p.y + 60.
        setTextMatrix(c, sn, -sn, c);
        textOut(p.x + productAlong * c + textAcross * sn, p.y + productAlong * sn - textAcross * c,
                latin1Text(item.productDisplayName()));
        const std::vector<Point3D> corners = item.boxCorners(false);
        // The first item has nothing above it, so it gets no joint texts.
        if (i > 0 && corners.size() >= boxCornerCount) {
            const QString front = item.frontText();
            if (front != QLatin1String("-")) {
                const Point2D f = side(corners[frontCorner]);
                textOut(f.x + jointAlong * c + textAcross * sn, f.y + jointAlong * sn - textAcross * c,
                        latin1Text(front));
            }
            const QString rear = item.rearText();
            const std::vector<Point3D> above = items[i - 1]->boxCorners(false);
            if (rear != QLatin1String("-") && above.size() >= boxCornerCount) {
                const QByteArray bytes = latin1Text(rear);
                // The rear text has to end before the corner, so its width is needed to find its
                // start. With a width of 40 and no tilt it starts 90 before the corner and ends 50
                // short of it. Its height is midway between the two rear corners, less the offset
                // across.
                const float r = measuredTextWidth(bytes);
                const Point2D r1 = side(corners[rearCorner]);
                const Point2D r0 = side(above[rearCornerAbove]);
                textOut(r1.x - (r + jointAlong) * c + textAcross * sn,
                        (r0.y + r1.y) / 2.0f - (r + jointAlong) * sn - textAcross * c, bytes);
            }
        }
        endText();
    }
}

} // namespace zok
