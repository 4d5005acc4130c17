/*
 * Prints a line array group as a report, reads the PDF page back and measures its strokes, dots
 * and texts against the positions the group was built with. The tests build a group from a list of
 * hang points, print it with printedPage() and pick out what they need through small helpers that
 * know the marks by font size, stroke values and order of painting. Coordinates inside the plan
 * are in millimetres, those of the text column in points on the page. Besides the ordinary page,
 * the tests cover groups without columns or speakers, stacked ones, and groups spread over
 * kilometres.
 */
#include "results/tests/ReportFixture.h"

#include "core/Plane3D.h"
#include "core/Units.h"
#include "model/HangStyle.h"

#include <QRegularExpression>

#include <cfloat>

namespace zok::testing {
namespace {

constexpr double groupTextColumn = 841.89 * 0.75;

// The dimension labels: two decimals, unlike the grid's labels.
std::vector<PdfTextRun> dimensionLabels(const PdfPage& page)
{
    // Takes "3.00m" and "3,00m" but not "3.0m". The font size alone wouldn't do, because a
    // column's name in the plan is also set at 45.
    const QRegularExpression twoDecimals(QStringLiteral("^-?\\d+[.,]\\d\\dm$"));
    std::vector<PdfTextRun> labels;
    for (const PdfTextRun& run : page.texts)
        if (run.fontSize == 45.0 && twoDecimals.match(QString::fromLatin1(run.bytes)).hasMatch())
            labels.push_back(run);
    return labels;
}

// The chains' paints: the one along x first, then the one along y.
std::vector<PdfPaint> chains(const PdfPage& page)
{
    return page.strokesIn(0.0, 6.0);
}

// Where the chain's lines from the hang points start, in the paint's order.
std::vector<QPointF> chainStarts(const PdfPaint& chain)
{
    // The last segment doesn't start at a hang point and is left out, so three segments give two
    // starts. Writing the bound as i + 1 also copes with an empty chain, where size() - 1 would
    // wrap round to a huge number.
    std::vector<QPointF> starts;
    const auto segments = chain.segments();
    for (size_t i = 0; i + 1 < segments.size(); ++i)
        starts.push_back(segments[i][0]);
    return starts;
}

class GroupPage : public ReportFixture
{
protected:
    // Columns of the products hung at the points, in order; then named after the
    // group.
    static LineArrayGroup* newGroup(const char* name, const std::vector<Point3D>& hangPoints,
                                    std::initializer_list<const char*> products = {"FLYBAR", "MOD"})
    {
        // The caller owns the group and has to wrap it, as the tests do with unique_ptr.
        auto* group = new LineArrayGroup();
        for (const Point3D& point : hangPoints) {
            LineArray* column = newArray("Column", products);
            column->setHangPoint(point);
            // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a
            // value.
            EXPECT_TRUE(group->addColumn(column));
        }
        // Set once the columns are in, since they take their names from it: the page for "Main"
        // has three lines beginning with "Name: Main", one for the group and one for each of two
        // columns.
        group->setName(name);
        return group;
    }

    PdfPage printedPage(LineArrayGroup& group)
    {
        const PdfFile pdf = printedReport(group);
        EXPECT_EQ(pdf.pages.size(), 1u);
        // An empty page stands in when none was printed, so the caller's checks fail without
        // front() being called on an empty list.
        return pdf.pages.empty() ? PdfPage() : pdf.pages.front();
    }
};

TEST_F(GroupPage, NearHangPointsMergeKeepingTheLowerInXAndTheOuterInY)
{
    // Sorted by x, the points lie at 1000, 1005 and 4000. The first two are 5 mm apart and merge,
    // which leaves one gap of 3000. Sorted by y they lie at 0, 500 and 3000, so all three stay,
    // with gaps of 500 and 2500.
    std::unique_ptr<LineArrayGroup> group(newGroup("G", {{1000, 0, 8000}, {1005, 3000, 8000}, {4000, 500, 8000}}));
    PdfPage page = printedPage(*group);
    std::vector<PdfPaint> paints = chains(page);
    ASSERT_EQ(paints.size(), 2u);
    // Along x the point at y = 0 remains of the close pair.
    std::vector<QPointF> starts = chainStarts(paints[0]);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NEAR(starts[1].x() - starts[0].x(), 3000.0, 0.01);
    EXPECT_NEAR(starts[1].y() - starts[0].y(), 500.0, 0.01);
    // Along y nothing is close.
    EXPECT_EQ(chainStarts(paints[1]).size(), 3u);
    std::vector<PdfTextRun> labels = dimensionLabels(page);
    // One label for the gap along x, then two for the gaps along y, in the order the chains are
    // painted.
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].bytes, QByteArray("3.00m"));
    EXPECT_EQ(labels[1].bytes, QByteArray("0.50m"));
    EXPECT_EQ(labels[2].bytes, QByteArray("2.50m"));
    // Along y the labels stand centred on the middle of their pair.
    const std::vector<QPointF> sideStarts = chainStarts(paints[1]);
    // 22.5 is half the font size of 45. Between y = 0 and y = 500 the label therefore starts 22.5
    // below the middle at 250.
    EXPECT_NEAR(labels[1].user.y(), (sideStarts[0].y() + sideStarts[1].y()) / 2.0 - 22.5, 0.01);
    EXPECT_NEAR(labels[2].user.y(), (sideStarts[1].y() + sideStarts[2].y()) / 2.0 - 22.5, 0.01);

