/*
 * Exports a synthetic sound balloon through CEaseFile in the formats 2.1, 3.0 and 4.0 and compares
 * the result with a stored file or with expected lines. SyntheticExport holds the model, the level
 * data, the file object and the inputs for the bands; its Exported method selects bands, runs
 * Export, keeps the status in result and hands back the file's bytes. NoticeLog records the
 * messages and the file dialog that a user would see.
 */
#include "ExportFixtures.h"
#include "ModelFixtures.h"
#include "NoticeLog.h"

#include "engine/EaseFile.h"
#include "engine/Model.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const SweepDef thirdOctaves(100.0, 10000.0, 3.0);
// The bands start at 100 Hz with three to the octave, so ten steps up is the 1000 Hz band.
constexpr int band1000 = 10;

// A file that can't be opened gives a marker text, which tells it from one that was written empty.
// Text mode is left out, because it would drop the carriage returns that CrLfLines checks.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

QList<QByteArray> CrLfLines(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    for (QByteArray& line : lines) {
        EXPECT_TRUE(line.endsWith('\r')) << line.toStdString();
        line.chop(1);
    }
    return lines;
}

// An export of the synthetic balloon of the demo file: 100 dB on the axis, 0.1 dB
// less per degree away from it, at 20 m without air absorption.
struct SyntheticExport {
    explicit SyntheticExport(double version, const BalloonValue& value = FallingFromTheAxis(100.0, 0.1))
        : file(model.get(), version)
    {
        FillProcessed(data, thirdOctaves, value);
        file.m_pExportData = &data;
        // A fixed clock keeps the output independent of the time of the run.
        file.m_Clock = [] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); };
        std::fill(std::begin(impedance), std::end(impedance), 7.9);
        std::fill(std::begin(power), std::end(power), 400);
    }

    // The file's bytes once exported with the bands selected.
    QByteArray Exported(const std::vector<int>& bands, const QString& name = "Synth.xhn")
    {
        bool selected[EaseBandCount] = {};
        for (int k : bands)
            selected[k] = true;
        const QString path = folder.filePath(name);
        file.m_strPath = path.toStdString();
        result = file.Export("Given", "ZOK", selected, impedance, power, file.m_dVersion, false);
        return FileBytes(path);
    }

    // Declared before file, because members are built in this order and file is handed
    // model.get().
    std::unique_ptr<XF_Model> model = RoomDocument();
    CExportData data;
    CEaseFile file;
    double impedance[EaseBandCount];
    int power[EaseBandCount];
    QTemporaryDir folder;
    int result = -1;
};

}

TEST(EaseFile, Ease30MatchesTheDemoFileByteForByte)
{
    SyntheticExport e(CEaseFile::Version30);
    const QByteArray written = e.Exported({band1000});
    EXPECT_EQ(e.result, CEaseFile::written);
    // Format 3.0 takes the speaker name from the file name Synth.xhn and not from the argument
    // Given, which format 2.1 keeps.
    EXPECT_EQ(e.file.m_strSpeakerName, "Synth");
    const QByteArray golden = FileBytes(QStringLiteral(ENGINE_TEST_DATA "/demo-synthetic-ease30.xhn"));
    EXPECT_EQ(written.toStdString(), golden.toStdString());

    // Without isobar records every isobar angle is written as 0.
    e.data.m_nPhiCount = 0;
    // Index and isobars are derived from the data, so both are rebuilt after the count is changed.
    e.data.BuildLevelIndex();
    e.data.BuildIsobars();
    const QList<QByteArray> lines = CrLfLines(e.Exported({band1000}));
    // Nine header lines, then for the band 11 lines of head, 72 rows at 5-degree steps, one line,
    // three isobar lines and a closing one: 97.
    ASSERT_EQ(lines.size(), 9 + 11 + 72 + 1 + 3 + 1);
    QByteArray zeros = "\"9dB\"";
    for (int j = 0; j < 72; ++j)
        zeros += ",  0";
    EXPECT_EQ(lines[9 + 11 + 72 + 3], zeros);

    // Nothing selected leaves the header alone.
    const QList<QByteArray> header = CrLfLines(e.Exported({}));
    ASSERT_EQ(header.size(), 9);
    EXPECT_EQ(header.back(), "\"LengthUnit\",\"m\" ");
}

