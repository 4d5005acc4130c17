#pragma once

#include "panels/AbsParamWidget.h"
#include "panels/ParamControlTraits.h"

#include <QAbstractButton>
#include <QPointer>

namespace zok::processor_ui {

// A checkable button on an on/off parameter. The button writes on clicked() only, so
// showing a device value never echoes.
template <class P>
class CheckedParam : public AbsParamWidget
{
public:
    CheckedParam() = default;
    ~CheckedParam() override { CheckedParam::detach(); }

    // Owners that set it after binding refresh afterwards.
    bool inverted = false;

    void attach(P* parameter, QAbstractButton* button)
    {
        setParameter(parameter);
        setButton(button);
    }

    void setParameter(P* parameter)
    {
        rebindParameter(this, bound, parameter);
        refresh();
    }

    void setButton(QAbstractButton* button)
    {
        if (control)
            QObject::disconnect(control, nullptr, this, nullptr);
        control = button;
        if (control)
            QObject::connect(control, &QAbstractButton::clicked, this, qOverload<>(&AbsParamWidget::onValueChanged));
        refresh();
    }

    void refresh()
    {
        if (bound && control)
            control->setChecked(ParamTraits<P>::isOn(*bound) != inverted);
    }

    P* parameter() const { return bound; }
    QAbstractButton* button() const { return control; }

    void detach() override
    {
        if (bound)
            bound->removeListener(this);
        bound = nullptr;
        if (control)
            QObject::disconnect(control, nullptr, this, nullptr);
        control = nullptr;
    }

    void pushValue() override
    {
        if (bound && control)
            bound->setValue(QVariant(control->isChecked() != inverted));
    }

    void valueChanged(int parameterId, const QVariant&) override
    {
        if (bound && bound->id() == parameterId)
            refresh();
    }

private:
    typename BoundParameter<P>::Type bound = nullptr;
    // The form owns the button; a button gone first is simply forgotten.
    QPointer<QAbstractButton> control;
};

} // namespace zok::processor_ui
