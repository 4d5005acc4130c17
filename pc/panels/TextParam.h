#pragma once

#include "panels/AbsParamWidget.h"
#include "panels/ParamControlTraits.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace zok::processor_ui {

// How TextParam drives its control. A label only shows, as plain text whatever the
// amplifier sends; a line edit also writes when editing finishes and takes the
// parameter's longest text as its limit.
template <class C>
struct TextControl;

template <>
struct TextControl<QLabel>
{
    static void take(QLabel& control, AbsParamWidget&) { control.setTextFormat(Qt::PlainText); }
    static void setMaxLength(QLabel&, int) {}
};

template <>
struct TextControl<QLineEdit>
{
    static void take(QLineEdit& control, AbsParamWidget& binding)
    {
        QObject::connect(&control, &QLineEdit::editingFinished, &binding,
            qOverload<>(&AbsParamWidget::onValueChanged));
    }
    // A definition without a length leaves the line edit's own limit.
    static void setMaxLength(QLineEdit& control, int length)
    {
        if (length > 0)
            control.setMaxLength(length);
    }
};

// A text control on a parameter, shown as the value's text. Showing a value emits
// no signal the binding listens to, so it never echoes.
template <class P, class C>
class TextParam : public AbsParamWidget
{
public:
    using Control = TextControl<C>;

    TextParam() = default;
    ~TextParam() override { TextParam::detach(); }

    void setParameter(P* parameter)
    {
        if (parameter == bound)
            return;
        rebindParameter(this, bound, parameter);
        applyMaxLength();
        updateText();
    }

    void setWidget(C* control)
    {
        if (control == widget)
            return;
        releaseControl();
        widget = control;
        if (widget) {
            applyMaxLength();
            Control::take(*widget, *this);
        }
        updateText();
    }

    // Empty without a parameter.
    void updateText()
    {
        if (widget)
            widget->setText(bound ? bound->value().toString() : QString());
    }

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
            bound->setValue(QVariant(widget->text()));
    }

    void valueChanged(int parameterId, const QVariant&) override
    {
        if (bound && bound->id() == parameterId)
            updateText();
    }

private:
    void applyMaxLength()
    {
        if (bound && widget)
            Control::setMaxLength(*widget, int(bound->maxLength()));
    }

    void releaseControl()
    {
        if (widget)
            QObject::disconnect(widget, nullptr, this, nullptr);
        widget = nullptr;
    }

    typename BoundParameter<P>::Type bound = nullptr;
    // The form owns the control; one gone first is simply forgotten.
    QPointer<C> widget;
};

} // namespace zok::processor_ui
