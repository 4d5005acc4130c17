#pragma once

#include "acoustics/calc/SplCalcItemData.h"
#include "acoustics/calc/SplResult.h"

#include <memory>
#include <vector>

class QImage;

namespace zok {

// The bits a record's invalidate takes: what of the results is out of date.
enum SplInvalidation
{
    invalidateContourImage = 1,
    invalidatePublished = 2,
    invalidateColourImage = 4,
    invalidateGrid = 8,
    // Exactly this value, no other bit with it: the record is emptied.
    invalidateEverything = 16,
    invalidateProfiles = 32,
};

// A quad surface's results in one calculation thread: its grid, the copy of it the
// GUI draws, its section profiles and the images made from them, each with the flag
// that says whether it is up to date.
class DVQuadSurfaceData : public SplCalcItemData
{
public:
    DVQuadSurfaceData();
    ~DVQuadSurfaceData() override;

    // Every flag false, both results and profiles empty, both images gone.
    void reset() override;
    void invalidate(int flags) override;

    SplResult calculated;
    SplResult display;
    bool displayTaken = false;
    // Of the side and slice views, and of the front view.
    bool sideProfileValid = false;
    bool frontProfileValid = false;
    std::vector<SplProfilePoint> sideProfile;
    std::vector<SplProfilePoint> frontProfile;
    bool gridValid = false;
    bool colourImageValid = false;
    std::unique_ptr<QImage> colourImage;
    bool published = false;
    bool contourImageValid = false;
    std::unique_ptr<QImage> contourImage;
};

// A straight strip's results in one calculation thread: its top grid, the profile
// along its edge-on line in the side view, and room for images of the grid.
class DVSurfaceData : public SplCalcItemData
{
public:
    DVSurfaceData();
    ~DVSurfaceData() override;

    // Every flag false, the profile and the result empty, both images gone.
    void reset() override;
    // The strip's item clears what is stale itself.
    void invalidate(int) override {}

    SplResult result;
    bool sideValid = false;
    std::vector<SplProfilePoint> sideProfile;
    bool gridValid = false;
    bool imageValid = false;
    std::unique_ptr<QImage> image;
    bool published = false;
    bool contourImageValid = false;
    std::unique_ptr<QImage> contourImage;
};

// The venue's SPL map in one calculation thread: the grid over the visible part of
// the section, with one fine value per screen pixel, and the images made from it.
// The flags of invalidate clear independently: 1 the contour image, 2 the published
// range, 4 the colour image, 8 the grid; exactly 16 empties the record.
class DVSPLMapData : public SplCalcItemData
{
public:
    DVSPLMapData();
    ~DVSPLMapData() override;

    void reset() override;
    void invalidate(int flags) override;

    // xs the horizontal sample positions, ys the sample heights, zs empty; coarse
    // and fine rows run along the view, columns up.
    SplResult spl;
    // spl holds a computed grid.
    bool resultValid = false;
    bool imageValid = false;
    std::unique_ptr<QImage> image;
    bool published = false;
    bool contourImageValid = false;
    std::unique_ptr<QImage> contourImage;
    // The view mode the grid was computed for.
    int viewMode = 0;
};

} // namespace zok
