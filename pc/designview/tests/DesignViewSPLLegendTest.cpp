/*
 * Checks the colour bar that a design view lays over its right edge: its size, labels, colours,
 * clicks and its tie to the venue whose range it shows. The fixture builds a model, a view and a
 * legend; the tests then paint the legend by itself through paintOverlay or send mouse events to
 * the view. Painting it alone keeps the view's own drawing out of the picture, so opacity can be
 * read straight from the pixels.
 */
#include "DesignViewTestSupport.h"

#include "designview/DesignViewSPLLegend.h"

#include "core/Units.h"
#include "model/Model.h"
#include "model/Venue.h"

#include <QFontMetrics>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace zok::testing {
namespace {

// The legend of a venue scaled 60 to 120 dB along the right edge of a 300 x 600 view.
class SplLegendTest : public ::testing::Test
{
protected:
    SplLegendTest() : venue(model.venue())
    {
        venue->setMinSpl(60.0f);
        venue->setMaxSpl(120.0f);
        view.venueView = true;
        view.model = &model;
        view.resize(300, 600);
        legend = new DesignViewSPLLegend(&view, venue, view.font());
        view.addItem(legend);
    }

    // The legend painted alone onto a transparent picture of the view's size.
    QImage paint()
    {
        QImage image(view.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        legend->paintOverlay(&painter);
        return image;
    }

    // Calls the legend's hover handlers directly, without the view's picking, so the ray can stay
    // empty. A picture taken earlier is a copy; the change shows in the next paint().
    void hover(bool on)
    {
        QMouseEvent move = mouseEvent(QEvent::MouseMove, QPointF(295, 10), Qt::NoButton);
        if (on)
            legend->hoverEnter(&move, Line3D());
        else
            legend->hoverLeave(&move, Line3D());
    }

    // Members are built in this order and destroyed in reverse: the constructor reads venue from
    // model, and the view goes before the model that it points to.
    Model model;
    Venue* venue;
    TestDesignView view;
    DesignViewSPLLegend* legend = nullptr;
};

TEST_F(SplLegendTest, SizesFollowTheFontWithTheirLeastValues)
{
    // A 4 pixel font falls below both least values, 14 for a line and 30 for the bar. The 40 pixel
    // font further down lies above them, so there the sizes come from its metrics.
    QFont tiny;
    tiny.setPixelSize(4);
    const DesignViewSPLLegend small(&view, venue, tiny);
    EXPECT_EQ(small.lineHeight(), 14);
    EXPECT_EQ(small.barWidth(), 30);

    QFont large;
    large.setPixelSize(40);
    const DesignViewSPLLegend big(&view, venue, large);
    const QFontMetrics metrics(large);
    EXPECT_EQ(big.lineHeight(), metrics.height() + 1);
    // The bar is one and a half times as wide as three digits, with the half cut to a whole pixel:
    // an advance of 67 would give 67 + 33 = 100.
    const int advance = metrics.horizontalAdvance(QStringLiteral("288"));
    EXPECT_EQ(big.barWidth(), advance + advance / 2);
}

TEST_F(SplLegendTest, LabelsReadTheScaleFromTopToBottom)
{
    PaintRecorder recorder(300, 600);
    {
        QPainter painter(&recorder);
        legend->paintOverlay(&painter);
    }
    // The ends of the scale are drawn first, then nine labels between them from the top down, so
    // label k stands at index k + 1. Asserting the count keeps that indexing in bounds.
    ASSERT_EQ(recorder.texts.size(), 11u);
    EXPECT_EQ(recorder.texts[0].text, QStringLiteral("120"));
    EXPECT_EQ(recorder.texts[1].text, QStringLiteral("60"));
    const int h = 600;
    const int line = legend->lineHeight();
    double previous = 121.0;
    for (int k = 1; k <= 9; ++k) {
        // A label reads the level at its own height, not at k tenths of the scale. With a line
        // height of 20, label 5 has top = 5 * 580 / 10 + 7 = 297, and 120 - 60 * 297 / 600 = 90.3
        // reads 90.
        const float top = float(k * (h - line)) / 10.0f + 7.0f;
        // Halves to even, as the default rounding mode does.
        const double expected = std::nearbyint(120.0 - 60.0 * double(top) / double(h));
        EXPECT_EQ(recorder.texts[size_t(k) + 1].text, QString::number(int(expected))) << k;
        EXPECT_LT(expected, previous);
        previous = expected;
    }
    // A level of exactly a half goes to the even number.
    EXPECT_EQ(DesignViewSPLLegend::labelValue(300.0f, 60.0f, 121.0f, 600), 90);
    // Half way down, 121 - 61 / 2 = 90.5 gave 90 above, and here 123 - 63 / 2 = 91.5 gives 92.
    // Rounding halves up would turn the first into 91.
    EXPECT_EQ(DesignViewSPLLegend::labelValue(300.0f, 60.0f, 123.0f, 600), 92);
}

TEST_F(SplLegendTest, TheBarIsTranslucentUntilHoveredAndThenFramedWhite)
{
    const int x0 = 300 - legend->barWidth();
    QImage image = paint();
    QColor top = splValueColor(120.0f, 60.0f, 120.0f);
    // Over transparent pixels the bar's own opacity, 205 of 255, stays readable. The colour
    // tolerance of 2 leaves room for rounding in the blend.
    const QColor resting = image.pixelColor(x0 + 1, 0);
    EXPECT_EQ(resting.alpha(), 205);
    EXPECT_TRUE(colourNear(qRgb(resting.red(), resting.green(), resting.blue()), top, 2));
    const QColor middle = image.pixelColor(x0 + 1, 300);
    EXPECT_TRUE(colourNear(qRgb(middle.red(), middle.green(), middle.blue()), splValueColor(90.0f, 60.0f, 120.0f), 2));
    EXPECT_EQ(image.pixelColor(x0 - 2, 300).alpha(), 0) << "nothing left of the bar";

    hover(true);
    image = paint();
    EXPECT_EQ(image.pixelColor(x0 + 1, 300).alpha(), 255);
    EXPECT_EQ(image.pixel(x0 - 1, 300), qRgba(255, 255, 255, 255)) << "the frame";
    hover(false);
    EXPECT_EQ(paint().pixelColor(x0 + 1, 300).alpha(), 205);
}

TEST_F(SplLegendTest, WithoutAVenueNothingIsDrawnButTheEdgeIsStillHit)
{
    auto* bare = new DesignViewSPLLegend(&view, nullptr, view.font());
    view.addItem(bare);
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        bare->paintOverlay(&painter);
    }
    EXPECT_EQ(image, [&] {
        QImage empty(view.size(), QImage::Format_ARGB32);
        empty.fill(Qt::transparent);
        return empty;
    }());
    // The width comes from the font and not from the venue, so the hit area keeps its place: from
    // x0 to the last column, 299, over the full height.
    const int x0 = 300 - bare->barWidth();
    EXPECT_TRUE(bare->hitTestWindow(x0, 0));
    EXPECT_TRUE(bare->hitTestWindow(299, 599));
    EXPECT_FALSE(bare->hitTestWindow(x0 - 1, 300));
}

TEST_F(SplLegendTest, AClickOnOnePixelAsksForTheRangeDialogAndADragDoesNot)
{
    view.showAndWait();
    view.resize(300, 600);
    QSignalSpy clicks(legend, &DesignViewSPLLegend::splLegendClicked);
    const QPoint on(290, 200);
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, on);
    EXPECT_FALSE(view.lastAccepted) << "the view navigates under the legend";
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, on);
    EXPECT_EQ(clicks.count(), 1);

    // The pointer comes back to the pixel it was pressed on, so press and release agree; the moves
    // between them are what spoils the click.
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, on);
    QMouseEvent away = mouseEvent(QEvent::MouseMove, QPointF(292, 230), Qt::LeftButton);
    QApplication::sendEvent(&view, &away);
    QMouseEvent back = mouseEvent(QEvent::MouseMove, QPointF(on), Qt::LeftButton);
    QApplication::sendEvent(&view, &back);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, on);
    EXPECT_EQ(clicks.count(), 1);

    // A release elsewhere after a press is no click either.
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, on);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(291, 200));
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(SplLegendTest, TheLegendLetsGoOfARemovedVenue)
{
    // The test owns this venue, so it can destroy it while the legend still refers to it.
    auto venueOfItsOwn = std::make_unique<Venue>(nullptr);
    auto* held = new DesignViewSPLLegend(&view, venueOfItsOwn.get(), view.font());
    view.addItem(held);
    venueOfItsOwn.reset();
    EXPECT_EQ(held->venue(), nullptr);
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // No expectation follows: the painting passes by getting through with no venue to read a range
    // from.
    held->paintOverlay(&painter);
}

} // namespace
} // namespace zok::testing
