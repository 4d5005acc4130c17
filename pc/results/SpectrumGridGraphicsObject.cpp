/*
 * Works out the grid's lines once, in the plot's unit square, and redraws those stored lines at
 * each paint. The view's transform does the zooming, so the lines never need computing again.
 */
#include "results/SpectrumGridGraphicsObject.h"

#include "results/SpectrumPlotScale.h"

#include <QColor>
#include <QPainter>
#include <QPen>

namespace {

const QColor minorLineColor(50, 50, 50);
const QColor majorLineColor(65, 65, 65);
constexpr int decadeSteps = 9;
constexpr int minorLevelStep = 5;
constexpr int majorLevelStep = 10;
constexpr int highestGridLevel = 165;

QLineF levelLine(int level)
{
    const float y = float(spectrumplot::yOf(level));
    return QLineF(0.0, y, 1.0, y);
}

} // namespace

SpectrumGridGraphicsObject::SpectrumGridGraphicsObject(QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    const auto addFrequencyLine = [this](float frequency) {
        const float x = spectrumplot::xOf(frequency);
        frequencyLines.append(QLineF(x, 0.0, x, 1.0));
    };
    // Starts at 20 because 10 Hz lies left of the plot's 18 Hz edge.
    for (int step = 2; step <= decadeSteps; ++step)
        addFrequencyLine(10.0f * float(step));
    for (float decade : {100.0f, 1000.0f})
        for (int step = 1; step <= decadeSteps; ++step)
            addFrequencyLine(decade * float(step));
    addFrequencyLine(10000.0f);
    addFrequencyLine(20000.0f);
    for (int level = minorLevelStep; level <= highestGridLevel; level += minorLevelStep)
        minorLevelLines.append(levelLine(level));
    // Each of these levels also has a minor line underneath; paint draws the major ones later, so
    // their lighter colour is the one seen.
    for (int level = majorLevelStep; level < highestGridLevel; level += majorLevelStep)
        majorLevelLines.append(levelLine(level));
}

QRectF SpectrumGridGraphicsObject::boundingRect() const
{
    return QRectF(0.0, 0.0, 1.0, 1.0);
}

void SpectrumGridGraphicsObject::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // Width 0 makes a cosmetic pen, one pixel wide at any zoom. A pen of width 1 would be scaled
    // with the scene and cover the whole plot.
    painter->save();
    painter->setPen(QPen(minorLineColor, 0));
    painter->drawLines(frequencyLines);
    painter->drawLines(minorLevelLines);
    painter->setPen(QPen(majorLineColor, 0));
    painter->drawLines(majorLevelLines);
    painter->restore();
}
