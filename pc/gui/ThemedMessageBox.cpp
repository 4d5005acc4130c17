#include "gui/ThemedMessageBox.h"

#include "gui/Theme.h"

#include "win/Dwm.h"

#include <QCoreApplication>
#include <QPushButton>

void applyThemedTitleBar(QWidget* window)
{
    if (theme::darkTitleBar)
        win::dwmSetWindowAttribute(quintptr(window->winId()), win::dwmUseImmersiveDarkMode, 1);
}

int showThemedMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                         QMessageBox::StandardButtons buttons, QWidget* parent,
                         QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons, parent, themedBoxFlags);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    applyThemedTitleBar(&box);
    return box.exec();
}

int showThemedButtonBox(QMessageBox::Icon icon, const QString& title, const QString& text, const QString& button1,
                        const QString& button2, const QString& button3, QWidget* parent)
{
    QMessageBox box(icon, title, text, QMessageBox::NoButton, parent, themedBoxFlags);
    applyThemedTitleBar(&box);
    const QString firstText = button1.isEmpty() ? QCoreApplication::translate("theme", "Ok") : button1;
    QPushButton* first = box.addButton(firstText, QMessageBox::AcceptRole);
    box.setDefaultButton(first);
    // With more than one button the box would not close from its title bar or by
    // Escape; closing it counts as the first button.
    box.setEscapeButton(first);
    QPushButton* second = button2.isEmpty() ? nullptr : box.addButton(button2, QMessageBox::AcceptRole);
    QPushButton* third = button3.isEmpty() ? nullptr : box.addButton(button3, QMessageBox::AcceptRole);
    box.exec();
    const QAbstractButton* clicked = box.clickedButton();
    if (clicked && clicked == second)
        return 1;
    if (clicked && clicked == third)
        return 2;
    return 0;
}
