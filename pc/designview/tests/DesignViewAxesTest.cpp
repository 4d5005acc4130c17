/*
 * Tests the coordinate axes of the design view by their computed length and by the colours of
 * rendered pixels. The length tests change a floor in the venue and read axisLength; the drawing
 * tests project points of the x axis into the frame and look there for the axis red or the darker
 * label red. Lengths depend on the "metric" setting, which is shared by the whole process, so the
 * fixture puts it back at the end.
 */
#include "DesignViewTestSupport.h"

#include "designview/DesignViewAxes.h"

#include "core/WorkspaceSettings.h"
#include "model/Model.h"
#include "model/QuadSurface.h"

#include <gtest/gtest.h>

namespace {

using namespace zok;
using namespace zok::testing;

bool isRed(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) < 90 && qBlue(p) < 90;
}

// The dark red of the "X" label, apart from the bright red of the axis.
bool isLabelRed(QRgb p)
{
    // The upper limit of 200 is where isRed begins, so no pixel counts as both axis and label.
    return qRed(p) >= 110 && qRed(p) <= 200 && qGreen(p) < 60 && qBlue(p) < 60;
}

// Cuts the box to the image, so a box that lies partly outside counts its inner part and one
// wholly outside gives 0.
int labelPixels(const QImage& image, const QRect& box)
{
    int count = 0;
    for (int y = std::max(0, box.top()); y <= std::min(image.height() - 1, box.bottom()); ++y)
        for (int x = std::max(0, box.left()); x <= std::min(image.width() - 1, box.right()); ++x)
            count += isLabelRed(image.pixel(x, y)) ? 1 : 0;
    return count;
}

class DesignViewAxesTest : public ::testing::Test
{
protected:
    DesignViewAxesTest()
    {
        axes = new DesignViewAxes(&view, model.venue());
        view.addItem(axes);
        view.setViewMode(ViewMode::Free);
    }
    ~DesignViewAxesTest() override { WorkspaceSettings::instance()->settings->setValue("metric", true); }

    // Declared before the view so that it is destroyed after it: the axes in the view work on this
    // model's venue.
    Model model;
    TestDesignView view;
    DesignViewAxes* axes = nullptr;
};

TEST_F(DesignViewAxesTest, HalfAxesReachPastTheVenue)
{
    EXPECT_EQ(axes->axisLength(), 500000.0f);
    auto* floor = new QuadSurface();
    // With the 0.125 mm the venue's bounds add, exactly 500 m.
    floor->setCorners(Plane3D({0, -4000, 0}, {0, 4000, 0}, {499999.875f, 4000, 0}, {499999.875f, -4000, 0}));
    model.venue()->addSurface(floor);
    // A venue of exactly 500 m still fits the first step; a little more doubles the length below.
    EXPECT_EQ(axes->axisLength(), 500000.0f);
    floor->setCorners(Plane3D({0, -4000, 0}, {0, 4000, 0}, {500001, 4000, 0}, {500001, -4000, 0}));
    EXPECT_EQ(axes->axisLength(), 1000000.0f);
    WorkspaceSettings::instance()->settings->setValue("metric", false);
    // In feet the steps are 1650 ft, or 1650 * 304.8 = 502920 mm, and twice that once the venue
    // passes it.
    EXPECT_EQ(axes->axisLength(), 502920.0f) << "1650 ft pass 500.001 m";
    floor->setCorners(Plane3D({0, -4000, 0}, {0, 4000, 0}, {600000, 4000, 0}, {600000, -4000, 0}));
    EXPECT_EQ(axes->axisLength(), 1005840.0f);
}

TEST_F(DesignViewAxesTest, PositiveHalvesAreSolidAndNegativeHalvesDashed)
{
    view.showAndWait();
    const QImage image = view.frame();
    int positive = 0, samples = 0;
    int negativeRed = 0, negativeBackground = 0;
    // Steps of 40 mm give 201 samples on each half, at the same distances from the origin.
    for (float x = 1000; x <= 9000; x += 40) {
        for (float sign : {1.0f, -1.0f}) {
            const Point3D at = axes->projectPoint(Point3D(sign * x, 0, 0));
            const QRgb pixel = image.pixel(int(at.x), int(at.y));
            if (sign > 0) {
                ++samples;
                positive += isRed(pixel) ? 1 : 0;
            } else {
                negativeRed += isRed(pixel) ? 1 : 0;
                negativeBackground += colourNear(pixel, QColor(230, 230, 230), 3) ? 1 : 0;
            }
        }
    }
    // With 201 samples the integer limits are 180 for the solid half and 40 each for red and
    // background on the dashed one. A solid or a missing negative half would fail one of the last
    // two.
    EXPECT_GT(positive, samples * 9 / 10);
    EXPECT_GT(negativeRed, samples / 5);
    EXPECT_GT(negativeBackground, samples / 5);
}

TEST_F(DesignViewAxesTest, LabelsSitAtAVisibleTipOrWhereTheAxisEntersTheView)
{
    view.eye = Point3D(200000, -3000000, 1500000);
    view.showAndWait();
    QImage image = view.frame();
    const Point3D tip = axes->projectPoint(Point3D(500000, 0, 0));
    ASSERT_GT(tip.x, 0.0f);
    ASSERT_LT(tip.x, 770.0f);
    EXPECT_GT(labelPixels(image, QRect(int(tip.x) - 2, int(tip.y) - 16, 24, 20)), 5) << "at the tip";

    // The camera 2 m above the x axis: the axis crosses the near plane under it, and
    // the part towards the origin, the longer one, enters the view at its bottom.
    view.eye = Point3D(100000, 0, 2000);
    image = view.frame();
    EXPECT_GT(labelPixels(image, QRect(390, 580, 40, 20)), 5) << "at the bottom edge";
    // Nothing in the rows above, so the label isn't drawn a second time.
    EXPECT_EQ(labelPixels(image, QRect(0, 0, 800, 560)), 0);
}

} // namespace
