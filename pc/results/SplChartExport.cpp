/*
 * Asks for an export size and target in a modal dialog, renders the chart off screen into an image
 * of that size, then puts it on the clipboard or writes it as a PNG. The dialog object outlives
 * its closing, so size, density and result are still read from it afterwards.
 */
#include "results/SplChartExportDialog.h"
#include "results/SplChartWidget.h"

#include "gui/FileDialogs.h"
#include "gui/LoadedFormDialog.h"
#include "gui/Theme.h"
#include "gui/ThemedMessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSpinBox>
#include <QStandardPaths>

namespace zok {

void SplChartWidget::exportChart()
{
    SplChartExportDialog dialog(size(), screenDpi(), this);
    prepareDialogWindow(&dialog, theme::isDark);
    dialog.setWindowTitle(QStringLiteral("Export Chart"));
    dialog.exec();
    // The dialog's own result is used because the value exec() returns can't tell clipboard from
    // file.
    if (dialog.result() == SplChartExportDialog::Cancelled)
        return;

    QString path;
    if (dialog.result() == SplChartExportDialog::ToFile) {
        const QString proposed =
            QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QStringLiteral("Chart.png"));
        path = getSaveFileName(this, QStringLiteral("Save Chart As"), proposed, QStringLiteral("Images (*.png)"));
        if (path.isEmpty())
            return;
    }
    QImage image(dialog.pixelSize(), QImage::Format_ARGB32);
    // A new QImage has undefined contents, so it is filled before painting.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is copied or saved.
        QPainter painter(&image);
        painter.setFont(font());
        drawChart(&painter, image.size(), drawnType, dialog.dpiBox->value(), false);
    }
    if (dialog.result() == SplChartExportDialog::ToClipboard) {
        QApplication::clipboard()->setImage(image);
        return;
    }
    if (!image.save(path, "PNG"))
        showThemedMessageBox(QMessageBox::Critical, QStringLiteral("Save Chart"),
                             QStringLiteral("Failed to save chart to file."), QMessageBox::Ok, this);
}

} // namespace zok
