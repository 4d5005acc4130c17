// The text column of a line array's page: the module table and the sections below.

#include "results/LineArrayPrinter.h"

#include "core/Units.h"
#include "model/ArrayReportRows.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "results/PdfText.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

constexpr ViewProjection columnSideView{1, 0.0f, 0.0f, 0.0f};
constexpr int columnDecimals = 1;
constexpr int wholeDegrees = 0;
constexpr float nameSize = 14.0f;
constexpr float nameDrop = 30.0f;
constexpr float headingSize = 12.0f;
constexpr float headingDrop = 45.0f;
constexpr float headingRuleDrop = 51.0f;
constexpr float ruleWidth = 1.5f;
constexpr float separatorWidth = 1.0f;
constexpr float separatorGrey = 0.75f;
constexpr float tableLeft = 5.0f;
constexpr float tableRight = 405.0f;

// Up to this many items the table has room to breathe.
constexpr size_t roomyTableItems = 15;
// The measures that change with the table's length; firstRowDrop counts from the page top to the
// first row's baseline.
struct TableStyle
{
    float fontSize;
    float rowHeight;
    float firstRowDrop;
};
// Fifteen items still use this style and take 240 without wrapped lines; sixteen switch to the
// compact one and take 192.
constexpr TableStyle roomyTable{10.0f, 16.0f, 65.0f};
constexpr TableStyle compactTable{6.0f, 12.0f, 59.0f};

// Columns of the table: the left edge of each text and the width it may wrap to.
constexpr float labelColumn = 7.0f;
// Each wrap width ends at or before the next column: 27 + 63 leaves 5 before the splay at 95, 210
// + 140 meets the switch column at 350, and 350 + 55 meets the table's right edge at 405. Moving a
// column means checking the wrap of the one to its left.
constexpr float productColumn = 27.0f;
constexpr float productWrap = 63.0f;
constexpr float splayColumn = 95.0f;
constexpr float rearColumn = 135.0f;
constexpr float frontColumn = 175.0f;
constexpr float modeColumn = 210.0f;
constexpr float modeWrap = 140.0f;
constexpr float switchColumn = 350.0f;
constexpr float switchWrap = 55.0f;
constexpr float sectionGap = 5.0f;

constexpr float sectionTextSize = 10.0f;
constexpr float noteSize = 8.0f;
// Stands in for a horizontal run of exactly zero, so that the slope can be divided.
constexpr float flatDenominator = 0.00001f;

Point2D sideOf(const Point3D& point)
{
    return point.toPoint2D(columnSideView);
}

QByteArray text(const char* latin1)
{
    return QByteArray(latin1);
}

} // namespace

