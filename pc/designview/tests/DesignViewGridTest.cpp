/*
 * Checks the design view's grid by the spacing it works out, by the pixels of a painted frame and
 * by the ruler texts it draws. The frame and repaint tests add the grid to the view as an item,
 * while the ruler test keeps it outside and calls its overlay painting through overlayTexts. The
 * metric setting is shared through the WorkspaceSettings singleton, so the fixture sets it before
 * a test and restores it afterwards.
 */
#include "DesignViewTestSupport.h"

#include "designview/DesignViewGrid.h"

#include "core/Units.h"
#include "core/WorkspaceSettings.h"
#include "model/Model.h"
#include "model/QuadSurface.h"
#include "model/SplPosition.h"
#include "testing/TestSupport.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace zok;
using namespace zok::testing;

void setMetric(bool metric)
{
    WorkspaceSettings::instance()->settings->setValue("metric", metric);
}

// A floor from the origin to x = far, 8 m wide.
QuadSurface* floorTo(float far)
{
    auto* floor = new QuadSurface();
    floor->setCorners(Plane3D({0, -4000, 0}, {0, 4000, 0}, {far, 4000, 0}, {far, -4000, 0}));
    return floor;
}

class DesignViewGridTest : public ::testing::Test
{
protected:
    DesignViewGridTest()
    {
        // The pixel rows and columns named in the tests follow from this size, so a change here
        // shifts them all.
        setMetric(true);
        view.resize(800, 600);
    }
    // A test may end with the setting at false, or leave early through an ASSERT, so the reset
    // belongs here and not at the end of a test body.
    ~DesignViewGridTest() override { setMetric(true); }

    // The texts the rulers and the indicator paint in the view's present mode.
    std::vector<PaintRecorder::Text> overlayTexts(DesignViewGrid& grid)
    {
        PaintRecorder recorder(800, 600);
        QPainter painter(&recorder);
        grid.paintOverlay(&painter);
        painter.end();
        return recorder.texts;
    }

    // An axis name is the one text of a single character. The tests compare the whole set, so a
    // stray one-character label would fail them too.
    static std::set<QString> letters(const std::vector<PaintRecorder::Text>& texts)
    {
        std::set<QString> found;
        for (const auto& text : texts)
            if (text.text.size() == 1)
                found.insert(text.text);
        return found;
    }

    TestDesignView view;
    Model model;
};

TEST_F(DesignViewGridTest, SpacingDoublesUntilTheGridPassesTheVenue)
{
    struct Case
    {
        bool metric;
        float reach;
        float step;
        float extent;
    };
    // The venue's bounds reach 0.125 mm past its surfaces.
    const Case cases[] = {{true, 0, 5000, 500000},          {false, 0, 3048, 502920},
                          {true, 600000, 10000, 1000000},   {true, 499999.875f, 5000, 500000},
                          {true, 500001, 10000, 1000000},   {false, 600000, 6096, 1005840},
                          {true, 2100000, 40000, 4000000}};
    // The extent starts at 500000 in metric and 502920 otherwise, and doubles together with the
    // step until it covers the bounds. A reach of 2100000 takes three doublings: 500000, 1000000,
    // 2000000, 4000000, with the step going from 5000 to 40000. A reach of 499999.875 has bounds
    // ending exactly at 500000, which still fits without doubling.
    for (const Case& c : cases) {
        setMetric(c.metric);
        Model document;
        if (c.reach > 0)
            document.venue()->addSurface(floorTo(c.reach));
        const DesignViewGrid grid(&view, document.venue());
        const DesignViewGrid::Spacing spacing = grid.gridSpacing();
        // Exact comparison works because these values are whole numbers below 2^24, which a float
        // holds without rounding.
        EXPECT_EQ(spacing.step, c.step) << c.reach;
        EXPECT_EQ(spacing.extent, c.extent) << c.reach;
    }
    setMetric(true);
    // Without a venue there are no bounds to cover, so the starting extent stays.
    const DesignViewGrid bare(&view, nullptr);
    EXPECT_EQ(bare.gridSpacing().extent, 500000.0f);
}

TEST_F(DesignViewGridTest, ChangingTheUnitRepaints)
{
    auto* grid = new DesignViewGrid(&view, model.venue());
    view.addItem(grid);
    view.showAndWait();
    // Lets the paints caused by showing the window run first, so that they are not taken for the
    // repaint under test.
    runEventLoopFor(50);
    const int painted = view.paintEvents;
    setMetric(false);
    // Both conditions are needed: the grid must have taken up the new unit, and the view must have
    // painted since the count was read.
    ASSERT_TRUE(runEventLoopUntil([&] { return !grid->metric() && view.paintEvents > painted; }, 3000));
    EXPECT_EQ(grid->gridSpacing().step, 3048.0f);

    setMetric(false);
    WorkspaceSettings::instance()->settings->setValue("theme", "other");
    // This first write and wait let any paint still pending from the unit change pass. Only the
    // second write below is measured.
    runEventLoopFor(200);
    const int after = view.paintEvents;
    WorkspaceSettings::instance()->settings->setValue("theme", "again");
    runEventLoopFor(200);
    EXPECT_EQ(view.paintEvents, after) << "other settings do not repaint";
}

