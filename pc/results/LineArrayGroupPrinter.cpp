// The plan of an array group's page: module outlines, names, hang points and the
// dimension chains between the hang points.

#include "results/LineArrayGroupPrinter.h"

#include "core/Units.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "results/PdfText.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace zok {

namespace {

constexpr ViewProjection groupPlanView{0, 0.0f, 0.0f, 0.0f};
constexpr float groupDrawingFraction = 0.75f;
// Room for the dimension chains above and to the right of the columns.
constexpr double chainRoom = 120.0;
constexpr float planLineWidth = 10.0f;
constexpr float nameOffset = 15.0f;
constexpr float hangPointCircle = 20.0f;
// Hang points nearer than this along a chain give one distance.
constexpr float mergeDistance = 10.0f;
constexpr float chainOffset = 50.0f;
constexpr float chainLineWidth = 6.0f;
constexpr int chainDecimals = 2;
constexpr float lowerLabelRise = 10.0f;
constexpr float upperLabelRise = 70.0f;
constexpr float sideLabelGap = 5.0f;
// Half the size of the labels, which are still at the grid labels' size.
constexpr float halfLabelSize = 22.5f;

std::vector<Point3D> firstModuleOutline(const LineArray& column)
{
    const std::vector<LineArrayItem*> speakers = column.speakerItems(false);
    if (speakers.empty())
        return {};
    const Plane3D quad = speakers.front()->firstFace();
    return {quad.corners().begin(), quad.corners().end()};
}

// Sorts the points along the axis and merges neighbours closer than the merge
// distance along it, comparing the new neighbours again at the same place; the rule
// tells when the second of a pair goes rather than the first.
void mergeAlong(std::vector<Point3D>& points, float Point3D::*axis,
                bool (*dropSecond)(const Point3D& first, const Point3D& second))
{
    std::stable_sort(points.begin(), points.end(),
                     [axis](const Point3D& a, const Point3D& b) { return a.*axis < b.*axis; });
    for (size_t i = 0; i + 1 < points.size();) {
        if (std::fabs(points[i + 1].*axis - points[i].*axis) < mergeDistance)
            points.erase(points.begin() + std::ptrdiff_t(dropSecond(points[i], points[i + 1]) ? i + 1 : i));
        else
            ++i;
    }
}

// The chain's line beyond the outlines; past the points themselves when no column
// has an outline.
float chainLine(const std::vector<Point3D>& outline, const std::vector<Point3D>& points, float Point3D::*axis)
{
    float largest = -FLT_MAX;
    for (const Point3D& p : outline.empty() ? points : outline)
        largest = std::max(largest, p.*axis);
    return largest + chainOffset;
}

} // namespace

LineArrayGroupPrinter::LineArrayGroupPrinter(PdfDocument& document, const LineArrayGroup& group)
    : Printer(document, group), group_(group)
{
}

void LineArrayGroupPrinter::setUpPage()
{
    QRectF bounds = group_.viewBounds(groupPlanView, true);
    bounds.setWidth(bounds.width() + chainRoom);
    bounds.setHeight(bounds.height() + chainRoom);
    Printer::setUpPage({bounds, groupDrawingFraction, false});
}

std::vector<Point3D> LineArrayGroupPrinter::outlinePoints() const
{
    std::vector<Point3D> points;
    for (const LineArray* column : group_.columns())
        for (const Point3D& corner : firstModuleOutline(*column))
            points.push_back(corner);
    return points;
}

void LineArrayGroupPrinter::drawPlan()
{
    if (!hasPage())
        return;
    setLineWidth(planLineWidth);
    setStrokeGrey(0.0f);
    std::vector<Point3D> hangPoints;
    for (const LineArray* column : group_.columns()) {
        const std::vector<Point3D> outline = firstModuleOutline(*column);
        if (!outline.empty()) {
            moveTo(outline[0].x, outline[0].y);
            for (size_t i = 1; i < outline.size(); ++i)
                lineTo(outline[i].x, outline[i].y);
            lineTo(outline[0].x, outline[0].y);
            stroke();
        }
        const Point3D hang = column->hangPoint(true);
        beginText();
        textOut(hang.x + nameOffset, hang.y + nameOffset, utf8Text(QString::fromStdString(column->name())));
        endText();
        const LineArrayItem* first = column->firstItem();
        const HangStyle* style = first ? first->hangStyle() : nullptr;
        if (column->isFlown() && style) {
            for (const HangMode::Hole& hole : style->currentHoles()) {
                const Point3D q = style->holePosition(hole, true);
                circle(q.x, q.y, hangPointCircle);
                fillStroke();
                hangPoints.push_back(q);
            }
        }
    }
    drawXDimensions(hangPoints);
    drawYDimensions(hangPoints);
}

void LineArrayGroupPrinter::drawXDimensions(std::vector<Point3D> points)
{
    if (points.size() < 2)
        return;
    // Of two points close along x the one with the smaller y stays.
    mergeAlong(points, &Point3D::x, [](const Point3D& first, const Point3D& second) { return second.y > first.y; });
    const float top = chainLine(outlinePoints(), points, &Point3D::y);
    setLineWidth(chainLineWidth);
    for (const Point3D& p : points)
        line(p.x, p.y, p.x, top);
    line(points.front().x, top, points.back().x, top);
    stroke();

    beginText();
    bool previousRaised = false;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Point3D& a = points[i];
        const Point3D& b = points[i + 1];
        const QByteArray label = local8BitText(formatLength(b.x - a.x, chainDecimals));
        const float w = textWidth(label);
        const float x = (a.x + b.x) / 2.0f - w / 2.0f;
        const bool fits = a.x <= x && x + w <= b.x;
        // Labels too wide for their gap take turns above and below, so that
        // neighbours in a run of short gaps do not cover each other.
        const bool raised = !fits && !previousRaised;
        textOut(x, top + (raised ? upperLabelRise : lowerLabelRise), label);
        previousRaised = raised;
    }
    endText();
}

void LineArrayGroupPrinter::drawYDimensions(std::vector<Point3D> points)
{
    if (points.size() < 2)
        return;
    // Of two points close along y the one with the larger x stays.
    mergeAlong(points, &Point3D::y, [](const Point3D& first, const Point3D& second) { return second.x <= first.x; });
    const float right = chainLine(outlinePoints(), points, &Point3D::x);
    setLineWidth(chainLineWidth);
    for (const Point3D& p : points)
        line(p.x, p.y, right, p.y);
    line(right, points.front().y, right, points.back().y);
    stroke();

    beginText();
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Point3D& a = points[i];
        const Point3D& b = points[i + 1];
        textOut(right + sideLabelGap, (a.y + b.y) / 2.0f - halfLabelSize,
                local8BitText(formatLength(b.y - a.y, chainDecimals)));
    }
    endText();
}

} // namespace zok
