#pragma once

class QWidget;

namespace zok::processor_ui {

// The processor panels' fixed widths hold their titles and values in an 8-point
// interface font; a larger default font would cut them. Caps the widget's font
// (and so its children's) at that size, leaving a smaller one as it is.
void useInterfaceFont(QWidget* widget);

} // namespace zok::processor_ui