TEST_F(DesignViewGridTest, TopFrameDotsEveryParallelButTheXAxis)
{
    view.addItem(new DesignViewGrid(&view, model.venue()));
    view.setViewMode(ViewMode::Top);
    // 50 mm a pixel, the origin at the centre of pixel (400, 299).
    view.rect = QRectF(-20025, -15025, 40000, 30000);
    view.showAndWait();
    const QImage image = view.frame();
    const QColor grid(50, 50, 50);
    // Away from the lines parallel to y, every 100 pixels from x = 0.
    const auto gridPixels = [&](int row) {
        int count = 0;
        for (int x = 0; x < 800; ++x)
            if (std::abs((x - 400 + 50) % 100 - 50) > 3 && colourNear(image.pixel(x, row), grid, 3))
                ++count;
        return count;
    };
    // At 50 mm a pixel, 5 m is 100 rows, so the line lies at row 299 - 100 = 199. It is dotted,
    // which is why the count asks for only part of the 800 columns.
    EXPECT_GT(gridPixels(199), 100) << "the dotted line of y = 5 m";
    EXPECT_EQ(gridPixels(299), 0) << "no line along the x axis";
    EXPECT_TRUE(colourNear(image.pixel(200, 299), QColor(230, 230, 230), 0));
    // Column 400 holds x = 0, so this counts grid-coloured pixels down the y axis.
    int onYAxis = 0;
    for (int y = 0; y < 600; ++y)
        onYAxis += colourNear(image.pixel(400, y), grid, 3) ? 1 : 0;
    EXPECT_GT(onYAxis, 100) << "the line along the y axis is drawn";
}

TEST_F(DesignViewGridTest, RulersThinOutAndNameTheAxesOfEachPlane)
{
    DesignViewGrid grid(&view, model.venue());
    view.setViewMode(ViewMode::Top);
    view.rect = QRectF(-20025, -15025, 40000, 30000);
    std::vector<PaintRecorder::Text> texts = overlayTexts(grid);
    // Searches texts by reference, so after texts is assigned again the same lambda looks through
    // the new labels.
    const auto label = [&](const QString& text) {
        return std::find_if(texts.begin(), texts.end(), [&](const auto& t) { return t.text == text; });
    };
    const QString zero = formatLength(0, -1);
    const QString five = formatLength(5000, -1);
    ASSERT_NE(label(zero), texts.end());
    ASSERT_NE(label(five), texts.end());
    EXPECT_EQ(letters(texts), (std::set<QString>{"X", "Y"}));
    // The recorder gives the position where a text begins. Half the width in this font leads from
    // there to the centre, which makes labels of different lengths comparable.
    QFont bold = QApplication::font();
    bold.setWeight(QFont::Bold);
    const QFontMetrics metrics(bold);
    const auto bottomLabels = [&] {
        std::vector<double> centres;
        // The lowest 50 rows hold the bottom ruler, and the length test drops the axis letter.
        for (const auto& t : texts)
            if (t.position.y() > 550 && t.text.size() > 1)
                centres.push_back(t.position.x() + metrics.horizontalAdvance(t.text) / 2.0);
        return centres;
    };
    std::vector<double> centres = bottomLabels();
    ASSERT_GE(centres.size(), 2u);
    EXPECT_NEAR(centres[1] - centres[0], 100.0, 1.5) << "5 m at 50 mm a pixel";
    for (const auto& t : texts) {
        if (t.position.y() > 550) {
            EXPECT_GE(t.position.x(), 0.0) << t.text.toStdString() << " would be cut by the left edge";
        }
    }

    // 2000000 mm over 800 pixels is 2500 mm a pixel, where 5 m would take only 2 pixels. Five
    // doublings give 160 m, which is 64 pixels.
    view.rect = QRectF(-1000000, -750000, 2000000, 1500000);
    texts = overlayTexts(grid);
    centres = bottomLabels();
    ASSERT_GE(centres.size(), 2u);
    EXPECT_NEAR(centres[1] - centres[0], 64.0, 1.5) << "5 m doubled to 160 m at 2.5 m a pixel";
    EXPECT_NE(label(formatLength(160000, -1)), texts.end());
    // 80 m would put the labels 32 pixels apart, which is too close, so that step must have been
    // passed over.
    EXPECT_EQ(label(formatLength(80000, -1)), texts.end());

    view.setViewMode(ViewMode::Front);
    EXPECT_EQ(letters(overlayTexts(grid)), (std::set<QString>{"Y", "Z"}));
    view.setViewMode(ViewMode::Side);
    EXPECT_EQ(letters(overlayTexts(grid)), (std::set<QString>{"X", "Z"}));
    view.setViewMode(ViewMode::Slice);
    EXPECT_EQ(letters(overlayTexts(grid)), (std::set<QString>{"X", "Z"}));

    view.setViewMode(ViewMode::Free);
    EXPECT_TRUE(overlayTexts(grid).empty());
    view.setViewMode(ViewMode::Top);
    // A rect without width gives no usable scale, and nothing may be painted for it.
    view.rect = QRectF(0, 0, 0, 1000);
    EXPECT_TRUE(overlayTexts(grid).empty());
}

} // namespace
