/*
 * Helps the drawing tests with input and pictures. Message boxes and context menus block their
 * caller in an event loop of their own, so both are answered from a timer that keeps firing inside
 * that loop. The picture helpers make images whose pixels can be told apart and PNG files that
 * claim a size they do not carry. Mouse moves are sent straight to the widget and are handled
 * before the call returns.
 */
#include "DrawingTestSupport.h"

#include "designview/DrawingViewer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QtEndian>

#include <zlib.h>

namespace zok::testing {

MessageBoxAnswers::MessageBoxAnswers()
{
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->property("answered").toBool())
            return;
        // The box can still be the active modal widget at the next tick; the property keeps it
        // from being recorded and clicked twice.
        box->setProperty("answered", true);
        titles << box->windowTitle();
        texts << box->text();
        box->buttons().value(0)->click();
    });
    timer_.start(5);
}

QImage distinctImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // Red tells columns apart and green rows. Both wrap at 256, but as 7 and 11 are odd no value
    // repeats within 256 columns or rows, so colours are distinct up to 256 x 256.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(10 + 7 * x, 20 + 11 * y, (x * 31 + y * 17) % 256, 255));
    return image;
}

QString savedImage(const QString& folder, const QString& name, const QImage& image)
{
    const QString path = QDir(folder).filePath(name);
    image.save(path, "PNG");
    return path;
}

QString headerOnlyPng(const QString& folder, const QString& name, quint32 width, quint32 height)
{
    // A PNG chunk is length, type, data and checksum. The length counts the data alone, while the
    // checksum covers type and data; both numbers are big-endian.
    auto chunk = [](const char* type, const QByteArray& data) {
        const QByteArray body = QByteArray(type, 4) + data;
        QByteArray bytes(4, '\0');
        qToBigEndian<quint32>(quint32(data.size()), bytes.data());
        QByteArray crc(4, '\0');
        qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))),
                              crc.data());
        return bytes + body + crc;
    };
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    // Eight bits a channel, then colour type 6, RGBA. The three bytes left at zero stand for the
    // standard compression and filter methods and no interlacing.
    header[8] = 8;
    header[9] = 6;
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // The reader learns the size once it reaches the first data chunk; a few rows
    // of data are as much as the file carries.
    const QByteArray rows(64, '\0');
    // compressBound() gives the worst case for the buffer; compress() then writes the true size
    // back, and the array is cut to it.
    uLongf packedSize = compressBound(uLong(rows.size()));
    QByteArray packed(int(packedSize), '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rows.constData()),
             uLong(rows.size()));
    packed.resize(int(packedSize));
    file.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed)
               + chunk("IEND", QByteArray()));
    return path;
}

void moveMouse(QWidget* widget, const QPointF& pos, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    QMouseEvent event(QEvent::MouseMove, pos, widget->mapToGlobal(pos.toPoint()), Qt::NoButton, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

bool pickContextEntry(DrawingViewer* viewer, const QPointF& at, const QString& entry)
{
    bool picked = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Stopped before the entry is triggered, so that an action running its own event loop does
        // not bring the watcher back in.
        watcher.stop();
        for (QAction* action : menu->actions()) {
            if (action->text() == entry) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                picked = true;
                return;
            }
        }
        // Closing the menu ends its event loop; otherwise the sendEvent() below would not return.
        menu->close();
    });
    // Must run before the event is sent, because sendEvent() blocks while the menu is open. If no
    // menu opens, it returns at once and picked stays false.
    watcher.start(5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at.toPoint(), viewer->mapToGlobal(at.toPoint()));
    QApplication::sendEvent(viewer, &event);
    return picked;
}

} // namespace zok::testing