TEST(EaseFile, Ease41WritesVersion40AndThePhases)
{
    // One direction above the axis shows as a negative attenuation.
    SyntheticExport e(CEaseFile::Version40, [](int p, int t, int k) {
        // Both indices count from 1, so this is the 5-degree column of the first row, where 0.50
        // would otherwise stand. 100 - 101 gives the -1.00 expected there, and the phase of 0.5
        // radians is written as 28.65 degrees.
        return p == 1 && t == 2 ? ecomplex(101.0, 0.5) : FallingFromTheAxis(100.0, 0.1)(p, t, k);
    });
    const QList<QByteArray> lines = CrLfLines(e.Exported({band1000, band1000 + 1}));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], ";  EASE 4.0 \xA9 FMT 1998");
    EXPECT_EQ(lines[7], "\"Format\",4.0");
    const int firstRow = 9 + 11;
    EXPECT_TRUE(lines[firstRow].startsWith("\"  0\xB0\",  0.00, -1.00,  1.00,")) << lines[firstRow].toStdString();
    // The phase block starts behind the 72 rows and the five lines after them. It repeats the
    // column line and has 72 rows of its own, so the one for 355 degrees is at 2 + 71 = 73.
    const int phaseData = firstRow + 72 + 1 + 3 + 1;
    ASSERT_GT(lines.size(), phaseData + 74);
    EXPECT_EQ(lines[phaseData - 1], ";");
    EXPECT_EQ(lines[phaseData], "\"PhaseData\"");
    EXPECT_EQ(lines[phaseData + 1], lines[firstRow - 1]);
    EXPECT_TRUE(lines[phaseData + 2].startsWith("\"  0\xB0\",  0.00, 28.65,  1.00,  1.50,"))
        << lines[phaseData + 2].toStdString();
    EXPECT_TRUE(lines[phaseData + 73].startsWith("\"355\xB0\",  0.00,  0.50,"));
    EXPECT_EQ(lines[phaseData + 74], "\"End\"");
    EXPECT_EQ(lines[phaseData + 75], ";");
    EXPECT_EQ(lines[phaseData + 78], "\"Frequency\",1250,\"Hz\" ");
    EXPECT_EQ(lines.back(), "\"End\"");
}

TEST(EaseFile, Ease21WritesOctaveBandsOnATenDegreeGrid)
{
    SyntheticExport e(CEaseFile::Version21);
    // Band 2 is 160 Hz, which is no octave centre: the file is created but stays empty, and that
    // counts as written.
    EXPECT_EQ(e.Exported({2}, "Only160.eas"), QByteArray());
    EXPECT_EQ(e.result, CEaseFile::written);
    EXPECT_EQ(e.file.m_strSpeakerName, "Given");

    std::vector<int> all(EaseBandCount);
    for (int k = 0; k < EaseBandCount; ++k)
        all[static_cast<std::size_t>(k)] = k;
    const QList<QByteArray> lines = CrLfLines(e.Exported(all, "All.eas"));
    // Seven octave bands of 10 head lines and 19 rows, 0 to 180 degrees in steps of 10; band b
    // starts at 29 * b.
    ASSERT_EQ(lines.size(), 7 * (10 + 19));
    const char* const nominal[] = {"125", "250", "500", "1000", "2000", "4000", "8000"};
    for (int b = 0; b < 7; ++b) {
        const int at = b * 29;
        EXPECT_EQ(lines[at], "\"Format\",0,180,10,-90,90,10");
        EXPECT_EQ(lines[at + 1], "\"SpeakerName\",\"Given\" ");
        EXPECT_EQ(lines[at + 3], QByteArray("\"Frequency\", ") + nominal[b]);
        // The 100 dB hold at 20 m and are referred to 1 m: 100 + 20 * log10(20) = 126.0.
        EXPECT_EQ(lines[at + 4], "\"Sensitivity\",126.0");
        EXPECT_EQ(lines[at + 5], "\"Impedance\", 7");
        EXPECT_EQ(lines[at + 8], "\"MaxPower\",  400");
        EXPECT_EQ(lines[at + 9], "\"DataGood\",1");
        for (int r = 0; r < 19; ++r)
            EXPECT_EQ(lines[at + 10 + r].split(',').size(), 19);
    }
    EXPECT_TRUE(lines[10].startsWith("  0.00,  1.00,  2.00,"));
    EXPECT_TRUE(lines[28].endsWith(" 17.00, 18.00"));
}

