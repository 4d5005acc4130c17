/*
 * Turns grids of levels into overlay pictures. buildSplColourImage paints one pixel per value,
 * while traceContours walks a grid cell by cell, collects line pieces in a path and draws them
 * onto an image that already exists. splContourLevels gives its levels in the ascending order that
 * the tracing relies on. No state is kept between calls, and both drawing functions count grid
 * columns upwards from the bottom of the image.
 */
#include "acoustics/calc/SplOverlayImages.h"

#include "core/Units.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

constexpr int excludedBandShade = 120;
// A fraction of the image width on each side of a diagonal: 20 pixels either way for an image 200
// wide.
constexpr float excludedBandHalfWidth = 0.1f;
// More levels than any scale could separate; the settings may hold anything.
constexpr int maxContourLevels = 1000;

// Decibels below the maximum, the largest first so that the levels come out ascending.
const float contourSetSteps[3][3] = {{3.0f, 2.0f, 1.0f}, {6.0f, 4.0f, 2.0f}, {9.0f, 6.0f, 3.0f}};
constexpr int customContourSet = 3;

// The classic triangle cases of the contouring: for the signs (below, on, above
// the level) of two corners of a triangle and its centre, which side the segment
// joins.
const int contourCases[3][3][3] = {{{0, 0, 8}, {0, 2, 5}, {7, 6, 9}},
                                   {{0, 3, 4}, {1, 3, 1}, {4, 3, 0}},
                                   {{9, 6, 7}, {5, 2, 0}, {8, 0, 0}}};
// The corners of a cell in turn, as (row, column) offsets.
const int cornerRow[4] = {0, 1, 1, 0};
const int cornerColumn[4] = {0, 0, 1, 1};

// Adding 1 to the result gives an index into contourCases; a NaN counts as 0 and so stays within
// the table.
int signOf(float value)
{
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}

} // namespace

bool buildSplColourImage(const SplGrid& fine, float displayMin, float displayMax, bool excluded,
                         std::unique_ptr<QImage>& image)
{
    if (!fine.isComplete())
        return false;
    const int width = fine.rows;
    const int height = fine.columns;
    if (image && image->size() != QSize(width, height))
        image.reset();
    // The pixels are written as QRgb below, so an image that is passed in and reused must also
    // have 32 bits per pixel.
    if (!image)
        image = std::make_unique<QImage>(width, height, QImage::Format_ARGB32);
    // QImage reports a failed allocation by being null.
    if (image->isNull())
        return false;
    const float halfBand = excludedBandHalfWidth * float(width);
    for (int c = 0; c < height; ++c) {
        auto* line = reinterpret_cast<QRgb*>(image->scanLine(height - 1 - c));
        // Scales the column to the width, so the bands run from corner to corner when the image is
        // not square. With 200 by 100 pixels, column 25 has its diagonal at 50 and is darkened
        // from 30 to 70 and from 130 to 170.
        const float diagonal = float(c) / float(height) * float(width);
        for (int r = 0; r < width; ++r) {
            QColor colour = splValueColor(fine.at(r, c), displayMin, displayMax);
            const float x = float(r);
            if (excluded
                && ((x >= diagonal - halfBand && x <= diagonal + halfBand)
                    || (x >= width - diagonal - halfBand && x <= width - diagonal + halfBand)))
                colour = colour.darker(excludedBandShade);
            line[r] = colour.rgba();
        }
    }
    return true;
}

std::vector<float> splContourLevels(int set, int stepSize, int stepCount, float minimum, float maximum)
{
    // With a maximum of 100, a minimum of 90, a step of 3 and a count of 5, the loop keeps 97, 94
    // and 91, stops at 88 and returns 91, 94, 97. The list is empty when even the first step falls
    // below the minimum.
    if (set == customContourSet && stepSize > 0 && stepCount > 0) {
        std::vector<float> levels;
        const int count = std::min(stepCount, maxContourLevels);
        for (int i = 1; i <= count; ++i) {
            const float level = maximum - float(i) * float(stepSize);
            if (level < minimum)
                break;
            levels.push_back(level);
        }
        std::reverse(levels.begin(), levels.end());
        return levels;
    }
    // These levels are not held to the minimum: set 1 at a maximum of 100 gives 94, 96 and 98
    // whatever the grid's lowest value.
    const float(&steps)[3] = contourSetSteps[set == 0 || set == 1 ? set : 2];
    return {maximum - steps[0], maximum - steps[1], maximum - steps[2]};
}

