/*
 * Exports curves to the LMS text format and reads the written files back, comparing bytes, header
 * lines or data rows with values worked out in the tests. A NoticeLog stands in for the user: its
 * curveExport holds the answer to the export dialog, and its messages collect the notices raised.
 * ExportEtx goes by that answer, while WriteLmsText takes a path, band edges and flags directly
 * and returns true on failure. The helpers at the top split a file into header lines and rows and
 * format expected rows, so a change of the number format has to be made there too.
 */
#include "ModelFixtures.h"
#include "NoticeLog.h"

#include "engine/Model.h"
#include "engine/XferFxnDisplay.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>

namespace {

const char* const couldNotWrite = "File could not be written.\nPlease check file location.";

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty file, so a missing
    // export shows up as a failed comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of a file written with CR LF ends.
QStringList Lines(const QString& path)
{
    // Text that ends in CR LF splits into one empty string too many, which is dropped below:
    // "a\r\nb\r\n" gives "a", "b", "" and so two lines. A missing file gives one empty string and
    // ends as an empty list.
    QStringList lines = QString::fromLatin1(ReadAll(path)).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    return lines;
}

// The data rows: every line that is not a starred key line.
QStringList Rows(const QStringList& lines)
{
    QStringList rows;
    for (const QString& line : lines) {
        if (!line.startsWith('*'))
            rows << line;
    }
    return rows;
}

QString Fixed(double x)
{
    // Rows are compared as text, so expected values need the same six decimals as the file: 1000
    // becomes "1000.000000".
    return QString::number(x, 'f', 6);
}

QString Row(double f, double level, double phase)
{
    return Fixed(f) + "\t" + Fixed(level) + "\t" + Fixed(phase);
}

EngineDialogs::CurveExport Options(const QString& file)
{
    // The five options start switched off, and a test then turns on just the one it is about.
    return EngineDialogs::CurveExport{false, false, false, false, false, file};
}

// A response on a logarithmic sweep whose level falls by 40 dB toward both ends.
XferFxn BandResponse()
{
    XferFxn r(SweepDef(100.0, 10000.0, 3.0));
    const int n = r.GetNumPts();
    // The first three and last three points get 0.01, which is 20 * log10(0.01) = -40 dB, and the
    // points between them get 1.0, or 0 dB. The band limit test counts on exactly these six low
    // points.
    for (int i = 0; i < n; ++i)
        r.At(i) = ecomplex(i < 3 || i >= n - 3 ? 0.01 : 1.0, 0.0);
    return r;
}

}

