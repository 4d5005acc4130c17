// The QC station's measurement runs against the simulated measurement program
// as a process on 127.0.0.1, with the module's uploads answered as the module
// would: what the program received is read from its transcript, what it left
// from the working directory, and what the operator sees from the boxes.
#include "service/dialogs/tests/QcStationFixture.h"

#include "testing/PrintedLinesProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSpinBox>
#include <QTcpServer>
#include <QTest>

#include <memory>

namespace zok {
namespace {

// The runs' waits shortened by the scale; before each item's measurement the
// hook runs.
class QcRunDelays : public QCClioDelays
{
public:
    QcRunDelays(double scale, std::function<void()> beforeItem)
        : QCClioDelays(scale)
        , beforeItem(std::move(beforeItem))
    {
    }
    // The hook knows an item's start only by the length of the pause, so it relies on ItemMs being
    // asked for once for each item, just before its measurement.
    void pause(int milliseconds) override
    {
        // The comparison uses the unscaled length, which is also what goes on to the base class.
        // The hook returns before the wait begins, so whatever it records comes ahead of the
        // measurement.
        if (milliseconds == ItemMs && beforeItem)
            beforeItem();
        QCClioDelays::pause(milliseconds);
    }

private:
    std::function<void()> beforeItem;
};

// What was true when an item's measurement was about to start.
struct QcItemMoment
{
    // Outputs left audible by the last answered frame, or empty if no frame had been answered yet.
    std::vector<int> unmuted;
    // Connections in the transcript before the item opens its own. On a fresh transcript this
    // equals the item's zero-based index.
    int connections = 0;
};

// The script is 16 lines, each ended by a newline, so splitting it at newlines gives 17 parts with
// an empty last one. Counted from zero, part 5 is OUT, part 7 REFERENCE and part 8 LIMITS; the
// tests index by these positions. %1 takes the directory with its trailing slash.
const char qcLf3Script[] = "[PERFORM]\nQCWORKDIR=%1\n[]\n[MLS]\nMODE=DIFFERENCE\nOUT=1 dBv\nIN=1\n"
                           "REFERENCE=QK5_LF3.mls\nLIMITS=QK5_LF.lim\nPOLARITY=1\nSAVEONGOOD=1\nSAVEONBAD=1\n"
                           "SAVETEXT=1\nSAVETEXTPARAM=0\nSAVETEXTPARAM2=1\n[]\n";
// No driver name occurs here, so the same text is expected for the rub and buzz items whichever
// outputs are on.
const char qcRubScript[] = "[PERFORM]\nQCWORKDIR=%1\n[]\n[FFT]\nQCBOXDCOUT=2.83V\nOUT=0 dBu\nIN=0\n"
                           "REFERENCE=RUB.FFT\nLIMITS=QK5_RB.LIM\n[]\n";
// Bounds the wait for a mute pattern's answer, so a missing answer shows up as a failed
// expectation and not as a hang.
constexpr int qcHookWaitMs = 10000;

class QcClioRun : public QcStation
{
protected:
    void SetUp() override
    {
        QcStation::SetUp();
        ASSERT_TRUE(work.isValid());
        // Port 0 lets the system choose a free port. The probe must be closed again before the
        // simulator starts, or the simulator could not listen there.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
        probe.close();
        settings().setValue(QStringLiteral("QK5_QC/clioPort"), port);
        settings().setValue(QStringLiteral("QK5_QC/workingDir"), work.path());
        settings().setValue(QStringLiteral("QK5_QC/clioExePath"), QStringLiteral(SIM_QC_MEASUREMENT));
        // Child processes inherit these variables, so they are set before either the test or the
        // station launches the simulator. Both launches then share one port, rules file and
        // transcript.
        qputenv("SIM_QC_PORT", QByteArray::number(port));
        qputenv("SIM_QC_RULES", folder.filePath(QStringLiteral("rules")).toLocal8Bit());
        qputenv("SIM_QC_TRANSCRIPT", transcriptPath().toLocal8Bit());
        // Should a test die, its stand-in does not stay.
        qputenv("SIM_QC_IDLE_MS", "120000");
        responder = std::make_unique<QcModuleResponder>([this] { return sent(); }, specifics);
    }

