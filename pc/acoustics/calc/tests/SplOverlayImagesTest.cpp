/*
 * Checks the pictures made from level grids and profiles: the colour image, the contour levels and
 * lines, and the profile bar. Each test builds a small grid or profile whose result can be worked
 * out by hand and then reads single pixels or values. Rows of a grid become x in the image and
 * columns become y counted from the bottom, which the expected pixel positions rely on throughout.
 */
#include "acoustics/calc/SplOverlayImages.h"
#include "acoustics/calc/SplProfile.h"

#include "core/Units.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zok {
namespace {

SplGrid gridOf(int rows, int columns, float value)
{
    SplGrid grid;
    grid.resize(rows, columns);
    std::fill(grid.values.begin(), grid.values.end(), value);
    return grid;
}

TEST(SplColourImageTest, RowsRunAlongXAndColumnsUpFromTheBottomLineOnTheVenueScale)
{
    SplGrid grid = gridOf(3, 5, 90.0f);
    // Cell (row, column) lands at x = row, y = 5 - 1 - column, so (0, 0) is read at pixel (0, 4)
    // and (2, 4) at (2, 0).
    grid.at(0, 0) = 60.0f;
    grid.at(2, 4) = 120.0f;
    grid.at(1, 0) = 121.0f;
    grid.at(1, 1) = 59.0f;
    // NaN compares false with both ends of the scale, so it needs a case of its own to come out
    // black.
    grid.at(2, 0) = std::numeric_limits<float>::quiet_NaN();
    // An image of another size is replaced.
    std::unique_ptr<QImage> image = std::make_unique<QImage>(7, 7, QImage::Format_ARGB32);
    ASSERT_TRUE(buildSplColourImage(grid, 60.0f, 120.0f, false, image));
    EXPECT_EQ(image->format(), QImage::Format_ARGB32);
    EXPECT_EQ(image->width(), 3);
    EXPECT_EQ(image->height(), 5);
    EXPECT_EQ(image->pixel(0, 4), splValueColor(60.0f, 60.0f, 120.0f).rgba()) << "column 0 is the bottom line";
    EXPECT_EQ(image->pixel(2, 0), QColor(Qt::red).rgba()) << "the maximum is red";
    EXPECT_EQ(image->pixel(1, 4), QColor(Qt::white).rgba()) << "above the scale";
    EXPECT_EQ(image->pixel(1, 3), QColor(Qt::black).rgba()) << "below the scale";
    EXPECT_EQ(image->pixel(2, 4), QColor(Qt::black).rgba()) << "no number";
    EXPECT_EQ(image->pixel(1, 2), splValueColor(90.0f, 60.0f, 120.0f).rgba());

    SplGrid broken = grid;
    // 14 values for 3 x 5 cells: the grid is refused before the image is touched.
    broken.values.pop_back();
    EXPECT_FALSE(buildSplColourImage(broken, 60.0f, 120.0f, false, image));
    EXPECT_EQ(image->width(), 3) << "left as it was";
}

TEST(SplColourImageTest, AnExcludedRegionIsCrossedByTwoDarkerBandsMeetingInTheMiddle)
{
    const SplGrid grid = gridOf(100, 100, 90.0f);
    // Starts without an image, so the builder has to make one.
    std::unique_ptr<QImage> image;
    ASSERT_TRUE(buildSplColourImage(grid, 60.0f, 120.0f, true, image));
    const QRgb plain = splValueColor(90.0f, 60.0f, 120.0f).rgba();
    const QRgb dark = splValueColor(90.0f, 60.0f, 120.0f).darker(120).rgba();
    // Column c is line 99 - c; the bands lie about x = c and x = 100 - c, 10 wide each way.
    EXPECT_EQ(image->pixel(50, 49), dark) << "both bands cross in the middle";
    EXPECT_EQ(image->pixel(5, 99), dark) << "the first band at column 0";
    EXPECT_EQ(image->pixel(95, 99), dark) << "the second band at column 0";
    EXPECT_EQ(image->pixel(50, 99), plain);
    // Column 50: both bands lie about x = 50, and 20 is 30 away.
    EXPECT_EQ(image->pixel(20, 49), plain);
    // Column 90: the first band lies about x = 90, so 80 is just within its 10.
    EXPECT_EQ(image->pixel(80, 9), dark) << "the first band at column 90";
}

TEST(SplContourLevelsTest, EachSetStepsDownFromTheMaximum)
{
    struct Case
    {
        int set, stepSize, stepCount;
        float minimum, maximum;
        std::vector<float> levels;
    };
    // Sets 0, 1 and 2 step by 1, 2 and 3 dB with three levels each. Set 3 takes the given size and
    // count; if either is 0, or the set is unknown, the 3 dB steps apply. The maximum itself is no
    // level, and levels below the minimum drop out: from 100 in steps of 2 with minimum 97, only
    // 98 remains. The result is in rising order.
    const Case cases[] = {
        {0, 0, 0, 60, 100, {97, 98, 99}},
        {1, 0, 0, 60, 100, {94, 96, 98}},
        {2, 0, 0, 60, 100, {91, 94, 97}},
        {7, 5, 5, 60, 100, {91, 94, 97}},
        {-1, 0, 0, 60, 100, {91, 94, 97}},
        {3, 0, 4, 60, 100, {91, 94, 97}},
        {3, 2, 0, 60, 100, {91, 94, 97}},
        {3, 2, 3, 97, 100, {98}},
        {3, 3, 4, 80, 100, {88, 91, 94, 97}},
        // Narrower than one step: no level, no line.
        {3, 6, 4, 97, 100, {}},
        {3, 1, 2000000000, 0, 100, {}},
    };
    for (const Case& c : cases) {
        const std::vector<float> levels = splContourLevels(c.set, c.stepSize, c.stepCount, c.minimum, c.maximum);
        // Steps of 1 from 99 down to 0 give 100 levels, the minimum included. The range has to
        // limit the work, not the requested count.
        if (c.stepCount == 2000000000) {
            EXPECT_EQ(levels.size(), 100u) << "as many as fit the range";
            EXPECT_EQ(levels.front(), 0.0f);
            continue;
        }
        EXPECT_EQ(levels, c.levels) << "set " << c.set << " step " << c.stepSize << " count " << c.stepCount;
    }
}

TEST(TraceContoursTest, LinesAreTranslucentBlackAtTheLevelsCrossings)
{
    // The level rises with the column; 5.5 dB lies halfway between columns 5 and 6.
    SplGrid grid;
    grid.resize(10, 20);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 20; ++c)
            grid.at(r, c) = float(c);
    QImage image(10, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    const float level = 5.5f;
    traceContours(grid, &level, 1, &image);
    // y = height - 5.5: pixel line 14 is covered whole.
    const QRgb line = image.pixel(5, 14);
    // 255 * (1 - 64 / 255) = 191.
    EXPECT_NEAR(qRed(line), 191, 5) << "black at alpha 64 over white";
    EXPECT_EQ(qRed(line), qBlue(line));
    int touched = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x) {
            const QRgb p = image.pixel(x, y);
            if (p == qRgb(255, 255, 255))
                continue;
            ++touched;
            EXPECT_EQ(qRed(p), qGreen(p));
            EXPECT_EQ(qGreen(p), qBlue(p));
            // A pixel painted twice would come out near 143, so this also shows that the line does
            // not overlap itself.
            EXPECT_GE(qRed(p), 190) << "never darker than alpha 64";
            EXPECT_TRUE(y == 13 || y == 14 || y == 15) << x << ", " << y;
        }
    EXPECT_GT(touched, 5);

