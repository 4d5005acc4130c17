#include "DrawingTestSupport.h"

#include "designview/DrawingViewer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

namespace zok::testing {

MessageBoxAnswers::MessageBoxAnswers()
{
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->property("answered").toBool())
            return;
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

QString headerOnlyBmp(const QString& folder, const QString& name, qint32 width, qint32 height)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    constexpr quint32 headerBytes = 14 + 40;
    out.writeRawData("BM", 2);
    out << headerBytes << quint16(0) << quint16(0) << headerBytes;
    out << quint32(40) << width << height << quint16(1) << quint16(24) << quint32(0) << quint32(0) << qint32(2835)
        << qint32(2835) << quint32(0) << quint32(0);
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
        watcher.stop();
        for (QAction* action : menu->actions()) {
            if (action->text() == entry) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                picked = true;
                return;
            }
        }
        menu->close();
    });
    watcher.start(5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at.toPoint(), viewer->mapToGlobal(at.toPoint()));
    QApplication::sendEvent(viewer, &event);
    return picked;
}

} // namespace zok::testing
