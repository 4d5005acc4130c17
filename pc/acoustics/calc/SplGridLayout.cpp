/*
 * Lays out the coarse sample grid and the fine display grid of a region and fills the fine one by
 * interpolation. splGridLayout() derives the counts from the region's size and a quality level and
 * marks the layout valid only within the size limits. neededSamplePoints() then tells which coarse
 * points need a level, and interpolateFineGrid() spreads those levels over the fine grid. Both
 * must use the same border and cell numbering as the layout, or cells would read wrong points.
 * Rows run along the depth, columns along the long axis.
 */
#include "acoustics/calc/SplGridLayout.h"

#include "core/Interpolation.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

constexpr float targetFinePoints = 160000.0f;
constexpr float finePointsPerAxis = 400.0f;
constexpr int highestQuality = 4;

struct QualityRow
{
    int pointsPerCell;
    SplInterpolation interpolation;
    int profileSpacing;
};

// Indexed by level, from coarse to fine; highestQuality must stay the index of the last row.
constexpr QualityRow qualityTable[] = {
    {200, SplInterpolation::Bilinear, 40}, {100, SplInterpolation::Bilinear, 30}, {100, SplInterpolation::Bicubic, 20},
    {50, SplInterpolation::Bicubic, 10},   {20, SplInterpolation::Bicubic, 5},
};

bool positiveFinite(float value)
{
    return std::isfinite(value) && value > 0.0f;
}

// The range of column fractions inside the texture quad along one row: its edges
// 0-3 and 1-2 bound the columns.
struct ColumnBounds
{
    float low;
    float high;
};

ColumnBounds columnBoundsAt(const Plane3D& quad, float rowFraction)
{
    const Point3D& t0 = quad.corner(0);
    const Point3D& t1 = quad.corner(1);
    const Point3D& t2 = quad.corner(2);
    const Point3D& t3 = quad.corner(3);
    // Corner y is the fraction along the columns. With corners 0 and 1 at 0.25 and 0.75, and 3 and
    // 2 at 0 and 1, row fraction 0.5 gives 0.125 to 0.875.
    return {t0.y + (t3.y - t0.y) * rowFraction, t1.y + (t2.y - t1.y) * rowFraction};
}

template <class Cell>
bool fillCells(SplResult& result, const SplGridLayout& layout, const Plane3D& textureQuad,
               const std::function<bool()>& stop, Cell makeCell)
{
    const int h = layout.quality.pointsPerCell;
    const int b = layout.quality.leadingBorder();
    const SplGrid& coarse = result.coarse;
    SplGrid& fine = result.fine;
    std::vector<ColumnBounds> bounds(size_t(fine.rows));
    for (int row = 0; row < fine.rows; ++row)
        bounds[size_t(row)] = columnBoundsAt(textureQuad, float(row) / float(fine.rows));
    // The range grows from what result already holds, so the caller has to set its starting
    // values.
    float low = result.minSpl;
    float high = result.maxSpl;
    // With a bicubic border the first and last cells stay one point inside the grid, because their
    // patch reaches one point before and two after.
    for (int r = b; r <= coarse.rows - b - 2; ++r) {
        for (int c = b; c <= coarse.columns - b - 2; ++c) {
            // A stop leaves the fine values written so far in place but does not touch the range,
            // which is stored at the end.
            if (stop && stop())
                return false;
            const auto cell = makeCell(coarse, r, c);
            for (int l = 0; l < h; ++l) {
                const int row = (r - b) * h + l;
                // The last row of cells may reach past the fine grid: 250 fine rows with h = 100
                // take three cells, the third filled for 50 rows.
                if (row >= fine.rows)
                    break;
                const ColumnBounds& inside = bounds[size_t(row)];
                float* line = &fine.values[size_t(row) * size_t(fine.columns)];
                const float x = float(l) / float(h);
                for (int k = 0; k < h; ++k) {
                    const int column = (c - b) * h + k;
                    if (column >= fine.columns)
                        break;
                    const float value = cell.interpolate(x, float(k) / float(h));
                    line[column] = value;
                    const float along = float(column) / float(fine.columns);
                    // Values outside the quad are still stored, for the picture is rectangular,
                    // but they do not widen the range.
                    if (along >= inside.low && along <= inside.high) {
                        low = std::min(low, value);
                        high = std::max(high, value);
                    }
                }
            }
        }
    }
    result.minSpl = low;
    result.maxSpl = high;
    return true;
}

} // namespace

SplQuality splQuality(int level, bool nearest)
{
    const QualityRow& row = qualityTable[std::clamp(level, 0, highestQuality)];
    SplQuality quality;
    quality.pointsPerCell = row.pointsPerCell;
    // nearest replaces just the interpolation; the cell size and profile spacing still follow the
    // level.
    quality.interpolation = nearest ? SplInterpolation::Nearest : row.interpolation;
    quality.profileSpacing = row.profileSpacing;
    return quality;
}

float splGridStep(float longLength, float depth)
{
    // t is the aspect ratio, u and v the points along length and depth. For t = 4 they start at
    // 400 and 100, too few; u grows to 800, where 800 * 200 reaches 160000. For t = 1 the start
    // already fits.
    const float t = longLength / depth;
    float u = finePointsPerAxis;
    float v = finePointsPerAxis;
    if (t < 1.0f)
        u = finePointsPerAxis * t;
    else
        v = finePointsPerAxis / t;
    // A region so thin that the count would pass the bound gets no grid anyway; the
    // bound also ends the count where a float stops counting.
    if (u * v < targetFinePoints)
        while (u * (u / t) < targetFinePoints && u < float(SplGridLayout::maxSplGridPoints))
            u = u + 1.0f;
    return longLength / u;
}

