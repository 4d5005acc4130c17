/*
 * Empties the result records of quad surfaces, strips and the SPL map, or marks parts of them
 * stale. A reset drops grids, profiles and images together with their flags, while invalidate
 * mostly clears flags and leaves the old grids and images in place. A reader therefore has to go
 * by the flags, not by whether an image pointer is set.
 */
#include "acoustics/calc/SurfaceResults.h"

#include <QImage>

namespace zok {

DVQuadSurfaceData::DVQuadSurfaceData() = default;

// Defined here, where QImage is complete: the header only declares the class, and unique_ptr needs
// the full type to delete it.
DVQuadSurfaceData::~DVQuadSurfaceData() = default;

void DVQuadSurfaceData::reset()
{
    calculated.reset();
    display.reset();
    displayTaken = false;
    sideProfileValid = false;
    frontProfileValid = false;
    sideProfile.clear();
    frontProfile.clear();
    gridValid = false;
    colourImageValid = false;
    colourImage.reset();
    published = false;
    contourImageValid = false;
    contourImage.reset();
}

void DVQuadSurfaceData::invalidate(int flags)
{
    if (flags & invalidatePublished) {
        published = false;
        contourImageValid = false;
    } else if (flags & invalidateContourImage) {
        contourImageValid = false;
    }
    // The colour image is made from the grid, so a stale grid takes it along; bit 4 alone leaves
    // the grid valid.
    if (flags & invalidateGrid) {
        gridValid = false;
        colourImageValid = false;
    } else if (flags & invalidateColourImage) {
        colourImageValid = false;
    }
    // Compared whole, not as a bit: 16 | 8 = 24 clears only the grid and colour image flags.
    if (flags == invalidateEverything) {
        reset();
    } else if (flags & invalidateProfiles) {
        displayTaken = false;
        sideProfileValid = false;
        frontProfileValid = false;
        sideProfile.clear();
        frontProfile.clear();
    }
}

DVSPLMapData::DVSPLMapData() = default;

DVSPLMapData::~DVSPLMapData() = default;

void DVSPLMapData::reset()
{
    spl.reset();
    resultValid = false;
    imageValid = false;
    image.reset();
    published = false;
    contourImageValid = false;
    contourImage.reset();
}

void DVSPLMapData::invalidate(int flags)
{
    if (flags == invalidateEverything) {
        reset();
        return;
    }
    if (flags & invalidateContourImage)
        contourImageValid = false;
    if (flags & invalidatePublished)
        published = false;
    if (flags & invalidateColourImage)
        imageValid = false;
    if (flags & invalidateGrid)
        resultValid = false;
}

DVSurfaceData::DVSurfaceData() = default;

DVSurfaceData::~DVSurfaceData() = default;

void DVSurfaceData::reset()
{
    result.reset();
    sideValid = false;
    sideProfile.clear();
    gridValid = false;
    imageValid = false;
    image.reset();
    published = false;
    contourImageValid = false;
    contourImage.reset();
}

} // namespace zok
