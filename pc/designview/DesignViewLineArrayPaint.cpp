// What the line-array item draws: the per-cell lines of steerable cabinets, the
// detection sweeps, the aiming and coverage lines with their length labels, and the
// splay texts of the cabinet joints.

#include "designview/DesignViewLineArrayPrivate.h"

#include "designview/AbstractDesignView.h"

#include "core/Units.h"
#include "core/WorkspaceSettings.h"
#include "definitions/AcousticData.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/FindSurfaces.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

#include <cmath>

namespace zok {

using namespace line_array_item;

namespace {

constexpr float circleRadius = 200.0f;
constexpr int circleLineWidth = 2;
constexpr float sweepLineWidth = 2.0f;
// In the top view a label ends this far before the line's end.
constexpr float topLabelGap = 400.0f;
// Between a splay text and its box corner, in pixels.
constexpr float splayTextGap = 10.0f;
// A relative tolerance: paintOverlay() multiplies it by the smaller of the two angles.
constexpr float sliceAngleTolerance = 1e-4f;
const char* const noSplayText = "-";
constexpr int lengthDecimals = -1;

// The cells of the three driver bands of a steerable product, by its name.
struct BandCells
{
    // Bands follow one another by tag, and the tag that ends each band carries no line. For the
    // counts 2, 4 and 8, tag 1 is in the first band, 3 to 5 in the second and 7 to 13 in the
    // third, while 2, 6 and 14 are skipped.
    const char* product;
    int first;
    int second;
    int third;
};
constexpr BandCells bandTable[] = {{"Losk", 2, 4, 8}, {"QK5", 6, 0, 30}, {"QK3", 8, 0, 24}};
constexpr BandCells otherBands = {"", 2, 6, 14};
// Indexed by band, in the order of the counts in BandCells.
const Qt::GlobalColor bandColours[] = {Qt::red, Qt::magenta, Qt::cyan};

// Names must match exactly; any other name gets the counts of otherBands.
BandCells bandsOf(const QString& productName)
{
    for (const BandCells& bands : bandTable)
        if (productName == QLatin1String(bands.product))
            return bands;
    return otherBands;
}

void setColour(const QColor& colour)
{
    glColor4f(GLfloat(colour.redF()), GLfloat(colour.greenF()), GLfloat(colour.blueF()), GLfloat(colour.alphaF()));
}

QFont labelFont()
{
    QFont font;
    font.setWeight(QFont::DemiBold);
    return font;
}

// The coverage line a grabbed handle stands for; none for no handle.
int lineOfHandle(int handle)
{
    switch (handle) {
    case DesignViewLineArray::PositiveHorizontalHandle:
        return DesignViewLineArray::PositiveHorizontalLine;
    case DesignViewLineArray::NegativeHorizontalHandle:
        return DesignViewLineArray::NegativeHorizontalLine;
    case DesignViewLineArray::UpperHandle:
        return DesignViewLineArray::UpperLine;
    case DesignViewLineArray::LowerHandle:
        return DesignViewLineArray::LowerLine;
    default:
        // No coverage line has this index, so drawLines() highlights none.
        return -1;
    }
}

} // namespace

// The array preview's slice view gets no lines at all. In other slice views the cross-section
// point is moved to the origin, the same shift that paintOverlay() subtracts from the box corners.
void DesignViewLineArray::paintGL()
{
    const bool slice = view()->viewMode() == ViewMode::Slice;
    if (slice && view()->isArrayPreview())
        return;
    glPushMatrix();
    if (slice) {
        const Point3D shift = crossSectionPoint();
        glTranslatef(-shift.x, -shift.y, 0.0f);
    }
    drawLines();
    glPopMatrix();
}

void DesignViewLineArray::drawLines()
{
    // Saves the colour and the line width, which are changed many times below, for the pop at the
    // end.
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT);
    if (isInternalMode() && d->aimingWanted)
        drawCellLines();

    glLineWidth(sweepLineWidth);
    for (const SweepLineSet& set : d->sweepSets) {
        setColour(QColor(set.red, set.green, set.blue));
        for (const Line3D& line : set.lines)
            drawLine(false, line.start, line.end);
    }
    setColour(QColor(0, 255, 0));
    for (const Line3D& line : d->sweepLines)
        drawLine(false, line.start, line.end);
    // Back to the normal width, or the aiming and coverage lines would be drawn as thick as the
    // sweeps.
    glLineWidth(1.0f);

    const QColor highlight = view()->palette().color(QPalette::Highlight);
    const QFont font = labelFont();
    const bool top = view()->viewMode() == ViewMode::Top;
    // Lines waiting for a rebuild are not drawn, so a stale fan never shows.
    if (d->aimingWanted && d->aimingValid && d->shown()) {
        const QColor base(Qt::darkGreen);
        for (const AimingLine& line : d->aimingLines) {
            // Only a line that lands on a surface gets a circle and a length. Both are drawn in
            // the top view too, where the line itself is left out.
            if (line.hit) {
                setColour(base);
                drawCircle(circleLineWidth, circleRadius, line.end, line.normal);
                drawLengthLabel(Line3D(line.start, line.end), font);
            }
            if (!top) {
                setColour(d->selected ? highlight : base);
                drawLine(!line.hit, line.start, line.end);
            }
        }
    }