    void TearDown() override
    {
        // The station goes first, while the responder and the process it talks to still exist. Its
        // delays hold a hook that reads the responder through this fixture.
        delete station.data();
        responder.reset();
        standIn.reset();
        // The environment belongs to the whole test process, so values left here would reach later
        // tests.
        for (const char* name : {"SIM_QC_PORT", "SIM_QC_RULES", "SIM_QC_TRANSCRIPT", "SIM_QC_IDLE_MS"})
            qunsetenv(name);
        QcStation::TearDown();
    }

    // The transcript is kept in folder and not in work, so listings of the working directory show
    // only what the runs left there.
    QString transcriptPath() const { return folder.filePath(QStringLiteral("transcript")); }
    QString workDir() const { return work.path() + QLatin1Char('/'); }

    void setRules(const QByteArray& rules) { file(QStringLiteral("rules"), rules); }

    // The stand-in started by the test; the station's own launch then finds
    // it listening and leaves.
    bool startStandIn(const QByteArray& rules)
    {
        setRules(rules);
        standIn = std::make_unique<testing::PrintedLinesProcess>();
        return standIn->start(QStringLiteral(SIM_QC_MEASUREMENT), {QStringLiteral("TCP")})
            && standIn->waitFor(QStringLiteral("ready"), QString(), 10000) >= 0;
    }

    // The delays can be replaced only once open() has made the station, and must be replaced
    // before the first click, or that run would use the full waits and record no moments.
    QCWidgetQK5* openStation(double scale)
    {
        open();
        station->setDelays(std::make_unique<QcRunDelays>(scale, [this] { itemStarts(); }));
        return station;
    }

    // Before item n is measured, its mute pattern has gone out.
    void itemStarts()
    {
        // The count is one-based and runs on across the runs of a test. With one parameter message
        // per item, item 13 waits until at least 13 have been answered, even if it is the first
        // item of a second run.
        ++itemCount;
        QElapsedTimer waited;
        waited.start();
        // The loop sleeps without running events, so the answers have to be counted without help
        // from this thread's event loop.
        while (responder->answeredCount(MANDOLIN_ID_SET_APPLICATION_PARAMETER) < size_t(itemCount)
               && waited.elapsed() < qcHookWaitMs)
            QThread::msleep(2);
        QcItemMoment moment;
        const std::vector<SentFrame> frames = responder->answered();
        if (!frames.empty())
            moment.unmuted = unmutedOf(frames.back());
        moment.connections = transcriptText().count(QLatin1String("-- connection\n"));
        moments.push_back(moment);
        // Called after the moment is stored, so what a test does here cannot change the record of
        // this item.
        if (onItem)
            onItem(itemCount);
    }

    QString transcriptText() const
    {
        QFile in(transcriptPath());
        return in.open(QIODevice::ReadOnly) ? QString::fromLatin1(in.readAll()) : QString();
    }
    // The lines of each connection, as received.
    QStringList scripts() const
    {
        // The part before the first marker belongs to no connection and is dropped. Splitting an
        // empty transcript still gives one empty part, so removeFirst() is valid and the result is
        // an empty list.
        QStringList parts = transcriptText().split(QStringLiteral("-- connection\n"));
        parts.removeFirst();
        return parts;
    }
    QStringList boxLines(const char* name) const { return box(name).split(QLatin1Char('\n')); }

    // The click is delivered synchronously and the run finishes inside it, which is why the tests
    // read transcripts, files and boxes straight after it.
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    // Takes the output number, not the driver number: 3 is LF3, while 8 is HF2 because the HF
    // drivers start at output 7.
    void runSingle(int output)
    {
        child<QSpinBox>("soloChannelSpin")->setValue(output);
        click("clio_single_test");
    }