    // The other way round: the pair at y = 1000 and y = 1004 merges, and the point at x = 3000
    // wins over the one at x = 0. The distances left are 3000 - 1500 = 1500 in x and 4000 - 1004 =
    // 2996 in y.
    group.reset(newGroup("G", {{0, 1000, 8000}, {3000, 1004, 8000}, {1500, 4000, 8000}}));
    page = printedPage(*group);
    paints = chains(page);
    ASSERT_EQ(paints.size(), 2u);
    EXPECT_EQ(chainStarts(paints[0]).size(), 3u);
    // Along y the point farther along x remains.
    starts = chainStarts(paints[1]);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NEAR(starts[0].x() - starts[1].x(), 1500.0, 0.01);
    EXPECT_NEAR(starts[1].y() - starts[0].y(), 2996.0, 0.01);
}

TEST_F(GroupPage, LabelsTooWideForTheirGapTakeTurnsAboveAndBelow)
{
    std::unique_ptr<LineArrayGroup> group(
        newGroup("G", {{0, 0, 8000}, {40, 0, 8000}, {80, 0, 8000}, {120, 0, 8000}, {2000, 0, 8000}}));
    const PdfPage page = printedPage(*group);
    std::vector<PdfTextRun> labels;
    // All points share y = 0, so a label for the direction along y could only read 0.00m; dropping
    // those leaves the four gaps along x.
    for (const PdfTextRun& run : dimensionLabels(page))
        if (run.bytes != "0.00m")
            labels.push_back(run);
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[0].bytes, QByteArray("0.04m"));
    EXPECT_EQ(labels[3].bytes, QByteArray("1.88m"));
    // The last gap, 1880 mm, is wide enough for its label and gives the normal height. The three
    // gaps of 40 mm are too narrow, so their labels go up by 60, stay, and go up again.
    const double lower = labels[3].user.y();
    EXPECT_NEAR(labels[0].user.y(), lower + 60.0, 0.01);
    EXPECT_NEAR(labels[1].user.y(), lower, 0.01);
    EXPECT_NEAR(labels[2].user.y(), lower + 60.0, 0.01);
}

TEST_F(GroupPage, StackedColumnsAddNoHangPoints)
{
    // No frame here, only modules, because these columns are to stand on the ground.
    std::unique_ptr<LineArrayGroup> group(newGroup("G", {{0, 0, 0}, {0, 2000, 0}, {0, 4000, 0}}, {"MOD", "MOD"}));
    for (LineArray* column : group->columns())
        column->firstItem()->hangStyle()->setStyle("Stacked");
    // Makes sure the style took effect; with flown columns the checks below would be about
    // something else.
    ASSERT_FALSE(group->columns().front()->isFlown());
    const PdfPage page = printedPage(*group);
    EXPECT_TRUE(chains(page).empty());
    // Filled paints are the dots at hang points, as AFarFlungGroupStaysWithinTheLibrarysNumbers
    // uses them.
    for (const PdfPaint& paint : page.paints)
        EXPECT_FALSE(paint.filled);
    // The outline of each column's first module is drawn.
    int outlines = 0;
    // An outline is a single subpath of five points: four corners and the return to the first.
    for (const PdfPaint& paint : page.strokesIn(0.0, 10.0))
        outlines += paint.subpaths.size() == 1 && paint.subpaths.front().size() == 5 ? 1 : 0;
    EXPECT_EQ(outlines, 3);
}

