/*
 * Names the parameter controls the panels use and keeps their templates from being instantiated in
 * every file that includes them.
 */
#pragma once

#include "devices/haverstrand/HvParameter.h"
#include "panels/CheckedParam.h"
#include "panels/DoubleParam.h"
#include "panels/GainSlider.h"
#include "panels/GainSliderControl.h"
#include "panels/TextParam.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>

namespace zok::processor_ui {

// The bindings of the Haverstrand panels: the parameter-control templates on the
// amplifier's parameters.
using HvLabelParam = TextParam<HvParameter, QLabel>;
using HvLineEditParam = TextParam<HvParameter, QLineEdit>;
using HvSpinParam = DoubleParam<HvParameter, QDoubleSpinBox>;
using HvGainParam = DoubleParam<HvParameter, GainSlider>;
using HvCheckedParam = CheckedParam<HvParameter>;

// Each line needs its counterpart in HvParamControls.cpp: with the declaration alone, the members
// that are not inlined would be missing at link time.
extern template class TextParam<HvParameter, QLabel>;
extern template class TextParam<HvParameter, QLineEdit>;
extern template class DoubleParam<HvParameter, QDoubleSpinBox>;
extern template class DoubleParam<HvParameter, GainSlider>;
extern template class CheckedParam<HvParameter>;

} // namespace zok::processor_ui
