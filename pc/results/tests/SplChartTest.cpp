/*
 * Checks how the SPL chart picks its type, labels its axes, smooths its line, paints bars and
 * answers the mouse. The fixture points the chart at two histograms it owns, and the tests fill in
 * bins and statistics such as mean and count by hand, because no sampling runs here. Drawing goes
 * two ways: draw() calls drawChart on an off-screen image and reports the type drawn, while a
 * shown widget paints through the event loop, which has to run before its results can be read.
 */
#include "results/SplChartWidget.h"
#include "results/SplHistogram.h"
#include "results/tests/FreqRespWindowFixture.h"

#include "core/Units.h"

#include <QImage>
#include <QLabel>
#include <QContextMenuEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

class SplChart : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { initSonoplexisResources(); }

    void SetUp() override
    {
        // Label sizes and pixel positions depend on the resolution. A fatal failure in SetUp makes
        // GoogleTest skip the test body.
        ASSERT_EQ(chart.logicalDpiY(), 96) << "run with QT_FONT_DPI=96";
        // With a tenth of a dB per bin the index is ten times the level, so bins[850] is 85.0 dB.
        // The display histogram gets no range here; a test that needs one sets it.
        fine.setRange(0, 220, 0.1f, SplHistogram::AlignCentre);
        chart.fineHistogram = &fine;
        chart.displayHistogram = &display;
    }
    // Samples at two levels, shown over the whole range in 1 dB bins.
    void twoLevels()
    {
        fine.bins[850] = 100;
        fine.bins[950] = 100;
        display.setRange(0, 220, 1, SplHistogram::AlignLeft);
        display.bins[85] = 100;
        display.bins[95] = 100;
        chart.mean = 90.0f;
        chart.count = 200;
    }
    // The optional kind receives drawChart's return value, the type really drawn, which can differ
    // from the one asked for or be NoData.
    QImage draw(const QSize& size, int type, int* kind = nullptr)
    {
        QImage image(size, QImage::Format_ARGB32);
        QPainter painter(&image);
        const int drawn = chart.drawChart(&painter, size, type, -1, true);
        if (kind)
            *kind = drawn;
        return image;
    }

    SplHistogram fine;
    SplHistogram display;
    // Declared after the histograms and so destroyed before them, which keeps its raw pointers to
    // them valid for its whole life.
    SplChartWidget chart;
};

TEST_F(SplChart, AutomaticTypeFollowsTheRoomForLabels)
{
    twoLevels();
    QSignalSpy changes(&chart, &SplChartWidget::chartTypeChanged);
    // The 221 bins get about 2 pixels each at this width, too few for labels, so the automatic
    // choice is a line. At 9000 pixels each has about 40 and the choice turns to bars.
    chart.resize(500, 300);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    runEventLoopFor(50);
    ASSERT_GE(changes.count(), 1);
    EXPECT_EQ(changes.last().at(0).toInt(), SplChartWidget::LineChart);
    saveShot(&chart, QStringLiteral("spl-chart-line"));

    chart.resize(9000, 300);
    runEventLoopFor(50);
    EXPECT_EQ(changes.last().at(0).toInt(), SplChartWidget::BarChart);
    EXPECT_EQ(chart.drawnType, SplChartWidget::BarChart);

    // Only the occupied bins' labels need room.
    display.setRange(80, 100, 1, SplHistogram::AlignLeft);
    // setRange empties the bins, so the counts are entered again. With the range starting at 80,
    // 85 dB falls in bin 5 and 95 dB in bin 15.
    display.bins[5] = 100;
    display.bins[15] = 100;
    chart.resize(900, 400);
    runEventLoopFor(50);
    saveShot(&chart, QStringLiteral("spl-chart-line-range"));
    display.setRange(0, 220, 1, SplHistogram::AlignLeft);
    display.bins[85] = 100;
    display.bins[95] = 100;
    int kind = 0;
    draw(QSize(9000, 300), SplChartWidget::AutomaticChart, &kind);
    EXPECT_EQ(kind, SplChartWidget::BarChart);
    // An explicit type wins over the room available: the line is requested at the width that gives
    // bars automatically, then bars at the width that gives a line.
    draw(QSize(9000, 300), SplChartWidget::LineChart, &kind);
    EXPECT_EQ(kind, SplChartWidget::LineChart);
    draw(QSize(500, 300), SplChartWidget::BarChart, &kind);
    EXPECT_EQ(kind, SplChartWidget::BarChart);
}