    QTemporaryDir work{QDir::tempPath() + QStringLiteral("/qc-XXXXXX")};
    quint16 port = 0;
    std::unique_ptr<QcModuleResponder> responder;
    std::unique_ptr<testing::PrintedLinesProcess> standIn;
    int itemCount = 0;
    std::vector<QcItemMoment> moments;
    std::function<void(int item)> onItem;
};

TEST_F(QcClioRun, SubAssemblyMeasuresEachDriverAfterItsSoloAndNamesItsResult)
{
    // Drivers without a rule pass. The rules cover a bad result, a lower-case good one, one with
    // both words, which counts as passed, and one with neither, which counts as failed.
    ASSERT_TRUE(startStandIn("QK5_LF4.mls BAD\nQK5_HF11.mls good\nQK5_HF12.mls both\nQK5_HF13.mls none\n"));
    openStation(0.1);
    child<QLineEdit>("serialEdit")->setText(QStringLiteral("SN-7_b"));
    QcAnsweredQuestions boxes;
    click("clio_sub_assembly");

    // LF numbers equal their outputs, while HF numbers lie six below theirs: HF11 is on output 17
    // and HF20 on output 26.
    const struct
    {
        const char* driver;
        int number;
        int output;
        const char* verdict;
    } items[] = {{"LF", 3, 3, "PASSED"},   {"LF", 4, 4, "FAILED"},   {"HF", 11, 17, "PASSED"},
                 {"HF", 12, 18, "PASSED"}, {"HF", 13, 19, "FAILED"}, {"HF", 14, 20, "PASSED"},
                 {"HF", 15, 21, "PASSED"}, {"HF", 16, 22, "PASSED"}, {"HF", 17, 23, "PASSED"},
                 {"HF", 18, 24, "PASSED"}, {"HF", 19, 25, "PASSED"}, {"HF", 20, 26, "PASSED"}};
    const QStringList received = scripts();
    ASSERT_EQ(received.size(), 12);
    ASSERT_EQ(moments.size(), 12u);
    EXPECT_EQ(received[0], QLatin1String(qcLf3Script).arg(workDir()));
    QStringList expectedBox{QStringLiteral("CLIO launched."), QString()};
    for (int k = 0; k < 12; ++k) {
        const auto& item = items[k];
        const QString name = QLatin1String(item.driver) + QString::number(item.number);
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(moments[size_t(k)].unmuted, std::vector<int>{item.output});
        // Item k sees exactly k earlier connections, so its mute pattern was in force before its
        // own connection was opened.
        EXPECT_EQ(moments[size_t(k)].connections, k);
        const QStringList lines = received[k].split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 17);
        EXPECT_EQ(lines[5], QStringLiteral("OUT=1 dBv"));
        EXPECT_EQ(lines[7], QStringLiteral("REFERENCE=QK5_%1.mls").arg(name));
        EXPECT_EQ(lines[8], QStringLiteral("LIMITS=QK5_%1.lim").arg(QLatin1String(item.driver)));
        EXPECT_TRUE(QFile::exists(workDir() + QStringLiteral("QK5_SubAssy_SN-7_b_%1.txt").arg(name)));
        expectedBox << name + QLatin1Char(' ') + QLatin1String(item.verdict);
    }
    // Each line went in a write of its own after the answer to the one before.
    EXPECT_FALSE(transcriptText().contains(QLatin1String("-- joined")));
    // Failed items are renamed like passed ones, so the common result name is free again after the
    // last item.
    EXPECT_FALSE(QFile::exists(workDir() + QStringLiteral("tcpresult.txt")));
    EXPECT_EQ(boxLines("clioSubAssemblyText"), expectedBox);
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Please close CLIO.")});
    EXPECT_TRUE(box("clioConsoleText").startsWith(QLatin1String("CLIO launched.")));
    EXPECT_TRUE(box("clioConsoleText").contains(QLatin1String("READ: BAD and GOOD")));
}

TEST_F(QcClioRun, FullRunGroupsThreeDriversAndTheRubAndBuzzRunsRenameNothing)
{
    ASSERT_TRUE(startStandIn(""));
    openStation(0.1);
    QcAnsweredQuestions boxes;
    click("clio_full_test");
    const QStringList references{"LF1-3", "LF4-6", "HF1-3", "HF4-6", "HF7-9", "HF10-12",
                                 "HF13-15", "HF16-18", "HF19-21", "HF22-24", "HF25-27", "HF28-30"};
    // HF groups are shifted by the six LF outputs: HF1-3 starts at output 7 and HF28-30 at 34.
    const int firstOutputs[] = {1, 4, 7, 10, 13, 16, 19, 22, 25, 28, 31, 34};
    QStringList received = scripts();
    ASSERT_EQ(received.size(), 12);
    ASSERT_EQ(moments.size(), 12u);
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(references[k].toStdString());
        const int first = firstOutputs[k];
        EXPECT_EQ(moments[size_t(k)].unmuted, (std::vector<int>{first, first + 1, first + 2}));
        const QStringList lines = received[k].split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 17);
        EXPECT_EQ(lines[5], QStringLiteral("OUT=-6 dBv"));
        EXPECT_EQ(lines[7], QStringLiteral("REFERENCE=QK5_%1.mls").arg(references[k]));
        // The result is named after the first driver of its group, so "LF1-3" gives "LF1". The
        // serial 12345 is the one the field holds when a test does not set it.
        const QString name = references[k].section(QLatin1Char('-'), 0, 0);
        EXPECT_TRUE(QFile::exists(workDir() + QStringLiteral("QK5_Full_12345_%1.txt").arg(name)));
    }
    EXPECT_EQ(boxLines("clioFullText").mid(2, 3),
              (QStringList{QStringLiteral("LF1 PASSED"), QStringLiteral("LF4 PASSED"), QStringLiteral("HF1 PASSED")}));
    EXPECT_EQ(boxLines("clioFullText").last(), QStringLiteral("HF28 PASSED"));

    // Taken before the rub and buzz runs and compared after them, so a file added, renamed or
    // removed by those runs would show.
    const QStringList resultFiles = QDir(work.path()).entryList(QDir::Files);
    click("clio_sub_rub");
    click("clio_buzz_rub");
    received = scripts();
    // The 12 full-run connections are followed by two for LF3 and LF4 and a single one for LF1 to
    // LF6 sounding together.
    ASSERT_EQ(received.size(), 15);
    for (int k = 12; k < 15; ++k)
        EXPECT_EQ(received[k], QLatin1String(qcRubScript).arg(workDir())) << k;
    ASSERT_EQ(moments.size(), 15u);
    EXPECT_EQ(moments[12].unmuted, std::vector<int>{3});
    EXPECT_EQ(moments[13].unmuted, std::vector<int>{4});
    EXPECT_EQ(moments[14].unmuted, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(boxLines("clioSubRubText"),
              (QStringList{QStringLiteral("Press \"CLIO Sub-Assembly Buzz and Rub Test\""),
                           QStringLiteral("CLIO launched."), QString(), QStringLiteral("LF3 PASSED"),
                           QStringLiteral("LF4 PASSED")}));
    EXPECT_EQ(boxLines("clioFullRubText").last(), QStringLiteral("LF1-6 ON, PASSED"));
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files), resultFiles);
    // One reminder for each of the three runs, and so none for a single item.
    EXPECT_EQ(boxes.texts.count(QStringLiteral("Please close CLIO.")), 3);
}

