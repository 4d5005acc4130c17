/*
 * Builds the plot's scene once, in the constructor, and converts between distances, frequencies
 * and scene coordinates. The steps depend on each other: the grid fixes the frequency axis that
 * yOfFrequency reads, the coverage labels leave the edges that the marker labels must avoid, and
 * the target line and texts must exist before placeMarkers triggers the first update. From then on
 * the markers' signals drive the changes, and a resize just stretches the finished scene to the
 * view.
 */
#include "assistant/AirLossLimitsView.h"

#include "assistant/AirLossDraggerItem.h"
#include "core/Units.h"
#include "engine/AirLoss.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/Model.h"
#include "model/Venue.h"

#include <QGraphicsLineItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace zok {

namespace {

constexpr float defaultTemperature = 25.0f;
constexpr float defaultHumidity = 50.0f;
// Texts lie above the grid, the marker lines and the desk shape, but below the handles at 20.
constexpr double textZ = 19.0;
// Small enough for the axis labels to stay clear of the coverage-start line.
constexpr int textPointSize = 8;
constexpr double gridLeft = 15.0;
constexpr double gridLabelCentre = 8.0;
constexpr double coverageLineBottom = 464.0;
constexpr double climateInset = 8.0;
// Below this the axis has no grid value to start from.
constexpr int lowestGridValue = 200;
constexpr int bottomWithoutGridValue = 10;
constexpr double fohHalfWidth = 14.0;
constexpr double fohBase = 458.0;
// Scene y grows downwards, so 438 is the higher corner and the shape's top slopes down to the
// right.
constexpr double fohLowTop = 438.0;
constexpr double fohHighTop = 442.0;
constexpr double fohZ = 13.0;
constexpr double markerLineHeight = AirLossLimitsView::sceneHeight - 4.0;
constexpr double handleDiameter = 12.0;
constexpr double markerLineZ = 3.0;
constexpr double handleZ = 20.0;
const QColor fohFill(64, 64, 64);
const QColor markerLine(64, 64, 64);
const QColor targetLineColour(255, 112, 64);

// The frequency grid from the top down: 20 kHz to 12 kHz in 2 kHz steps, to 2 kHz in
// 1 kHz steps and to 200 Hz in 100 Hz steps.
const std::vector<int>& gridValues()
{
    // Built on the first call and then shared. The falling order matters, since both searches in
    // drawFrequencyGrid rely on it.
    static const std::vector<int> values = [] {
        std::vector<int> list;
        for (int f = 20000; f >= 12000; f -= 2000)
            list.push_back(f);
        for (int f = 10000; f >= 2000; f -= 1000)
            list.push_back(f);
        for (int f = 1000; f >= lowestGridValue; f -= 100)
            list.push_back(f);
        return list;
    }();
    return values;
}

// Gives the distance from one grid line to the next one up, matching gridValues: 900 goes to 1000,
// 9000 to 10000 and 10000 to 12000.
int gridStep(int frequency)
{
    if (frequency < 1000)
        return 100;
    return frequency < 10000 ? 1000 : 2000;
}

float finiteOr(float value, float fallback)
{
    return std::isfinite(value) ? value : fallback;
}

// The array's horizontal coverage window and distance range over its columns.
struct CoverageWindow
{
    // The range starts inside out, so the first column taken replaces all four values and later
    // ones can only widen it.
    float start = std::numeric_limits<float>::max();
    float end = std::numeric_limits<float>::lowest();
    float lowAngle = std::numeric_limits<float>::max();
    float highAngle = std::numeric_limits<float>::lowest();

    void take(const AbstractLineArray& column)
    {
        start = std::min(start, column.coverageStart());
        end = std::max(end, column.coverageEnd());
        // Both coverage angles are offsets added to the column's centre, so the negative one has
        // to carry its own sign.
        const float centre = column.horizontalCoverageCentre();
        lowAngle = std::min(lowAngle, centre + column.horizontalCoverageNegative());
        highAngle = std::max(highAngle, centre + column.horizontalCoveragePositive());
    }
};

} // namespace