    if (d->raysValid && d->hitsValid && d->coverageWanted && d->fullRangePresent && d->shown()) {
        const QColor base(Qt::darkRed);
        setColour(base);
        // Circles and labels come in a pass of their own, all in the base colour; only the line of
        // a grabbed handle takes the highlight colour in the second pass.
        for (int k = 0; k < coverageLineCount; ++k) {
            if (!d->defined[size_t(k)] || !d->hits[size_t(k)])
                continue;
            const Line3D& line = d->lines[size_t(k)];
            drawCircle(circleLineWidth, circleRadius, line.end, d->normalOf(k));
            drawLengthLabel(line, font);
        }
        const int grabbedLine = lineOfHandle(d->grabbed);
        for (int k = 0; k < coverageLineCount; ++k) {
            // A defined line without a hit is still drawn, over the ray's whole length and with
            // the first argument of drawLine() set.
            if (!d->defined[size_t(k)])
                continue;
            setColour(k == grabbedLine ? highlight : base);
            drawLine(!d->hits[size_t(k)], d->lines[size_t(k)].start, d->lines[size_t(k)].end);
        }
    }
    glPopAttrib();
}

// Computed afresh at each call, with its own search for surfaces, so unlike the aiming lines it
// has no valid flag to clear. drawCellLines() calls it at every paint while the cell lines are
// shown.
std::vector<DesignViewLineArray::CellLine> DesignViewLineArray::cellLines() const
{
    std::vector<CellLine> lines;
    const LineArray& array = *d->array;
    std::vector<Surface*> surfaces;
    findSurfaces(array.getRoot(), surfaces);
    const float arrayTilt = array.tiltAngle();
    const bool flipped = LineArray::isBeyondVertical(arrayTilt);
    const LineArray::SideHang side = array.sideHangTransform();
    for (const LineArrayItem* item : array.getItems(false)) {
        const ZokDefinitionFile* product = item->definition();
        if (!product || isSubwooferProduct(*product))
            continue;
        FrontEdges edges = frontEdges(*item);
        if (flipped)
            std::swap(edges.upper, edges.lower);
        // Points from the lower edge to the upper one, so subtracting parts of it walks down the
        // front face. It is taken after the swap and so follows the exchanged edges.
        const Point3D span = edges.upper - edges.lower;
        const BandCells bands = bandsOf(item->productName());
        const float azimuth = array.itemAzimuth(item, true);
        int drawn[3] = {0, 0, 0};
        for (const CellInfo& cell : item->cellRecords()) {
            const int c = cell.tagName;
            int band = 0;
            // With the middle count 0 the first two of these tags are the same and the second band
            // stays empty: 6, 0 and 30 skip tags 6 and 36 and put 7 to 35 into the third band.
            if (c == bands.first || c == bands.first + bands.second
                || c == bands.first + bands.second + bands.third)
                continue;
            if (c < bands.first)
                band = 0;
            else if (c < bands.first + bands.second)
                band = 1;
            else
                band = 2;
            const int cells = band == 0 ? bands.first : band == 1 ? bands.second : bands.third;
            // A count of zero would be the divisor in the next step.
            if (cells <= 0)
                continue;
            // The place depends on how many cells of the band came before, not on the tag. In a
            // band of 4 the first line starts a quarter of the way down from the upper edge, the
            // third at three quarters.
            const Point3D origin = edges.upper - span * (float(++drawn[band]) / float(cells));
            float roll = array.itemRoll(item, true);
            float tilt = float(cell.aimAngle) + arrayTilt;
            float lineAzimuth = azimuth;
            // Here the cell's angle turns the line sideways and the tilt is the array's alone. An
            // azimuth of 0.5 and a cell angle of 0.1 give 0.6 when turned back and 0.4 otherwise.
            if (side.present) {
                roll = 0.0f;
                tilt = arrayTilt;
                lineAzimuth = side.turnedBack ? azimuth + float(cell.aimAngle) : azimuth - float(cell.aimAngle);
            }
            // Comes after the side hang's case and works on its result, so for an array that is
            // both, the two changes add up.
            if (flipped) {
                lineAzimuth = wrap(lineAzimuth + halfTurn);
                tilt = -tilt;
            }
            lines.push_back({castAimingLine(roll, tilt, lineAzimuth, surfaces, origin), QColor(bandColours[band])});
        }
    }
    return lines;
}

void DesignViewLineArray::drawCellLines()
{
    for (const CellLine& cell : cellLines()) {
        setColour(cell.colour);
        drawLine(!cell.line.hit, cell.line.start, cell.line.end);
    }
}

