/*
 * Pins down how the equalizer view looks: the frequency and gain scale, grid and labels, band
 * colours, stacking order, handle shapes, the frame around a zone's allowed area, and finally the
 * rendered pixels. The tests show a view, mostly bind data with setEQData(), and read the
 * resulting scene items back through the view. Expected positions are computed with eq_scale,
 * which the first test ties to fixed numbers, so a scale error shows up there first.
 */
#include "EqualizerViewTestSupport.h"

#include "assistant/DraggerGraphicsItem.h"
#include "assistant/EqualizerBand.h"
#include "assistant/EqualizerBands.h"
#include "assistant/EqualizerScale.h"
#include "assistant/services/EQData.h"
#include "model/ZoneEqualizer.h"

#include <QGraphicsLineItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QPen>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace zok {
namespace {

using testing::ShownView;

// Rounding to hundredths lets values that went through the logarithmic scale and back compare
// equal: 19.9999999 and 20.0 both become 2000. The set also drops order and duplicates, so the
// comparison says which lines exist, not how often or in what order they were added.
std::set<long> rounded(const std::vector<double>& values)
{
    std::set<long> out;
    for (double v : values)
        out.insert(std::lround(v * 100.0));
    return out;
}

TEST(EqualizerViewLook, FrequencyAndGainMapOntoTheScene)
{
    // At these points x is 250 * log10(f), so a decade is 250 units wide: 100 Hz lies at 500 and
    // 1000 Hz at 750. One dB is 25 units and y grows downwards, which puts +6 dB at -150.
    EXPECT_DOUBLE_EQ(eq_scale::sceneX(1000.0), 750.0);
    // The sign of a frequency does not affect its position, and 0, which has no logarithm, is
    // placed at 0 instead of minus infinity.
    EXPECT_DOUBLE_EQ(eq_scale::sceneX(-1000.0), 750.0);
    EXPECT_DOUBLE_EQ(eq_scale::sceneX(100.0), 500.0);
    EXPECT_DOUBLE_EQ(eq_scale::sceneX(0.0), 0.0);
    EXPECT_DOUBLE_EQ(eq_scale::sceneY(6.0), -150.0);
    EXPECT_NEAR(eq_scale::freqAtX(750.0), 1000.0, 1e-9);
    // A plain inverse, 10^(-10/250), would give about 0.91 here, so a bare pow() in freqAtX()
    // fails this check.
    EXPECT_LT(eq_scale::freqAtX(-10.0), 0.0) << "a position left of 0 asks for a negative frequency";

    ShownView shown;
    EQData data(10, true);
    shown.view.setEQData(&data);
    // The handle is fetched once and used through all the changes below, so a change of frequency
    // or gain has to move the existing item, not replace it.
    DraggerGraphicsItem* handle = shown.view.dragger(5);
    ASSERT_NE(handle, nullptr);
    const struct {
        float freq;
        double x;
    } cases[] = {{1000.0f, 750.0}, {-1000.0f, 750.0}, {100.0f, 500.0}, {0.0f, 0.0}};
    for (const auto& c : cases) {
        shown.view.setFilterFreq(5, c.freq);
        EXPECT_DOUBLE_EQ(handle->pos().x(), c.x) << c.freq;
    }
    shown.view.setFilterGain(5, 6.0f);
    EXPECT_DOUBLE_EQ(handle->pos().y(), -150.0);
}

TEST(EqualizerViewLook, GridLinesAndAxisLabels)
{
    // No data is bound here: the grid belongs to the view itself. The static view has the same
    // lines and lacks only the labels.
    for (bool staticView : {false, true}) {
        ShownView shown(staticView);
        std::vector<double> vertical, horizontal;
        std::set<QString> labels;
        for (QGraphicsItem* item : shown.scene.items()) {
            if (auto* line = dynamic_cast<QGraphicsLineItem*>(item)) {
                EXPECT_TRUE(line->pen().isCosmetic());
                EXPECT_EQ(line->pen().color(), QColor(40, 40, 40));
                const QLineF l = line->line();
                // A line counts as vertical only if both x values are exactly equal; otherwise its
                // y is read as a gain and lands in the horizontal set.
                if (l.x1() == l.x2()) {
                    vertical.push_back(eq_scale::freqAtX(l.x1()));
                    // The higher gain has the smaller y: at 25 units per dB, +18 dB is at -450 and
                    // -30 dB at 750. Taking min and max leaves the drawing direction of the line
                    // open.
                    EXPECT_DOUBLE_EQ(std::min(l.y1(), l.y2()), eq_scale::sceneY(18.0));
                    EXPECT_DOUBLE_EQ(std::max(l.y1(), l.y2()), eq_scale::sceneY(-30.0));
                } else {
                    horizontal.push_back(eq_scale::gainAtY(l.y1()));
                    EXPECT_NEAR(std::min(l.x1(), l.x2()), eq_scale::sceneX(18.0), 1e-9);
                    EXPECT_NEAR(std::max(l.x1(), l.x2()), eq_scale::sceneX(22000.0), 1e-9);
                }
            } else if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item)) {
                EXPECT_EQ(text->brush().color(), QColor(Qt::white));
                labels.insert(text->text());
            }
        }
        EXPECT_EQ(rounded(vertical),
                  rounded({20, 30, 40, 50, 60, 70, 80, 90, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 2000,
                           3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 20000}));
        EXPECT_EQ(rounded(horizontal), rounded({12, 6, 0, -6, -12, -18, -24}));
        const std::set<QString> expected = staticView
            ? std::set<QString>{}
            : std::set<QString>{"20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k",
                                "12", "6",  "0",   "-6",  "-12", "-18", "-24"};
        EXPECT_EQ(labels, expected) << "static " << staticView;
        EXPECT_EQ(shown.scene.backgroundBrush().color(), QColor(Qt::black));
        EXPECT_EQ(shown.view.sceneRect(), shown.view.sceneFrame());
    }
}