TEST_F(SplChart, PercentAxisSteps)
{
    // Steps are fractions and labels are percentages. A largest fraction of 0.02 gives steps of
    // 0.0625 %, so tick 2 reads 0.125 and tick 4 reads 0.25, while ticks 1 and 3 stay blank.
    EXPECT_DOUBLE_EQ(SplChartWidget::percentAxisStep(0.02f) * 100.0, 0.0625);
    EXPECT_EQ(SplChartWidget::percentTickLabel(0.02f, 1), QString());
    EXPECT_EQ(SplChartWidget::percentTickLabel(0.02f, 2), QStringLiteral("0.125"));
    EXPECT_EQ(SplChartWidget::percentTickLabel(0.02f, 3), QString());
    EXPECT_EQ(SplChartWidget::percentTickLabel(0.02f, 4), QStringLiteral("0.25"));
    EXPECT_EQ(SplChartWidget::percentTickLabel(0.04f, 2), QStringLiteral("0.5"));
    EXPECT_EQ(SplChartWidget::percentTickLabel(0.04f, 4), QStringLiteral("1"));
    EXPECT_EQ(SplChartWidget::percentTickLabel(0.08f, 3), QStringLiteral("2"));
    EXPECT_EQ(SplChartWidget::percentTickLabel(0.12f, 3), QStringLiteral("3"));
    EXPECT_EQ(SplChartWidget::percentTickLabel(0.2f, 3), QString());
    EXPECT_EQ(SplChartWidget::percentTickLabel(0.6f, 1), QStringLiteral("5"));
}

TEST_F(SplChart, SmoothingAndLabels)
{
    const QVector<QPointF> three = {{0, 4}, {1, 8}, {2, 16}};
    const QVector<QPointF> once = SplChartWidget::subdivideOnce(three);
    // Both end points are kept. The first pair gains its midpoint, (4 + 8) / 2 = 6, and the inner
    // point is weighted 1-6-1 with its neighbours: (4 + 6 * 8 + 16) / 8 = 8.5.
    ASSERT_EQ(once.size(), 4);
    EXPECT_EQ(once[0], QPointF(0, 4));
    EXPECT_EQ(once[1], QPointF(0.5, 6));
    EXPECT_EQ(once[2], QPointF(1, (4 + 48 + 16) / 8.0));
    EXPECT_EQ(once[3], QPointF(2, 16));
    EXPECT_EQ(SplChartWidget::smoothPoints(three, 1), once);
    EXPECT_EQ(SplChartWidget::subdivideOnce({{0, 1}, {1, 2}}).size(), 2);
    // Levels 0 and 9 name no filter, so the points come back unchanged.
    EXPECT_EQ(SplChartWidget::smoothPoints(three, 0), three);
    EXPECT_EQ(SplChartWidget::smoothPoints(three, 9), three);
    // A constant stays constant under every filter.
    const QVector<QPointF> flat = {{0, 5}, {1, 5}, {2, 5}, {3, 5}};
    for (int level = 2; level <= 4; ++level)
        for (const QPointF& p : SplChartWidget::smoothPoints(flat, level))
            EXPECT_NEAR(p.y(), 5.0, 1e-9);

    EXPECT_EQ(SplChartWidget::binLabelText(85.0f, 1), QStringLiteral("85"));
    // The text is rounded to the given number of decimals and a trailing zero is dropped: 85.04
    // becomes 85.0 and then 85.
    EXPECT_EQ(SplChartWidget::binLabelText(85.04f, 1), QStringLiteral("85"));
    EXPECT_EQ(SplChartWidget::binLabelText(85.5f, 1), QStringLiteral("85.5"));
    EXPECT_EQ(SplChartWidget::binLabelText(85.5f, 0), QStringLiteral("86"));

    const QRect plot(100, 0, 400, 300);
    int x = -1;
    // Both ends of the range are excluded, so a marker on the edge of the plot is reported as not
    // shown. Inside, the position is linear: 90 lies halfway from 80 to 100, so x = 100 + 400 / 2
    // = 300.
    EXPECT_FALSE(SplChartWidget::markerPosition(80.0f, 80.0f, 100.0f, plot, x));
    EXPECT_FALSE(SplChartWidget::markerPosition(100.0f, 80.0f, 100.0f, plot, x));
    EXPECT_FALSE(SplChartWidget::markerPosition(120.0f, 80.0f, 100.0f, plot, x));
    EXPECT_TRUE(SplChartWidget::markerPosition(90.0f, 80.0f, 100.0f, plot, x));
    EXPECT_EQ(x, 300);
}