    QImage untouched(10, 20, QImage::Format_ARGB32);
    untouched.fill(Qt::white);
    // Above the grid's greatest level of 19, so there is nothing to cross. The call after it
    // passes no levels at all, with a null pointer.
    const float outside = 30.0f;
    traceContours(grid, &outside, 1, &untouched);
    traceContours(grid, nullptr, 0, &untouched);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(untouched.pixel(x, y), qRgb(255, 255, 255));
}

TEST(SplProfileTest, SamplesAtLeastThreeAndReadsNearestOrBetween)
{
    // The sizes follow from the length over the product of the other two, rounded, with three as
    // the least: 300 / (4.33 * 40) is about 1.7 and gives three, 1000 / (25 * 10) gives four. A
    // step of 0 must not be divided by.
    EXPECT_EQ(splProfilePositions(300.0f, 4.33f, 40), (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(splProfilePositions(1000.0f, 25.0f, 10).size(), 4u);
    // 2.5 rounds to 2, halves to even: still three.
    EXPECT_EQ(splProfilePositions(250.0f, 10.0f, 10).size(), 3u);
    EXPECT_EQ(splProfilePositions(1000.0f, 0.0f, 10).size(), 3u) << "no step";
    const std::vector<SplProfilePoint> profile{{0.0f, 80.0f}, {0.5f, 90.0f}, {1.0f, 100.0f}};
    const PiecewiseLinearTaper taper = splProfileTaper(profile);
    // 0.2 lies two fifths of the way from 0 to 0.5, so 80 + 0.4 * 10 = 84. Read as nearest, it
    // takes the 80 at position 0.
    EXPECT_FLOAT_EQ(splProfileValue(taper, 0.2f, false), 84.0f);
    EXPECT_FLOAT_EQ(splProfileValue(taper, 0.2f, true), 80.0f);
    const QImage bar = splProfileBar(profile, 20, 10, false, 60.0f, 120.0f);
    ASSERT_EQ(bar.size(), QSize(20, 10));
    // 10 / 20 = 0.5, exactly the middle sample of 90.
    EXPECT_EQ(bar.pixel(10, 5), splValueColor(90.0f, 60.0f, 120.0f).rgba()) << "column i at i / length";
    EXPECT_EQ(bar.pixel(0, 0), splValueColor(80.0f, 60.0f, 120.0f).rgba());
    // An empty profile gives a null image, which callers can test for.
    EXPECT_TRUE(splProfileBar({}, 20, 10, false, 60.0f, 120.0f).isNull());
}

} // namespace
} // namespace zok
