/*
 * Checks the colours a strip is drawn in by reading single pixels of a rendered frame. The view
 * from above shows the plain and the hidden fill, and the side view shows the band before and
 * after a profile is calculated. A new frame is drawn after each change, since an image already
 * taken does not follow the strip.
 */
#include "SurfaceStripTestSupport.h"

#include "core/Units.h"
#include "model/SplPosition.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace zok::testing {
namespace {

class SurfaceStripPixels : public SurfaceStripTest
{
};

TEST_F(SurfaceStripPixels, AStripIsLightGreyAndAHiddenOneTranslucentGrey)
{
    view.showAndWait();
    QImage frame = view.frame();
    saveStripShot(frame, QStringLiteral("strip-top"));
    const QPoint middle = window(10000.0f, 0.0f);
    EXPECT_TRUE(colourNear(frame.pixel(middle), QColor(Qt::lightGray), 2)) << std::hex << frame.pixel(middle);
    const QColor background(frame.pixel(700, 500));
    EXPECT_FALSE(colourNear(background.rgb(), QColor(Qt::lightGray), 10)) << "beyond the strip";

    strip->setHidden(true);
    strip->notifyChanged(true, false);
    frame = view.frame();
    saveStripShot(frame, QStringLiteral("strip-top-hidden"));
    // Expects 70 percent of a grey of 204 (0.8 * 255) over 30 percent of what lies behind. A
    // background channel of 100 gives 142.8 + 30, rounded to 173.
    const auto blend = [&](int channel) { return int(std::lround(0.7 * 0.8 * 255.0 + 0.3 * channel)); };
    const QColor hidden(blend(background.red()), blend(background.green()), blend(background.blue()));
    EXPECT_TRUE(colourNear(frame.pixel(middle), hidden, 2)) << std::hex << frame.pixel(middle) << " over " << background.rgb();
}

TEST_F(SurfaceStripPixels, TheSideBandShowsTheProfilesColourAndPlainGreyWithout)
{
    view.setViewMode(ViewMode::Side);
    view.showAndWait();
    const QPoint middle = window(10000.0f, 0.0f);
    QImage frame = view.frame();
    EXPECT_TRUE(colourNear(frame.pixel(middle), QColor(Qt::lightGray), 2)) << "no profile yet";
    ASSERT_TRUE(calculate());
    frame = view.frame();
    saveStripShot(frame, QStringLiteral("strip-side-band"));
    // The expected colour is worked out for 90 dB on the 60 to 120 dB scale, the middle of the
    // range.
    const QColor ninety = splValueColor(90.0f, 60.0f, 120.0f);
    EXPECT_TRUE(colourNear(frame.pixel(middle), ninety, 2)) << std::hex << frame.pixel(middle);
    // A band of 10 pixels reaches about 5 to either side of the line, so 3 below is still inside
    // and 9 is clear of it.
    EXPECT_TRUE(colourNear(frame.pixel(middle + QPoint(0, 3)), ninety, 2)) << "the band is 10 pixels high";
    EXPECT_FALSE(colourNear(frame.pixel(middle + QPoint(0, 9)), ninety, 20)) << "and no more";

    strip->setHidden(true);
    strip->notifyChanged(true, false);
    frame = view.frame();
    EXPECT_TRUE(colourNear(frame.pixel(middle), QColor(Qt::lightGray), 2)) << "hidden: plain grey";
}

} // namespace
} // namespace zok::testing