TEST_F(GroupPage, AGroupWithoutColumnsOrSpeakersShowsEmptyExtents)
{
    std::unique_ptr<LineArrayGroup> empty(newGroup("Empty", {}));
    PdfPage page = printedPage(*empty);
    for (const char* text : {"Name: Empty", "Array Pick Height:", "Array Width:", "Array Depth:"})
        EXPECT_NE(page.firstText(text), nullptr) << text;
    // Extents that start from the largest float and meet no column must not end up as coordinates
    // on the page.
    EXPECT_LT(largestNumber(page.content), 32767.0);

    // Frames alone: hang points but no module outlines.
    std::unique_ptr<LineArrayGroup> frames(newGroup("Frames", {{0, 0, 8000}, {3000, 1000, 8000}}, {"FLYBAR"}));
    page = printedPage(*frames);
    EXPECT_LT(largestNumber(page.content), 32767.0);
    // 340282 are the leading digits of FLT_MAX, which would show in a text if an extent that no
    // corner ever narrowed were printed.
    for (const PdfTextRun& run : page.texts)
        EXPECT_FALSE(run.bytes.contains("e+") || run.bytes.contains("340282")) << run.bytes.constData();
    int values = 0;
    for (const PdfTextRun& run : page.texts)
        values += std::fabs(run.user.x() - (groupTextColumn + 110.0)) < 1e-3 && !run.bytes.isEmpty() ? 1 : 0;
    // The pick height and two blocks of eight rows; width and depth stay empty.
    EXPECT_EQ(values, 1 + 2 * 8);
    // The chain along x stands just above the higher hang point.
    const std::vector<PdfPaint> paints = chains(page);
    ASSERT_EQ(paints.size(), 2u);
    const auto segments = paints[0].segments();
    // One segment from each of the two hang points and one more that joins them.
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_NEAR(segments[1][1].y() - segments[1][0].y(), 50.0, 0.01);
}

TEST_F(GroupPage, DetailsGiveTheGroupsExtentAndEachColumnsRigging)
{
    std::unique_ptr<LineArrayGroup> group(newGroup("Main", {{1000, 0, 8000}, {1000, 3000, 8000}}));
    const PdfPage page = printedPage(*group);
    const auto valueAfter = [&page](const char* label) -> QByteArray {
        const PdfTextRun* run = page.firstText(label);
        if (!run)
            return "<none>";
        for (const PdfTextRun& value : page.texts)
            if (std::fabs(value.user.y() - run->user.y()) < 1e-3
                && std::fabs(value.user.x() - (groupTextColumn + 110.0)) < 1e-3)
                return value.bytes;
        return "<none>";
    };
    // Each low starts at the highest value and each high at the lowest, so the first corner sets
    // all four.
    float depthLow = FLT_MAX, depthHigh = -FLT_MAX, widthLow = FLT_MAX, widthHigh = -FLT_MAX;
    for (const LineArray* column : group->columns()) {
        // Takes the first face of each column's first speaker, so the frame above it has no part
        // in the extent. Depth runs along x and width along y.
        const Plane3D face = column->speakerItems(false).front()->firstFace();
        for (const Point3D& corner : face.corners()) {
            depthLow = std::min(depthLow, corner.x);
            depthHigh = std::max(depthHigh, corner.x);
            widthLow = std::min(widthLow, corner.y);
            widthHigh = std::max(widthHigh, corner.y);
        }
    }
    EXPECT_EQ(valueAfter("Array Depth:"), formatLength(depthHigh - depthLow, 1).toLatin1());
    EXPECT_EQ(valueAfter("Array Width:"), formatLength(widthHigh - widthLow, 1).toLatin1());
    EXPECT_EQ(valueAfter("Array Pick Height:"), formatLength(8000, 1).toLatin1());
    // Each column holds a frame and one module, and the frame isn't counted.
    EXPECT_EQ(valueAfter("Module Count:"), QByteArray("1"));
    EXPECT_TRUE(valueAfter("Load Per Point:").endsWith("kg"));
    EXPECT_EQ(valueAfter("Hang Style:"), QByteArray("Flown"));
    // Once in each of the two column blocks.
    EXPECT_EQ(page.textsEqualTo("Relative to 0,0,0. See model for position.").size(), 2u);
    EXPECT_EQ(page.textsEqualTo(QStringLiteral("X=%1").arg(formatLength(1000, 1)).toLatin1()).size(), 2u);
    // The column blocks follow each other 15 + 88 + 31 points apart.
    const std::vector<PdfTextRun> names = page.textsStartingWith("Name: Main");
    ASSERT_EQ(names.size(), 3u);
    EXPECT_NEAR(names[1].user.y() - names[2].user.y(), 15.0 + 88.0 + 31.0, 1e-3);
    EXPECT_NEAR(names[0].user.y(), 595.276 - 30.0, 1e-3);
}