TEST(EaseFile, ImpedanceIsWrittenAsItsIntegerPart)
{
    SyntheticExport e(CEaseFile::Version30);
    struct Case {
        int band;
        double ohms;
        const char* written;
    };
    // The fraction is cut off, not rounded; -0.5 loses its sign with it, and 1e30 is more than a
    // 64-bit integer could hold. The bands rise, so the written lines come in the order of the
    // cases.
    const Case cases[] = {{9, 7.9, "7"}, {10, -0.5, "0"}, {11, 1e30, "1000000000000000019884624838656"}};
    std::vector<int> bands;
    for (const Case& c : cases) {
        e.impedance[c.band] = c.ohms;
        bands.push_back(c.band);
    }
    QList<QByteArray> written;
    for (const QByteArray& line : CrLfLines(e.Exported(bands))) {
        if (line.startsWith("\"Impedance\""))
            written << line;
    }
    ASSERT_EQ(written.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(written[i], QByteArray("\"Impedance\",") + cases[i].written + ",\"ohms\"") << cases[i].ohms;
}

TEST(EaseFile, RefusalsAndFailures)
{
    NoticeLog log;
    SyntheticExport coarse(CEaseFile::Version30);
    coarse.data.m_cDataSweep = SweepDef(100.0, 10000.0, 2.0);
    EXPECT_EQ(coarse.Exported({band1000}), QByteArray("(missing)"));
    EXPECT_EQ(coarse.result, CEaseFile::refused);
    EXPECT_EQ(log.messages, QStringList{"Please set resolution to 3 pts per octave or greater."});

    SyntheticExport unwritable(CEaseFile::Version30);
    unwritable.Exported({band1000}, "missing/Synth.xhn");
    EXPECT_EQ(unwritable.result, CEaseFile::unwritable);

    // Asked for a path and cancelled: nothing to write, nothing wrong.
    SyntheticExport cancelled(CEaseFile::Version30);
    // Sets the first band; the remaining ones become false.
    bool selected[EaseBandCount] = {true};
    cancelled.file.m_strPath = "kept.xhn";
    // The last argument asks for a path. Cancelling clears the former path and still answers
    // written, so the status alone doesn't tell a caller that a file exists.
    EXPECT_EQ(cancelled.file.Export("Given", "ZOK", selected, cancelled.impedance, cancelled.power, 3.0, true),
        CEaseFile::written);
    EXPECT_EQ(cancelled.file.m_strPath, "");
    ASSERT_TRUE(log.fileAsked);
    EXPECT_FALSE(log.fileAsked->open);
    EXPECT_EQ(log.fileAsked->extension, "xhn");
    EXPECT_EQ(log.fileAsked->fileName, "Product Name");
}

TEST(EaseFile, SpeakerNameFromThePath)
{
    struct Case {
        const char* path;
        const char* name;
    };
    // The name runs from the last separator of either kind to the extension; in the mixed path,
    // looking for the backslash alone would give dir/Top.
    const Case cases[] = {{"C:\\Out\\Sub12.xhn", "Sub12"}, {"/home/u/Sub12.xhn", "Sub12"}, {"Sub12.xhn", "Sub12"},
        {"D:/mixed\\dir/Top.xhn", "Top"}};
    for (const Case& c : cases)
        EXPECT_EQ(EaseSpeakerName(c.path), c.name) << c.path;
}