TEST_F(SplChart, NoDataTexts)
{
    // The texts are drawn where the plot would be; what matters is which one is chosen
    // and that nothing is claimed as drawn.
    int kind = 0;
    const QImage empty = draw(QSize(600, 400), 0, &kind);
    EXPECT_EQ(kind, SplChartWidget::NoData);
    // Now a sample exists at 90.0 dB, but the display range starts at 100. That must give a
    // different text from having no samples at all, hence the comparison of the two images.
    fine.bins[900] = 10;
    display.setRange(100, 120, 1, SplHistogram::AlignLeft);
    const QImage outside = draw(QSize(600, 400), 0, &kind);
    EXPECT_EQ(kind, SplChartWidget::NoData);
    EXPECT_NE(empty, outside);
    // This is Qt's null rectangle, with zero width and height: without a plot there is no area for
    // the mouse to hit.
    EXPECT_EQ(chart.plotRect, QRect(QPoint(0, 0), QPoint(-1, -1)));

    chart.resize(600, 400);
    saveShot(&chart, QStringLiteral("spl-chart-no-data"));
}

TEST_F(SplChart, BarsTakeTheSplColours)
{
    fine.bins[850] = 10;
    display.setRange(80, 100, 5, SplHistogram::AlignLeft);
    display.bins[1] = 10;
    chart.colourMin = 80.0f;
    chart.colourMax = 100.0f;
    chart.count = 10;
    chart.mean = 85.0f;
    int kind = 0;
    const QImage image = draw(QSize(800, 500), SplChartWidget::BarChart, &kind);
    ASSERT_EQ(kind, SplChartWidget::BarChart);
    const QRect& p = chart.plotRect;
    // A range of 80 to 100 in steps of 5 has five bins, the last one starting at 100. Bin 1 starts
    // at 85 and holds all 10 samples, so its fraction is 1 and a point at half the plot's height
    // lies inside the bar.
    const int barWidth = p.width() / 5;
    const QPoint inner(p.left() + barWidth + barWidth / 2, p.bottom() - p.height() / 2);
    EXPECT_EQ(image.pixel(inner), splValueColor(85.0f, 80.0f, 100.0f).rgb());
    // Bin 3 is empty, so the background shows in its column.
    EXPECT_EQ(image.pixel(p.left() + 3 * barWidth + barWidth / 2, p.top() + 5), QColor(Qt::white).rgb());
    EXPECT_FLOAT_EQ(chart.maxFraction, 1.0f);
    chart.requestedType = SplChartWidget::BarChart;
    chart.resize(800, 500);
    saveShot(&chart, QStringLiteral("spl-chart-bars"));
}

TEST_F(SplChart, TitleAndReadOut)
{
    // Band types 3, 4 and 5 leave the frequency out of the title; type 0 includes it.
    EXPECT_EQ(SplChartWidget::titleText(3, 1000.0f), QStringLiteral("SPL Distribution -- Broadband"));
    EXPECT_EQ(SplChartWidget::titleText(4, 1000.0f), QStringLiteral("SPL Distribution -- Broadband SPL A"));
    EXPECT_EQ(SplChartWidget::titleText(5, 1000.0f), QStringLiteral("SPL Distribution -- Broadband SPL C"));
    EXPECT_EQ(SplChartWidget::titleText(0, 1000.0f),
              QStringLiteral("SPL Distribution -- %1, %2").arg(bandTypeName(0), formatFrequency(1000.0f)));

    QLabel label;
    chart.setMouseLabel(&label);
    EXPECT_TRUE(chart.hasMouseTracking());
    chart.minSample = 80.0f;
    chart.maxSample = 100.0f;
    // The chart is not shown in this test, so these values stand in for what drawing would set.
    // The pointer is halfway across 80 to 100 dB, giving 90, and halfway up a scale that ends at
    // 50 %, giving 25.
    chart.plotRect = QRect(100, 100, 200, 100);
    chart.maxFraction = 0.5f;
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 150), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&chart, &move);
    const QLocale locale = QLocale::system();
    EXPECT_EQ(label.text(), QStringLiteral("Mouse At: %1% at %2 dB")
                                .arg(locale.toString(25.0, 'f', 1), locale.toString(90.0, 'f', 1)));
    QMouseEvent outside(QEvent::MouseMove, QPointF(50, 50), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // A marker text shows that a move outside the plot leaves the label alone instead of clearing
    // it.
    label.setText(QStringLiteral("kept"));
    QApplication::sendEvent(&chart, &outside);
    EXPECT_EQ(label.text(), QStringLiteral("kept"));
}

TEST_F(SplChart, TheContextMenuOffersTheExport)
{
    chart.resize(400, 300);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    QStringList entries;
    // The answer has to be in place before the event is sent, since the menu opens and closes
    // within sendEvent and the result is checked right after it.
    PopupAnswer popup([&](QMenu* menu) {
        for (QAction* entry : menu->actions())
            entries << entry->text();
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(50, 50), chart.mapToGlobal(QPoint(50, 50)));
    QApplication::sendEvent(&chart, &event);
    EXPECT_TRUE(popup.answered);
    EXPECT_EQ(entries, QStringList{QStringLiteral("Export Chart ...")});
}

} // namespace
} // namespace zok::testing
