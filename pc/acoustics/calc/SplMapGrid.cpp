/*
 * Computes the SPL map over a rectangle of distance and height. splMapLayout() chooses square
 * coarse cells and lists the sample positions, interpolateSplMap() fills the fine grid from the
 * sampled levels, and buildSplMapImage() colours it and marks the samples. Grid rows follow the
 * distance and columns the height, in the sampled and the fine grid alike. The quality levels and
 * the cell interpolators are shared with the region grids.
 */
#include "acoustics/calc/SplMapGrid.h"

#include "acoustics/calc/SplOverlayImages.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

constexpr int highestMapQuality = 4;
// Pixels per coarse cell before fitting, indexed by level; highestMapQuality must stay the last
// index.
constexpr int spacingFactors[] = {150, 125, 100, 75, 50};
const QRgb sampleMark = qRgba(0, 0, 0, 255);

// Contour steps above the maximum by "sideviewcontour": 0 three decibels apart, 1
// two, anything else one.
float contourStep(int setting)
{
    return setting == 0 ? 3.0f : (setting == 1 ? 2.0f : 1.0f);
}

bool finiteAndPositive(double value)
{
    return std::isfinite(value) && value > 0.0;
}

// Values the sample index runs through: from -border while below the limit.
std::vector<float> samplePositions(double origin, double step, int first, double limit)
{
    std::vector<float> positions;
    // With first = -1 and a limit of 4 the index runs over -1, 0, 1, 2, 3. Each position is
    // computed from the origin, so rounding errors do not add up.
    for (int i = first; double(i) < limit; ++i)
        positions.push_back(float(origin + double(i) * step));
    return positions;
}

template <class Cell, class MakeCell>
bool fillMapCells(SplResult& result, const SplMapLayout& layout, const std::function<bool()>& stop, MakeCell makeCell)
{
    const SplGrid& coarse = result.coarse;
    SplGrid& fine = result.fine;
    const int n = layout.subSteps;
    const int b = layout.border;
    const float scale = 1.0f / float(n);
    std::vector<float> fractions(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        fractions[size_t(k)] = float(k) * scale;
    float low = result.minSpl;
    float high = result.maxSpl;
    // The border keeps a bicubic patch, which reads one point before and two after its cell,
    // within the sampled grid.
    for (int i = b; i <= coarse.rows - 2 - b; ++i) {
        const int firstRow = (i - b) * n;
        if (firstRow >= fine.rows)
            break;
        // Cells at the far edges are cut to what is left of the fine grid, so the inner loops need
        // no test per point.
        const int rowCount = std::min(n, fine.rows - firstRow);
        for (int j = b; j <= coarse.columns - 2 - b; ++j) {
            if (stop && stop())
                return false;
            const int firstColumn = (j - b) * n;
            if (firstColumn >= fine.columns)
                break;
            const int columnCount = std::min(n, fine.columns - firstColumn);
            const Cell cell = makeCell(coarse, i, j);
            // Row by row, so that the writes run along memory; the value of a point
            // does not depend on the order.
            for (int along = 0; along < rowCount; ++along) {
                float* line = &fine.values[size_t(firstRow + along) * size_t(fine.columns) + size_t(firstColumn)];
                const float x = fractions[size_t(along)];
                for (int up = 0; up < columnCount; ++up) {
                    const float value = cell.interpolate(x, fractions[size_t(up)]);
                    line[up] = value;
                    // Unlike the region grids, where a quad bounds the range, each value written
                    // here counts. The range extends what result already held and is not stored
                    // when the work is stopped.
                    low = std::min(low, value);
                    high = std::max(high, value);
                }
            }
        }
    }
    result.minSpl = low;
    result.maxSpl = high;
    return true;
}

} // namespace

int splMapSpacingFactor(int level)
{
    return spacingFactors[std::clamp(level, 0, highestMapQuality)];
}

