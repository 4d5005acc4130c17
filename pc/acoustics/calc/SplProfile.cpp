/*
 * Samples a section cut and shows its levels as a colour bar. splProfilePositions chooses where to
 * sample; once levels are known there, splProfileTaper makes the points into a taper that
 * splProfileValue reads at a position between 0 and 1. splProfileBar does both for each pixel
 * column, building the taper once.
 */
#include "acoustics/calc/SplProfile.h"

#include "acoustics/calc/SplGridLayout.h"

#include "core/Units.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

constexpr int minimumProfileSamples = 3;

} // namespace

std::vector<float> splProfilePositions(float segmentLength, float gridStep, int spacing)
{
    const double wanted = double(segmentLength) / (double(gridStep) * double(spacing));
    // Halves to even, as the default rounding mode does; a count beyond the grid
    // bound or no count at all gives the fewest samples.
    double rounded = std::nearbyint(wanted);
    // A zero step or spacing divides to infinity or NaN, which has to be caught before the
    // conversion to int.
    if (!std::isfinite(rounded) || rounded > double(SplGridLayout::maxSplSamplePoints))
        rounded = minimumProfileSamples;
    // A length of 1000 with step 10 and spacing 4 gives 25 samples, 1/24 apart. At least three
    // also keeps n - 1 from being zero below.
    const int n = std::max(minimumProfileSamples, int(rounded));
    std::vector<float> positions(static_cast<size_t>(n));
    const float spacingFraction = 1.0f / float(n - 1);
    for (int i = 0; i < n; ++i)
        positions[size_t(i)] = float(i) * spacingFraction;
    return positions;
}

PiecewiseLinearTaper splProfileTaper(const std::vector<SplProfilePoint>& profile)
{
    std::vector<PiecewiseLinearTaper::Breakpoint> points;
    points.reserve(profile.size());
    for (const SplProfilePoint& point : profile)
        points.push_back({point.position, point.spl});
    return PiecewiseLinearTaper(std::move(points));
}

float splProfileValue(const PiecewiseLinearTaper& taper, float position, bool nearest)
{
    return nearest ? taper.nearestValue(position) : taper.valueAt(position);
}

QImage splProfileBar(const std::vector<SplProfilePoint>& profile, int length, int height, bool nearest,
                     float displayMin, float displayMax)
{
    if (profile.empty() || length < 1 || height < 1)
        return QImage();
    const PiecewiseLinearTaper taper = splProfileTaper(profile);
    QImage bar(length, height, QImage::Format_ARGB32);
    QPainter painter(&bar);
    // Column i reads position i / length, so the last of 200 columns shows 0.995, not 1.
    for (int i = 0; i < length; ++i) {
        const float value = splProfileValue(taper, float(i) / float(length), nearest);
        painter.setPen(splValueColor(value, displayMin, displayMax));
        painter.drawLine(i, 0, i, height - 1);
    }
    return bar;
}

} // namespace zok
