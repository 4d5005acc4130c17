/*
 * Checks the CSV text made from a map of curves and its way into a file. The first tests call
 * spectrumCsv() and csvField() directly; the last one drives exportToCsv() in a real window, with
 * a chooser standing in for the file dialog and a recorder for the desktop's application.
 */
#include "results/tests/FreqRespWindowFixture.h"

#include "results/SpectrumCsv.h"
#include "results/SpectrumGraphicsView.h"

#include "gui/FileDialogs.h"
#include "win/ShellExecute.h"

#include <QFile>
#include <QTemporaryDir>

namespace zok::testing {
namespace {

TEST(SpectrumCsv, WithoutMicrophonesOnlyTheHeader)
{
    const QString text = spectrumCsv(FreqResponseMap());
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 1);
    EXPECT_TRUE(text.endsWith(QStringLiteral("23713.7Hz, \r\n")));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Name, X Position, Y Position, Z Position, 19.9526Hz, 21.1349Hz, ")));
    EXPECT_TRUE(text.contains(QStringLiteral(", 1000Hz, ")));
    // Name and three coordinates, then 124 frequencies; the last column is followed by a separator
    // too.
    EXPECT_EQ(text.count(QStringLiteral(", ")), 4 + 124);
}

TEST(SpectrumCsv, RowsHoldThePresentPositionAndCompleteLevels)
{
    SpectrumDocument document;
    SpotMeasure* complete = document.addMicrophone(QStringLiteral("Desk"), Point3D(1234.5678f, -2000.0f, 1200.0f));
    SpotMeasure* pending = document.addMicrophone(QStringLiteral("Rear"), Point3D(3000.0f, 0.0f, 1200.0f));
    FreqResponseMap map;
    SpectrumData levels;
    levels.gains.assign(124, 93.123456f);
    // One level unlike its neighbours shows that the columns keep their order. Numbers get six
    // significant digits without padding: 93.123456 becomes 93.1235, and 0.5 stays 0.5.
    levels.gains[1] = 0.5f;
    map.insert(complete, levels);
    map.insert(pending, SpectrumData());
    const QStringList lines = spectrumCsv(map).split(QStringLiteral("\r\n"));
    // Header, two rows and the empty piece after the last line end.
    ASSERT_EQ(lines.size(), 4);
    // The map is sorted by pointer, so the order of the rows depends on where the microphones were
    // allocated.
    const QString first = map.firstKey() == complete ? lines[1] : lines[2];
    const QString second = map.firstKey() == complete ? lines[2] : lines[1];
    EXPECT_TRUE(first.startsWith(QStringLiteral("Desk, 1234.57, -2000, 1200, 93.1235, 0.5, 93.1235, "))) << first.toStdString();
    EXPECT_EQ(first.count(QStringLiteral(", ")), 4 + 124);
    // Without levels the row ends after the position.
    EXPECT_EQ(second, QStringLiteral("Rear, 3000, 0, 1200, "));
    EXPECT_TRUE(lines[3].isEmpty());
}

TEST(SpectrumCsv, NamesWithSeparatorsAreQuoted)
{
    // A comma, a quote or either line-end character puts the field in quotes, and inner quotes are
    // doubled; an empty name stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"Desk", "Desk"},
        {"Left, front", "\"Left, front\""},
        {"The \"sweet\" spot", "\"The \"\"sweet\"\" spot\""},
        {"two\nlines", "\"two\nlines\""},
        {"carriage\rreturn", "\"carriage\rreturn\""},
        {"", ""},
    };
    for (const auto& [name, written] : cases)
        EXPECT_EQ(csvField(QString::fromUtf8(name)), QString::fromUtf8(written)) << name;
}

class CsvExport : public WindowFixture
{
protected:
    void TearDown() override
    {
        // The chooser refers to locals of the test, so it must go even when an assertion ends the
        // test early.
        setFileDialogChooser(nullptr);
        WindowFixture::TearDown();
    }
};

TEST_F(CsvExport, TheFileIsWrittenAndOpenedWithTheDesktopsApplication)
{
    addMicrophone(QStringLiteral("Désk"), Point3D(1000.0f, 0.0f, 1200.0f));
    openWindow();
    computeCurves();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("curves.csv"));
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // Far longer than the export, so a file that was overwritten but not cut would still end in x.
    stale.write(QByteArray(100000, 'x'));
    stale.close();
    FileDialogRequest asked;
    setFileDialogChooser([&](const FileDialogRequest& request) {
        asked = request;
        return path;
    });
    win::ShellOpenRecorder opened;
    window->view()->exportToCsv();
    EXPECT_EQ(asked.kind, FileDialogRequest::Save);
    EXPECT_EQ(asked.caption, QStringLiteral("Save to CSV"));
    EXPECT_EQ(asked.filter, QStringLiteral("CSV Files (*.csv)"));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), spectrumCsv(window->analyzer()->responses()));
    EXPECT_EQ(opened.paths(), QStringList({path}));

    // An empty path means that the user cancelled: nothing more is opened, and the count stays at
    // one.
    setFileDialogChooser([](const FileDialogRequest&) { return QString(); });
    window->view()->exportToCsv();
    EXPECT_EQ(opened.paths().size(), 1);
}

} // namespace
} // namespace zok::testing
