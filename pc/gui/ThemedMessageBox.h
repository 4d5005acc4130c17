#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// A modal message box, a fixed-size dialog window with the dark title bar when the
// theme asks for one. Returns the standard button pressed. Without a default button
// the box chooses its own.
int showThemedMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                         QMessageBox::StandardButtons buttons, QWidget* parent,
                         QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// A modal message box with up to three buttons of the caller's texts: the first
// ("Ok" when its text is empty) is the default, the second and third show only
// with a text. Returns 1 for the second button, 2 for the third, else 0 (also
// when the box was closed without a click).
int showThemedButtonBox(QMessageBox::Icon icon, const QString& title, const QString& text, const QString& button1,
                        const QString& button2, const QString& button3, QWidget* parent);

// The window flags of the themed boxes, and their dark title bar while the theme
// asks for one; for boxes that need more than the two calls above.
constexpr Qt::WindowFlags themedBoxFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;
void applyThemedTitleBar(QWidget* window);