// Finds where a label of the given extent starts on the line, or returns false if there is none to
// draw. Extent is the text's reach along the line in venue units, as drawLengthLabel() measures
// it.
bool lengthLabelPoint(const Line3D& line, float extent, bool topView, Point3D& at)
{
    const float length = line.direction().length();
    // Written with a negation so that a NaN length is refused along with zero; the division below
    // needs a real length.
    if (!(length > 0.0f))
        return false;
    if (topView) {
        // For a length of 1000 and an extent of 200 the text starts at 400 and ends at 600, which
        // leaves the gap of 400 before the line's end.
        at = line.start + line.direction() * ((length - (extent + topLabelGap)) / length);
        return true;
    }
    // The text starts at the middle and must fit into the second half. With a length of 1000 an
    // extent of 400 fits, while one of 500 does not, as the comparison is strict.
    if (!(length / 2.0f > extent))
        return false;
    at = line.start + line.direction() * 0.5f;
    return true;
}

void DesignViewLineArray::drawLengthLabel(const Line3D& line, const QFont& font)
{
    const float length = line.direction().length();
    if (!(length > 0.0f))
        return;
    const QString text = formatLength(length, lengthDecimals);
    Point3D window = projectPoint(line.end);
    // Moves the end's window point to the right by the text's width in pixels. Unprojected again,
    // its distance from the start shows how much farther the text reaches than the line. On a line
    // running to the left the extent can be negative, and the label then fits.
    window.x += float(QFontMetrics(font).horizontalAdvance(text));
    const float extent = (unprojectPoint(window) - line.start).length() - length;
    Point3D at;
    if (lengthLabelPoint(line, extent, view()->viewMode() == ViewMode::Top, at))
        renderText(at.x, at.y, at.z, text, font);
}

// Writes the splay texts beside the joints, in the side view and in a slice that lies along the
// array's aim. It draws with the painter in window pixels, so the slice shift has to be applied to
// the corners by hand.
void DesignViewLineArray::paintOverlay(QPainter* painter)
{
    const LineArray& array = *d->array;
    const int mode = view()->viewMode();
    const bool slice = mode == ViewMode::Slice;
    if (slice) {
        const float angle = view()->isVenueView() ? crossSectionAngle() : view()->sliceAngle();
        const float aim = array.aimAngle();
        // With both angles near 1.5 they may differ by about 0.00015. If either is 0 the limit is
        // 0 too, and only an exact match passes.
        if (std::fabs(angle - aim) > sliceAngleTolerance * std::min(std::fabs(angle), std::fabs(aim)))
            return;
    } else if (mode != ViewMode::Side) {
        return;
    }
    const bool ground = array.isGroundStacked();
    const QFontMetrics metrics = painter->fontMetrics();
    // drawText() places the baseline, so a hanging array's text is moved down by one line height;
    // a ground stack's text stands on the corner's own level.
    const float h = ground ? 0.0f : float(metrics.height());
    Point3D shift;
    if (slice) {
        const Point3D point = crossSectionPoint();
        shift = Point3D(point.x, point.y, 0.0f);
    }
    const std::vector<LineArrayItem*> items = array.getItems(false);
    // Starts at 1 because each text belongs to the joint between a cabinet and the one before it.
    for (size_t i = 1; i < items.size(); ++i) {
        const std::vector<Point3D> corners = items[i]->boxCorners(true);
        if (corners.size() < 4)
            continue;
        // The joint's direction is the mean tilt of its two cabinets. The sign is turned because y
        // runs downwards in the window: tilts of 0.1 and 0.3 give -0.2.
        const float a = -(array.itemTilt(items[i], true) + array.itemTilt(items[i - 1], true)) / 2.0f;
        const float c = std::cos(a);
        const float s = std::sin(a);
        const QString front = items[i]->frontText();
        if (!front.isEmpty() && front != QLatin1String(noSplayText)) {
            // The offset of gap and line height is turned by the joint's angle, but the text
            // itself stays level. At angle 0 it starts 10 pixels to the right of the corner.
            const Point3D p = projectPoint(corners[ground ? 2 : 1] - shift);
            painter->drawText(QPointF(p.x + splayTextGap * c - h * s, p.y + splayTextGap * s + h * c), front);
        }
        const QString rear = items[i]->rearText();
        if (!rear.isEmpty() && rear != QLatin1String(noSplayText)) {
            const Point3D p = projectPoint(corners[ground ? 3 : 0] - shift);
            // The rear text must end before its corner, so its own width is added to the gap: a
            // text 40 pixels wide starts 50 pixels to the left at angle 0.
            const float w = float(metrics.horizontalAdvance(rear)) + splayTextGap;
            painter->drawText(QPointF(p.x - w * c - h * s, p.y - w * s + h * c), rear);
        }
    }
}

} // namespace zok