TEST(EqualizerViewLook, AStaticViewHasFiftyPointsAndNoHandles)
{
    ShownView shown(true);
    EQData data(10, true);
    shown.view.setEQData(&data);
    EXPECT_TRUE(shown.view.draggers().empty());
    const BandResponses& responses = shown.view.bands()->responses();
    ASSERT_EQ(responses.pointCount(), 50);
    // The points are evenly spaced in the exponent. Point 0 is at 10^1.23044, about 17 Hz; because
    // the division is by 50 and not 49, point 49 is near 19.9 kHz, one step short of the end of
    // the range at about 23 kHz.
    for (int i = 0; i < 50; ++i)
        EXPECT_NEAR(responses.frequencies()[size_t(i)], std::pow(10.0, 1.23044 + 3.13127 * i / 50), 1e-3) << i;

    // Two views are bound to one data object at the same time, and each keeps its own number of
    // curve points.
    ShownView editor;
    editor.view.setEQData(&data);
    EXPECT_EQ(editor.view.bands()->responses().pointCount(), 1000);
}

TEST(EqualizerViewLook, HuesStepRoundTheCircleAndOnlyParametricAndShelfBandsHaveHandles)
{
    ShownView shown;
    EQData data(10, true);
    shown.view.setEQData(&data);
    EqualizerBands* bands = shown.view.bands();
    // Ten parametric bands, the high-pass at 10, the low-pass at 11 and the overall band at 12
    // make 13 items. The hue uses integer division: item 1 gets 360 / 13 = 27 and item 12 gets
    // 332.
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(bands->item(i)->colour(), QColor::fromHsl(360 * i / 13, 255, 150, 255)) << i;
    EXPECT_EQ(bands->item(12)->itemType(), EqualizerBand::GainItem) << "the overall band is flat index 12";
    EXPECT_EQ(bands->item(10)->itemType(), EqualizerBand::HighPassItem);
    EXPECT_EQ(bands->item(11)->itemType(), EqualizerBand::LowPassItem);
    // Higher values are drawn on top: bands at 1, the sum curve at 2 and the handles at 3, so no
    // curve covers a handle.
    EXPECT_EQ(bands->sumItem()->zValue(), 2.0);
    EXPECT_EQ(bands->item(3)->zValue(), 1.0);
    std::vector<int> handled;
    for (DraggerGraphicsItem* handle : shown.view.draggers()) {
        handled.push_back(handle->index());
        EXPECT_EQ(handle->zValue(), 3.0);
        EXPECT_EQ(handle->colour(), bands->item(handle->index())->colour());
    }
    // Sorted first, because the test makes no demand on the order in which draggers() lists the
    // handles.
    std::sort(handled.begin(), handled.end());
    EXPECT_EQ(handled, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

    // With two parametric bands the flat indices shift: high-pass 2, low-pass 3, the shelves 4 and
    // 5, the overall band 6. Adding shelves therefore moves the overall band, and an index is only
    // meaningful together with its data.
    EQData shelves(2, true);
    shelves.addShelfBand(0);
    shelves.addShelfBand(1);
    shown.view.setEQData(&shelves);
    DraggerGraphicsItem* low = shown.view.dragger(4);
    DraggerGraphicsItem* high = shown.view.dragger(5);
    ASSERT_NE(low, nullptr);
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(low->handleShape(), DraggerGraphicsItem::LowShelfArrow);
    EXPECT_EQ(high->handleShape(), DraggerGraphicsItem::HighShelfArrow);
    // The tip is the outline point farthest sideways from the handle's origin. The sign of its x
    // gives the direction of the arrow, and a y of 0 keeps it level with the handle's position.
    const auto tipX = [](DraggerGraphicsItem* handle) {
        const QPolygonF outline = handle->polygon();
        const auto tip = std::max_element(outline.begin(), outline.end(),
                                          [](QPointF a, QPointF b) { return std::fabs(a.x()) < std::fabs(b.x()); });
        EXPECT_EQ(tip->y(), 0.0);
        return tip->x();
    };
    EXPECT_GT(tipX(low), 0.0) << "the low shelf points to higher frequencies";
    EXPECT_LT(tipX(high), 0.0);
    EXPECT_EQ(shown.view.dragger(2), nullptr);
    EXPECT_EQ(shown.view.dragger(3), nullptr);
    EXPECT_EQ(shown.view.dragger(6), nullptr);
}

TEST(EqualizerViewLook, AZoneEqualizerHasFourColoursNoOverallBandNoSumAndAFrame)
{
    ShownView shown;
    ZoneEqualizer zone(nullptr);
    shown.view.setEQData(&zone);
    EqualizerBands* bands = shown.view.bands();
    const QColor colours[] = {{215, 25, 28}, {181, 153, 27}, {89, 112, 192}, {201, 93, 195}};
    // The palette repeats after four bands, so a band with index 4 would get the first colour
    // again.
    for (int i = 0; i < zone.peqBandCount(); ++i)
        EXPECT_EQ(bands->item(i)->colour(), colours[i % 4]) << i;
    EXPECT_EQ(bands->item(zone.peqBandCount()), nullptr);
    EXPECT_EQ(bands->sumItem(), nullptr);

    QGraphicsPolygonItem* outside = shown.view.zoneOutside();
    QGraphicsRectItem* inside = shown.view.zoneInside();
    ASSERT_NE(outside, nullptr);
    ASSERT_NE(inside, nullptr);
    // The inner rectangle lies one step above the outer frame, and both are negative so that they
    // stay behind curves and handles.
    EXPECT_EQ(outside->zValue(), -100.0);
    EXPECT_EQ(outside->pen().color(), QColor(32, 32, 32));
    EXPECT_EQ(outside->brush().color(), QColor(32, 32, 32));
    EXPECT_EQ(inside->zValue(), -99.0);
    EXPECT_EQ(inside->pen().color(), QColor(64, 64, 64));
    EXPECT_EQ(inside->brush().color(), QColor(Qt::black));

    // The minima start very high and the maxima low, so the first band's limits replace them. The
    // gain maximum starts far below zero because a gain limit may be negative, while a frequency
    // maximum can start at 0.
    float fMin = 1e9f, fMax = 0.0f, gMin = 1e9f, gMax = -1e9f;
    for (int i = 0; i < zone.peqBandCount(); ++i) {
        fMin = std::min(fMin, zone.peqFreqMinimum(i));
        fMax = std::max(fMax, zone.peqFreqMaximum(i));
        gMin = std::min(gMin, zone.peqGainMinimum(i));
        gMax = std::max(gMax, zone.peqGainMaximum(i));
    }
    const QRectF frame = shown.view.sceneRect();
    const QRectF allowed = inside->rect();
    // The allowed area gets a margin of 10 units sideways and 20 up and down, cut off at the
    // scene's edge. A lowest frequency of 100 Hz, at x 500, would put the left edge at 490. The
    // top comes from the largest gain because y shrinks as gain grows.
    EXPECT_DOUBLE_EQ(allowed.left(), std::max(eq_scale::sceneX(fMin) - 10.0, frame.left()));
    EXPECT_DOUBLE_EQ(allowed.right(), std::min(eq_scale::sceneX(fMax) + 10.0, frame.right()));
    EXPECT_DOUBLE_EQ(allowed.top(), std::max(eq_scale::sceneY(gMax) - 20.0, frame.top()));
    EXPECT_DOUBLE_EQ(allowed.bottom(), std::min(eq_scale::sceneY(gMin) + 20.0, frame.bottom()));
    // One unit in from the corner, so the result does not hang on how a point exactly on the
    // outline is treated.
    EXPECT_TRUE(outside->contains(frame.topLeft() + QPointF(1, 1)));
    EXPECT_FALSE(outside->contains(allowed.center())) << "the allowed area is the frame's hole";

    // Binding ordinary data afterwards has to take the zone's two items away again.
    EQData plain(10, true);
    shown.view.setEQData(&plain);
    EXPECT_EQ(shown.view.zoneOutside(), nullptr);
    EXPECT_EQ(shown.view.zoneInside(), nullptr);
}

TEST(EqualizerViewLook, TheGrabbedFrameIsBlackWithGreyGridLines)
{
    ShownView shown;
    EQData data(10, true);
    shown.view.setEQData(&data);
    // A height that puts the +6 dB line on the middle of a pixel row, so that the
    // antialiased line covers that row fully.
    const double lineY = eq_scale::sceneY(6.0);
    int bestHeight = 0;
    // The miss is at most 0.5, so the first height is accepted in any case and bestHeight cannot
    // stay 0.
    double bestMiss = 1.0;
    for (int height = 300; height < 600; ++height) {
        shown.view.resize(800, height);
        // The transform is read again after each resize, since the search relies on the scene's
        // scale following the widget's height. A line at y 100.5 is in the middle of row 100 and
        // has a miss of 0.
        const double y = shown.view.viewportTransform().map(QPointF(0.0, lineY)).y();
        const double miss = std::fabs(y - std::floor(y) - 0.5);
        if (miss < bestMiss) {
            bestMiss = miss;
            bestHeight = height;
        }
    }
    // The loop leaves the view at its last height, 599, so the best one has to be set again before
    // the row is computed and the frame is grabbed.
    shown.view.resize(800, bestHeight);
    const double rowY = shown.view.viewportTransform().map(QPointF(0.0, lineY)).y();
    const QImage frame = shown.view.viewport()->grab().toImage();
    ASSERT_FALSE(frame.isNull());
    // Half-way between the 1 kHz and 2 kHz lines, and between +6 and +12 dB: nothing.
    const QPoint empty = shown.pixelOf(QPointF(eq_scale::sceneX(1400.0), eq_scale::sceneY(9.0)));
    EXPECT_EQ(frame.pixelColor(empty), QColor(Qt::black));
    // Antialiasing covers a full row to within a step or two of the pen's grey.
    const QColor line = frame.pixelColor(empty.x(), int(std::floor(rowY)));
    EXPECT_TRUE(line.red() == line.green() && line.green() == line.blue());
    EXPECT_NEAR(line.red(), 40, 2);
    // Down that column from the top to +3 dB, the +6 and +12 dB lines are the only marks.
    int greyRows = 0;
    // Stopping at +3 dB keeps the 0 dB grid line out of the scan.
    for (int y = 0; y < shown.pixelOf(QPointF(0.0, eq_scale::sceneY(3.0))).y(); ++y) {
        const QColor c = frame.pixelColor(empty.x(), y);
        EXPECT_TRUE(c.red() == c.green() && c.green() == c.blue() && c.red() <= 40) << y;
        greyRows += c.red() > 0;
    }
    // At least two, not exactly two: only the +6 dB line was centred on a row, and the +12 dB line
    // may spread over two rows.
    EXPECT_GE(greyRows, 2);
}

} // namespace
} // namespace zok
