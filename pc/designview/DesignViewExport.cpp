/*
 * Grabs the view as a picture, writes the display mode and, for some modes, the frequency onto it,
 * and puts it on the clipboard or into a file. Both ways out start with takeScreenShot, whose
 * result belongs to the caller and is null if the grab yields nothing, in which case they do
 * nothing. A name ending in .pdf is printed as a page, and other names go to QImageWriter, whose
 * error is shown in a message box.
 */
#include "designview/DesignView.h"

#include "designview/DesignViewPrivate.h"

#include "core/TextFunctions.h"
#include "core/Units.h"
#include "gui/FileDialogs.h"
#include "gui/ThemedMessageBox.h"
#include "model/SplDisplayNode.h"
#include "model/Venue.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QImageWriter>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>

#include <memory>

namespace zok {

namespace {

constexpr int labelPointSize = 12;
constexpr int freeMargin = 10;
constexpr int planeMargin = 30;
constexpr int lineGap = 5;
const QString pdfSuffix = QStringLiteral(".pdf");

} // namespace

QPixmap* DesignView::takeScreenShot()
{
    std::unique_ptr<QPixmap> pixmap(grabPixmap());
    if (!pixmap || pixmap->isNull())
        return nullptr;
    if (const Venue* venue = impl_->venue) {
        // The painter lives only in this block, so it has finished with the pixmap before the
        // pixmap is handed out.
        QPainter painter(pixmap.get());
        QFont font;
        font.setWeight(QFont::Normal);
        font.setPointSize(labelPointSize);
        painter.setFont(font);
        painter.setPen(QPen());
        const int margin = viewMode() == Free ? freeMargin : planeMargin;
        const int height = QFontMetrics(font).height();
        const int type = venue->displayNode()->bandType();
        // drawText takes the baseline, so the text height is added to the margin. With a margin of
        // 10 and a height of 20 the lines sit at 30 and at 10 + 2 x 25 = 60.
        painter.drawText(margin, margin + height,
                         QCoreApplication::translate("DesignView", "Display Mode: ") + bandTypeName(type));
        // Depends on the order of the band types: those from bandBroadband upwards get no
        // frequency line.
        if (type < GLModelInterface::bandBroadband)
            painter.drawText(margin, margin + 2 * (height + lineGap),
                             QCoreApplication::translate("DesignView", "Frequency: ")
                                 + formatFrequency(venue->displayFrequency()));
    }
    return pixmap.release();
}

void DesignView::saveScreenShotToClipboard()
{
    const std::unique_ptr<QPixmap> pixmap(takeScreenShot());
    if (pixmap)
        QApplication::clipboard()->setPixmap(*pixmap, QClipboard::Clipboard);
}

void DesignView::saveScreenShotToFile()
{
    // Taken before the file dialog opens, so the picture shows the view as it was when saving was
    // asked for.
    const std::unique_ptr<QPixmap> pixmap(takeScreenShot());
    if (!pixmap)
        return;
    const QString documents =
        fromJuceString(juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getFullPathName());
    const QString name =
        getSaveFileName(this, QCoreApplication::translate("DesignView", "Save", "Save View As"), documents,
                        QCoreApplication::translate("DesignView", "PNG (*.png);;PDF (*.pdf)"));
    if (name.isEmpty())
        return;
    const QImage image = pixmap->toImage();
    // The name alone decides, not the filter picked in the dialog, and capitals do not matter:
    // "Plan.PDF" is also printed.
    if (name.right(pdfSuffix.size()).toLower() == pdfSuffix) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(name);
        QPainter painter(&printer);
        // The page's width, the height kept in proportion.
        const int width = painter.device()->width();
        // An image of 1600 x 900 on a page 4800 wide becomes 2700 high. The rectangle below is
        // given by its corner points, which QRect counts as inside, hence the - 1.
        const int height = int(double(image.height()) / double(image.width()) * width);
        painter.drawImage(QRect(QPoint(0, 0), QPoint(width - 1, height - 1)), image);
        return;
    }
    QImageWriter writer(name, QByteArray());
    if (writer.write(image))
        return;
    const std::unique_ptr<QMessageBox> box = initThemedMessageBox(this);
    box->setText(QCoreApplication::translate("DesignView", "Unable to save image.\n") + writer.errorString());
    box->exec();
}

} // namespace zok
