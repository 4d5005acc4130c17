/*
 * Prints small line arrays to PDF, reads the pages back and checks their text runs and strokes. A
 * typical test builds an array from product idents, passes it to printedReport and filters the
 * page by font size, x position, grey level or line width with the helpers at the top. Expected
 * table positions are counted from the middle of the page width and from its height, those in the
 * drawing from the corners of the array's own items. Tests that need special products install them
 * before they build the array. The last test leaves the report aside and calls the printer's
 * wrapping directly.
 */
#include "results/tests/ReportFixture.h"

#include "definitions/GeometricData.h"
#include "model/HangStyle.h"

namespace zok::testing {
namespace {

// Runs of the module table and of the drawing, told apart by their size.
std::vector<PdfTextRun> runsOfSize(const PdfPage& page, double size)
{
    // The result keeps the order in which the page draws its texts; the tests rely on that when
    // they index labels and names by row.
    std::vector<PdfTextRun> runs;
    for (const PdfTextRun& run : page.texts)
        if (std::fabs(run.fontSize - size) < 1e-9)
            runs.push_back(run);
    return runs;
}

std::vector<PdfTextRun> runsAt(const std::vector<PdfTextRun>& runs, double x)
{
    // Compares the position before the page transform, so a table column can be given as a plain
    // offset from x0.
    std::vector<PdfTextRun> found;
    for (const PdfTextRun& run : runs)
        if (std::fabs(run.user.x() - x) < 1e-3)
            found.push_back(run);
    return found;
}

// The black outline paint of the drawing: module outlines, circles, rigging lines.
const PdfPaint* drawingPaint(const PdfPage& page)
{
    // The pointer leads into page.paints, so the PdfFile that holds the page has to outlive it.
    for (const PdfPaint& paint : page.paints)
        if (paint.strokeColour[0] == 0.0 && std::fabs(paint.lineWidth - 10.0) < 1e-9)
            return &paint;
    return nullptr;
}

// Vertical segments ending at the grid's top edge: the rigging and pullback lines.
int linesToTheTop(const PdfPage& page)
{
    // Returns -1 when the frame or the drawing is missing, a value that no expected count can
    // equal, so the calling check fails instead of reading a missing paint.
    const std::vector<PdfPaint> frames = page.strokesIn(0.5, 7.0);
    const PdfPaint* drawing = drawingPaint(page);
    if (frames.size() != 1 || !drawing)
        return -1;
    // Point 1 of the frame is its top left corner. The frame runs 75 inside the drawing area and
    // the grid ends 100 inside it, hence the 25 further down.
    const double gridTop = frames.front().subpaths.front()[1].y() - 25.0;
    int count = 0;
    // Only a segment that ends at the top counts; the vertical side of a module or a line drawn
    // downwards from the top does not.
    for (const auto& segment : drawing->segments())
        if (std::fabs(segment[0].x() - segment[1].x()) < 1e-3 && std::fabs(segment[1].y() - gridTop) < 1e-2)
            ++count;
    return count;
}

// Holds the reference point of the text half: offsets to the right are added to x0, offsets down
// the page are subtracted from h.
class LineArrayPage : public ReportFixture
{
protected:
    // The page is A4 landscape in points, so the text half begins at x = 420.945.
    double x0 = 841.89 / 2.0;
    double h = 595.276;

