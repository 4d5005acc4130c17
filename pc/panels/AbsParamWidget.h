#pragma once

#include "devices/processor/services/ParamChangeListener.h"

#include <QObject>

namespace zok::processor_ui {

// Ties one Qt control to one device parameter: shows its value, writes the user's
// changes and follows every later change. The templates built on it (CheckedParam,
// DoubleParam, ComboParam) are held by value by the panels, without a Qt parent, and
// own neither the parameter nor the control.
class AbsParamWidget : public QObject, public ParamChangeListener
{
    Q_OBJECT

public:
    AbsParamWidget() = default;
    AbsParamWidget(const AbsParamWidget&) = delete;
    AbsParamWidget& operator=(const AbsParamWidget&) = delete;
    ~AbsParamWidget() override = default;

    // Forgets the parameter and the control; nothing to forget in the base.
    virtual void detach();
    // Writes the control's value into the parameter once both are bound.
    virtual void pushValue() = 0;

public slots:
    // The user signals of the controls; each argument is read back from the control.
    void onValueChanged(double);
    void onValueChanged(int);
    void onValueChanged();
};

} // namespace zok::processor_ui