SplGridLayout splGridLayout(float longLength, float depth, const SplQuality& quality)
{
    SplGridLayout layout;
    layout.quality = quality;
    layout.longLength = longLength;
    layout.depth = depth;
    if (!positiveFinite(longLength) || !positiveFinite(depth))
        return layout;
    const float s = splGridStep(longLength, depth);
    const float h = float(quality.pointsPerCell);
    if (!positiveFinite(s))
        return layout;
    // Counted in doubles first, so that no count overflows before it is judged.
    const double cells = std::ceil(double(longLength / (s * h)));
    // Written as a negated comparison so that a NaN is rejected as well.
    if (!(cells >= 1.0) || cells * h > double(SplGridLayout::maxSplGridPoints))
        return layout;
    // Rounding the cell count up shrinks the cell, so that whole cells fill the long length
    // exactly. The depth need not divide evenly, hence the rounding up of the rows.
    const float q = longLength / float(cells);
    const double fineRows = std::ceil(double(depth / q * h));
    const double fineColumns = cells * h;
    if (!(fineRows >= 1.0) || fineRows * fineColumns > double(SplGridLayout::maxSplGridPoints))
        return layout;
    const double coarseRows = std::ceil(fineRows / h) + quality.border();
    const double coarseColumns = cells + quality.border();
    if (coarseRows * coarseColumns > double(SplGridLayout::maxSplSamplePoints))
        return layout;
    // The fields are filled once all limits have passed. An early return leaves the counts at 0
    // and valid false, with the quality and the given size still set.
    layout.step = s;
    layout.cellSize = q;
    layout.cells = int(cells);
    layout.fineRows = int(fineRows);
    layout.fineColumns = int(fineColumns);
    layout.coarseRows = int(coarseRows);
    layout.coarseColumns = int(coarseColumns);
    layout.valid = true;
    return layout;
}

float quadLongLength(const Plane3D& quad)
{
    return std::max((quad.corner(1) - quad.corner(0)).length(), (quad.corner(3) - quad.corner(2)).length());
}

float quadDepth(const Plane3D& quad)
{
    return quad.midSegment01to23().direction().length();
}

std::set<GridCell> neededSamplePoints(const SplGridLayout& layout)
{
    std::set<GridCell> needed;
    if (!layout.valid)
        return needed;
    // The cell's own corners, or the 4 x 4 patch about a bicubic cell.
    const bool bicubic = layout.quality.interpolation == SplInterpolation::Bicubic;
    const int first = bicubic ? 1 : 0;
    // The same last cell as in fillCells(). With 5 coarse rows the bicubic cells are rows 1 and 2,
    // and their patches read rows 0 to 4.
    const int lastRow = layout.coarseRows - (bicubic ? 3 : 2);
    const int lastColumn = layout.coarseColumns - (bicubic ? 3 : 2);
    const int before = bicubic ? 1 : 0;
    const int after = bicubic ? 2 : 1;
    auto hint = needed.end();
    for (int r = first; r <= lastRow; ++r)
        for (int i = r - before; i <= r + after; ++i)
            for (int c = first; c <= lastColumn; ++c)
                for (int j = c - before; j <= c + after; ++j)
                    hint = needed.emplace_hint(hint, i, j);
    return needed;
}

// Needs r and c from 1 to the count minus 3, otherwise the patch leaves the grid.
BicubicInterpolation splBicubicCell(const SplGrid& g, int r, int c)
{
    float patch[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            patch[i][j] = g.at(r - 1 + i, c - 1 + j);
    BicubicInterpolation cell;
    cell.computeCoefficients(patch);
    return cell;
}

// Also false, with nothing filled, when the layout is invalid or either grid is incomplete, so
// false does not by itself mean a stop.
bool interpolateFineGrid(SplResult& result, const SplGridLayout& layout, const Plane3D& textureQuad,
                         const std::function<bool()>& stop)
{
    if (!layout.valid || !result.coarse.isComplete() || !result.fine.isComplete())
        return false;
    switch (layout.quality.interpolation) {
    case SplInterpolation::Nearest:
        return fillCells(result, layout, textureQuad, stop, splCornerCell<NearestNeighborInterpolation>);
    case SplInterpolation::Bilinear:
        return fillCells(result, layout, textureQuad, stop, splCornerCell<BilinearInterpolation>);
    case SplInterpolation::Bicubic:
        break;
    }
    return fillCells(result, layout, textureQuad, stop, splBicubicCell);
}

Plane3D quadTextureCoordinates(const Plane3D& quad)
{
    if (quad.isRightAngled())
        return {{0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
    const Plane3D rectangle = quad.toRectangle();
    // Half of the missing share is cut at each end, which centres the shorter edge: an edge of 5
    // in a rectangle side of 10 gives 0.25, so it runs from 0.25 to 0.75. A side of length 0 gets
    // no cut.
    const auto cut = [](float full, float own) { return full > 0.0f ? (full - own) / full / 2.0f : 0.0f; };
    const float a = cut((rectangle.corner(1) - rectangle.corner(0)).length(), (quad.corner(1) - quad.corner(0)).length());
    const float b = cut((rectangle.corner(3) - rectangle.corner(2)).length(), (quad.corner(3) - quad.corner(2)).length());
    return {{0.0f, a, 0.0f}, {0.0f, 1.0f - a, 0.0f}, {1.0f, 1.0f - b, 0.0f}, {1.0f, b, 0.0f}};
}

} // namespace zok
