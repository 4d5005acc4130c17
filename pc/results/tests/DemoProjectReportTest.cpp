/*
 * Runs the PDF export end to end on products generated by a Python script. SetUp discards the
 * loaded library, has the script write packages into the settings folder and then lets the library
 * load again; TearDown undoes both. The test builds a model of three entries and reads the printed
 * file back to check each page.
 */
#include "results/tests/ReportFixture.h"

#include "core/WorkspaceSettings.h"
#include "definitions/DefinitionLibrary.h"
#include "model/HangStyle.h"

#include <QProcess>

namespace zok::testing {
namespace {

// The report of a small show built from the demo product packages, loaded as the
// program loads them.
class DemoProjectReport : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        // The library must go before the script runs, so that the next call of instance() builds a
        // new one that can find the new packages.
        DefinitionLibrary::deleteInstance();
        QProcess script;
        script.start(QStringLiteral("python3"), {QStringLiteral(DEMO_DEFINITIONS_SCRIPT), dataFolder()});
        // The limit is 60 seconds. The call also returns false when python3 could not be started.
        ASSERT_TRUE(script.waitForFinished(60000));
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
        ASSERT_NE(DefinitionLibrary::instance()->findByIdent("DEMO-LA12"), nullptr);
    }

    void TearDown() override
    {
        // Dropping the library and its package files keeps the demo products out of the tests that
        // follow.
        DefinitionLibrary::deleteInstance();
        QDir data(dataFolder());
        for (const QString& file : data.entryList({"*.zokdf"}, QDir::Files))
            data.remove(file);
        ReportFixture::TearDown();
    }

    static QString dataFolder() { return QString::fromStdString(settingsDirectory().getFullPathName().toStdString()); }

    // The flybar and the cabinets below it, splayed more towards the bottom.
    static LineArray* demoColumn(const char* name, int cabinets, const Point3D& hang)
    {
        LineArray* array = newArray(name, {"DEMO-FLY12"});
        // ASSERT macros need a function that returns void, so a failure here is noted and the
        // building goes on.
        for (int i = 0; i < cabinets; ++i)
            EXPECT_TRUE(array->addItemForProduct("DEMO-LA12", -1, false, false));
        // Item 0 is the flybar, so cabinets start at 1. The halved index gives eight cabinets the
        // splay positions 0, 1, 1, 2, 2, 3, 3, 4, each capped at the last connection the item
        // allows.
        for (int i = 1; i <= cabinets; ++i) {
            LineArrayItem* item = array->itemAt(i);
            item->setSplayIndex(std::min(int(item->allowedConnections().size()) - 1, i / 2));
        }
        array->setHangPoint(hang);
        return array;
    }
};

TEST_F(DemoProjectReport, AShowOfAnArrayAGroupAndAStackGivesThreePages)
{
    Model model;
    model.addArray(demoColumn("Main L", 8, {-6000.0f, 2000.0f, 9000.0f}));
    // The outer columns hang at x = 4000 - 2500 / 5 = 3500, the middle one at 4000.
    auto* cluster = new LineArrayGroup();
    // Side by side across their aim, the outer ones set back.
    for (const float y : {-2500.0f, 0.0f, 2500.0f})
        ASSERT_TRUE(cluster->addColumn(demoColumn("Centre", 6, {4000.0f - std::fabs(y) / 5.0f, y, 9500.0f})));
    cluster->setName("Centre cluster");
    model.addArray(cluster);
    LineArray* subs = newArray("Subs", {"DEMO-SUB18", "DEMO-SUB18", "DEMO-SUB18"});
    // The style is set on the first item, and it is what makes the third page differ from the
    // first.
    subs->firstItem()->hangStyle()->setStyle("Ground stack");
    model.addArray(subs);

    ASSERT_TRUE(createArraysPdf(model, QStringLiteral("/shows/Demo show.zoksonoplexis")));
    // The PDF name keeps the project's whole file name, extension included, and drops its folder.
    ASSERT_EQ(recorder->paths(), QStringList{temporaryFile("Demo show.zoksonoplexis.pdf")});
    const PdfFile pdf = readPdf(temporaryFile("Demo show.zoksonoplexis.pdf"));
    // The checks below index three pages, so the test has to stop here if one is absent.
    ASSERT_EQ(pdf.pages.size(), 3u);

    const PdfPage& array = pdf.pages[0];
    EXPECT_NE(array.firstText("Name: Main L"), nullptr);
    size_t drawnNames = 0;
    // The product name may also be printed at other sizes; counting only size 60 must give one per
    // cabinet.
    for (const PdfTextRun& run : array.textsEqualTo("Demo Line Array 12"))
        drawnNames += run.fontSize == 60.0 ? 1 : 0;
    EXPECT_EQ(drawnNames, 8u);
    EXPECT_NE(array.firstText("Pick Height: "), nullptr);

    const PdfPage& group = pdf.pages[1];
    EXPECT_NE(group.firstText("Name: Centre cluster"), nullptr);
    // The count is one more than the group's three columns.
    EXPECT_EQ(group.textsStartingWith("Name: Centre cluster").size(), 4u);
    EXPECT_FALSE(group.strokesIn(0.0, 6.0).empty());

    const PdfPage& stack = pdf.pages[2];
    EXPECT_NE(stack.firstText("Name: Subs"), nullptr);
    // The first page must print a pick height, but a ground stack must print neither that nor a
    // bottom angle.
    EXPECT_EQ(stack.firstText("Pick Height: "), nullptr);
    EXPECT_EQ(stack.firstText("Bottom Angle:"), nullptr);
}

} // namespace
} // namespace zok::testing
