/*
 * Exports the members of a polar as one text file per angle into temporary folders, then checks
 * file names, contents, return code and the messages shown. PolarOf builds the polar inside a
 * model from RoomDocument, and a NoticeLog is set up before each export to collect the notices.
 * The three flags of ExportAngleFiles switch on distance scaling, removal of air loss and the band
 * limit, in that order.
 */
#include "ModelFixtures.h"
#include "NoticeLog.h"
#include "PolarFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

QStringList Files(const QTemporaryDir& folder)
{
    // Only plain files are listed. Sorting by QString order makes the list comparable with Sorted,
    // whatever order the directory gives.
    QStringList files = QDir(folder.path()).entryList(QDir::Files);
    std::sort(files.begin(), files.end());
    return files;
}

// The angle is padded to three digits: plane "090" and angle 10 give IR090010.etx.
QStringList Named(const QString& plane, const std::vector<int>& angles)
{
    QStringList names;
    for (int a : angles)
        names << QStringLiteral("IR%1%2.etx").arg(plane).arg(a, 3, 10, QLatin1Char('0'));
    return names;
}

QStringList Sorted(QStringList names)
{
    std::sort(names.begin(), names.end());
    return names;
}

}

TEST(PolarFiles, OneFilePerMemberNamedByPlaneAndAngle)
{
    NoticeLog log;
    QTemporaryDir folder;
    const auto model = RoomDocument();
    XF_Polar* polar = PolarOf(*model, 90.0, EveryTenDegrees(), 1.0);
    EXPECT_EQ(polar->ExportAngleFiles(folder.path().toStdString(), false, false, false), 0);
    std::vector<int> front;
    for (int a = 0; a <= 180; a += 10)
        front.push_back(a);
    // Angles past 180 are filed under the opposite plane, 90 + 180 = 270, at 360 minus the angle:
    // 190 becomes 170 and 350 becomes 10. Front and rear make 19 + 17 = 36 files.
    std::vector<int> rear;
    for (int a = 170; a >= 10; a -= 10)
        rear.push_back(a);
    EXPECT_EQ(Files(folder), Sorted(Named("090", front) + Named("270", rear)));
    EXPECT_TRUE(log.messages.isEmpty());
    EXPECT_FALSE(log.busyNow);
}

TEST(PolarFiles, AnglesNearTheAxisAndTheRear)
{
    NoticeLog log;
    QTemporaryDir folder;
    const auto model = RoomDocument();
    XF_Polar* polar = PolarOf(*model, 0.0, {359.99996, 180.2}, 1.0);
    EXPECT_EQ(polar->ExportAngleFiles(folder.path().toStdString(), false, false, false), 0);
    // 359.99996 mirrors to 0.00004 in plane 180 and is named 0. 180.2 mirrors to 179.8, named 180,
    // and also fills the 180 degree file of plane 0.
    EXPECT_EQ(Files(folder), QStringList({"IR000180.etx", "IR180000.etx", "IR180180.etx"}));
    // The rear file at 180 comes from the member itself, unscaled.
    QTemporaryDir scaled;
    polar->m_dMicDist = 2.0;
    polar->ExportAngleFiles(scaled.path().toStdString(), true, false, false);
    QFile adjusted(QDir(scaled.path()).filePath("IR180180.etx"));
    QFile itself(QDir(scaled.path()).filePath("IR000180.etx"));
    ASSERT_TRUE(adjusted.open(QIODevice::ReadOnly));
    ASSERT_TRUE(itself.open(QIODevice::ReadOnly));
    EXPECT_NE(adjusted.readAll(), itself.readAll());
}

TEST(PolarFiles, KeysAbove255AreNotWritten)
{
    NoticeLog log;
    QTemporaryDir folder;
    const auto model = RoomDocument();
    XF_Polar* polar = PolarOf(*model, 0.0, {}, 1.0);
    polar->m_pThisModel->AddCurve(new XferFxnDisplay(AngleDependentResponse(0.0, model->StdSweep)), nullptr, 256);
    // Proves the member is there, so the empty folder comes from its key and not from a failed
    // insertion. Skipping it still counts as success.
    ASSERT_TRUE(polar->m_pThisModel->GetCurve(256));
    EXPECT_EQ(polar->ExportAngleFiles(folder.path().toStdString(), false, false, false), 0);
    EXPECT_TRUE(Files(folder).isEmpty());
}

TEST(PolarFiles, OptionsScaleRemoveAirAndLimitTheBand)
{
    NoticeLog log;
    const auto model = RoomDocument();
    XF_Polar* polar = PolarOf(*model, 0.0, {0.0}, 1.0);
    polar->m_dMicDist = 10.0;
    XferFxn& response = polar->m_pThisModel->GetCurve(1)->m_XferFxn;
    response = XferFxn(XferFxn(1.0, 0.0), model->StdSweep);
    const int n = response.GetNumPts();
    // Both end points drop to -60 dB against a flat response of one, so the band limit cuts them
    // and n - 2 lines remain.
    response.At(0) = ecomplex(0.001, 0.0);
    response.At(n - 1) = ecomplex(0.001, 0.0);
    QTemporaryDir folder;
    polar->ExportAngleFiles(folder.path().toStdString(), true, true, true);
    QFile file(QDir(folder.path()).filePath("IR000000.etx"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("* Data\t%1\tLines\r").arg(n - 2).toLatin1()));
    const XferFxn air = model->AirAbsorption(10.0, model->StdSweep);
    // Scaling to 10 metres adds 20 dB, and taking out the air subtracts its level in dB. The \r
    // stays because the text was split at \n alone.
    const QByteArray second = QByteArray::number(model->StdSweep.FrequencyAt(1), 'f', 6) + "\t"
        + QByteArray::number(20.0 - 20.0 * std::log10(air.At(1).R), 'f', 6) + "\t0.000000\r";
    EXPECT_TRUE(lines.contains(second));
}

TEST(PolarFiles, UnwritableFolderStopsAtTheFirstFile)
{
    NoticeLog log;
    QTemporaryDir folder;
    const auto model = RoomDocument();
    XF_Polar* polar = PolarOf(*model, 0.0, EveryTenDegrees(), 1.0);
    const std::string missing = folder.filePath("missing").toStdString();
    EXPECT_EQ(polar->ExportAngleFiles(missing, false, false, false), -1);
    // One message for 36 members shows that the export stops at the first failure, and the busy
    // state has to end on that path too.
    EXPECT_EQ(log.messages, QStringList{"File could not be written.\nPlease check file location."});
    EXPECT_FALSE(log.busyNow);
}
