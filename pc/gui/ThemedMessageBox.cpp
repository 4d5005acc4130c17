#include "gui/ThemedMessageBox.h"

#include "gui/Theme.h"

#include "win/Dwm.h"

#include <QCoreApplication>
#include <QPushButton>

namespace {

constexpr Qt::WindowFlags themedBoxFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;

} // namespace

void applyThemedTitleBar(QWidget* window)
{
    if (theme::darkTitleBar)
        win::dwmSetWindowAttribute(quintptr(window->winId()), win::dwmUseImmersiveDarkMode, 1);
}

std::unique_ptr<QMessageBox> initThemedMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                                                  QMessageBox::StandardButtons buttons, QWidget* parent)
{
    std::unique_ptr<QMessageBox> box = initThemedMessageBox(parent);
    box->setIcon(icon);
    box->setWindowTitle(title);
    box->setText(text);
    box->setStandardButtons(buttons);
    return box;
}

std::unique_ptr<QMessageBox> initThemedMessageBox(QWidget* parent, Qt::WindowFlags flags)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, QString(), QString(), QMessageBox::NoButton, parent,
                                             themedBoxFlags);
    if (flags)
        box->setWindowFlags(flags);
    applyThemedTitleBar(box.get());
    return box;
}

int showThemedMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                         QMessageBox::StandardButtons buttons, QWidget* parent,
                         QMessageBox::StandardButton defaultButton)
{
    const std::unique_ptr<QMessageBox> box = initThemedMessageBox(icon, title, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(defaultButton);
    return box->exec();
}

int showThemedButtonBox(QMessageBox::Icon icon, const QString& title, const QString& text, const QString& button1,
                        const QString& button2, const QString& button3, QWidget* parent)
{
    const std::unique_ptr<QMessageBox> box = initThemedMessageBox(icon, title, text, QMessageBox::NoButton, parent);
    const QString firstText = button1.isEmpty() ? QCoreApplication::translate("theme", "Ok") : button1;
    QPushButton* first = box->addButton(firstText, QMessageBox::AcceptRole);
    box->setDefaultButton(first);
    // With more than one button the box would not close from its title bar or by
    // Escape; closing it counts as the first button.
    box->setEscapeButton(first);
    QPushButton* second = button2.isEmpty() ? nullptr : box->addButton(button2, QMessageBox::AcceptRole);
    QPushButton* third = button3.isEmpty() ? nullptr : box->addButton(button3, QMessageBox::AcceptRole);
    box->exec();
    const QAbstractButton* clicked = box->clickedButton();
    if (clicked && clicked == second)
        return 1;
    if (clicked && clicked == third)
        return 2;
    return 0;
}
