#pragma once

#include "acoustics/calc/SplGridLayout.h"

#include "acoustics/calc/SplResult.h"

#include <functional>
#include <memory>
#include <vector>

class QImage;

namespace zok {

// The visible part of a vertical view in view-plane millimetres: x along the view,
// y the lowest height shown, w and h its width and height.
struct SplMapRect
{
    double x = 0.0;
    double y = 0.0;
    double w = 0.0;
    double h = 0.0;

    bool operator==(const SplMapRect& other) const
    {
        return x == other.x && y == other.y && w == other.w && h == other.h;
    }
    bool operator!=(const SplMapRect& other) const { return !(*this == other); }
};

// The grids of the SPL map over a rectangle shown at a pixel size (millimetres a
// screen pixel): square coarse cells one step o apart, about one per 50 to 150
// pixels by the quality, with a border sample beyond every edge for bicubic
// interpolation, and a fine grid of one value per screen pixel. A rectangle without
// area, a pixel size that is not finite and positive, or counts beyond the bounds
// give no valid layout, before anything is allocated.
struct SplMapLayout
{
    // Some 150 times the coarse points of a full-screen map at the finest quality.
    static constexpr long long maxSamplePoints = 100000;
    // Each side of the fine grid, and all of it: a map of two 8K screens side by side.
    static constexpr long long maxFineSide = 16384;
    static constexpr long long maxFinePoints = 16384LL * 8640LL;

    bool valid = false;
    SplInterpolation interpolation = SplInterpolation::Bicubic;
    // Millimetres between coarse samples.
    float step = 0.0f;
    // The coarse positions along the view and the heights.
    std::vector<float> distances;
    std::vector<float> heights;
    int fineRows = 0;
    int fineColumns = 0;
    // Fine values a coarse step spans on each axis.
    int subSteps = 0;
    // Coarse samples before the first cell.
    int border = 0;
};
SplMapLayout splMapLayout(const SplMapRect& rect, double pixelSize, int level, bool nearest);

// Coarse pixels a coarse step spans at each "interpolation" level.
int splMapSpacingFactor(int level);

// Fills result.fine (sized by the layout here) from result.coarse, whose rows are the
// layout's distances and columns its heights, and the range from every value written.
// stop is asked before each cell; false when it stopped the work or the grids do not
// fit the layout.
bool interpolateSplMap(SplResult& result, const SplMapLayout& layout, const std::function<bool()>& stop);

// The colour image of the map's fine grid with every coarse sample inside it marked
// by an opaque black pixel: result.xs are the positions along the view and
// result.ys the heights, placed by rect's corner at pixelSize millimetres a pixel.
bool buildSplMapImage(const SplResult& result, const SplMapRect& rect, double pixelSize, float displayMin,
                      float displayMax, std::unique_ptr<QImage>& image);

// The window pixel (x, y from the image's top) of a sample, false outside the image.
bool splMapSamplePixel(float position, float height, const SplMapRect& rect, double pixelSize, int width,
                       int imageHeight, int& x, int& y);

// The three contour levels of "sideviewcontour" above the quad surfaces' maximum.
std::vector<float> splMapContourLevels(int setting, float maximum);

} // namespace zok
