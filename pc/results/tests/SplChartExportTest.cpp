/*
 * Checks the export of the level chart, first the size arithmetic of the dialog on its own, then
 * the whole way from exportChart() to a file or the clipboard. The ChartExport tests finish a pass
 * so that there is a chart, choose a file name through setFileDialogChooser(), and let
 * exportWith() press a button in the modal dialog. It also notes the dialog's title and pixel size
 * and the text of any message box, which the tests compare afterwards.
 */
#include "results/SplChartExportDialog.h"
#include "results/tests/SplDistributionFixture.h"

#include "gui/FileDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QTemporaryDir>

namespace zok::testing {
namespace {

// setValue() alone does not emit editingFinished, the signal that ends a user's input, so it is
// sent by hand; the linked box follows after it.
void finishEdit(QDoubleSpinBox* box, double value)
{
    box->setValue(value);
    emit box->editingFinished();
}

TEST(SplChartExport, ProposesThreeHundredDpiOfTheChart)
{
    SplChartExportDialog large(QSize(800, 500), 96, nullptr);
    // 800 * 300 / 96 = 2500, and 500 * 300 / 96 = 1562.5 loses its fraction.
    EXPECT_EQ(large.pixelSize(), QSize(2500, 1562));
    SplChartExportDialog small(QSize(300, 200), 96, nullptr);
    // 300 x 200 would give only 937 x 625; the proposal is raised to 1200 x 900, although that is
    // another ratio.
    EXPECT_EQ(small.pixelSize(), QSize(1200, 900));
    // Neither default nor autoDefault, so Enter in a number box does not press Save.
    EXPECT_FALSE(large.saveButton->isDefault());
    EXPECT_FALSE(large.saveButton->autoDefault());
    // isVisibleTo() answers for a dialog that is never shown. The density matters only for
    // lengths, so its box is hidden while the unit is pixels.
    EXPECT_FALSE(large.dpiBox->isVisibleTo(&large));
}

TEST(SplChartExport, UnitsConvertAndLinkKeepsTheRatio)
{
    SplChartExportDialog dialog(QSize(800, 500), 96, nullptr);
    dialog.unitsBox->setCurrentIndex(SplChartExportDialog::Inches);
    EXPECT_DOUBLE_EQ(dialog.widthBox->value(), 8.3);
    EXPECT_DOUBLE_EQ(dialog.heightBox->value(), 5.0);
    EXPECT_EQ(dialog.widthBox->suffix(), QStringLiteral(" in"));
    EXPECT_TRUE(dialog.dpiBox->isVisibleTo(&dialog));
    // The box holds one decimal: 2500 / 300 = 8.33 became 8.3, and 8.3 * 300 gives 2490, not the
    // 2500 of the start.
    EXPECT_EQ(dialog.pixelSize().width(), 2490);

    dialog.unitsBox->setCurrentIndex(SplChartExportDialog::Centimetres);
    dialog.widthBox->setValue(21.2);
    // 21.2 / 2.54 * 300 = 2503.9, cut to whole pixels.
    EXPECT_EQ(dialog.pixelSize().width(), 2503);

    dialog.unitsBox->setCurrentIndex(SplChartExportDialog::Inches);
    QTest::mouseClick(dialog.resetButton, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(dialog.widthBox->value(), 8.3);
    // Reset starts again from the proposed pixels: 1562 / 300 = 5.207, shown as 5.2.
    EXPECT_DOUBLE_EQ(dialog.heightBox->value(), 5.2);

    dialog.unitsBox->setCurrentIndex(SplChartExportDialog::Pixels);
    QTest::mouseClick(dialog.resetButton, Qt::LeftButton);
    finishEdit(dialog.widthBox, 5000);
    // 5000 * 1562 / 2500 = 3124.
    EXPECT_EQ(dialog.heightBox->value(), 3124);
    QTest::mouseClick(dialog.link->button(), Qt::LeftButton);
    EXPECT_FALSE(dialog.link->isLinked());
    finishEdit(dialog.widthBox, 4000);
    EXPECT_EQ(dialog.heightBox->value(), 3124);
    QTest::mouseClick(dialog.link->button(), Qt::LeftButton);
    finishEdit(dialog.heightBox, 1562);
    // Linking again takes the ratio as it stands, 4000 to 3124, not the proposed one: 1562 is half
    // of 3124, so the width becomes 2000.
    EXPECT_EQ(dialog.widthBox->value(), 2000);
    dialog.resize(dialog.sizeHint());
    saveShot(&dialog, QStringLiteral("spl-chart-export"));
}

// The chart of a completed pass, exported through its context menu's dialog.
class ChartExport : public DistributionFixture
{
protected:
    void SetUp() override
    {
        DistributionFixture::SetUp();
        owner.surfaces = {AnalyticSurface::box(0, 0, 4000, 2000)};
        // A slope from 80 dB at x = 0 to 90 dB at x = 4000, so the chart has more than one level
        // to show.
        owner.surfaces[0]->level = [](const Point3D& p) { return 80.0f + p.x / 400.0f; };
        open();
        // exportChart() needs the chart of a finished pass, so a pass that does not finish ends
        // the test here.
        ASSERT_TRUE(passDone());
        dialog->resize(800, 600);
        runEventLoopFor(50);
    }
    void TearDown() override
    {
        setFileDialogChooser(nullptr);
        DistributionFixture::TearDown();
    }
    // Answers the export dialog with the button, and then whatever follows.
    void exportWith(const std::function<void(SplChartExportDialog*)>& answer)
    {
        // Has to exist before exportChart(), which blocks in the modal dialog; the timer inside
        // answers each window once. A message box is noted as "title|text" and accepted, so that
        // it cannot hold up the test.
        ModalAnswer modal([&](QWidget* window) {
            if (auto* box = qobject_cast<QMessageBox*>(window)) {
                messages << box->windowTitle() + QLatin1Char('|') + box->text();
                box->accept();
                return;
            }
            if (auto* exporter = qobject_cast<SplChartExportDialog*>(window)) {
                title = exporter->windowTitle();
                // Read before the answer, which may close the dialog.
                pixels = exporter->pixelSize();
                answer(exporter);
            }
        });
        chart()->exportChart();
        // Leaves time for a window that opens late, while modal can still answer it.
        runEventLoopFor(30);
    }

    QTemporaryDir folder;
    QStringList messages;
    QString title;
    QSize pixels;
};

TEST_F(ChartExport, SavesAPngOfThePixelSize)
{
    const QString path = folder.filePath(QStringLiteral("chart.png"));
    FileDialogRequest asked;
    setFileDialogChooser([&](const FileDialogRequest& request) {
        asked = request;
        return path;
    });
    exportWith([](SplChartExportDialog* d) { QTest::mouseClick(d->saveButton, Qt::LeftButton); });
    EXPECT_EQ(title, QStringLiteral("Export Chart"));
    EXPECT_EQ(asked.caption, QStringLiteral("Save Chart As"));
    EXPECT_EQ(asked.filter, QStringLiteral("Images (*.png)"));
    EXPECT_TRUE(asked.folder.endsWith(QStringLiteral("Chart.png")));
    const QImage saved(path);
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), pixels);
    EXPECT_TRUE(messages.isEmpty());

