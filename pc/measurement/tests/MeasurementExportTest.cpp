#include "core/WorkspaceSettings.h"
#include "measurement/MeasurementData.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

namespace zok {
namespace {

const char folderKey[] = "measurementExportFolder";

CMeasurementDatum datumWith(int key, std::vector<double> samples)
{
    CMeasurementDatum datum;
    datum.key = key;
    datum.resize(unsigned(samples.size()));
    for (size_t i = 0; i < samples.size(); ++i)
        datum.values[i] = samples[i];
    return datum;
}

CMeasurementData dataOf(std::vector<CMeasurementDatum> datums, unsigned rate, unsigned count)
{
    CMeasurementData data;
    data.assign(std::move(datums), rate, count, 1, -1);
    return data;
}

// The export written into a folder of the test's own.
class MeasurementExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        WorkspaceSettings::instance()->settings->setValue(folderKey, folder.path());
    }
    void TearDown() override { WorkspaceSettings::instance()->settings->remove(folderKey); }

    // Every line of the file, each cut into its 20-character columns, trimmed.
    std::vector<QStringList> columns(const QString& name) const
    {
        QFile file(QDir(folder.path()).filePath(name + QStringLiteral(".txt")));
        std::vector<QStringList> lines;
        if (!file.open(QIODevice::ReadOnly))
            return lines;
        const QStringList texts = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        EXPECT_TRUE(texts.last().isEmpty()) << "the last line ends in a line feed";
        for (int n = 0; n + 1 < texts.size(); ++n) {
            const QString& text = texts[n];
            EXPECT_EQ(text.size() % 20, 0) << text.toStdString();
            QStringList fields;
            for (int at = 0; at < text.size(); at += 20) {
                const QString field = text.mid(at, 20);
                EXPECT_FALSE(field.startsWith(QLatin1Char(' '))) << "left-aligned: " << text.toStdString();
                fields << field.trimmed();
            }
            lines.push_back(fields);
        }
        return lines;
    }

    QStringList filesInFolder() const { return QDir(folder.path()).entryList(QDir::Files); }

    QTemporaryDir folder;
};

TEST_F(MeasurementExport, ASignalGivesARowPerSampleFromIndexOneAndTheSpectrumItsHalf)
{
    const CMeasurementData data =
        dataOf({datumWith(0, {9.0, 0.5, -1.0, 2.0}), datumWith(2, {9.0, 10.0, 20.25})}, 1000, 4);
    ASSERT_TRUE(data.exportText(QStringLiteral("signal")));
    const std::vector<QStringList> lines = columns(QStringLiteral("signal"));
    const std::vector<QStringList> expected = {
        {"ms", "Amp", "Hz", "Mea", "Mag", "Phs"},
        {"1", "0.5", "250", "10"},
        {"2", "-1", "500", "20.25"},
        {"3", "2"},
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(MeasurementExport, ATransferFunctionAloneGivesHalfTheRowsWithMagnitudeAndPhase)
{
    // N/2 rows; a power of 0 reads as the smallest positive double.
    const CMeasurementData data =
        dataOf({datumWith(5, {1.0, 3.0, 0.0, 7.0}), datumWith(6, {1.0, 4.0, 0.0})}, 48000, 4);
    ASSERT_TRUE(data.exportText(QStringLiteral("transfer")));
    const std::vector<QStringList> lines = columns(QStringLiteral("transfer"));
    const std::vector<QStringList> expected = {
        {"ms", "Amp", "Hz", "Mea", "Mag", "Phs"},
        {"0.0208333", "0", "12000", "0", "13.9794", "53.1301"},
        {"0.0416667", "0", "24000", "0", "-3076.53", "0"},
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(MeasurementExport, NothingIsWrittenWithoutAnExportedKeyOrAName)
{
    const CMeasurementData other = dataOf({datumWith(1, {1.0, 2.0})}, 48000, 2);
    EXPECT_FALSE(other.exportText(QStringLiteral("other")));
    EXPECT_FALSE(CMeasurementData().exportText(QStringLiteral("none")));
    const CMeasurementData signal = dataOf({datumWith(0, {1.0, 2.0})}, 48000, 2);
    EXPECT_FALSE(signal.exportText(QString()));
    EXPECT_TRUE(filesInFolder().isEmpty()) << filesInFolder().join(' ').toStdString();
}

TEST_F(MeasurementExport, ANameMadeFromDeviceTextsStaysInTheFolder)
{
    const CMeasurementData data = dataOf({datumWith(0, {1.0, 2.0})}, 48000, 2);
    QDir(folder.path()).mkdir(QStringLiteral("inner"));
    const QString inner = QDir(folder.path()).filePath(QStringLiteral("inner"));
    WorkspaceSettings::instance()->settings->setValue(folderKey, inner);
    ASSERT_TRUE(data.exportText(QStringLiteral("../Losk\\x/..-ch1-1")));
    EXPECT_TRUE(filesInFolder().isEmpty()) << filesInFolder().join(' ').toStdString();
    EXPECT_EQ(QDir(inner).entryList(QDir::Files), QStringList{QStringLiteral("__Losk_x__-ch1-1.txt")});
}

TEST_F(MeasurementExport, TheFolderIsFftBesideTheSettingsUnlessChosen)
{
    WorkspaceSettings::instance()->settings->remove(folderKey);
    const QString besideSettings =
        QFileInfo(WorkspaceSettings::instance()->settings->fileName()).absolutePath() + QStringLiteral("/FFT");
    EXPECT_EQ(CMeasurementData::exportFolder(), besideSettings);
    QDir(besideSettings).removeRecursively();
    const CMeasurementData data = dataOf({datumWith(0, {1.0, 2.0})}, 48000, 2);
    ASSERT_TRUE(data.exportText(QStringLiteral("made")));
    EXPECT_TRUE(QFileInfo::exists(besideSettings + QStringLiteral("/made.txt")));
    QDir(besideSettings).removeRecursively();
}

} // namespace
} // namespace zok
