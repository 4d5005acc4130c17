/*
 * Holds the single instantiation of each control template that the header declares extern, for the
 * panels to link against.
 */
#include "panels/haverstrand/HvParamControls.h"

namespace zok::processor_ui {

template class TextParam<HvParameter, QLabel>;
template class TextParam<HvParameter, QLineEdit>;
template class DoubleParam<HvParameter, QDoubleSpinBox>;
template class DoubleParam<HvParameter, GainSlider>;
template class CheckedParam<HvParameter>;

} // namespace zok::processor_ui