TEST_F(QcClioRun, SilenceClosesAndRefusalsGiveTheirMessagesWithinTheLimit)
{
    ASSERT_TRUE(startStandIn("* no-greeting\n"));
    constexpr double scale = 0.05;
    // The limit is scaled like the pauses, so the elapsed time can be compared with it directly.
    const qint64 limitMs = qint64(QCClioDelays::ExchangeLimitMs * scale);
    openStation(scale);
    QcAnsweredQuestions boxes;
    runSingle(3);
    // A missing greeting is reported but does not end the measurement, which still passes.
    EXPECT_EQ(boxes.texts, (QStringList{QStringLiteral("No greeting message from CLIO"), QStringLiteral("LF3 PASSED")}));

    // The first rule leaves the opening line unanswered, the second goes quiet only at the
    // REFERENCE line. In both cases the unanswered line must be the last one sent.
    const struct
    {
        const char* rules;
        const char* lastLine;
    } silences[] = {{"* silent\n", "[PERFORM]\n"}, {"QK5_LF3.mls silent\n", "REFERENCE=QK5_LF3.mls\n"}};
    for (const auto& silence : silences) {
        SCOPED_TRACE(silence.rules);
        setRules(silence.rules);
        boxes.texts.clear();
        QElapsedTimer clock;
        clock.start();
        runSingle(3);
        EXPECT_GE(clock.elapsed(), limitMs);
        EXPECT_TRUE(scripts().last().endsWith(QLatin1String(silence.lastLine)));
        // The rename is still tried after a failed exchange, and fails because no new result file
        // was written.
        EXPECT_EQ(boxes.texts, (QStringList{QStringLiteral("CLIO: Problem reading! %1").arg(silence.lastLine),
                                            QStringLiteral("Unable to rename \"%1tcpresult.txt\"").arg(workDir()),
                                            QStringLiteral("LF3 FAILED")}));
        EXPECT_TRUE(box("clioConsoleText").contains(QStringLiteral("Problem reading! %1").arg(silence.lastLine)));
    }

    // A measurement without a result leaves the earlier one in place.
    EXPECT_TRUE(QFile::exists(workDir() + QStringLiteral("QK5_SubAssy_12345_LF3.txt")));

    // A connection closed as soon as it is taken.
    setRules("* close\n");
    boxes.texts.clear();
    runSingle(3);
    EXPECT_EQ(boxes.texts.first(), QStringLiteral("No greeting message from CLIO"));
    EXPECT_EQ(boxes.texts.last(), QStringLiteral("LF3 FAILED"));
    EXPECT_TRUE(box("clioConsoleText").contains(QLatin1String("Problem reading! ")));

    // Nothing listening: each item fails at once and the run goes on.
    standIn.reset();
    // The start is expected to fail, as "ready" never comes. The station's own launch reads the
    // same rules, so it does not open the port either.
    ASSERT_FALSE(startStandIn("* no-listen\n"));
    const int before = scripts().size();
    boxes.texts.clear();
    click("clio_sub_rub");
    // Skips the prompt, the launch line and the blank line.
    EXPECT_EQ(boxLines("clioSubRubText").mid(3),
              (QStringList{QStringLiteral("LF3 FAILED"), QStringLiteral("LF4 FAILED")}));
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Please close CLIO.")});
    EXPECT_EQ(scripts().size(), before);
}