TEST(LmsText, PlainExportOfALogarithmicSweep)
{
    NoticeLog log;
    QTemporaryDir folder;
    const QString path = folder.filePath("curve.etx");
    XferFxnDisplay curve;
    // Points lie a factor of 10^0.1 apart, so the sweep stops at 1000 * 10^0.3 = 1995.2623, the
    // last point below 2000. LastX in the header gives that point and not the requested end.
    curve.m_XferFxn = XferFxn(SweepDef(1000.0, 2000.0, 3.0));
    const SweepDef& s = curve.m_XferFxn.Sweep();
    ASSERT_EQ(s.NumPts, 4);
    // The four values cover the axes of the complex plane: 1 is 0 dB at 0 degrees, 10i is 20 dB at
    // 90, -0.1 is -20 dB at 180 and -i is 0 dB at -90. A negative real value has to come out as
    // +180, not -180.
    curve.m_XferFxn.At(0) = ecomplex(1.0, 0.0);
    curve.m_XferFxn.At(1) = ecomplex(0.0, 10.0);
    curve.m_XferFxn.At(2) = ecomplex(-0.1, 0.0);
    curve.m_XferFxn.At(3) = ecomplex(0.0, -1.0);
    log.curveExport = Options(path);
    EXPECT_EQ(curve.ExportEtx(), 0);

    // The comparison is byte for byte, so tabs, spacing and line ends in the header count as much
    // as the numbers. The dates are fixed text, which keeps the result independent of the clock.
    const QByteArray expected = QByteArray("* SDA\tetx\r\n"
                                           "* Version\t1. 0. 3    \t10/25/2007 8:47:59 AM\r\n"
                                           "* Dll-Version\t1. 1. 2.16\r\n"
                                           "* Files\t1\r\n"
                                           "* FileHeader\t1\r\n"
                                           "* Channels\t1\r\n"
                                           "* SampleRate [Hz]\t48000\r\n"
                                           "* FirstX\t1000\r\n"
                                           "* LastX\t1995.2623\r\n"
                                           "* Log X yes\r\n"
                                           "* DataType\tFrequency (Magnitude + Phase)\r\n"
                                           "* DataSubType\tTransfer Function\r\n"
                                           "* Unit\tdBSPL\r\n"
                                           "* Complex\tyes\r\n"
                                           "* Unit2\tDeg\r\n"
                                           "* X-Values\tyes\r\n"
                                           "* FileName\ttemp* FileDescription\t* LMS(TM) 4.5.0.352  Jul/01/2005\r\n"
                                           "* FileDate\t4/23/2007 5:50:44 AM\r\n"
                                           "* Company\tExported by Sonoplexis\r\n"
                                           "* SoftwareName\t* LMS(TM)\r\n"
                                           "* SoftwareVersion\t4.5.0.352\r\n"
                                           "* TimeSamples\t414\r\n"
                                           "* Data\t4\tLines\r\n")
        + Row(s.FrequencyAt(0), 0.0, 0.0).toLatin1() + "\r\n" + Row(s.FrequencyAt(1), 20.0, 90.0).toLatin1() + "\r\n"
        + Row(s.FrequencyAt(2), -20.0, 180.0).toLatin1() + "\r\n" + Row(s.FrequencyAt(3), 0.0, -90.0).toLatin1()
        + "\r\n"
        + QByteArray("* ChannelHeader\t1\r\n"
                     "* Company\tExported by Sonoplexis\r\n"
                     "* SoftwareName\t* LMS(TM)\r\n"
                     "* SoftwareVersion\t4.5.0.352\r\n"
                     "* Location\tSonoplexis\r\n"
                     "* Notes\tData Measured: Apr 23, 2007  Mon  5:50 am\r\n"
                     "* MeasDate\t4/23/2007 5:50 AM\r\n"
                     "* RefUnit\tPa\r\n"
                     "* Value [Ref. Unit]\t2e-005\r\n"
                     "* MeasCalibrated\tIsFullCalibrated\r\n"
                     "* EOF\r\n");
    EXPECT_EQ(ReadAll(path), expected);
    // The expected rows take their frequencies from the sweep itself, so this literal, 1000 *
    // 10^0.1, pins the grid independently.
    EXPECT_EQ(Fixed(s.FrequencyAt(1)), "1258.925412");
    EXPECT_TRUE(log.messages.isEmpty());
}

