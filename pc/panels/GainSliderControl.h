#pragma once

#include "panels/GainSlider.h"
#include "panels/ParamControlTraits.h"

#include <QDoubleSpinBox>

namespace zok::processor_ui {

// A gain slider under DoubleParam: its own range call and read-out, and its own
// presentation, which bind leaves as it is. The range is set only when it changes:
// setting it drops the limits an owner set within it, which a new value must not.
template <>
struct DoubleControl<GainSlider>
{
    static void setRange(GainSlider& control, double minimum, double maximum)
    {
        if (!control.hasRange(minimum, maximum))
            control.setRange(minimum, maximum);
    }
    static void show(GainSlider& control, double value) { control.setGainValue(value); }
    static double value(const GainSlider& control) { return control.readOut()->value(); }
    static void format(GainSlider&, double, int, const QString&) {}
};

} // namespace zok::processor_ui
