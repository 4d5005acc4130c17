#pragma once

#include "acoustics/calc/SplResult.h"

#include <memory>
#include <vector>

class QImage;

namespace zok {

// The colour image of a fine grid on the venue's scale: one pixel per value, rows
// along x and columns up from the bottom line. An excluded region is crossed by two
// darker diagonal bands. An image of another size is replaced, a missing one made.
// An incomplete grid leaves the image as it is and gives false.
bool buildSplColourImage(const SplGrid& fine, float displayMin, float displayMax, bool excluded,
                         std::unique_ptr<QImage>& image);

// The contour levels of a level set, lowest first: sets 0, 1 and 2 are three levels
// 1, 2 or 3 dB apart below the maximum; set 3 steps down from the maximum by the
// step size, at most the step count of them, while they stay at or above the
// minimum (without a step size and count it is set 2).
std::vector<float> splContourLevels(int set, int stepSize, int stepCount, float minimum, float maximum);

// How the contour lines are drawn: the alpha of their black, and whether each
// segment enters the path as a straight quadratic piece rather than a line.
struct ContourPen
{
    int alpha = 64;
    bool quadraticPieces = false;
};

// Draws the contour lines of the grid at the levels (ascending) onto the image,
// grid row r at x = r and column c at y = image height - c, as one antialiased
// path in translucent black.
void traceContours(const SplGrid& grid, const float* levels, int levelCount, QImage* image,
                   const ContourPen& pen = ContourPen());

} // namespace zok
