#pragma once

#include "panels/AbsParamWidget.h"
#include "panels/ParamControlTraits.h"

#include <QPointer>
#include <QSignalBlocker>

#include <cmath>

namespace zok::processor_ui {

// A numeric control on a numeric parameter, shown as parameter units times a scale.
// The range is always set with the control's signals blocked, so a range that moves
// the value writes no transient value; the value is shown with them live, so a value
// the control rounds or clamps is written back as shown.
template <class P, class C = QDoubleSpinBox>
class DoubleParam : public AbsParamWidget
{
public:
    using Control = DoubleControl<C>;

    DoubleParam() = default;
    ~DoubleParam() override { DoubleParam::detach(); }

    void bind(P* parameter, C* control, int decimals, const QString& suffix, float scale, double step)
    {
        releaseControl();
        applyScale(scale);
        // The intermediate shows of a step-by-step attach would write values rounded
        // to the control's old decimals; one show after the format is what is kept.
        rebindParameter(this, bound, parameter);
        takeControl(control);
        applyFormat(decimals, suffix, step);
    }

    void attach(P* parameter, C* control)
    {
        setParameter(parameter);
        releaseControl();
        takeControl(control);
        refresh();
    }

    void setParameter(P* parameter)
    {
        rebindParameter(this, bound, parameter);
        refresh();
    }

    // A new presentation for the control already bound, as bind gives it. The value is
    // shown once, after the format: shown under the new scale with the old decimals it
    // would be rounded and written back.
    void setFormat(int decimals, const QString& suffix, float scale, double step)
    {
        applyScale(scale);
        applyFormat(decimals, suffix, step);
    }

    void refresh()
    {
        if (!bound || !widget)
            return;
        {
            const QSignalBlocker blocker(widget.data());
            Control::setRange(*widget, scaledMinimum(), scaledMaximum());
        }
        showValue();
    }

    // False for a control whose unit may show the value coarser than it is kept: it
    // then shows the value rounded and writes only what the user enters.
    bool writesRounded = true;

    float scale() const { return scaleFactor; }
    float inverseScale() const { return inverse; }
    P* parameter() const { return bound; }
    C* control() const { return widget; }

    void detach() override
    {
        if (bound)
            bound->removeListener(this);
        bound = nullptr;
        releaseControl();
    }

    void pushValue() override
    {
        if (bound && widget)
            bound->setValue(QVariant(float(Control::value(*widget)) * inverse));
    }

    void valueChanged(int parameterId, const QVariant&) override
    {
        if (bound && bound->id() == parameterId)
            refresh();
    }

protected:
    // A scale of exactly 0 keeps the current one; a negative one acts as its size.
    void applyScale(float scale)
    {
        if (scale == 0.0f)
            return;
        scaleFactor = std::fabs(scale);
        inverse = 1.0f / scaleFactor;
    }

    // Range and presentation with the signals blocked, then the value shown live.
    void applyFormat(int decimals, const QString& suffix, double step)
    {
        if (!bound || !widget)
            return;
        {
            const QSignalBlocker blocker(widget.data());
            Control::setRange(*widget, scaledMinimum(), scaledMaximum());
            Control::format(*widget, step, decimals, suffix);
        }
        showValue();
    }

private:
    double scaledMinimum() const { return float(bound->minimum().toDouble()) * scaleFactor; }
    double scaledMaximum() const { return float(bound->maximum().toDouble()) * scaleFactor; }
    double scaledValue() const { return ParamTraits<P>::number(*bound) * scaleFactor; }

    // Shown with the signals live, so that a value the control rounds or clamps is
    // written back as shown. A control that showed that rounded value already emits
    // nothing; the value it shows is written all the same, or parameter and control
    // would disagree from then on.
    void showValue()
    {
        if (!writesRounded) {
            const QSignalBlocker blocker(widget.data());
            Control::show(*widget, scaledValue());
            return;
        }
        const double before = Control::value(*widget);
        Control::show(*widget, scaledValue());
        const double shown = Control::value(*widget);
        if (shown == before && float(shown) * inverse != ParamTraits<P>::number(*bound))
            pushValue();
    }

    void releaseControl()
    {
        if (widget)
            QObject::disconnect(widget, nullptr, this, nullptr);
        widget = nullptr;
    }

    void takeControl(C* control)
    {
        widget = control;
        if (widget)
            QObject::connect(widget, qOverload<double>(&C::valueChanged), this,
                qOverload<double>(&AbsParamWidget::onValueChanged));
    }

    float scaleFactor = 1.0f;
    float inverse = 1.0f;
    typename BoundParameter<P>::Type bound = nullptr;
    QPointer<C> widget;
};

} // namespace zok::processor_ui
