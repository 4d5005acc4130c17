/*
 * Lowers a widget's font to a fixed point size.
 */
#include "panels/PanelFont.h"

#include <QFont>
#include <QWidget>

namespace zok::processor_ui {

namespace {
constexpr double interfacePoints = 8.0;
}

void useInterfaceFont(QWidget* widget)
{
    QFont font = widget->font();
    // A font sized in pixels reports -1 and is left alone.
    if (font.pointSizeF() <= interfacePoints)
        return;
    font.setPointSizeF(interfacePoints);
    widget->setFont(font);
}

} // namespace zok::processor_ui