    // Picks a joint by its front text, since the index depends on the order of the allowed
    // connections. The loop does not stop at a match, so with several the last call decides, and
    // with none the item stays as it was.
    static void selectConnectionWithFront(LineArrayItem& item, const QString& front)
    {
        const std::vector<ConnectionItem>& allowed = item.allowedConnections();
        for (size_t i = 0; i < allowed.size(); ++i)
            if (allowed[i].front_text == front)
                item.setSplayIndex(int(i));
    }
};

TEST_F(LineArrayPage, FifteenItemsKeepTheRoomyTableSixteenTheCompactOne)
{
    struct Case
    {
        int modules;
        double fontSize;
        double rowHeight;
        size_t separators;
    };
    // The flybar takes a row too: 14 modules make 15 rows with a separator each, 15 modules make
    // 16 rows in the smaller size without separators.
    for (const Case& c : {Case{14, 10.0, 16.0, 15u}, Case{15, 6.0, 12.0, 0u}}) {
        std::unique_ptr<LineArray> array(newArray("Main", {"FLYBAR"}));
        for (int i = 0; i < c.modules; ++i)
            ASSERT_TRUE(array->addItemForProduct("MOD", -1, false, false));
        const PdfFile pdf = printedReport(*array);
        ASSERT_EQ(pdf.pages.size(), 1u);
        const PdfPage& page = pdf.pages.front();
        // Labels are picked by size as well as by column, so a table printed in the wrong one of
        // the two layouts yields no labels and fails at the count.
        const std::vector<PdfTextRun> labels = runsAt(runsOfSize(page, c.fontSize), x0 + 7.0);
        ASSERT_EQ(labels.size(), size_t(c.modules + 1)) << c.modules;
        for (size_t i = 0; i < labels.size(); ++i) {
            EXPECT_EQ(labels[i].bytes, (array->itemLabelAt(int(i)) + ".").toLatin1());
            // The first baseline lies 65 or 59 below the page top. In the roomy table row 2 is
            // expected at 595.276 - 65 - 2 * 16 = 498.276.
            EXPECT_NEAR(labels[i].user.y(), h - (c.fontSize == 10.0 ? 65.0 : 59.0) - double(i) * c.rowHeight, 1e-3);
        }
        EXPECT_EQ(page.strokesIn(0.75, 1.0).size(), c.separators);
    }
}

TEST_F(LineArrayPage, ALongProductNameWrapsAndPushesTheRowsAndSectionsDown)
{
    ZokDefinitionFile long_ = product("LONG", 40.0, {-500.0f, 500.0f, -600.0f, 600.0f, -350.0f, 0.0f});
    long_.display_name = QStringLiteral("Extraordinarily Long Product Display Name");
    makeSpeaker(long_, false);
    addModes(long_, {"Standard"});
    // LONG will stand between two MODs, so joints are declared in both directions, here from LONG
    // to MOD and below from MOD to LONG. Both definitions are in place before newArray builds the
    // chain.
    connect(long_, {joint("MOD", 0, 0.0, "R", "F", 350.0)});
    install(long_);
    ZokDefinitionFile* module = const_cast<ZokDefinitionFile*>(DefinitionLibrary::instance()->findByIdent("MOD"));
    ASSERT_TRUE(module);
    connect(*module, {joint("LONG", 0, 0.0, "R", "F", 350.0)});
    install(*module);

    std::unique_ptr<LineArray> array(newArray("Main", {"FLYBAR", "MOD", "LONG", "MOD"}));
    const PdfFile pdf = printedReport(*array);
    ASSERT_EQ(pdf.pages.size(), 1u);
    const PdfPage& page = pdf.pages.front();
    const std::vector<PdfTextRun> table = runsOfSize(page, 10.0);
    const std::vector<PdfTextRun> names = runsAt(table, x0 + 27.0);
    // FLYBAR, MOD, then the long name's lines, then MOD.
    ASSERT_GE(names.size(), 5u);
    // The other three rows have names of one line, so what remains belongs to the long name. The
    // check for five runs means at least two lines, so a name that does not wrap fails there.
    const size_t longLines = names.size() - 3;
    QByteArray joined;
    for (size_t i = 2; i < 2 + longLines; ++i) {
        EXPECT_NEAR(names[i].user.y(), names[2].user.y() - 16.0 * double(i - 2), 1e-3);
        // Joined with single spaces the lines must give back the whole name, which shows that no
        // word is lost and no line keeps a trailing space.
        joined += (i > 2 ? " " : "") + names[i].bytes;
    }
    EXPECT_EQ(joined, QByteArray("Extraordinarily Long Product Display Name"));
    const std::vector<PdfTextRun> labels = runsAt(table, x0 + 7.0);
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_NEAR(labels[3].user.y(), labels[2].user.y() - 16.0 * double(longLines), 1e-3);
    // The separator under the long row sits below its last line.
    const double extra = double(longLines - 1);
    // With a name of two lines extra is 1, and the heading is expected at 595.276 - 65 - 5 * 16 -
    // 5 = 445.276.
    const PdfTextRun* arrayHeading = page.firstText("Array");
    ASSERT_NE(arrayHeading, nullptr);
    EXPECT_NEAR(arrayHeading->user.y(), h - 65.0 - (extra + 4.0) * 16.0 - 5.0, 1e-3);
    // Looks for one separator 4 below the last line of the long name and leaves open at which
    // place in the drawing order it comes.
    bool separatorBelow = false;
    for (const PdfPaint& separator : page.strokesIn(0.75, 1.0))
        separatorBelow |= std::fabs(separator.subpaths.front().front().y() - (labels[2].user.y() - extra * 16.0 - 4.0)) < 1e-3;
    EXPECT_TRUE(separatorBelow);
}

TEST_F(LineArrayPage, JointTextsFollowTheCornersOfFlownAndStackedArrays)
{
    for (const bool stacked : {false, true}) {
        std::unique_ptr<LineArray> array(newArray("Main", {"MOD", "MOD", "MOD"}));
        if (stacked)
            array->firstItem()->hangStyle()->setStyle("Stacked");
        ASSERT_EQ(array->isGroundStacked(), stacked);
        // The first item has no predecessor and so no joint to choose, which is why the loop
        // starts at 1.
        for (int i = 1; i <= 2; ++i)
            selectConnectionWithFront(*array->itemAt(i), QStringLiteral("F"));
        const PdfFile pdf = printedReport(*array);
        ASSERT_EQ(pdf.pages.size(), 1u);
        const PdfPage& page = pdf.pages.front();
        const std::vector<PdfTextRun> fronts = page.textsEqualTo("F");
        const std::vector<PdfTextRun> rears = page.textsEqualTo("R");
        // Drawn at the joints of the second and third items, listed in the table.
        std::vector<PdfTextRun> drawnFronts, drawnRears;
        // The table prints the same letters in its own size, so size 60 singles out those in the
        // drawing. Three items have two joints, hence two runs of each letter.
        for (const PdfTextRun& run : fronts)
            if (run.fontSize == 60.0)
                drawnFronts.push_back(run);
        for (const PdfTextRun& run : rears)
            if (run.fontSize == 60.0)
                drawnRears.push_back(run);
        ASSERT_EQ(drawnFronts.size(), 2u) << stacked;
        ASSERT_EQ(drawnRears.size(), 2u) << stacked;
        for (int i = 1; i <= 2; ++i) {
            const LineArrayItem* item = array->itemAt(i);
            const float t = array->itemTilt(item, false);
            const double c = std::cos(t), sn = std::sin(t);
            const std::vector<Point3D> corners = item->boxCorners(false);
            const std::vector<Point3D> above = array->itemAt(i - 1)->boxCorners(false);
            // A flown item meets the one before it at its corners 0 and 1, a stacked one at 3 and
            // 2. The front text starts 50 along the item and 25 below that line, both turned by
            // the tilt: at tilt 0 the offset is (50, -25).
            const Point3D& f = corners[stacked ? 2 : 1];
            const PdfTextRun& front = drawnFronts[size_t(i - 1)];
            EXPECT_NEAR(front.user.x(), f.x + 50 * c + 25 * sn, 0.05) << stacked << i;
            EXPECT_NEAR(front.user.y(), f.z + 50 * sn - 25 * c, 0.05) << stacked << i;
            EXPECT_NEAR(front.turn[0], c, 1e-4);
            EXPECT_NEAR(front.turn[1], sn, 1e-4);
            // The rear text ends 50 mm before the rear corner, its width measured.
            const Point3D& r1 = corners[stacked ? 3 : 0];
            // The facing rear corner of the previous item. The splay can open a gap at the rear,
            // so the text height is taken from the mean of both corners.
            const Point3D& r0 = above[stacked ? 0 : 3];
            const PdfTextRun& rear = drawnRears[size_t(i - 1)];
            // The width of the text is not known here, so its distance from the rear corner is
            // solved from x and then used to predict y. It covers the 50 of clearance plus the
            // width, so it must exceed 50.
            const double along = (r1.x + 25 * sn - rear.user.x()) / c;
            EXPECT_GT(along, 50.0);
            EXPECT_NEAR(rear.user.y(), (r0.z + r1.z) / 2.0 - along * sn - 25 * c, 0.05) << stacked << i;
        }
        // Only a flown array reports where its bottom is and where it hangs.
        for (const char* text : {"Bottom Angle:", "Bottom Height: ", "Venue Position: ", "Pick Height: "})
            EXPECT_EQ(page.firstText(text) != nullptr, !stacked) << text;
    }
}

TEST_F(LineArrayPage, RiggingLinesRiseFromTheHolesOnTheNearSideUnlessHungAtTheCentreOfGravity)
{
    ZokDefinitionFile wide = product("WIDEBAR", 20.0, {-600.0f, 600.0f, -400.0f, 400.0f, -100.0f, 0.0f});
    // Holes a and c share the second coordinate 300 and b lies at -300. The expected count of two
    // therefore shows that the far side is left out.
    wide.hangModes.append(hangMode(
        "Flown", false, 3, {hole("a", -300, 300, 0, 500), hole("b", -300, -300, 0, 500), hole("c", 300, 300, 0, 500)}));
    connect(wide, {joint("MOD", 0, 0.0, "R", "F", 100.0)});
    install(wide);
    struct Case
    {
        std::initializer_list<const char*> products;
        int holeCircles;
    };
    // FLYBAR gives 4 * 4 = 16 curves and one line, WIDEBAR 4 * 5 = 20 and two, CGBAR 4 * 3 = 12
    // and none. Circles and lines are checked against the same number, since each hole drawn gets
    // one of both.
    for (const Case& c : {Case{{"FLYBAR", "MOD", "MOD"}, 1}, Case{{"WIDEBAR", "MOD", "MOD"}, 2},
                          Case{{"CGBAR", "MOD", "MOD"}, 0}}) {
        std::unique_ptr<LineArray> array(newArray("Main", c.products));
        const PdfFile pdf = printedReport(*array);
        ASSERT_EQ(pdf.pages.size(), 1u);
        const PdfPaint* drawing = drawingPaint(pdf.pages.front());
        ASSERT_NE(drawing, nullptr);
        // Four curves make a circle: one about every item's reference point.
        EXPECT_EQ(drawing->curves, 4 * (3 + c.holeCircles)) << *c.products.begin();
        EXPECT_EQ(linesToTheTop(pdf.pages.front()), c.holeCircles) << *c.products.begin();
    }
}

TEST_F(LineArrayPage, AJointMarkedWithADashIsListedButNotDrawn)
{
    std::unique_ptr<LineArray> array(newArray("Main", {"FLYBAR", "MOD", "MOD"}));
    selectConnectionWithFront(*array->itemAt(2), QStringLiteral("-"));
    ASSERT_EQ(array->itemAt(2)->frontText(), QStringLiteral("-"));
    const PdfFile pdf = printedReport(*array);
    ASSERT_EQ(pdf.pages.size(), 1u);
    const std::vector<PdfTextRun> dashes = pdf.pages.front().textsEqualTo("-");
    // Both dashes stand in the table, in the columns at 135 and 175. A dash in the drawing would
    // be a third run, in size 60.
    ASSERT_EQ(dashes.size(), 2u);
    EXPECT_NEAR(dashes[0].user.x(), x0 + 135.0, 1e-3);
    EXPECT_NEAR(dashes[1].user.x(), x0 + 175.0, 1e-3);
    for (const PdfTextRun& dash : dashes)
        EXPECT_EQ(dash.fontSize, 10.0);
    // The splay of 5 degrees goes through the codec with the degree sign.
    EXPECT_EQ(pdf.pages.front().textsEqualTo("5.0\xB0").size() + pdf.pages.front().textsEqualTo("5,0\xB0").size(), 1u);
}

TEST_F(LineArrayPage, APullbackInUseIsDrawnAndItsAngleListed)
{
    addPullbackProducts(0.2f);
    settings->setValue("inventory", QStringList{"PB"});

    std::unique_ptr<LineArray> array(newArray("Main", {"MAIN", "MAIN"}));
    PdfFile pdf = printedReport(*array);
    EXPECT_EQ(pdf.pages.at(0).firstText("Pullback"), nullptr);
    // Counted before the pullback is switched on, so that the second report can be required to
    // have exactly one line more.
    const int holeLines = linesToTheTop(pdf.pages.at(0));

    ASSERT_TRUE(array->setUsePullup(true));
    ASSERT_TRUE(array->pullupActive());
    // Assigning to pdf replaces its pages, so references into them are taken only after this.
    pdf = printedReport(*array);
    const PdfPage& page = pdf.pages.at(0);
    ASSERT_NE(page.firstText("Pullback"), nullptr);
    const PdfTextRun* angle = page.firstText("Angle: ");
    ASSERT_NE(angle, nullptr);
    EXPECT_NEAR(angle->user.x(), x0 + 310.0, 1e-3);
    EXPECT_EQ(linesToTheTop(page), holeLines + 1);
    // The line has to start at the pullback point as seen from the side and rise vertically from
    // it; that it reaches the grid's top is covered by the count above.
    const Point2D q = array->pullbackItem()->pullbackPoint(false).toPoint2D(sideView);
    bool fromPullbackPoint = false;
    for (const auto& segment : drawingPaint(page)->segments())
        fromPullbackPoint |= std::fabs(segment[0].x() - q.x) < 0.01 && std::fabs(segment[0].y() - q.y) < 0.01
                             && std::fabs(segment[1].x() - q.x) < 0.01;
    EXPECT_TRUE(fromPullbackPoint);
}

TEST_F(LineArrayPage, NamesTheEncodingCannotHoldAreReplacedNeverCut)
{
    // The second character exists in no single byte of Latin-1 and the third is a null. Each
    // becomes one question mark, and the word after the null shows that the text does not end
    // there.
    const QString name = QStringLiteral("Zo\u00EB \u540D") + QChar(0) + QStringLiteral("end");
    std::unique_ptr<LineArray> array(newArray("Main", {"FLYBAR", "MOD"}));
    array->setName(name.toStdString());
    PdfFile pdf = printedReport(*array);
    ASSERT_EQ(pdf.pages.size(), 1u);
    EXPECT_NE(pdf.pages.front().firstText("Name: Zo\xEB ??end"), nullptr);

    // Far past the page, but the report is written all the same.
    array->setName(std::string(70000, 'x'));
    pdf = printedReport(*array);
    ASSERT_EQ(pdf.pages.size(), 1u);
    const std::vector<PdfTextRun> names = pdf.pages.front().textsStartingWith("Name: xxx");
    ASSERT_EQ(names.size(), 1u);
    // The limit covers the label too: 6 bytes of "Name: " leave room for 65529 of the 70000
    // letters.
    EXPECT_EQ(names.front().bytes.size(), 65535);
}

TEST_F(LineArrayPage, TheFlybarSectionGivesThePositionWhenThereIsAChoiceElseTheTilt)
{
    std::unique_ptr<LineArray> array(newArray("Main", {"FLYBAR", "MOD"}));
    const PdfFile pdf = printedReport(*array);
    const PdfPage& page = pdf.pages.at(0);
    // Label and value are separate runs and firstText compares whole runs, so the trailing space
    // belongs to the label.
    EXPECT_NE(page.firstText("Position: "), nullptr);
    EXPECT_NE(page.firstText(array->firstItem()->hangStyle()->currentPosition().toLatin1()), nullptr);
    EXPECT_EQ(page.firstText("Tilt: "), nullptr);
    EXPECT_NE(page.firstText("Weight:"), nullptr);
    EXPECT_EQ(page.textsEqualTo("60.0kg").size() + page.textsEqualTo("60,0kg").size(), 1u);

    // Without a flybar there is no choice of position, so the two labels must change places.
    std::unique_ptr<LineArray> modules(newArray("Modules", {"MOD", "MOD"}));
    const PdfFile other = printedReport(*modules);
    EXPECT_EQ(other.pages.at(0).firstText("Position: "), nullptr);
    EXPECT_NE(other.pages.at(0).firstText("Tilt: "), nullptr);
}

TEST(WrapText, FillsLinesUpToTheWidthAndLetsWiderWordsStandAlone)
{
    // Opens up the members the test needs and sets up a page, a text column and a font size first,
    // because text can only be measured with a font in place.
    class WrapPrinter : public Printer
    {
    public:
        WrapPrinter(PdfDocument& document, const LineArray& array) : Printer(document, array)
        {
            setUpPage({QRectF(0, 0, 1000, 1000), 0.5f, true});
            beginTextColumn();
            setFontSize(10.0f);
        }
        using Printer::beginText;
        using Printer::endText;
        using Printer::textWidth;
    };
    PdfDocument document;
    LineArray array;
    WrapPrinter printer(document, array);
    // Widths come from the printer itself, so the cases sit exactly on the limit whatever the
    // font's metrics are.
    const auto width = [&printer](const char* text) { return printer.textWidth(QByteArray(text)); };
    struct Case
    {
        const char* text;
        float width;
        QStringList lines;
    };
    // With 0.01 less than the width of "aa aa" the pair no longer fits and three lines result,
    // with 0.01 more it is still two. Runs of spaces collapse into one, and a text without words
    // gives no lines at all.
    const Case cases[] = {
        // A candidate of exactly the width finishes its line.
        {"aa aa aa", width("aa aa"), {"aa aa", "aa"}},
        {"aa aa aa", width("aa aa") - 0.01f, {"aa", "aa", "aa"}},
        {"aa aa aa", width("aa aa") + 0.01f, {"aa aa", "aa"}},
        // A word wider than the column stands alone.
        {"a wwwwwwwwww b", width("a b"), {"a", "wwwwwwwwww", "b"}},
        {"wwwwwwwwww", 1.0f, {"wwwwwwwwww"}},
        {"  a    b  ", 1000.0f, {"a b"}},
        {"", 100.0f, {}},
        {"   ", 100.0f, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printer.wrapText(QLatin1String(c.text), c.width), c.lines) << c.text << " " << c.width;
    printer.beginText();
    // The result is the number of lines minus one, the rows added beyond the first: -1 for no
    // line, 1 for two lines.
    EXPECT_EQ(printer.drawWrappedText(QString(), 100.0f, 0.0f, 0.0f, 10.0f), -1);
    EXPECT_EQ(printer.drawWrappedText(QStringLiteral("aa aa aa"), width("aa aa"), 0.0f, 0.0f, 10.0f), 1);
    printer.endText();
    EXPECT_FALSE(document.failed());
}

} // namespace
} // namespace zok::testing