TEST_F(QcClioRun, AnExistingResultIsReplacedOnlyOnYesAndLongLinesStayUnsent)
{
    ASSERT_TRUE(startStandIn(""));
    openStation(0.05);
    const QString target = workDir() + QStringLiteral("QK5_SubAssy_12345_HF2.txt");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    const auto content = [](const QString& path) {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    };
    QcAnsweredQuestions boxes;
    // Answers No to the overwrite question. Both files must then stay as they are, and the verdict
    // is still PASSED because it does not depend on the rename.
    boxes.answers = {false};
    runSingle(8);
    ASSERT_EQ(boxes.titles.first(), QStringLiteral("QK5 QC: Overwrite Existing File?"));
    EXPECT_EQ(boxes.texts.first(),
              QStringLiteral("Renaming file \"%1tcpresult.txt\" to \"%2\" will overwrite existing file. Proceed?")
                  .arg(workDir(), target));
    EXPECT_EQ(content(target), QByteArray("old"));
    EXPECT_TRUE(QFile::exists(workDir() + QStringLiteral("tcpresult.txt")));
    EXPECT_EQ(boxes.texts.last(), QStringLiteral("HF2 PASSED"));

    boxes.answers = {true};
    runSingle(8);
    EXPECT_TRUE(content(target).startsWith("REFERENCE=QK5_HF2.mls"));
    EXPECT_FALSE(QFile::exists(workDir() + QStringLiteral("tcpresult.txt")));

    // A working directory that makes the QCWORKDIR line 80 characters long.
    const QString longDir = work.path() + QLatin1Char('/') + QString(80, QLatin1Char('d'));
    ASSERT_TRUE(QDir().mkpath(longDir));
    child<QLineEdit>("workDirEdit")->setText(longDir);
    runSingle(3);
    // The opening line went out, but the overlong one was held back and nothing followed it.
    EXPECT_EQ(scripts().last(), QStringLiteral("[PERFORM]\n"));
    EXPECT_TRUE(box("clioConsoleText").contains(QStringLiteral("Problem sending! QCWORKDIR=%1/").arg(longDir)));
    EXPECT_EQ(boxes.texts.last(), QStringLiteral("LF3 FAILED"));
}

