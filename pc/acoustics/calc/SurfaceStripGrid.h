#pragma once

#include "acoustics/calc/SplResult.h"

#include <functional>

namespace zok {

// The grids of a straight venue strip W wide and L long, in millimetres: square
// coarse cells C across and along, with one sample before the start, one beyond
// the end and one beyond each edge for the bicubic patch, and a fine grid of about
// 160000 points, L / step rows along the strip and W / step columns across it.
struct SurfaceStripLayout
{
    bool valid = false;
    float width = 0.0f;
    float length = 0.0f;
    float step = 0.0f;
    // The coarse spacing C, and F = ceil(L / C) cells along.
    float spacing = 0.0f;
    int cellsAlong = 0;
    int cellsAcross = 0;
    // A = F + 3 and K = W / C + 3 coarse samples.
    int coarseRows = 0;
    int coarseColumns = 0;
    int fineRows = 0;
    int fineColumns = 0;
    // Fine points per coarse cell on each axis.
    int subSteps = 0;
};

// The fine grid step of a strip, b columns across with b = 400 W / L when the
// strip is longer than wide, else 400, raised until b^2 L / W reaches 160000; 0
// for a strip with no area or one so thin that no grid would fit.
float surfaceStripGridStep(float width, float length);

// The coarse spacing in fine steps for an "interpolation" level (below 0 as 0,
// above 4 as 4): 140, 120, 100, 50 or 20.
int surfaceStripCoarseFactor(int interpolation);
// The side profile's spacing in fine steps: 40, 20, 10, 5 or 2.
int surfaceStripSideFactor(int interpolation);

// Not valid when the strip has no area, a dimension that is no number, or counts
// beyond what the SPL grids allow.
SurfaceStripLayout surfaceStripLayout(float width, float length, int interpolation);

// Catmull-Rom over the 4 x 4 patch p[r][c], r along the strip and c across, the
// cell spanning p[1][1] to p[2][2], at the fractions along and across in [0, 1).
float bicubicPatchValue(const float (&patch)[4][4], float along, float across);

// Fills result.fine, sized here, from result.coarse bicubically cell by cell, and
// minSpl and maxSpl from every value written. stop is asked before each cell;
// false when it stopped the work or the coarse grid does not fit the layout.
bool fillSurfaceStripGrid(SplResult& result, const SurfaceStripLayout& layout, const std::function<bool()>& stop);

} // namespace zok