TEST(LmsText, CancelledDialogWritesNothing)
{
    NoticeLog log;
    QTemporaryDir folder;
    // No curveExport is set in the log, and the export takes that as a cancelled dialog. It
    // returns 0, just as it does after a written file.
    XferFxnDisplay curve(BandResponse());
    EXPECT_EQ(curve.ExportEtx(), 0);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST(LmsText, LinearGridHasAZeroRowAndItsOwnHeader)
{
    NoticeLog log;
    QTemporaryDir folder;
    const QString path = folder.filePath("linear.etx");
    XferFxnDisplay curve(BandResponse());
    log.curveExport = Options(path);
    log.curveExport->linearGrid = true;
    curve.ExportEtx();
    const QStringList lines = Lines(path);
    EXPECT_TRUE(lines.contains("* FirstX\t0"));
    EXPECT_TRUE(lines.contains("* LastX\t24000"));
    EXPECT_TRUE(lines.contains("* LogX\tno"));
    EXPECT_FALSE(lines.contains("* Log X yes"));
    // The linear grid runs from 0 to 24000 Hz in steps of 20 Hz, which makes 24000 / 20 + 1 = 1201
    // rows whatever sweep the curve has.
    EXPECT_TRUE(lines.contains("* Data\t1201\tLines"));
    const QStringList rows = Rows(lines);
    ASSERT_EQ(rows.size(), 1201);
    // The row at 0 Hz holds a level of zero, not the -40 dB the curve has at its lowest points.
    EXPECT_EQ(rows[0], "0.000000\t0.000000\t0.000000");
    EXPECT_TRUE(rows[1].startsWith("20.000000\t"));
    EXPECT_TRUE(rows[1200].startsWith("24000.000000\t"));
    EXPECT_EQ(lines.back(), "* EOF");
}

TEST(LmsText, SingleValueWithDelayWritesTheDefaultSweepWithUnwrappedPhase)
{
    NoticeLog log;
    QTemporaryDir folder;
    const QString path = folder.filePath("delay.etx");
    // A gain of 1 with a delay of 1 ms and no sweep of its own, so the rows must come from the
    // default sweep. The phase is -360 * f * 0.001 = -0.36 * f degrees, for example -90 at 250 Hz.
    XferFxnDisplay curve(XferFxn(1.0, 0.001));
    EXPECT_FALSE(curve.WriteLmsText(path.toStdString(), 0.0, 0.0, false, false, false));
    const SweepDef standard = SweepDef::GetDefault();
    const QStringList rows = Rows(Lines(path));
    ASSERT_EQ(rows.size(), standard.NumPts);
    for (int i = 0; i < standard.NumPts; ++i) {
        const double f = standard.FrequencyAt(i);
        EXPECT_EQ(rows[i], Row(f, 0.0, -0.36 * f)) << i;
    }
    // Past one turn the phase goes on falling.
    EXPECT_LT(-0.36 * standard.FrequencyAt(standard.NumPts - 1), -360.0);

    // The last flag takes the delay out of the phase, which leaves zero for this curve. Because
    // the tab is part of the pattern below, a phase written as "-0.000000" would fail.
    EXPECT_FALSE(curve.WriteLmsText(path.toStdString(), 0.0, 0.0, false, false, true));
    for (const QString& row : Rows(Lines(path)))
        EXPECT_TRUE(row.endsWith("\t0.000000")) << row.toStdString();
}

TEST(LmsText, BandLimitKeepsTheRowsOfTheUsableBand)
{
    NoticeLog log;
    QTemporaryDir folder;
    const QString path = folder.filePath("band.etx");
    XferFxnDisplay curve(BandResponse());
    const SweepDef& s = curve.m_XferFxn.Sweep();
    const int n = s.NumPts;
    log.curveExport = Options(path);
    log.curveExport->bandLimit = true;
    curve.ExportEtx();
    QStringList lines = Lines(path);
    // Three points drop out at each end, leaving indexes 3 to n - 4. With n = 21 that would be 3
    // to 17, or 15 rows. The count in the header has to follow the rows actually written.
    EXPECT_TRUE(lines.contains(QStringLiteral("* Data\t%1\tLines").arg(n - 6)));
    QStringList rows = Rows(lines);
    ASSERT_EQ(rows.size(), n - 6);
    EXPECT_EQ(rows.front(), Row(s.FrequencyAt(3), 0.0, 0.0));
    EXPECT_EQ(rows.back(), Row(s.FrequencyAt(n - 4), 0.0, 0.0));
    // FirstX and LastX still give the whole sweep.
    EXPECT_TRUE(lines.contains("* FirstX\t100"));

    // Edges given by hand, both kept.
    EXPECT_FALSE(curve.WriteLmsText(path.toStdString(), s.FrequencyAt(1), s.FrequencyAt(2), true, false, false));
    lines = Lines(path);
    EXPECT_TRUE(lines.contains("* Data\t2\tLines"));
    rows = Rows(lines);
    // Both points lie 40 dB down, where the automatic band left them out, so edges passed in are
    // used as they are and not narrowed to the usable band.
    EXPECT_EQ(rows, QStringList({Row(s.FrequencyAt(1), -40.0, 0.0), Row(s.FrequencyAt(2), -40.0, 0.0)}));
}

TEST(LmsText, DistanceGainAirCorrectionAndDelayFreePhase)
{
    NoticeLog log;
    QTemporaryDir folder;
    const auto model = RoomDocument();
    auto* curve = new XferFxnDisplay;
    model->AddCurve(curve);
    // The constant is sampled on the model's sweep first, so the curve has points of its own. The
    // delay set next adds -f * 0.002 * 360 degrees, which is -720 at 1000 Hz.
    curve->m_XferFxn = XferFxn(XferFxn(1.0, 0.0), model->StdSweep);
    curve->m_XferFxn.t0 = 0.002;
    // The distance enters both level options: as a gain of 20 * log10(4), about 12.04 dB, and as
    // the length of the air path.
    curve->m_dMicDist = 4.0;
    const SweepDef& s = model->StdSweep;
    const XferFxn air = model->AirAbsorption(4.0, s);

    struct Case {
        bool distanceGain;
        bool airCorrection;
        bool delayFreePhase;
    };
    // One option is on in each case, so a wrong row points to a single option. The level below is
    // assigned and not summed, which holds only while no case sets both distanceGain and
    // airCorrection.
    for (const Case c : {Case{true, false, false}, Case{false, true, false}, Case{false, false, true}}) {
        const QString path = folder.filePath("options.etx");
        log.curveExport = Options(path);
        log.curveExport->distanceGain = c.distanceGain;
        log.curveExport->airCorrection = c.airCorrection;
        log.curveExport->delayFreePhase = c.delayFreePhase;
        curve->ExportEtx();
        const QStringList rows = Rows(Lines(path));
        ASSERT_EQ(rows.size(), s.NumPts);
        for (int i = 0; i < s.NumPts; ++i) {
            const double f = s.FrequencyAt(i);
            double level = 0.0;
            if (c.distanceGain)
                level = 20.0 * std::log10(4.0);
            if (c.airCorrection)
                level = -20.0 * std::log10(air.At(i).R);
            EXPECT_EQ(rows[i], Row(f, level, c.delayFreePhase ? 0.0 : -f * 0.002 * 360.0)) << i;
        }
    }
}

TEST(LmsText, FileThatCannotBeOpenedIsAFailure)
{
    NoticeLog log;
    QTemporaryDir folder;
    XferFxnDisplay curve(BandResponse());
    // The parent folder does not exist, so the open itself fails.
    const QString path = folder.filePath("no such folder/curve.etx");
    EXPECT_TRUE(curve.WriteLmsText(path.toStdString(), 0.0, 0.0, false, false, false));
    EXPECT_EQ(log.messages, QStringList{couldNotWrite});
    EXPECT_FALSE(QFile::exists(path));

    // The export itself has nothing to report.
    log.curveExport = Options(path);
    EXPECT_EQ(curve.ExportEtx(), 0);
    // One message comes from the direct call and one from the export. Since ExportEtx returned 0,
    // the notice is the sign of the failure here.
    EXPECT_EQ(log.messages.size(), 2);
}

// A disk that fills while the file is written: the write fails after the open.
TEST(LmsText, WriteThatFailsAfterTheOpenIsAFailureAndKeepsTheOldFile)
{
    NoticeLog log;
    QTemporaryDir folder;
    const QString path = folder.filePath("full.etx");
    {
        // The block closes the file, so "old" has reached the disk before the export runs.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    XferFxnDisplay curve(BandResponse());
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Writing past the size limit raises SIGXFSZ, which by default ends the process. Ignored, it
    // lets the write return an error that the export can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // The header and rows together are longer than 512 bytes, so the limit is hit partway. Only
    // the soft limit is lowered, so it can be raised again without privileges.
    small.rlim_cur = 512;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool failed = curve.WriteLmsText(path.toStdString(), 0.0, 0.0, false, false, false);
    // The limit and the signal handler apply to the whole process, so both are put back before the
    // checks, whose output may itself go to a file.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_TRUE(failed);
    EXPECT_EQ(log.messages, QStringList{couldNotWrite});
    EXPECT_EQ(ReadAll(path), "old");
}