TEST_F(QcClioRun, StopSkipsTheHighItemsAndNoRunStartsInsideAnother)
{
    ASSERT_TRUE(startStandIn(""));
    openStation(0.05);
    QcAnsweredQuestions boxes;
    // The hook only posts the clicks; they arrive later, when the running measurement handles
    // events. Limiting it to item 1 keeps later items from clicking again.
    onItem = [this](int item) {
        if (item != 1)
            return;
        // Taken while the run lets events through in its result writers.
        QTimer::singleShot(0, station, [this] {
            // Stop comes last, so the two start clicks arrive while the run is still active and
            // have to be ignored.
            click("clio_full_test");
            click("clio_sub_rub");
            click("clio_stop");
        });
    };
    click("clio_sub_assembly");
    EXPECT_EQ(boxLines("clioSubAssemblyText"),
              (QStringList{QStringLiteral("CLIO launched."), QString(), QStringLiteral("LF3 PASSED"),
                           QStringLiteral("STOPPED")}));
    EXPECT_EQ(scripts().size(), 1);
    EXPECT_EQ(box("clioFullText"), QStringLiteral("Press \"CLIO Full Test\""));
    EXPECT_EQ(box("clioSubRubText"), QStringLiteral("Press \"CLIO Sub-Assembly Buzz and Rub Test\""));

    onItem = nullptr;
    click("clio_sub_assembly");
    // One connection from the stopped run plus 12 from a complete one, so the stop does not carry
    // over into the next run.
    EXPECT_EQ(scripts().size(), 13);
    EXPECT_EQ(boxLines("clioSubAssemblyText").last(), QStringLiteral("HF20 PASSED"));
    EXPECT_FALSE(box("clioSubAssemblyText").contains(QLatin1String("STOPPED")));
}

TEST_F(QcClioRun, FieldsThatWouldInjectLinesOrMoveTheResultAreRefused)
{
    ASSERT_TRUE(startStandIn(""));
    openStation(0.05);
    const QString workRefusal = QStringLiteral("The working directory must not hold control characters.");
    const QString serialRefusal = QStringLiteral("The serial number may hold only letters, digits, \"-\" and \"_\".");
    // A line break in the directory would add a script line of its own, such as SAVETEXT=0, and a
    // separator in the serial would move the result file to another directory. The cases are
    // spread over the five run buttons.
    const struct
    {
        QString workDir;
        QString serial;
        const char* button;
        QString refusal;
    } cases[] = {
        {work.path() + QStringLiteral("\nSAVETEXT=0"), QStringLiteral("1"), "clio_sub_assembly", workRefusal},
        {work.path() + QStringLiteral("\r[]"), QStringLiteral("1"), "clio_sub_rub", workRefusal},
        {work.path() + QChar(0x2028), QStringLiteral("1"), "clio_buzz_rub", workRefusal},
        {work.path(), QStringLiteral("../up"), "clio_sub_assembly", serialRefusal},
        {work.path(), QStringLiteral("a/b"), "clio_full_test", serialRefusal},
        {work.path(), QStringLiteral("a\\b"), "clio_single_test", serialRefusal},
        {work.path(), QStringLiteral("a\nb"), "clio_single_test", serialRefusal},
        {work.path(), QStringLiteral("s n"), "clio_full_test", serialRefusal},
    };
    QcAnsweredQuestions boxes;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        boxes.texts.clear();
        child<QLineEdit>("workDirEdit")->setText(c.workDir);
        child<QLineEdit>("serialEdit")->setText(c.serial);
        click(c.button);
        // The refusal is the only box: not even the closing reminder appears, so the run did not
        // begin.
        EXPECT_EQ(boxes.texts, QStringList{c.refusal});
    }
    EXPECT_FALSE(QFile::exists(transcriptPath()));
    EXPECT_EQ(box("clioSubAssemblyText"), QStringLiteral("Press \"CLIO Sub-Assembly Test\""));
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files), QStringList());
    // Looks in the parent directory for a result that the serial "../up" would have placed there.
    EXPECT_EQ(QDir(work.path() + QStringLiteral("/..")).entryList({QStringLiteral("up_*")}), QStringList());
    // The serial only matters where a result file is named.
    child<QLineEdit>("workDirEdit")->setText(work.path());
    // The serial field still holds "s n" from the last case, yet this run completes.
    click("clio_buzz_rub");
    EXPECT_EQ(boxLines("clioFullRubText").last(), QStringLiteral("LF1-6 ON, PASSED"));
}

} // namespace
} // namespace zok