void traceContours(const SplGrid& grid, const float* levels, int levelCount, QImage* image,
                   const ContourPen& style)
{
    if (!image || image->isNull() || !levels || levelCount <= 0 || !grid.isComplete())
        return;
    const float height = float(image->height());
    QPainterPath path;
    // Index 0 is the centre of the cell and 1 to 4 are its corners; h is the height above the
    // level, sh its sign.
    float h[5];
    float xh[5];
    float yh[5];
    int sh[5];
    // Where the height reaches zero on the straight line between two points: -1 at x = 2 and 3 at
    // x = 3 cross at 2.25. The cases that call it have opposite signs at p1 and p2, so the divisor
    // is not zero.
    const auto crossing = [&](int p1, int p2, const float* along) {
        return (h[p2] * along[p1] - h[p1] * along[p2]) / (h[p2] - h[p1]);
    };
    // Both loops end two short of the count because a cell also reads row r + 1 and column c + 1.
    for (int c = grid.columns - 2; c >= 1; --c) {
        for (int r = 1; r <= grid.rows - 2; ++r) {
            const float corners[4] = {grid.at(r, c), grid.at(r + 1, c), grid.at(r + 1, c + 1), grid.at(r, c + 1)};
            const float lowest = std::min(std::min(corners[0], corners[1]), std::min(corners[2], corners[3]));
            const float highest = std::max(std::max(corners[0], corners[1]), std::max(corners[2], corners[3]));
            // Looking at just the first and last level is enough only because the levels ascend.
            if (levels[0] > highest || levels[levelCount - 1] < lowest)
                continue;
            for (int k = 0; k < levelCount; ++k) {
                const float level = levels[k];
                if (level < lowest || level > highest)
                    continue;
                for (int m = 1; m <= 4; ++m) {
                    h[m] = grid.at(r + cornerRow[m - 1], c + cornerColumn[m - 1]) - level;
                    xh[m] = float(r + cornerRow[m - 1]);
                    yh[m] = float(c + cornerColumn[m - 1]);
                }
                // The mean of the corners settles a saddle. Heights 3, -1, 3, -1 give a centre of
                // 1, so the high corners stay joined and the line cuts off each low one.
                h[0] = 0.25f * (h[1] + h[2] + h[3] + h[4]);
                xh[0] = float(r) + 0.5f;
                yh[0] = float(c) + 0.5f;
                for (int m = 0; m <= 4; ++m)
                    sh[m] = signOf(h[m]);
                // Each triangle: corner m, the centre and the next corner.
                for (int m = 1; m <= 4; ++m) {
                    const int m1 = m;
                    const int m2 = 0;
                    const int m3 = m == 4 ? 1 : m + 1;
                    // Signs -1, 1, 1 pick entry [0][2][2], which is 9: only m1 lies below, so the
                    // segment crosses the two sides that meet there.
                    const int kind = contourCases[sh[m1] + 1][sh[m2] + 1][sh[m3] + 1];
                    if (kind == 0)
                        continue;
                    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
                    switch (kind) {
                    case 1: // Along the side m1-m2.
                        x1 = xh[m1], y1 = yh[m1], x2 = xh[m2], y2 = yh[m2];
                        break;
                    case 2: // Along m2-m3.
                        x1 = xh[m2], y1 = yh[m2], x2 = xh[m3], y2 = yh[m3];
                        break;
                    case 3: // Along m3-m1.
                        x1 = xh[m3], y1 = yh[m3], x2 = xh[m1], y2 = yh[m1];
                        break;
                    case 4: // From m1 to the side m2-m3.
                        x1 = xh[m1], y1 = yh[m1], x2 = crossing(m2, m3, xh), y2 = crossing(m2, m3, yh);
                        break;
                    case 5: // From m2 to the side m3-m1.
                        x1 = xh[m2], y1 = yh[m2], x2 = crossing(m3, m1, xh), y2 = crossing(m3, m1, yh);
                        break;
                    case 6: // From m3 to the side m1-m2.
                        x1 = xh[m3], y1 = yh[m3], x2 = crossing(m1, m2, xh), y2 = crossing(m1, m2, yh);
                        break;
                    case 7: // Between the sides m1-m2 and m2-m3.
                        x1 = crossing(m1, m2, xh), y1 = crossing(m1, m2, yh);
                        x2 = crossing(m2, m3, xh), y2 = crossing(m2, m3, yh);
                        break;
                    case 8: // Between m2-m3 and m3-m1.
                        x1 = crossing(m2, m3, xh), y1 = crossing(m2, m3, yh);
                        x2 = crossing(m3, m1, xh), y2 = crossing(m3, m1, yh);
                        break;
                    default: // Between m3-m1 and m1-m2.
                        x1 = crossing(m3, m1, xh), y1 = crossing(m3, m1, yh);
                        x2 = crossing(m1, m2, xh), y2 = crossing(m1, m2, yh);
                        break;
                    }
                    path.moveTo(x1, height - y1);
                    // The control point is the midpoint of the ends, which keeps the curve
                    // straight.
                    if (style.quadraticPieces)
                        path.quadTo(0.5f * (x1 + x2), height - 0.5f * (y1 + y2), x2, height - y2);
                    else
                        path.lineTo(x2, height - y2);
                }
            }
        }
    }
    QPainter painter(image);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor colour(Qt::black);
    colour.setAlpha(style.alpha);
    // The pieces meet end to end: caps beyond their ends would darken every joint of
    // a translucent line.
    QPen pen(colour);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawPath(path);
}

} // namespace zok