// A start that is not finite reads as 0, and such an end reads as the start, which leaves a
// coverage of no depth. The end can fall back on start_ because start_ is declared, and so
// initialised, before it.
AirLossLimitsView::AirLossLimitsView(AbstractLineArray* array, QGraphicsScene* scene, QWidget* parent,
                                     float temperature, float humidity, float start, float end)
    : QGraphicsView(scene, parent)
    , array_(array)
    , start_(finiteOr(start, 0.0f))
    , end_(finiteOr(end, float(start_)))
    , temperature_(finiteOr(temperature, defaultTemperature))
    , humidity_(finiteOr(humidity, defaultHumidity))
{
    // With automatic scroll bars, the fitInView call in resizeEvent could toggle them and set off
    // further resizes.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scene->setBackgroundBrush(Qt::black);
    scene->setSceneRect(0.0, 0.0, sceneWidth, sceneHeight);
    setRenderHint(QPainter::Antialiasing);

    markers_ = {new AirLossDraggerItem(AirLossDraggerItem::FrontIndex),
                new AirLossDraggerItem(AirLossDraggerItem::RearIndex)};
    // Made this early because each updateLimits writes to it through renewTexts.
    frequencyText_ = addText(QString());
    for (AirLossDraggerItem* marker : markers_) {
        // Both markers begin with the whole plot as their range, 20 to 630 when the coverage has
        // depth, and are pulled from 0 to the left edge at 20.
        marker->setMinimumX(xOfDistance(start_));
        marker->setMaximumX(xOfDistance(end_));
        marker->setPos(marker->clampedX(marker->x()), 0.0);
    }
    readReferenceDistances();
    computeFohDistance();

    drawFrequencyGrid();
    const QPen targetPen(targetLineColour, 5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    // The segments stay empty until updateLimits, first reached from placeMarkers, gives them
    // their ends.
    for (QGraphicsLineItem*& segment : targetLine_)
        segment = scene->addLine(QLineF(), targetPen);
    drawCoverageLimits();
    placeMarkers();
    drawClimate();
    drawFoh();
    // Comes last because a marker's move clears its flag. Markers that start level can then be
    // dragged past each other at once.
    markTogetherWhenLevel();
}

AirLossLimitsView::~AirLossLimitsView()
{
    // The markers' handles are items of the scene of their own; both go before it.
    for (AirLossDraggerItem* marker : markers_)
        delete marker;
}

bool AirLossLimitsView::hasCoverageDepth() const
{
    return end_ != start_;
}

// Maps linearly without limiting the result: with a coverage of 2000 to 12000, 7000 gives 0.5 *
// 610 + 20 = 325, and a distance outside the coverage lands outside the plot. Without depth the
// division would be by zero, hence the early return.
double AirLossLimitsView::xOfDistance(double millimetres) const
{
    if (!hasCoverageDepth() || !std::isfinite(millimetres))
        return plotLeft;
    return (millimetres - start_) / (end_ - start_) * plotWidth + plotLeft;
}

// The inverse of xOfDistance, except that without depth each x reads as the start.
double AirLossLimitsView::distanceAtX(double x) const
{
    if (!hasCoverageDepth())
        return start_;
    return (x - plotLeft) / plotWidth * (end_ - start_) + start_;
}

// Equal frequency ratios take equal heights, and higher frequencies have smaller y. On an axis
// from 200 to 20000, 2000 lies one of two decades up, at 460 - 230 = 230. A frequency of 0 has no
// finite logarithm and goes to the bottom.
double AirLossLimitsView::yOfFrequency(double hertz) const
{
    const double span = std::log10(double(freqHigh_)) - std::log10(double(freqLow_));
    const double y = plotHeight - (std::log10(hertz) - std::log10(double(freqLow_))) / span * plotHeight;
    return std::isfinite(y) ? y : plotHeight;
}

QGraphicsSimpleTextItem* AirLossLimitsView::addText(const QString& text)
{
    auto* item = new QGraphicsSimpleTextItem(text);
    QFont small = font();
    small.setPointSize(textPointSize);
    item->setFont(small);
    item->setBrush(Qt::white);
    item->setZValue(textZ);
    // The texts keep their size however far the plot is stretched.
    item->setFlag(QGraphicsItem::ItemIgnoresTransformations);
    // The scene owns the text from here on, so callers keep a bare pointer and do not delete it.
    scene()->addItem(item);
    return item;
}

void AirLossLimitsView::readReferenceDistances()
{
    // The stored fractions count from the coverage start: 0.25 of a coverage from 2000 to 12000 is
    // 4500. The mode's fractions stand in for a stored NaN, and for both values when there is no
    // array.
    float front = 0.0f;
    float rear = 0.0f;
    AbstractLineArray::airlossModeFractions(AbstractLineArray::AirlossThirds, front, rear);
    // A stored fraction outside 0 ... 1 is pulled into the coverage; one that is no
    // number reads as a new array's.
    auto place = [this](float stored, float fallback) {
        const double distance = start_ + double(stored) * (end_ - start_);
        return std::isnan(distance) ? start_ + double(fallback) * (end_ - start_) : distance;
    };
    const double frontAt = array_ ? place(array_->airlossFrontFraction(), front) : place(front, front);
    const double rearAt = array_ ? place(array_->airlossBackFraction(), rear) : place(rear, rear);
    // std::clamp needs its bounds in order, and the end may be nearer than the start.
    const double low = std::min(start_, end_);
    const double high = std::max(start_, end_);
    // The front is settled first because it is the rear's lower bound. Stored fractions of 0.6 and
    // 0.4 over 2000 to 12000 give 8000 for the front, and the rear is raised from 6000 to 8000.
    frontReference_ = std::clamp(frontAt, low, high);
    rearReference_ = std::clamp(rearAt, std::min(frontReference_, high), high);
}

// Leaves fohDistance_ at -1, which drawFoh takes as nothing to draw, unless the position lies
// within both the angle and the distance range of the array.
void AirLossLimitsView::computeFohDistance()
{
    const Model* model = array_ ? array_->findModel() : nullptr;
    const Venue* venue = model ? model->venue() : nullptr;
    // This also covers a null array, so array_ can be used freely below.
    if (!venue)
        return;
    CoverageWindow window;
    // A group is measured over its columns; a group without columns is measured by its own values,
    // like a single array.
    if (auto* group = dynamic_cast<const LineArrayGroup*>(array_); group && !group->columns().empty()) {
        for (const LineArray* column : group->columns())
            window.take(*column);
    } else {
        window.take(*array_);
    }
    const Point3D reference = array_->hangPoint(true);
    const Point3D foh = venue->fohPlacement().position();
    const float dx = foh.x - reference.x;
    const float dy = foh.y - reference.y;
    // atan2 returns radians, so the window's angles are compared as radians too.
    const float angle = std::atan2(dy, dx);
    if (angle < window.lowAngle || angle > window.highAngle)
        return;
    const float distance = std::sqrt(dx * dx + dy * dy + foh.z * foh.z);
    if (distance > window.start && distance < window.end)
        fohDistance_ = distance;
}

void AirLossLimitsView::drawFrequencyGrid()
{
    // Distances are in millimetres while the engine call takes metres. A result that is not finite
    // counts as the cap.
    auto capped = [this](double millimetres) {
        const float f = AirLoss3dBFrequency(float(millimetres / 1000.0), temperature_, humidity_);
        return std::isfinite(f) ? std::min(frequencyCap, f) : frequencyCap;
    };
    const float top = capped(start_);
    // A coverage end nearer than its start would otherwise put the bottom above
    // the top.
    const float bottom = std::min(top, capped(end_));
    // The top is the smallest grid value not below the start's frequency, the bottom
    // the largest one below the end's.
    int high = gridValues().front();
    // The list falls, so the last value that passes is the smallest one: a top of 8200 ends at
    // 9000. As the top is capped at 15000, the axis reaches 16000 at most.
    for (int value : gridValues())
        if (value >= top)
            high = value;
    int low = bottomWithoutGridValue;
    // Finds the first, and so largest, value below the bottom: 3400 gives 3000. The test must be
    // strict, because at exactly 200 no value is smaller and the search would return the end
    // iterator. The low end is always under the high one, so yOfFrequency never divides by a zero
    // span.
    if (bottom > lowestGridValue)
        low = *std::find_if(gridValues().begin(), gridValues().end(), [bottom](int value) { return value < bottom; });
    // Set before the loop, since yOfFrequency places the lines with them.
    freqHigh_ = float(high);
    freqLow_ = float(low);

    const QPen unlabelled(Qt::darkGray, 1);
    const QPen labelled(Qt::gray, 1);
    for (int f = low; f <= high; f += gridStep(f)) {
        const double y = yOfFrequency(f);
        bool quiet = false;
        QString text;
        if (f < 1000) {
            // Odd hundreds such as 300 and 500 get a darker line without a label; the lowest line
            // is labelled whatever its value.
            quiet = (f / 100) % 2 == 1 && f != low;
            text = QString::number(f);
        } else {
            // The same for odd thousands such as 3k and 5k, with 1k excepted because it begins the
            // decade.
            quiet = (f / 1000) % 2 == 1 && f / 1000 != 1 && f != low;
            text = QString::number(f / 1000) + QStringLiteral("k");
        }
        scene()->addLine(gridLeft, y, sceneWidth, y, quiet ? unlabelled : labelled);
        if (quiet)
            continue;
        // Kept inside the scene and above the coverage labels, which share the
        // corner with the lowest line's.
        QGraphicsSimpleTextItem* label = addText(text);
        const QRectF box = label->boundingRect();
        const double lowestTop = sceneHeight - 2.0 * box.height();
        label->setPos(std::max(0.0, gridLabelCentre - box.width() / 2.0),
                      std::clamp(y - box.height() / 3.0, 0.0, lowestTop));
    }
}

void AirLossLimitsView::drawCoverageLimits()
{
    const QPen yellow(Qt::yellow, 2);
    scene()->addLine(plotLeft, 0.0, plotLeft, coverageLineBottom, yellow);
    scene()->addLine(plotRight, 0.0, plotRight, coverageLineBottom, yellow);

    QGraphicsSimpleTextItem* startLabel = addText(coverageText(float(start_)));
    const QRectF startBox = startLabel->boundingRect();
    // The label is centred on its line but kept inside the scene. At a width of 50 it would start
    // at -5, so it starts at 0 and startLabelRight_ becomes 50.
    const double startLeft = std::max(0.0, plotLeft - startBox.width() / 2.0);
    startLabel->setPos(startLeft, sceneHeight - startBox.height());
    startLabelRight_ = startLeft + startBox.width();

    QGraphicsSimpleTextItem* endLabel = addText(coverageText(float(end_)));
    const QRectF endBox = endLabel->boundingRect();
    double endLeft = plotRight - endBox.width() / 2.0;
    // The mirror case: at a width of 50 the label would end at 655, so it moves left to 590, which
    // arrangeLabels then treats as its edge.
    if (endLeft + endBox.width() > sceneWidth)
        endLeft = sceneWidth - endBox.width();
    endLabel->setPos(endLeft, sceneHeight - endBox.height());
    endLabelLeft_ = endLeft;
}

void AirLossLimitsView::setUpMarker(AirLossDraggerItem* marker, double x)
{
    const QColor highlight(Qt::red);
    // Takes five eighths of a channel with shifts: 255 becomes 31 + 127 = 158, so the red
    // highlight gives a handle fill of (158, 0, 0).
    auto fill = [](int v) { return (v >> 3) + (v >> 1); };
    marker->setColours(highlight, markerLine, QColor(fill(highlight.red()), fill(highlight.green()), fill(highlight.blue())));
    marker->showAtRest();
    marker->setZValue(markerLineZ);
    // The line runs down from the item's own origin, so the item's x alone says where the marker
    // stands.
    marker->setLine(0.0, 0.0, 0.0, markerLineHeight);
    QGraphicsEllipseItem* handle = marker->handle();
    // Centred on the origin, so the handle's position is its middle and setYPosition puts that
    // middle on the target line.
    handle->setRect(-handleDiameter / 2.0, -handleDiameter / 2.0, handleDiameter, handleDiameter);
    handle->setZValue(handleZ);
    scene()->addItem(marker);
    scene()->addItem(handle);
    // The marker is placed before its signals are connected, because the slot writes to distance
    // labels that do not exist yet.
    marker->setPos(marker->clampedX(x), 0.0);
    connect(marker, qOverload<AirLossDraggerItem*, double>(&AirLossDraggerItem::posChanged), this,
            &AirLossLimitsView::refPositionChanged);
    connect(marker, &AirLossDraggerItem::released, this, &AirLossLimitsView::draggersUpdated);
    // Marker and view share a thread, so this slot runs inside the emit, as itemChange requires.
    connect(marker, &AirLossDraggerItem::swapDraggerOrder, this, &AirLossLimitsView::swapDraggerOrder);
}

void AirLossLimitsView::placeMarkers()
{
    setUpMarker(markers_[0], xOfDistance(start_));
    setUpMarker(markers_[1], xOfDistance(end_));
    // The labels have to exist before the markers move below, since each move sets a label's text.
    for (QGraphicsSimpleTextItem*& label : distanceLabels_)
        label = addText(QStringLiteral("0"));
    // The front is held at or left of the rear in x, not in distance. With a coverage from 10000
    // back to 6000, a front at 7000 maps to 477.5 and a rear at 9000 to 172.5, so both go to
    // 172.5.
    const double rearX = std::min(xOfDistance(end_), xOfDistance(rearReference_));
    const double frontX = std::min(rearX, std::max(xOfDistance(start_), xOfDistance(frontReference_)));
    markers_[0]->setXPosition(frontX);
    markers_[1]->setXPosition(rearX);
    // Written from the references because a marker that did not move has sent no signal, and its
    // label would still read 0.
    distanceLabels_[0]->setText(formatLength(float(frontReference_), 1));
    distanceLabels_[1]->setText(formatLength(float(rearReference_), 1));
    // Markers that stood where they belong from the start have not drawn the
    // target line yet.
    updateLimits();
    arrangeLabels();
}

void AirLossLimitsView::drawClimate()
{
    const QString text = tr("Temperature: ") + QString::number(toDisplayTemperature(temperature_), 'g', 6)
                       + temperatureUnitText() + QLatin1Char('\n') + tr("Humidity: ")
                       + QString::number(humidity_, 'g', 6) + QLatin1Char('%');
    QGraphicsSimpleTextItem* climate = addText(text);
    // The text's right edge stays at least 8 left of the plot's right edge, whatever its width.
    climate->setPos(std::floor(plotRight - climate->boundingRect().width() - climateInset), 0.0);
}

void AirLossLimitsView::drawFoh()
{
    if (fohDistance_ < 0.0f)
        return;
    const double x = xOfDistance(fohDistance_);
    const QPolygonF outline({{x - fohHalfWidth, fohBase},
                             {x - fohHalfWidth, fohLowTop},
                             {x + fohHalfWidth, fohHighTop},
                             {x + fohHalfWidth, fohBase}});
    QGraphicsPolygonItem* desk = scene()->addPolygon(outline, QPen(Qt::lightGray, 2), fohFill);
    desk->setZValue(fohZ);
}

void AirLossLimitsView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    // Fits the whole scene again, stretching x and y separately, so the plot fills the view at any
    // shape.
    fitInView(sceneRect(), Qt::IgnoreAspectRatio);
}

} // namespace zok
