/*
 * Runs the diagnostic report against the road's loudspeaker and checks its text line by line. The
 * suite starts one PC that both tests share, and each test gets a fresh report from a query
 * thread, then cuts out the selected device's section to compare by position. The first test
 * expects version blocks from the nodes; the second stops the governor and expects error lines
 * instead. The governor is shared too, so the second test has to start it again.
 */
#include "devices/dante/tests/road/RoadSupport.h"

#include "devices/dante/DiagnosticQueryThread.h"
#include "testing/TestSupport.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace zok::roadtest {
namespace {

// The report with the road's loudspeaker selected, from a PC of its own.
class DiagnosticReportRoad : public LoskRoadSuite
{
protected:
    static void SetUpTestSuite() { startPc(QStringLiteral("SonoplexisPC")); }
    static void TearDownTestSuite() { stopPc(); }

    static QString report()
    {
        DanteManager::DiagnosticQueryThread thread(pc->manager, QString::fromLatin1(loudspeakerName));
        thread.start();
        // Waits by running the event loop, for at most 60 s. The check is an EXPECT because a
        // fatal assertion can't be used in a function that returns a value.
        EXPECT_TRUE(testing::runEventLoopUntil([&] { return thread.isFinished(); }, 60000));
        return thread.report;
    }

    // The lines of the section, up to the next rule line.
    static QStringList selectedSection(const QString& text)
    {
        const QStringList lines = text.split(QLatin1Char('\n'));
        QStringList body;
        // Skips the title and the line below it: a title at index 10 gives a body from 12. A
        // missing title gives -1 + 2 = 1, which fails i > 1, so the list stays empty.
        for (int i = lines.indexOf(QStringLiteral("Selected Device Information")) + 2;
             i > 1 && i < lines.size() && !lines[i].startsWith(QStringLiteral("=====")); ++i)
            body << lines[i];
        return body;
    }
};

TEST_F(DiagnosticReportRoad, SelectedLoudspeakerShowsTheVersionsOfEveryNode)
{
    const QString text = report();
    const QStringList selected = selectedSection(text);
    ASSERT_GE(selected.size(), 6) << text.toStdString();
    EXPECT_EQ(selected[0], QStringLiteral("Name: ") + QString::fromLatin1(loudspeakerName));
    EXPECT_EQ(selected[1], QString());
    EXPECT_EQ(selected[2], QStringLiteral("Brooklyn2 Versions:"));
    EXPECT_EQ(selected[3], QStringLiteral("\tXML Version: 01010002"));
    EXPECT_EQ(selected[4], QStringLiteral("\tAPPID_BROOKLYNAPP Version: 0100002B"));
    const int governor = selected.indexOf(QStringLiteral("Governor Versions:"));
    const int dsp1 = selected.indexOf(QStringLiteral("DSP1 Versions:"));
    ASSERT_GT(governor, 4);
    ASSERT_GT(dsp1, governor);
    EXPECT_TRUE(selected[dsp1 + 2].startsWith(QStringLiteral("\tAPPID_DSPOS Version: "))) << text.toStdString();
    // Nothing follows this heading before the rule line, not even a blank line.
    EXPECT_EQ(selected.last(), QStringLiteral("DSP2 Versions:"));
    EXPECT_TRUE(text.contains(QStringLiteral("\nConMon Manager Version: ")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nDevices with MAC address:\n") + QString::fromLatin1(loudspeakerName)));
}

// Last: the governor is silent for the report, then runs again.
TEST_F(DiagnosticReportRoad, SilentGovernorGivesItsErrorLineAndTheNextNodeIsStillAsked)
{
    QString printed;
    ASSERT_TRUE(roadProcess({QStringLiteral("stop"), QStringLiteral("governor"), QStringLiteral("--signal"),
                             QStringLiteral("KILL")},
                            &printed))
        << printed.toStdString();
    const QStringList selected = selectedSection(report());
    // Restarted before any assertion on the section, since a failed ASSERT leaves the test at once
    // and the governor would stay stopped.
    const bool restarted = roadProcess({QStringLiteral("restart"), QStringLiteral("governor")}, &printed);

    const int governor = selected.indexOf(QStringLiteral("ERROR: Governor not responding"));
    // Also catches a missing line, for which indexOf gives -1.
    ASSERT_GT(governor, 2) << selected.join(QLatin1Char('\n')).toStdString();
    ASSERT_LT(governor + 1, selected.size());
    EXPECT_TRUE(selected[governor + 1].startsWith(QStringLiteral("ERROR: DSP1"))) << selected[governor + 1].toStdString();
    EXPECT_TRUE(restarted) << printed.toStdString();
}

} // namespace
} // namespace zok::roadtest
