/*
 * Checks the scale, frame, grid and axis labels of a printed report by reading the page back. The
 * expected geometry is worked out anew from the array's view bounds, while the grid lines are
 * found by grey level and line width and sorted into vertical and horizontal ones. Metres, feet
 * and an array without any extent are each covered by a test of their own.
 */
#include "results/tests/ReportFixture.h"

#include <QRegularExpression>

#include <algorithm>

namespace zok::testing {
namespace {

// The x of the vertical and the y of the horizontal segments of a paint, sorted.
void gridPositions(const PdfPaint& paint, std::vector<double>& verticals, std::vector<double>& horizontals)
{
    // Slanted segments go into neither list. After sorting, the front is the lowest position and
    // neighbours should lie one step apart.
    for (const auto& segment : paint.segments()) {
        if (std::fabs(segment[0].x() - segment[1].x()) < 1e-6)
            verticals.push_back(segment[0].x());
        else if (std::fabs(segment[0].y() - segment[1].y()) < 1e-6)
            horizontals.push_back(segment[0].y());
    }
    std::sort(verticals.begin(), verticals.end());
    std::sort(horizontals.begin(), horizontals.end());
}

void expectSteps(const std::vector<double>& positions, double step)
{
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_GE(positions.size(), 2u);
    for (size_t i = 1; i < positions.size(); ++i)
        EXPECT_NEAR(positions[i] - positions[i - 1], step, 1e-3) << i;
    // The lines must also lie on multiples of the step counted from zero: -2500 with a step of 500
    // leaves 0, -2450 would leave 50. std::remainder rounds to the nearest multiple, so a tiny
    // error on either side stays near 0.
    EXPECT_NEAR(std::remainder(positions.front(), step), 0.0, 1e-3);
}

class PageFrame : public ReportFixture
{
protected:
    // A column about 3.6 m tall.
    LineArray* tallArray()
    {
        // The caller takes ownership; the tests put the pointer into a unique_ptr at once.
        return newArray("Tall", {"FLYBAR", "MOD", "MOD", "MOD", "MOD", "MOD", "MOD", "MOD", "MOD", "MOD", "MOD"});
    }
};

TEST_F(PageFrame, FrameGridAndLabelsInMetres)
{
    std::unique_ptr<LineArray> array(tallArray());
    const PdfFile pdf = printedReport(*array);
    ASSERT_EQ(pdf.pages.size(), 1u);
    const PdfPage& page = pdf.pages.front();
    EXPECT_NEAR(page.mediaBox.width(), 841.89, 0.01);
    EXPECT_NEAR(page.mediaBox.height(), 595.276, 0.01);

    // Fitted into the left half with a tenth to spare on every side.
    const QRectF bounds = array->viewBounds(sideView, false);
    const double drawing = 0.5 * page.mediaBox.width();
    // Points per millimetre, the smaller of the two ratios so that both directions fit. A height
    // of 3600 alone would give 595.276 / (1.2 * 3600) = 0.1378.
    const double s = std::min(page.mediaBox.height() / (1.2 * bounds.height()), drawing / (1.2 * bounds.width()));
    ASSERT_FALSE(page.concatenations.empty());
    EXPECT_NEAR(page.concatenations.front()[0], s, 1e-4);
    // The space left over is split evenly, so left and bottom are the page's edges in the
    // coordinates of the drawing.
    const double left = bounds.x() - (drawing / s - bounds.width()) / 2.0;
    const double bottom = bounds.y() - (page.mediaBox.height() / s - bounds.height()) / 2.0;
    const double top = bottom + page.mediaBox.height() / s;
    const double right = left + drawing / s;

    const std::vector<PdfPaint> frames = page.strokesIn(0.5, 7.0);
    ASSERT_EQ(frames.size(), 1u);
    // Starts at the bottom left, goes up first and closes by repeating the first point, hence five
    // points.
    const std::vector<QPointF> expectedFrame{{left + 75, bottom + 75}, {left + 75, top - 75},
                                             {right - 75, top - 75},   {right - 75, bottom + 75},
                                             {left + 75, bottom + 75}};
    ASSERT_EQ(frames.front().subpaths.size(), 1u);
    ASSERT_EQ(frames.front().subpaths.front().size(), expectedFrame.size());
    for (size_t i = 0; i < expectedFrame.size(); ++i) {
        EXPECT_NEAR(frames.front().subpaths.front()[i].x(), expectedFrame[i].x(), 0.05) << i;
        EXPECT_NEAR(frames.front().subpaths.front()[i].y(), expectedFrame[i].y(), 0.05) << i;
    }

    const std::vector<PdfPaint> minor = page.strokesIn(0.9, 5.0);
    const std::vector<PdfPaint> major = page.strokesIn(0.75, 5.0);
    ASSERT_EQ(minor.size(), 1u);
    ASSERT_EQ(major.size(), 1u);
    std::vector<double> minorX, minorY, majorX, majorY;
    gridPositions(minor.front(), minorX, minorY);
    gridPositions(major.front(), majorX, majorY);
    expectSteps(minorX, 100.0);
    expectSteps(minorY, 100.0);
    expectSteps(majorX, 500.0);
    expectSteps(majorY, 500.0);
    // Both inner edges lie at negative coordinates: the first lines lie inside.
    EXPECT_GE(minorX.front(), left + 100.0);
    // Together with the check before, this puts the first line less than one step inside the edge:
    // with the edge at -1234 it is the one at -1200.
    EXPECT_LT(minorX.front() - 100.0, left + 100.0);
    EXPECT_GE(minorY.front(), bottom + 100.0);

    std::vector<QByteArray> labels;
    for (const PdfTextRun& run : page.texts)
        if (std::fabs(run.fontSize - 45.0) < 1e-9)
            labels.push_back(run.bytes);
    // Each major line carries one label, and size 45 is what tells labels from other texts.
    EXPECT_EQ(labels.size(), majorX.size() + majorY.size());
    EXPECT_TRUE(std::count(labels.begin(), labels.end(), "-2.5m") + std::count(labels.begin(), labels.end(), "-2,5m")
                == 1);
    const QRegularExpression metric(QStringLiteral("^-?\\d+[.,]\\dm$"));
    for (const QByteArray& label : labels)
        EXPECT_TRUE(metric.match(QString::fromLatin1(label)).hasMatch()) << label.constData();
}

TEST_F(PageFrame, FeetStepAndLabelInWholeFeet)
{
    settings->setValue("metric", false);
    std::unique_ptr<LineArray> array(tallArray());
    const PdfFile pdf = printedReport(*array);
    ASSERT_EQ(pdf.pages.size(), 1u);
    const PdfPage& page = pdf.pages.front();
    std::vector<double> minorX, minorY, majorX, majorY;
    gridPositions(page.strokesIn(0.9, 5.0).at(0), minorX, minorY);
    gridPositions(page.strokesIn(0.75, 5.0).at(0), majorX, majorY);
    // A foot is 304.8 mm, so the minor step of 121.92 is 0.4 ft and the major step of 609.6 is 2
    // ft, again five minor steps to a major one.
    expectSteps(minorX, 121.92);
    expectSteps(minorY, 121.92);
    expectSteps(majorY, 609.6);
    const std::vector<PdfTextRun> six = page.textsEqualTo("-6ft");
    ASSERT_EQ(six.size(), 1u);
    // -6 * 304.8 = -1828.8, so the label's baseline lies at the height of its own line.
    EXPECT_NEAR(six.front().user.y(), -1828.8, 1e-3);
    const QRegularExpression feet(QStringLiteral("^-?\\d+ft$"));
    for (const PdfTextRun& run : page.texts) {
        if (std::fabs(run.fontSize - 45.0) < 1e-9) {
            EXPECT_TRUE(feet.match(QString::fromLatin1(run.bytes)).hasMatch()) << run.bytes.constData();
        }
    }
    // The text column keeps one decimal: the pick height of 6 m.
    EXPECT_EQ(page.textsEqualTo("19.7ft").size() + page.textsEqualTo("19,7ft").size(), 1u);
}

TEST_F(PageFrame, ADrawingWithoutExtentStillGetsAFiniteScale)
{
    // A product without geometric data: its item has no box at all.
    ZokDefinitionFile ghost;
    ghost.ident = ghost.display_name = QStringLiteral("GHOST");
    makeSpeaker(ghost, false);
    ghost.hangModes.append(hangMode("Flown", false, 0));
    install(ghost);
    std::unique_ptr<LineArray> array(newArray("Ghost", {"GHOST"}));
    // Confirms the premise: width and height are both zero, so a scale worked out by plain
    // division would not be finite.
    ASSERT_TRUE(array->viewBounds(sideView, false).isNull());

    const PdfFile pdf = printedReport(*array);
    ASSERT_EQ(pdf.pages.size(), 1u);
    const PdfPage& page = pdf.pages.front();
    const double s = page.concatenations.at(0)[0];
    EXPECT_TRUE(std::isfinite(s) && s > 0.0) << s;
    // The stream is searched as text, in lower case, since a number that is not finite would be
    // written out as such a word.
    EXPECT_FALSE(page.content.toLower().contains("nan"));
    EXPECT_FALSE(page.content.toLower().contains("inf"));
    // A scale can be finite and still absurd, which would show up as huge numbers in the stream,
    // so the largest one is bounded too.
    EXPECT_LT(largestNumber(page.content), 32767.0);
    EXPECT_NE(page.firstText("Name: Ghost"), nullptr);
}

} // namespace
} // namespace zok::testing
