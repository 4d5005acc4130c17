#pragma once

#include <QImage>
#include <QMessageBox>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QTimer>

class QWidget;

namespace zok {
class DrawingViewer;
}

namespace zok::testing {

// Answers every message box that comes up with its first button and keeps its
// title and text.
class MessageBoxAnswers
{
public:
    MessageBoxAnswers();

    QStringList titles;
    QStringList texts;

private:
    QTimer timer_;
};

// A picture whose every pixel has a colour of its own.
QImage distinctImage(int width, int height);
// Saved as PNG into the folder; the path.
QString savedImage(const QString& folder, const QString& name, const QImage& image);
// A PNG file stating the size in its header, with hardly any data.
QString headerOnlyPng(const QString& folder, const QString& name, quint32 width, quint32 height);

// The pointer as a user moves it with the modifiers held (QTest::mouseMove carries
// none) and, while dragging, the left button.
void moveMouse(QWidget* widget, const QPointF& pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButtons buttons = Qt::LeftButton);
// Opens the viewer's context menu at the widget point and picks the entry of that
// text; false when the menu did not come up or had no such entry.
bool pickContextEntry(DrawingViewer* viewer, const QPointF& at, const QString& entry);

} // namespace zok::testing
