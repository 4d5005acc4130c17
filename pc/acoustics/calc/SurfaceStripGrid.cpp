/*
 * Sizes the coarse and fine SPL grids of a straight strip and fills the fine one from the coarse
 * samples. surfaceStripLayout derives all counts from one fine step and sets valid last, so a
 * refused strip carries only its width and length. The coarse samples have to be taken between
 * that call and fillSurfaceStripGrid, which refuses a result whose coarse grid differs from the
 * layout. The filling itself is the one quad grids use.
 */
#include "acoustics/calc/SurfaceStripGrid.h"

#include "acoustics/calc/SplGridLayout.h"

#include "core/Interpolation.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

constexpr int stripCoarseFactors[] = {140, 120, 100, 50, 20};
constexpr int stripSideFactors[] = {40, 20, 10, 5, 2};
constexpr int stripHighestInterpolation = 4;
// Samples beyond the cells on each axis: one before, two after.
constexpr int stripPatchBorder = 3;
// Width over length beyond which the fine grid has less than one row, and the step
// count would run to its bound for nothing.
constexpr float stripWidestRatio = 640000.0f;

bool stripPositiveFinite(float value)
{
    return std::isfinite(value) && value > 0.0f;
}

bool stripShapeHasGrid(float width, float length)
{
    if (!stripPositiveFinite(width) || !stripPositiveFinite(length))
        return false;
    const float ratio = width / length;
    // The quotient of two positive finite floats can still overflow to infinity or underflow to 0,
    // so it is checked again.
    return stripPositiveFinite(ratio) && ratio <= stripWidestRatio;
}

} // namespace

float surfaceStripGridStep(float width, float length)
{
    if (!stripShapeHasGrid(width, length))
        return 0.0f;
    const float step = splGridStep(width, length);
    return stripPositiveFinite(step) ? step : 0.0f;
}

int surfaceStripCoarseFactor(int interpolation)
{
    return stripCoarseFactors[std::clamp(interpolation, 0, stripHighestInterpolation)];
}

int surfaceStripSideFactor(int interpolation)
{
    return stripSideFactors[std::clamp(interpolation, 0, stripHighestInterpolation)];
}

SurfaceStripLayout surfaceStripLayout(float width, float length, int interpolation)
{
    SurfaceStripLayout layout;
    layout.width = width;
    layout.length = length;
    const float step = surfaceStripGridStep(width, length);
    if (step <= 0.0f)
        return layout;
    // Counted in doubles and judged before anything is sized.
    const double target = double(step) * surfaceStripCoarseFactor(interpolation);
    // Width 10000, length 40000, step 50 and factor 100 give a target of 5000, so 2 cells across
    // and 8 along, 11 x 5 coarse samples, 800 x 200 fine points and 100 sub-steps.
    const double across = std::ceil(double(width) / target);
    // Negated so that a NaN, for which every comparison is false, is refused as well.
    if (!(across >= 1.0) || across > double(SplGridLayout::maxSplSamplePoints))
        return layout;
    // Dividing the width by the whole count makes the cells fit it exactly; along the strip the
    // same spacing is rounded up, so the last cell may reach past the end.
    const double spacing = double(width) / across;
    const double along = std::ceil(double(length) / spacing);
    const double coarse = (along + stripPatchBorder) * (across + stripPatchBorder);
    const double fineRows = std::nearbyint(double(length) / double(step));
    const double fineColumns = std::nearbyint(double(width) / double(step));
    if (!(along >= 1.0) || coarse > double(SplGridLayout::maxSplSamplePoints) || !(fineRows >= 1.0)
        || !(fineColumns >= 1.0) || fineRows * fineColumns > double(SplGridLayout::maxSplGridPoints))
        return layout;
    layout.step = step;
    layout.spacing = float(spacing);
    layout.cellsAlong = int(along);
    layout.cellsAcross = int(across);
    layout.coarseRows = int(along) + stripPatchBorder;
    layout.coarseColumns = int(across) + stripPatchBorder;
    layout.fineRows = int(fineRows);
    layout.fineColumns = int(fineColumns);
    // Rounded up, so that the points within a cell lie no farther apart than the fine step.
    layout.subSteps = std::max(1, int(std::ceil(spacing / double(step))));
    layout.valid = true;
    return layout;
}

// The coefficients are computed afresh on each call, which suits single points better than whole
// grids.
float bicubicPatchValue(const float (&patch)[4][4], float along, float across)
{
    BicubicInterpolation cell;
    cell.computeCoefficients(patch);
    return cell.interpolate(along, across);
}

bool fillSurfaceStripGrid(SplResult& result, const SurfaceStripLayout& layout, const std::function<bool()>& stop)
{
    // Checked before the fine grid is resized, so a refused result keeps the fine grid it had.
    if (!layout.valid || result.coarse.rows != layout.coarseRows || result.coarse.columns != layout.coarseColumns)
        return false;
    result.fine.resize(layout.fineRows, layout.fineColumns);
    // The quad grid's bicubic fill with the strip's cells; the whole unit square
    // counts for the range.
    SplGridLayout cells;
    cells.valid = true;
    cells.quality.interpolation = SplInterpolation::Bicubic;
    cells.quality.pointsPerCell = layout.subSteps;
    const Plane3D everywhere({0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    return interpolateFineGrid(result, cells, everywhere, stop);
}

} // namespace zok
