/*
 * Checks the texts painted over the design view by recording the painter's text calls instead of
 * reading pixels, so that wording and position can be compared directly. Splay texts are taken
 * from an item of the shown window, since they depend on its view mode and projection. The
 * captions with height, depth, aim and weight are painted by an item built on a small view of
 * fixed size, which is made at first use and kept for the rest of the test.
 */
#include "LineArrayItemFixture.h"

#include "designview/DesignViewArrayDetails.h"

#include "core/Units.h"
#include "model/SplPosition.h"
#include "model/Venue.h"
#include "testing/TestSupport.h"

#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

class ArrayTexts : public LineArrayItemTest
{
protected:
    // The texts the item paints over the shown window's view.
    std::vector<PaintRecorder::Text> splayTexts(DesignViewLineArray* item, int& fontHeight)
    {
        window->frame();
        PaintRecorder recorder(window->view->width(), window->view->height());
        QPainter painter(&recorder);
        // The line height comes from the painter on the recorder, since the font metrics of a
        // paint device depend on its resolution and need not match the widget's.
        fontHeight = painter.fontMetrics().height();
        item->paintOverlay(&painter);
        painter.end();
        return recorder.texts;
    }

    // The captions of an array painted on a 400 px wide view, and the metrics of
    // the font they are painted in.
    std::vector<PaintRecorder::Text> details(LineArray* array, QFontMetricsF* painted = nullptr)
    {
        if (!plainView) {
            plainView = std::make_unique<TestDesignView>();
            plainView->model = model.get();
        }
        // Set at each call, because the expected columns are worked out for a width of exactly 400
        // px.
        plainView->resize(400, 300);
        DesignViewArrayDetails item(plainView.get(), array);
        PaintRecorder recorder(400, 300);
        QPainter painter(&recorder);
        // Measured against the recorder, the device the texts are painted on, so that a text's
        // centre can be found from its left end.
        if (painted)
            *painted = QFontMetricsF(painter.font(), &recorder);
        item.paintOverlay(&painter);
        painter.end();
        return recorder.texts;
    }

    // Matches the whole text and gives null when there is none. The result points into the vector,
    // so the caller must keep the vector alive while using it.
    static const PaintRecorder::Text* find(const std::vector<PaintRecorder::Text>& texts, const QString& text)
    {
        for (const PaintRecorder::Text& entry : texts)
            if (entry.text == text)
                return &entry;
        return nullptr;
    }
};

TEST_F(ArrayTexts, SplayTextsSitBesideTheJointsInTheSideViewAndADashIsNeverDrawn)
{
    LineArray* flown = addArray({"BOX", "BOX", "BOX"});
    LineArray* stacked = addArray({"Losk", "Losk"}, {0.0f, 8000.0f, 1000.0f});
    LineArray* dashed = addArray({"DASH", "DASH"}, {0.0f, -8000.0f, 6000.0f});
    showWindow(ViewMode::Side);
    int h = 0;

    std::vector<PaintRecorder::Text> texts = splayTexts(windowItem(flown), h);
    // Three boxes have two joints.
    ASSERT_EQ(texts.size(), 2u) << "one per joint, the empty rear texts left out";
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].text, QStringLiteral("front BOX"));
        // Text i belongs to the joint above item i + 1, so the corner is taken from the lower box
        // of the pair.
        const Point3D corner = windowItem(flown)->projectPoint(flown->itemAt(int(i) + 1)->boxCorners(true)[1]);
        EXPECT_NEAR(texts[i].position.x(), corner.x + 10.0f, 0.5f) << "straight joints: 10 px to the right";
        EXPECT_NEAR(texts[i].position.y(), corner.y + float(h), 0.5f) << "a flown array's texts a line lower";
    }
    texts = splayTexts(windowItem(stacked), h);
    ASSERT_EQ(texts.size(), 1u);
    // A stack is measured from another corner than a flown array, 2 instead of 1, and without the
    // added line height.
    const Point3D corner = windowItem(stacked)->projectPoint(stacked->itemAt(1)->boxCorners(true)[2]);
    EXPECT_NEAR(texts[0].position.y(), corner.y, 0.5f) << "a stack's texts sit on the corner";
    EXPECT_TRUE(splayTexts(windowItem(dashed), h).empty());

    window->view->setViewMode(ViewMode::Top);
    EXPECT_TRUE(splayTexts(windowItem(flown), h).empty());
}