    // The same drawing in the export's density: fonts grow by 300/96, pens stay.
    QImage expected(pixels, QImage::Format_ARGB32);
    expected.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&expected);
        painter.setFont(chart()->font());
        chart()->drawChart(&painter, pixels, chart()->drawnType, 300, false);
    }
    // Glyph edges may take other shades from one drawing to the next.
    const QImage loaded = saved.convertToFormat(QImage::Format_ARGB32);
    const auto differing = [&](const QImage& other) {
        int count = 0;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                count += loaded.pixel(x, y) != other.pixel(x, y);
        return count;
    };
    const int area = pixels.width() * pixels.height();
    // The same drawing may differ in up to 1 % of the pixels.
    EXPECT_LT(differing(expected), area / 100);
    QImage screenFonts(pixels, QImage::Format_ARGB32);
    screenFonts.fill(Qt::white);
    {
        QPainter painter(&screenFonts);
        painter.setFont(chart()->font());
        chart()->drawChart(&painter, pixels, chart()->drawnType, -1, false);
    }
    // With the density -1 the fonts keep their screen size, and more than 2 % must differ. This
    // shows that the comparison above can tell the font sizes apart.
    EXPECT_GT(differing(screenFonts), area / 50);
}

TEST_F(ChartExport, CopiesToTheClipboard)
{
    // An image left from an earlier test could otherwise pass for this one.
    QApplication::clipboard()->clear();
    exportWith([](SplChartExportDialog* d) { QTest::mouseClick(d->clipboardButton, Qt::LeftButton); });
    EXPECT_EQ(QApplication::clipboard()->image().size(), pixels);
}

TEST_F(ChartExport, AFailedSaveSaysSo)
{
    // The folder "none" does not exist, so the file cannot be created.
    setFileDialogChooser([&](const FileDialogRequest&) { return folder.filePath(QStringLiteral("none/chart.png")); });
    exportWith([](SplChartExportDialog* d) { QTest::mouseClick(d->saveButton, Qt::LeftButton); });
    ASSERT_TRUE(runEventLoopUntil([&] { return !messages.isEmpty(); }, 3000));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Save Chart|Failed to save chart to file.")});
}

TEST_F(ChartExport, CancelOrNoNameWritesNothing)
{
    int asked = 0;
    setFileDialogChooser([&](const FileDialogRequest&) {
        ++asked;
        return QString();
    });
    exportWith([](SplChartExportDialog* d) { QTest::mouseClick(d->cancelButton, Qt::LeftButton); });
    // Cancel ends the export before a file name is asked for.
    EXPECT_EQ(asked, 0);
    exportWith([](SplChartExportDialog* d) { QTest::mouseClick(d->saveButton, Qt::LeftButton); });
    // Save asks once; the empty answer then ends the export without a file and without a message.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

} // namespace
} // namespace zok::testing
