/*
 * Runs the PDF and CSV report writers against real files and checks the names chosen, the bytes
 * written and the paths handed on for opening. The fixture points TMPDIR at a fresh folder for
 * each test, so name counting starts anew, and its recorder collects the opened paths in order.
 * Tests of naming go through createArraysPdf and createArraysCsv. Two of the failure tests hand an
 * open QFile to the writers below them, which takes name choice out of the picture.
 */
#include "results/tests/ReportFixture.h"

#include "results/PdfDocument.h"

#include <QFileInfo>

#include <sys/stat.h>

namespace zok::testing {
namespace {

// Follows links, as stat does; a path that does not exist gives false and lets the caller skip its
// test.
bool isCharacterDevice(const char* path)
{
    // The keyword struct is needed here, because the function stat hides the type of the same
    // name.
    struct stat status {};
    return stat(path, &status) == 0 && S_ISCHR(status.st_mode);
}

class ReportRun : public ReportFixture
{
protected:
    // An unreadable file gives a marker instead of an empty array, so it cannot pass for a file
    // that is merely empty.
    QByteArray contentOf(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
};

TEST_F(ReportRun, NamesCountUpWhileEarlierReportsExistAndEachIsOpened)
{
    Model model;
    const QString project = QStringLiteral("/projects/Arena show.zoksonoplexis");
    ASSERT_TRUE(createArraysPdf(model, project));
    ASSERT_TRUE(createArraysPdf(model, project));
    ASSERT_TRUE(createArraysPdf(model, project));
    // With no project path the base name is "Untitled". It has its own count, so this fourth PDF
    // gets no number.
    ASSERT_TRUE(createArraysPdf(model, QString()));
    ASSERT_TRUE(createArraysCsv(model, project));
    ASSERT_TRUE(createArraysCsv(model, project));
    ASSERT_TRUE(createArraysCsv(model, QString()));
    // The PDF keeps the project file's extension in its name, the CSV does not.
    const QStringList expected{temporaryFile("Arena show.zoksonoplexis.pdf"),
                               temporaryFile("Arena show.zoksonoplexis(2).pdf"),
                               temporaryFile("Arena show.zoksonoplexis(3).pdf"),
                               temporaryFile("Untitled.pdf"),
                               temporaryFile("Arena show.csv"),
                               temporaryFile("Arena show(2).csv"),
                               temporaryFile("Untitled.csv")};
    // One comparison covers names, order and number of openings: seven reports, seven paths, in
    // the order of the calls.
    EXPECT_EQ(recorder->paths(), expected);

    // A project without arrays still gives a report, of no pages.
    const PdfFile pdf = readPdf(temporaryFile("Arena show.zoksonoplexis.pdf"));
    ASSERT_TRUE(pdf.read);
    // The reader's default is -1, so 0 shows that a page tree was found and declares no pages.
    EXPECT_EQ(pdf.declaredPages, 0);
    EXPECT_TRUE(pdf.pages.empty());
    // Reports hold project data: only their owner reads them.
    EXPECT_EQ(QFileInfo(temporaryFile("Untitled.csv")).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
}

TEST_F(ReportRun, AReportNoApplicationShowsIsKeptAndTellsWhereItIs)
{
    Model model;
    model.addArray(newArray("Main", {"FLYBAR", "MOD"}));
    const ReportOutcome opened = createArraysCsv(model, QStringLiteral("show.zoksonoplexis"));
    EXPECT_EQ(opened.path, temporaryFile("show.csv"));
    EXPECT_TRUE(opened.opened);

    // From here on opening fails after the file is written, so the outcome must keep the path
    // while its opened flag is false.
    win::setShellOpenHandler([](const QString&) { return false; });
    const ReportOutcome pdf = createArraysPdf(model, QStringLiteral("show.zoksonoplexis"));
    const ReportOutcome csv = createArraysCsv(model, QStringLiteral("show.zoksonoplexis"));
    EXPECT_EQ(pdf.path, temporaryFile("show.zoksonoplexis.pdf"));
    // The CSV written at the start of the test holds "show.csv", so this one counts on to (2); the
    // PDF is the first with its name and stays unnumbered.
    EXPECT_EQ(csv.path, temporaryFile("show(2).csv"));
    EXPECT_FALSE(pdf.opened);
    EXPECT_FALSE(csv.opened);
    EXPECT_TRUE(readPdf(pdf.path).read);
    EXPECT_TRUE(contentOf(csv.path).startsWith("\xEF\xBB\xBF"));
}

TEST_F(ReportRun, APlantedLinkOrFileIsNeverWrittenThrough)
{
    const QString victim = temporaryFile("victim.txt");
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    // Opening this name for writing would follow the link and truncate victim.txt.
    ASSERT_TRUE(QFile::link(victim, temporaryFile("Untitled.pdf")));
    // A dangling link looks absent to QFileInfo::exists, which follows links. A writer relying on
    // that check would take the name as free and create nowhere.csv through the link.
    ASSERT_TRUE(QFile::link(temporaryFile("nowhere.csv"), temporaryFile("Untitled.csv")));
    {
        QFile planted(temporaryFile("Untitled(2).csv"));
        ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
        planted.write("planted");
    }
    Model model;
    ASSERT_TRUE(createArraysPdf(model, QString()));
    ASSERT_TRUE(createArraysCsv(model, QString()));
    // Links use up a name like files do: one link moves the PDF to (2), a link and a planted file
    // move the CSV to (3).
    EXPECT_EQ(recorder->paths(), QStringList({temporaryFile("Untitled(2).pdf"), temporaryFile("Untitled(3).csv")}));
    EXPECT_EQ(contentOf(victim), QByteArray("keep me"));
    EXPECT_FALSE(QFileInfo::exists(temporaryFile("nowhere.csv")));
    EXPECT_EQ(contentOf(temporaryFile("Untitled(2).csv")), QByteArray("planted"));
    EXPECT_TRUE(readPdf(temporaryFile("Untitled(2).pdf")).read);
}

TEST_F(ReportRun, AFolderThatTakesNoFilesGivesFalseAndOpensNothing)
{
    // A temporary folder that is a plain file refuses new files to everyone, root too.
    const QString notAFolder = temporaryFile("plain");
    {
        QFile file(notAFolder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Replaces the folder set in SetUp; TearDown puts back the value from before the test either
    // way.
    useTemporaryFolder(notAFolder);
    Model model;
    model.addArray(newArray("Main", {"FLYBAR", "MOD"}));
    EXPECT_FALSE(createArraysPdf(model, QStringLiteral("show.zoksonoplexis")));
    EXPECT_FALSE(createArraysCsv(model, QStringLiteral("show.zoksonoplexis")));
    EXPECT_TRUE(recorder->paths().isEmpty());
}

TEST_F(ReportRun, AFailedWriteIsReportedAndNothingOpened)
{
    // Every write to this device fails for want of space.
    if (!isCharacterDevice("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // No model takes this array over, so the test owns it and lends plain pointers to both
    // writers.
    std::unique_ptr<LineArray> array(newArray("Main", {"FLYBAR", "MOD", "MOD"}));
    const std::vector<AbstractLineArray*> arrays{array.get()};

    PdfDocument document;
    printArrays(document, arrays);
    QFile full(QStringLiteral("/dev/full"));
    // Opening the device succeeds and only writing fails, so the error arises inside the save
    // itself.
    ASSERT_TRUE(full.open(QIODevice::WriteOnly));
    EXPECT_FALSE(Printer::saveAndOpen(document, full));
    EXPECT_EQ(document.error(), HPDF_STATUS(HPDF_FILE_IO_ERROR));
    // A failed save leaves the document without its library handle, yet the error code can still
    // be read.
    EXPECT_EQ(document.handle(), nullptr);

    QFile csv(QStringLiteral("/dev/full"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // QFile buffers small writes, so the lack of space may show only on flushing; the writer has
    // to notice it there too.
    EXPECT_FALSE(writeArraysCsv(arrays, csv));
    EXPECT_TRUE(recorder->paths().isEmpty());
    // The writers never remove a file they were handed.
    EXPECT_TRUE(isCharacterDevice("/dev/full"));
}

TEST_F(ReportRun, ALibraryErrorIsRecordedStopsThePagesAndWritesNothing)
{
    std::unique_ptr<LineArray> array(newArray("Main", {"FLYBAR", "MOD"}));
    PdfDocument document;
    ASSERT_NE(document.handle(), nullptr);
    const HPDF_Page page = HPDF_AddPage(document.handle());
    // A negative line width is refused by the library.
    EXPECT_NE(HPDF_Page_SetLineWidth(page, -1.0f), HPDF_STATUS(HPDF_OK));
    // The test passes the returned status to nobody, so the document must have learned of the
    // error from the library itself.
    EXPECT_TRUE(document.failed());
    EXPECT_EQ(document.error(), HPDF_STATUS(HPDF_PAGE_OUT_OF_RANGE));

    printArrays(document, {array.get()});

    QFile file(temporaryFile("failed.pdf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_FALSE(Printer::saveAndOpen(document, file));
    EXPECT_EQ(document.handle(), nullptr);
    // The file exists because the test opened it; its size of 0 shows that the refused save put no
    // bytes in it.
    EXPECT_EQ(QFileInfo(temporaryFile("failed.pdf")).size(), 0);
    EXPECT_TRUE(recorder->paths().isEmpty());
}

TEST_F(ReportRun, OnePagePerTopLevelArrayOrGroupInDocumentOrder)
{
    Model model;
    model.addArray(newArray("Left", {"FLYBAR", "MOD", "MOD"}));
    // An array without items gets no page: four top-level entries give three pages.
    model.addArray(newArray("Empty", {}));
    auto* group = new LineArrayGroup();
    for (float x : {-2000.0f, 2000.0f}) {
        LineArray* column = newArray("Col", {"FLYBAR", "MOD"});
        column->setHangPoint({x, 0.0f, 8000.0f});
        ASSERT_TRUE(group->addColumn(column));
    }
    // The columns are named after the group.
    group->setName("Cluster");
    model.addArray(group);
    model.addArray(newArray("Right", {"FLYBAR", "MOD"}));
    const ReportOutcome report = createArraysPdf(model, QStringLiteral("show.zoksonoplexis"));
    ASSERT_TRUE(report);

    const PdfFile pdf = readPdf(report.path);
    ASSERT_TRUE(pdf.read);
    ASSERT_EQ(pdf.pages.size(), 3u);
    EXPECT_EQ(pdf.declaredPages, 3);
    EXPECT_NE(pdf.pages[0].firstText("Name: Left"), nullptr);
    EXPECT_NE(pdf.pages[1].firstText("Name: Cluster"), nullptr);
    EXPECT_NE(pdf.pages[2].firstText("Name: Right"), nullptr);
    // The columns are listed on their group's page only.
    for (const PdfPage& page : {pdf.pages[0], pdf.pages[2]})
        EXPECT_TRUE(page.textsStartingWith("Name: Cluster").empty());
    // The search goes by prefix, so it finds the group's own name and those of its two columns: 1
    // + 2 = 3.
    EXPECT_EQ(pdf.pages[1].textsStartingWith("Name: Cluster").size(), 3u);
}

} // namespace
} // namespace zok::testing