// Returns the top line for the sections, below the last row including its wrapped lines. Item
// labels are looked up by index, so the items must come in the array's own order.
float LineArrayPrinter::writeModuleTable(const std::vector<LineArrayItem*>& items)
{
    const float x0 = textColumnX();
    const float h = pageHeight();
    setFontSize(nameSize);
    beginText();
    textOut(x0 + 5.0f, h - nameDrop, latin1Text(QStringLiteral("Name: ") + QString::fromStdString(lineArray_.name())));
    endText();

    setFontSize(headingSize);
    beginText();
    const float headingY = h - headingDrop;
    textOut(x0 + 5.0f, headingY, text("Component"));
    textOut(x0 + 90.0f, headingY, text("Splay"));
    textOut(x0 + 130.0f, headingY, text("Rear"));
    textOut(x0 + 170.0f, headingY, text("Front"));
    textOut(x0 + modeColumn, headingY, text("Op Mode"));
    textOut(x0 + switchColumn, headingY, text("Switch"));
    endText();
    setLineWidth(ruleWidth);
    line(x0 + tableLeft, h - headingRuleDrop, x0 + tableRight, h - headingRuleDrop);
    stroke();

    const bool compact = items.size() > roomyTableItems;
    const TableStyle& style = compact ? compactTable : roomyTable;
    setFontSize(style.fontSize);
    // Lines added by wrapping in the rows so far; they push down every later row. In the roomy
    // table, one extra line in the first row moves the second from h - 81 to h - 97.
    int extraLines = 0;
    const int n = int(items.size());
    for (int i = 0; i < n; ++i) {
        const LineArrayItem& item = *items[size_t(i)];
        const float y = h - style.firstRowDrop - float(i + extraLines) * style.rowHeight;
        beginText();
        textOut(x0 + labelColumn, y, latin1Text(lineArray_.itemLabelAt(i) + QLatin1Char('.')));
        // The tallest cell decides how many extra lines the row takes; a negative count from the
        // wrapping is treated as none.
        int rowExtra =
            std::max(0, drawWrappedText(item.productDisplayName(), productWrap, x0 + productColumn, y, style.rowHeight));
        const ModuleReportTexts texts = moduleReportTexts(item);
        if (!texts.splay.isEmpty())
            textOut(x0 + splayColumn, y, codecText(angleCodec_, texts.splay));
        textOut(x0 + rearColumn, y, latin1Text(item.rearText()));
        textOut(x0 + frontColumn, y, latin1Text(item.frontText()));
        // Operating mode and switch setting are written only for items with a speaker; other items
        // leave both columns blank.
        if (item.speaker()) {
            rowExtra = std::max(
                rowExtra, drawWrappedText(texts.operatingMode, modeWrap, x0 + modeColumn, y, style.rowHeight));
            if (!texts.switchSetting.isEmpty())
                rowExtra = std::max(rowExtra, drawWrappedText(texts.switchSetting, switchWrap, x0 + switchColumn, y,
                                                              style.rowHeight));
        }
        endText();
        extraLines += rowExtra;
        // Compact rows go without separators. The line is drawn after endText because a PDF text
        // object may not contain path drawing.
        if (!compact) {
            setLineWidth(separatorWidth);
            setStrokeGrey(separatorGrey);
            // Measured from the row's last wrapped line: with one extra line it lies 20 below y,
            // and the next row's text is at 32 below.
            const float separatorY = y - float(rowExtra) * style.rowHeight - 4.0f;
            line(x0 + tableLeft, separatorY, x0 + tableRight, separatorY);
            stroke();
        }
    }
    // Four items with one extra line in the roomy table give h - 65 - 80 - 5 = h - 150.
    return h - style.firstRowDrop - float(extraLines + n) * style.rowHeight - sectionGap;
}

// The title's baseline is at top and the rule 4 below it. ruleFrom and ruleTo are page positions,
// not offsets from x.
void LineArrayPrinter::writeSectionHeading(const char* title, float x, float ruleFrom, float ruleTo, float top)
{
    setFontSize(headingSize);
    beginText();
    textOut(x, top, text(title));
    endText();
    setLineWidth(ruleWidth);
    // The roomy table's separators leave the stroke at a light grey, so black has to be set again
    // for the rule.
    setStrokeGrey(0.0f);
    line(ruleFrom, top - 4.0f, ruleTo, top - 4.0f);
    stroke();
}

