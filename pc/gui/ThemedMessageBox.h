#pragma once

#include <QMessageBox>
#include <QString>

#include <memory>

class QWidget;

// Every message box of the program is made here: a fixed-size dialog window with the
// dark title bar while the theme asks for one.

// A message box with that parent; the caller fills it in and runs it. Window flags,
// when given, replace the box's own: a box that must not close from its title bar
// asks so.
std::unique_ptr<QMessageBox> initThemedMessageBox(QWidget* parent, Qt::WindowFlags flags = {});
std::unique_ptr<QMessageBox> initThemedMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                                                  QMessageBox::StandardButtons buttons, QWidget* parent);

// A modal message box. Returns the standard button pressed. Without a default button
// the box chooses its own.
int showThemedMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                         QMessageBox::StandardButtons buttons, QWidget* parent,
                         QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// A modal message box with up to three buttons of the caller's texts: the first
// ("Ok" when its text is empty) is the default, the second and third show only
// with a text. Returns 1 for the second button, 2 for the third, else 0 (also
// when the box was closed without a click or went with its parent).
int showThemedButtonBox(QMessageBox::Icon icon, const QString& title, const QString& text, const QString& button1,
                        const QString& button2, const QString& button3, QWidget* parent);

// The dark title bar while the theme asks for one, for windows and dialogs that are
// no message box.
void applyThemedTitleBar(QWidget* window);