SplMapLayout splMapLayout(const SplMapRect& rect, double pixelSize, int level, bool nearest)
{
    SplMapLayout layout;
    const SplQuality quality = splQuality(level, nearest);
    layout.interpolation = quality.interpolation;
    if (!finiteAndPositive(rect.w) || !finiteAndPositive(rect.h) || !finiteAndPositive(pixelSize) || !std::isfinite(rect.x)
        || !std::isfinite(rect.y))
        return layout;
    const bool bicubic = quality.interpolation == SplInterpolation::Bicubic;
    // The wanted cell side s is fitted to the height: a whole number of steps fills it exactly,
    // with o no larger than s. A height of 250 at pixel size 1 and factor 100 gives 3 steps of
    // about 83.3.
    const double s = pixelSize * double(splMapSpacingFactor(level));
    const double steps = std::ceil(rect.h / s);
    const double o = rect.h / steps;
    const double cells = std::ceil(rect.w / o);
    const double fineRows = std::nearbyint(rect.w / pixelSize);
    const double fineColumns = std::nearbyint(rect.h / pixelSize);
    // Rounded up so that the cells cover the fine grid: 3 steps of 84 sub-steps reach 252 points
    // for 250 columns, and the surplus is cut off when filling.
    const double subSteps = std::ceil(o / pixelSize);
    const int extra = bicubic ? 1 : 0;
    // Counted before any list is made: every count stays far inside an int.
    const double distanceCount = cells + 1.0 + 2.0 * extra;
    // Must agree with the number of heights samplePositions() makes below. For a height of 200, o
    // = 100 and a bicubic border, ceil(4) + 1 = 5 matches the indices -1 to 3.
    const double heightCount = std::ceil(rect.h / o + 1.0 + extra) + extra;
    // A step count that ran to infinity makes o zero, which is caught here; the negated
    // comparisons also refuse NaN. The conversions to int below rely on these limits.
    if (!finiteAndPositive(o) || !(fineRows >= 1.0) || !(fineColumns >= 1.0) || !(subSteps >= 1.0)
        || fineRows > double(SplMapLayout::maxFineSide) || fineColumns > double(SplMapLayout::maxFineSide)
        || fineRows * fineColumns > double(SplMapLayout::maxFinePoints)
        || distanceCount * heightCount > double(SplMapLayout::maxSamplePoints))
        return layout;
    layout.step = float(o);
    layout.border = extra;
    layout.distances = samplePositions(rect.x, o, -extra, cells + 1.0 + extra);
    layout.heights = samplePositions(rect.y, o, -extra, rect.h / o + 1.0 + extra);
    layout.fineRows = int(fineRows);
    layout.fineColumns = int(fineColumns);
    layout.subSteps = int(subSteps);
    layout.valid = layout.distances.size() >= 2 && layout.heights.size() >= 2;
    return layout;
}

// The coarse grid must match the layout's position lists exactly and be complete; otherwise false
// is returned before the fine grid is resized.
bool interpolateSplMap(SplResult& result, const SplMapLayout& layout, const std::function<bool()>& stop)
{
    if (!layout.valid || result.coarse.rows != int(layout.distances.size())
        || result.coarse.columns != int(layout.heights.size()) || !result.coarse.isComplete())
        return false;
    result.fine.resize(layout.fineRows, layout.fineColumns);
    switch (layout.interpolation) {
    case SplInterpolation::Nearest:
        return fillMapCells<NearestNeighborInterpolation>(result, layout, stop,
                                                       splCornerCell<NearestNeighborInterpolation>);
    case SplInterpolation::Bilinear:
        return fillMapCells<BilinearInterpolation>(result, layout, stop, splCornerCell<BilinearInterpolation>);
    case SplInterpolation::Bicubic:
        break;
    }
    return fillMapCells<BicubicInterpolation>(result, layout, stop, splBicubicCell);
}

bool splMapSamplePixel(float position, float height, const SplMapRect& rect, double pixelSize, int width,
                       int imageHeight, int& x, int& y)
{
    // Rounded halves to even, as the default rounding mode does; a sample exactly on
    // the far edge belongs to the last pixel.
    const double px = std::nearbyint((double(position) - rect.x) / pixelSize);
    const double py = std::nearbyint((double(height) - rect.y) / pixelSize);
    // Pixel size 1, x origin 0, width 1000: position 1000 becomes column 999, while a bicubic
    // border sample at -100 lies outside and returns false.
    const double column = px == double(width) ? px - 1.0 : px;
    const double row = py == double(imageHeight) ? py - 1.0 : py;
    // Tested while still double, so a NaN or a huge value never reaches the conversion to int.
    if (!(column >= 0.0 && column < double(width) && row >= 0.0 && row < double(imageHeight)))
        return false;
    x = int(column);
    // Image lines count downwards but heights upwards: the lowest height lands on the bottom line,
    // imageHeight - 1.
    y = imageHeight - 1 - int(row);
    return true;
}

bool buildSplMapImage(const SplResult& result, const SplMapRect& rect, double pixelSize, float displayMin,
                      float displayMax, std::unique_ptr<QImage>& image)
{
    if (!buildSplColourImage(result.fine, displayMin, displayMax, false, image))
        return false;
    const int width = image->width();
    const int height = image->height();
    // Each distance is paired with each height. Border samples outside the rectangle get no mark.
    for (const float position : result.xs)
        for (const float level : result.ys) {
            int x = 0;
            int y = 0;
            if (splMapSamplePixel(position, level, rect, pixelSize, width, height, x, y))
                reinterpret_cast<QRgb*>(image->scanLine(y))[x] = sampleMark;
        }
    return true;
}

// Starts at the maximum and goes up: for a maximum of 100, setting 0 gives 100, 103, 106 and
// setting 1 gives 100, 102, 104.
std::vector<float> splMapContourLevels(int setting, float maximum)
{
    const float step = contourStep(setting);
    return {maximum, maximum + step, maximum + 2.0f * step};
}

} // namespace zok
