#pragma once

#include "acoustics/calc/SplResult.h"
#include "acoustics/calc/SplSampling.h"

#include "core/Interpolation.h"
#include "core/Plane3D.h"

#include <functional>
#include <set>

namespace zok {

// How the coarse levels of an SPL overlay are spread over its fine grid.
enum class SplInterpolation
{
    Nearest,
    Bilinear,
    Bicubic
};

// One level of the "interpolation" setting: fine points per coarse cell on each
// axis, the interpolation, and the spacing of section-profile samples in fine grid
// steps.
struct SplQuality
{
    int pointsPerCell = 100;
    SplInterpolation interpolation = SplInterpolation::Bicubic;
    int profileSpacing = 20;

    // Coarse points beyond the cells on each axis: the bicubic patch reaches one
    // before and two after its cell.
    int border() const { return interpolation == SplInterpolation::Bicubic ? 3 : 1; }
    // Of them, the ones before the first cell.
    int leadingBorder() const { return interpolation == SplInterpolation::Bicubic ? 1 : 0; }
};

// A level below 0 counts as 0, above 4 as 4; nearest makes every level nearest
// neighbour.
SplQuality splQuality(int level, bool nearest);

// The fine grid step in millimetres of a region with the given long length and
// depth: about 160000 fine points whatever its size.
float splGridStep(float longLength, float depth);

// The grids of a region sampled with square coarse cells along its long axis
// (columns) and its depth (rows). A region that is degenerate, or so thin that its
// fine grid would pass maxSplGridPoints or its coarse grid maxSplSamplePoints, is not
// valid and gets no SPL.
struct SplGridLayout
{
    // About 25 times the fine points of an ordinary region.
    static constexpr long long maxSplGridPoints = 4000000;
    // Some 200 times the coarse points of an ordinary region at the finest quality.
    static constexpr long long maxSplSamplePoints = 100000;

    bool valid = false;
    float longLength = 0.0f;
    float depth = 0.0f;
    float step = 0.0f;
    // Side of a coarse cell, millimetres.
    float cellSize = 0.0f;
    int cells = 0;
    int fineRows = 0;
    int fineColumns = 0;
    int coarseRows = 0;
    int coarseColumns = 0;
    SplQuality quality;

    int coarseCount() const { return coarseRows * coarseColumns; }
};
SplGridLayout splGridLayout(float longLength, float depth, const SplQuality& quality);

// The long length and depth of a quad: the longer of edges 0-1 and 2-3, and the
// distance between their midpoints.
float quadLongLength(const Plane3D& quad);
float quadDepth(const Plane3D& quad);

// Where a picture laid on a quad's bounding rectangle meets the quad's own corners:
// the unit square for a quad with a right angle at corner 0, else cut at the
// shorter of edges 0-1 and 2-3 (s from edge 0-1 towards 2-3, t along edge 0-1).
Plane3D quadTextureCoordinates(const Plane3D& quad);

// The coarse points some cell's interpolation reads; every other point keeps 0 dB.
std::set<GridCell> neededSamplePoints(const SplGridLayout& layout);

// The interpolator of coarse cell (r, c) from its four corners, the first argument
// along the rows.
template <class Corners>
Corners splCornerCell(const SplGrid& g, int r, int c)
{
    return Corners(g.at(r, c), g.at(r + 1, c), g.at(r, c + 1), g.at(r + 1, c + 1));
}

// The bicubic interpolator of coarse cell (r, c) from the 4 x 4 patch r - 1 to r + 2
// by c - 1 to c + 2.
BicubicInterpolation splBicubicCell(const SplGrid& g, int r, int c);

// Fills result.fine (already sized fine rows x fine columns) cell by cell from
// result.coarse, and its range from the fine values whose place (row / fine rows,
// column / fine columns) lies inside the texture-coordinate quad. stop is asked
// before each cell; false when it stopped the work.
bool interpolateFineGrid(SplResult& result, const SplGridLayout& layout, const Plane3D& textureQuad,
                         const std::function<bool()>& stop);

} // namespace zok
