#pragma once

#include "devices/processor/services/ParamChangeListener.h"

#include <QDoubleSpinBox>
#include <QPointer>
#include <QString>

namespace zok {
class HvParameter;
class QuembraParameter;
}

namespace zok::processor_ui {

// How the parameter-control templates read a parameter type. A parameter type offers
// id, minimum, maximum, value, setValue, addListener and removeListener (removal ends
// the device observation where the family has one); the traits add how a number and
// an on/off state are read from it. The general form reads the value as it is shown.
template <class P>
struct ParamTraits
{
    static float number(const P& parameter) { return parameter.value().toFloat(); }
    static bool isOn(const P& parameter) { return parameter.value().toBool(); }
};

// A Quembra member is read from its raw element 0: a float's bit pattern, or the
// unsigned cell for an on/off state.
template <>
struct ParamTraits<QuembraParameter>
{
    static float number(const QuembraParameter& parameter);
    static bool isOn(const QuembraParameter& parameter);
};

// How a binding holds its parameter. A Haverstrand parameter is followed, as its
// window may go after the document that held it (closing the program): the binding
// then reads it as gone.
template <class P>
struct BoundParameter
{
    using Type = P*;
};

template <>
struct BoundParameter<HvParameter>
{
    using Type = QPointer<HvParameter>;
};

// Moves a binding's listener from the bound parameter to the next one. Binding the
// same parameter again keeps its single registration without ending the observation.
template <class P, class Bound>
void rebindParameter(ParamChangeListener* listener, Bound& bound, P* next)
{
    if (bound != next) {
        if (bound)
            bound->removeListener(listener);
        bound = next;
    }
    if (bound)
        bound->addListener(listener);
}

// How DoubleParam drives its control: range, shown value, the value read back and
// the presentation bind applies. A control type is added by a specialisation; its
// user signal is valueChanged(double).
template <class C>
struct DoubleControl;

template <>
struct DoubleControl<QDoubleSpinBox>
{
    static void setRange(QDoubleSpinBox& control, double minimum, double maximum)
    {
        control.setRange(minimum, maximum);
    }
    static void show(QDoubleSpinBox& control, double value) { control.setValue(value); }
    static double value(const QDoubleSpinBox& control) { return control.value(); }
    // In this order, after the range, while the control's signals are blocked.
    static void format(QDoubleSpinBox& control, double step, int decimals, const QString& suffix)
    {
        control.setSingleStep(step);
        control.setDecimals(decimals);
        control.setSuffix(suffix);
    }
};

} // namespace zok::processor_ui