TEST_F(GroupPage, ColumnNamesAreUtf8InThePlanAndLatin1InTheColumn)
{
    std::unique_ptr<LineArrayGroup> group(newGroup("G", {{0, 0, 8000}}));
    group->columns().front()->setName(QStringLiteral("Zo\u00EB").toStdString());
    const PdfPage page = printedPage(*group);
    // The same letter is two bytes, C3 AB, in the plan and the single byte EB in the text column,
    // so the two texts have to be searched for separately.
    const PdfTextRun* plan = page.firstText("Zo\xC3\xAB");
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->fontSize, 45.0);
    EXPECT_NE(page.firstText("Name: Zo\xEB"), nullptr);
}

TEST_F(GroupPage, AFarFlungGroupStaysWithinTheLibrarysNumbers)
{
    std::unique_ptr<LineArrayGroup> group(newGroup("G", {{-100000, 0, 8000}, {100000, 0, 8000}}));
    const PdfPage page = printedPage(*group);
    EXPECT_LT(largestNumber(page.content), 32767.0);
    // Works out the scale of the plan anew: the group's bounds grow by 120 in each direction, then
    // by the factor 1.2, and the smaller of the two ratios is taken so that both directions fit.
    // With more than 200000 mm across, the two dots end up less than 527 points apart.
    QRectF bounds = group->viewBounds(planView, true);
    bounds.setWidth(bounds.width() + 120.0);
    bounds.setHeight(bounds.height() + 120.0);
    const double s = std::min(595.276 / (1.2 * bounds.height()), groupTextColumn / (1.2 * bounds.width()));
    std::vector<QPointF> dots;
    for (const PdfPaint& paint : page.paints)
        if (paint.filled)
            dots.push_back(paint.toPage(paint.subpaths.front().front()));
    ASSERT_EQ(dots.size(), 2u);
    EXPECT_NEAR(dots[1].x() - dots[0].x(), s * 200000.0, 0.05);
    EXPECT_NEAR(dots[1].y(), dots[0].y(), 0.05);

    // Ten kilometres across: a grid line every 100 mm would lie closer than a hair on
    // the page and fill megabytes; such grid families are left out.
    group.reset(newGroup("G", {{-5000000, 0, 8000}, {5000000, 0, 8000}}));
    const PdfPage wide = printedPage(*group);
    EXPECT_LT(largestNumber(wide.content), 32767.0);
    // One line every 100 mm over 10000000 mm would make 100000 lines, far more than this size
    // could hold.
    EXPECT_LT(wide.content.size(), 20000);
    // Goes by the grey of the stroke alone, whatever the line width.
    const auto paintsIn = [&wide](double grey) {
        return std::count_if(wide.paints.begin(), wide.paints.end(),
                             [grey](const PdfPaint& paint) { return std::fabs(paint.strokeColour[0] - grey) < 1e-6; });
    };
    EXPECT_EQ(paintsIn(0.5), 1);
    EXPECT_EQ(paintsIn(0.9), 0);
}

TEST_F(GroupPage, TheFirstGridLineOfAPositiveEdgeLiesOutsideTheInnerBox)
{
    // Both edges lie well above zero, the case in which rounding the edge to the grid decides on
    // which side of the inner box the first line falls.
    std::unique_ptr<LineArrayGroup> group(newGroup("G", {{20000, 20000, 8000}, {24000, 20000, 8000}}));
    const PdfPage page = printedPage(*group);
    const std::vector<PdfPaint> minor = page.strokesIn(0.9, 5.0);
    ASSERT_EQ(minor.size(), 1u);
    double firstX = 1e9, firstY = 1e9;
    for (const auto& segment : minor.front().segments()) {
        // Equal x at both ends means a vertical line, which counts for firstX; the others are
        // horizontal and count for firstY.
        if (std::fabs(segment[0].x() - segment[1].x()) < 1e-6)
            firstX = std::min(firstX, segment[0].x());
        else
            firstY = std::min(firstY, segment[0].y());
    }
    // The page moves every point by the visible rectangle's corner: the inner box
    // begins 100 mm in.
    EXPECT_LE(firstX, 100.0);
    EXPECT_GT(firstX, 0.0);
    EXPECT_LE(firstY, 100.0);
    EXPECT_GT(firstY, 0.0);
}

} // namespace
} // namespace zok::testing
