/*
 * Fixes a button's size and style sheet in one call, measured from the text and font it has at
 * that moment.
 */
#include "panels/haverstrand/HvApplyButtonStyle.h"

#include <QAbstractButton>
#include <QFontMetrics>

namespace zok::processor_ui {

namespace {

constexpr double applyButtonRowFactor = 1.66;
constexpr int applyButtonPaddingLines = 2;
constexpr const char* applyButtonEnabledColour = "#B5E61D";

} // namespace

void styleApplyButton(QAbstractButton* button)
{
    // Text and font must be set before the call, as a later change does not resize the button. A
    // line height of 20 gives a height of int(33.2) = 33 and 40 pixels of padding.
    const QFontMetrics metrics(button->font());
    const int line = metrics.height();
    const int width = metrics.horizontalAdvance(button->text()) + 2 * metrics.capHeight() + applyButtonPaddingLines * line;
    button->setFixedSize(width, int(line * applyButtonRowFactor));
    button->setStyleSheet(QStringLiteral("QPushButton {font-weight:bold;background-color:#C7C7C7;border-style:solid;"
                                         "border-color:#606060;border-width:2px;border-radius:8px;}"
                                         "QPushButton:enabled {background-color:%1;color:black;}")
                              .arg(QLatin1String(applyButtonEnabledColour)));
}

} // namespace zok::processor_ui