TEST_F(ArrayTexts, TheSliceViewShowsSplayTextsOnlyAlongTheArraysAim)
{
    LineArray* array = addArray({"BOX", "BOX"});
    array->setAimAngle(1.0f);
    showWindow(ViewMode::Slice);
    SplPosition* marker = model->venue()->splPosition();
    int h = 0;
    // The marker's angle may differ slightly from the array's aim of 1: 1.00005 is off by 0.00005
    // and still counts as along it, 1.0002 is off by 0.0002 and does not. The tolerance therefore
    // lies between these two.
    for (const float angle : {1.0f, 1.00005f, 1.0002f, 0.0f}) {
        // The marker keeps its point and changes its angle alone, so the angle decides the
        // outcome.
        marker->setPosition(marker->planePoint(ViewMode::Slice), angle);
        const bool along = angle <= 1.0001f && angle != 0.0f;
        EXPECT_EQ(splayTexts(windowItem(array), h).size(), along ? 1u : 0u) << angle;
    }
}

TEST_F(ArrayTexts, ArrayDetailsCaptionHeightDepthAimAndWeightInTheirColumns)
{
    LineArray* array = addArray({"BOX", "BOX"});
    array->setAimAngle(0.5f);
    // Both unit systems are run because the texts change length with the unit, and the columns
    // move with them.
    for (const bool metric : {true, false}) {
        setSetting("metric", metric);
        QFontMetricsF painted(QFont{});
        const std::vector<PaintRecorder::Text> texts = details(array, &painted);
        const QRectF side = array->viewBounds(AbstractDesignView::sidePlane, true);
        // Height and depth come from the array's bounds in the side plane; 40 is the weight of the
        // two boxes together.
        const QString values[] = {formatLength(float(side.height()), -1), formatLength(float(side.width()), -1),
                                  formatAngle(0.5f, -1), formatWeight(40.0f, -1)};
        const char* labels[] = {"Height", "Depth", "Aim Angle", "Weight"};
        EXPECT_TRUE(values[0].endsWith(metric ? QStringLiteral("m") : QStringLiteral("ft"))) << values[0].toStdString();
        EXPECT_TRUE(values[3].endsWith(metric ? QStringLiteral("kg") : QStringLiteral("lbs")))
            << values[3].toStdString();

        // The columns as they are laid out: the outer ones 5 px from the edges, the
        // middle ones a third and two thirds of the way between the outer centres.
        const QFontMetrics metrics(plainView->font());
        // A column is as wide as the wider of its label and its value, measured in the view's
        // font, while the painted positions further down are measured in the recorder's.
        int w[4];
        for (int i = 0; i < 4; ++i)
            w[i] = std::max(metrics.horizontalAdvance(QLatin1String(labels[i])), metrics.horizontalAdvance(values[i]));
        // 399 is the last pixel column of the view. With outer widths 60 and 40 the span is 399 -
        // 30 - 20 + 1 = 350.
        const int span = 399 - w[0] / 2 - w[3] / 2 + 1;
        // The second column uses whole-number division, the third is worked out in float and cut
        // off once at the end. With a span of 350, a first width of 60 and a second of 50, the
        // second column starts at 116 + 30 - 25 = 121.
        const int lefts[] = {5, span / 3 + w[0] / 2 - w[1] / 2,
                             int(float(span) * 0.6666667f - float(w[2]) / 2.0f + float(w[0]) / 2.0f), 399 - w[3] - 5};
        // These are the last pixels inside the columns: a last column 40 px wide runs from 354 to
        // 393.
        const int rights[] = {w[0] + 4, lefts[1] + w[1] - 1, lefts[2] + w[2] - 1, 399 - 6};
        for (int i = 0; i < 4; ++i) {
            const PaintRecorder::Text* label = find(texts, QLatin1String(labels[i]));
            const PaintRecorder::Text* value = find(texts, values[i]);
            ASSERT_NE(label, nullptr) << labels[i];
            ASSERT_NE(value, nullptr) << values[i].toStdString();
            // The right end is inclusive, hence the added 1: a column from 121 to 170 has its
            // centre at 146.
            const double centre = (lefts[i] + rights[i] + 1) / 2.0;
            EXPECT_NEAR(label->position.x() + painted.horizontalAdvance(label->text) / 2.0, centre, 1.0) << labels[i];
            EXPECT_NEAR(value->position.x() + painted.horizontalAdvance(value->text) / 2.0, centre, 1.0) << labels[i];
            EXPECT_GT(value->position.y(), label->position.y());
            // Label and value must both fit into the two text lines at the bottom of the view,
            // whose last row is 299.
            EXPECT_LE(value->position.y(), 299.0);
            EXPECT_GE(label->position.y(), 299.0 - 2 * metrics.height());
        }
    }

    LineArray empty;
    EXPECT_NE(find(details(&empty), formatWeight(0.0f, -1)), nullptr) << "an empty array weighs 0";
}

} // namespace
} // namespace zok::testing
