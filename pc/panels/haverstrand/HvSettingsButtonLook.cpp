/*
 * Restyles buttons that already have their segment look: adds rules for the disabled state, clears
 * sheets and fonts, and reruns a panel's restyling when its font changes. The sheets set here go
 * through clearStyles first. HvFontFollower runs the callback it was given, at once for a visible
 * panel or when a hidden one is shown.
 */
#include "panels/haverstrand/HvSettingsButtonLook.h"

#include "core/TextFunctions.h"

#include <QEvent>
#include <QPalette>
#include <QWidget>

namespace zok::processor_ui {

namespace {

// The checked segments' accent, half transparent.
const char* const hvFadedAccent = "rgba(166,25,46,110)";

} // namespace

void fadeWhenDisabled(const QList<QWidget*>& buttons)
{
    for (QWidget* button : buttons) {
        const QString text = colorToRgbString(button->palette().color(QPalette::Disabled, QPalette::ButtonText));
        // Appended last, since :checked:disabled is no more specific than :checked:!pressed and
        // the later rule wins the tie.
        setStyleSheetFresh(button, button->styleSheet()
                                       + QStringLiteral("QPushButton:!checked:disabled {color:%1;}"
                                                        "QPushButton:checked:disabled {background-color:%2;color:%1;}")
                                             .arg(text, QLatin1String(hvFadedAccent)));
    }
}

void clearStyles(const QList<QWidget*>& widgets)
{
    for (QWidget* widget : widgets) {
        widget->setStyleSheet(QString());
        // A default QFont carries no settings of its own, so the widget inherits its parent's font
        // again.
        widget->setFont(QFont());
    }
}

void setStyleSheetFresh(QWidget* widget, const QString& sheet)
{
    clearStyles({widget});
    widget->setStyleSheet(sheet);
}

HvFontFollower::HvFontFollower(QWidget* panel, std::function<void()> restyleControls)
    : QObject(panel), restyle(std::move(restyleControls))
{
    panel->installEventFilter(this);
}

bool HvFontFollower::eventFilter(QObject* watched, QEvent* event)
{
    auto* panel = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::FontChange) {
        pending = !panel->isVisible();
        if (!pending)
            restyle();
    } else if (event->type() == QEvent::Show && pending) {
        pending = false;
        restyle();
    }
    // The panel still gets the event itself.
    return false;
}

} // namespace zok::processor_ui