// The left of three sections standing side by side: their rules span 0 to 120, 140 to 280 and 300
// to 400 from the column's left edge.
void LineArrayPrinter::writeArraySection(float top)
{
    const float x0 = textColumnX();
    writeSectionHeading("Array", x0 + 50.0f, x0, x0 + 120.0f, top);

    const float labels = x0 + 10.0f;
    const float values = x0 + 80.0f;
    setFontSize(sectionTextSize);
    beginText();
    textOut(labels, top - 15.0f, text("Height:"));
    textOut(values, top - 15.0f, latin1Text(formatLength(float(bounds().height()), columnDecimals)));
    textOut(labels, top - 25.0f, text("Depth:"));
    // Seen from the side, the width of the bounds is the array's depth.
    textOut(values, top - 25.0f, latin1Text(formatLength(float(bounds().width()), columnDecimals)));
    textOut(labels, top - 35.0f, text("Weight:"));
    textOut(values, top - 35.0f, latin1Text(formatWeight(lineArray_.totalWeight(), columnDecimals)));
    const std::vector<LineArrayItem*> speakers = lineArray_.speakerItems(false);
    // A ground-stacked array, or one without speakers, ends after its weight.
    if (!lineArray_.isGroundStacked() && !speakers.empty()) {
        const std::vector<Point3D> corners = speakers.back()->boxCorners(false);
        // Only the angle needs the corners; the bottom height and venue position below are written
        // without them.
        if (corners.size() >= 4) {
            const Point2D c2 = sideOf(corners[2]);
            const Point2D c3 = sideOf(corners[3]);
            float run = c2.x - c3.x;
            // A vertical edge then gives a very steep but finite slope, shown as about 90 degrees,
            // and two coinciding corners give 0 instead of an undefined result.
            if (run == 0.0f)
                run = flatDenominator;
            textOut(labels, top - 55.0f, text("Bottom Angle:"));
            // The order of the two corners does not matter, as swapping them flips both
            // differences. A rise of -10 over a run of 100 gives about -5.7 degrees.
            textOut(values, top - 55.0f, angleText(std::atan((c2.y - c3.y) / run), columnDecimals));
        }
        textOut(labels, top - 65.0f, text("Bottom Height: "));
        // This passes true to viewBounds where the page setup passed false, so the height is the
        // venue's and not the array's own.
        textOut(values, top - 65.0f,
                latin1Text(formatLength(float(lineArray_.viewBounds(columnSideView, true).y()), columnDecimals)));
        textOut(labels, top - 75.0f, text("Venue Position: "));
        const Point3D hang = lineArray_.hangPoint(true);
        textOut(x0 + 70.0f, top - 85.0f, latin1Text(QStringLiteral("x: %1").arg(formatLength(hang.x, columnDecimals))));
        textOut(x0 + 70.0f, top - 95.0f, latin1Text(QStringLiteral("y: %1").arg(formatLength(hang.y, columnDecimals))));
        setFontSize(noteSize);
        textOut(x0 + 20.0f, top - 105.0f, text("Relative to 0,0,0."));
        textOut(x0 + 20.0f, top - 113.0f, text("See model for location. "));
    }
    endText();
}

void LineArrayPrinter::writeFlybarSection(float top)
{
    const float x0 = textColumnX();
    writeSectionHeading("Flybar", x0 + 190.0f, x0 + 140.0f, x0 + 280.0f, top);

    const LineArrayItem* first = lineArray_.firstItem();
    const HangStyle* style = first ? first->hangStyle() : nullptr;
    // The heading is already written by now, so an array without a hang style shows an empty
    // section.
    if (!style)
        return;
    const float labels = x0 + 150.0f;
    const float values = x0 + 210.0f;
    setFontSize(sectionTextSize);
    beginText();
    textOut(labels, top - 15.0f, text("Hang Style: "));
    textOut(values, top - 15.0f, latin1Text(style->currentMode().name));
    // A hang style with a choice of positions is described by the current one; with a single
    // position or none, its angle is shown on the same line instead.
    if (style->positionNames().size() > 1) {
        textOut(labels, top - 25.0f, text("Position: "));
        textOut(values, top - 25.0f, latin1Text(style->currentPosition()));
    } else {
        textOut(labels, top - 25.0f, text("Tilt: "));
        textOut(values, top - 25.0f, angleText(style->angle(), wholeDegrees));
    }
    // The pick height is the z of the hang point in the venue, and only a flown array has this
    // line.
    if (lineArray_.isFlown()) {
        textOut(labels, top - 35.0f, text("Pick Height: "));
        textOut(values, top - 35.0f, latin1Text(formatLength(lineArray_.hangPoint(true).z, columnDecimals)));
    }
    endText();
}

// Without an active pullback the heading is left out too, unlike in the flybar section. The angle
// is rounded to whole degrees by asking for no decimals.
void LineArrayPrinter::writePullbackSection(float top)
{
    if (!lineArray_.pullupActive())
        return;
    const float x0 = textColumnX();
    writeSectionHeading("Pullback", x0 + 335.0f, x0 + 300.0f, x0 + 400.0f, top);
    setFontSize(sectionTextSize);
    beginText();
    textOut(x0 + 310.0f, top - 15.0f, text("Angle: "));
    textOut(x0 + 354.0f, top - 15.0f, angleText(lineArray_.snapPullupAngle(), wholeDegrees));
    endText();
}

} // namespace zok
