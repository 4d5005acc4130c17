/*
 * All three change slots drop their argument and end in the derived class's pushValue().
 */
#include "panels/AbsParamWidget.h"

namespace zok::processor_ui {

void AbsParamWidget::detach() {}

void AbsParamWidget::onValueChanged(double)
{
    pushValue();
}

void AbsParamWidget::onValueChanged(int)
{
    pushValue();
}

void AbsParamWidget::onValueChanged()
{
    pushValue();
}

} // namespace zok::processor_ui
