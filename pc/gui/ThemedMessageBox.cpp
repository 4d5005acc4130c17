#include "gui/ThemedMessageBox.h"

#include "gui/Theme.h"

#include "win/Dwm.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>

namespace {

constexpr Qt::WindowFlags themedBoxFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;

// Runs the box and answers its result. A parent deleted while the box is open deletes
// the box with it, so the box is then let go rather than deleted twice, and the answer
// is no button.
int execOwnedBox(std::unique_ptr<QMessageBox>& box)
{
    const QPointer<QMessageBox> open(box.get());
    const int result = box->exec();
    if (open)
        return result;
    (void)box.release();
    return QMessageBox::NoButton;
}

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
    std::unique_ptr<QMessageBox> box = initThemedMessageBox(icon, title, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(defaultButton);
    return execOwnedBox(box);
}

int showThemedButtonBox(QMessageBox::Icon icon, const QString& title, const QString& text, const QString& button1,
                        const QString& button2, const QString& button3, QWidget* parent)
{
    std::unique_ptr<QMessageBox> box = initThemedMessageBox(icon, title, text, QMessageBox::NoButton, parent);
    const QString firstText = button1.isEmpty() ? QCoreApplication::translate("theme", "Ok") : button1;
    QPushButton* first = box->addButton(firstText, QMessageBox::AcceptRole);
    box->setDefaultButton(first);
    // With more than one button the box would not close from its title bar or by
    // Escape; closing it counts as the first button.
    box->setEscapeButton(first);
    QPushButton* second = button2.isEmpty() ? nullptr : box->addButton(button2, QMessageBox::AcceptRole);
    QPushButton* third = button3.isEmpty() ? nullptr : box->addButton(button3, QMessageBox::AcceptRole);
    execOwnedBox(box);
    if (!box)
        return 0;
    const QAbstractButton* clicked = box->clickedButton();
    if (clicked && clicked == second)
        return 1;
    if (clicked && clicked == third)
        return 2;
    return 0;
}
