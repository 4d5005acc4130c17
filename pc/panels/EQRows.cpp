/*
 * Holds the row list shared by bands and channels, the enable rule of a row, and the helpers that
 * carry a value between a parameter and its widget. Rows keep values in the parameter's unit;
 * toDisplay converts on the way to a spin box and toParameter on the way back. The load functions
 * set up a widget for a row, the show functions change its value alone, and both block its signals
 * while the value is set.
 */
#include "panels/EQRows.h"

#include "assistant/services/EQData.h"
#include "devices/processor/services/ProcParamI.h"

#include "panels/OffThresholdDoubleSpinBox.h"
#include "panels/ParameterUnit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QSignalBlocker>

#include <utility>

namespace zok::processor_ui {

// Both units start equal, so values pass unconverted until displayUnit is changed.
EQRow::EQRow(int attributeCode, const QString& label, int id, float defaultValue, float minimum, float maximum,
             EQRowControl* control, int unit, int decimals)
    : attributeCode(attributeCode)
    , label(label)
    , id(id)
    , defaultValue(defaultValue)
    , minimum(minimum)
    , maximum(maximum)
    , control(control)
    , parameterUnit(unit)
    , displayUnit(unit)
    , decimals(decimals)
{
}

bool EQRow::controlEnabled() const
{
    // If a band's switch followed filterEnabled, turning the band off would disable the very
    // control that turns it on again.
    if (attributeCode == EnableAttribute)
        return eqEnabled;
    return eqEnabled && filterEnabled && parameterEnabled;
}

void EQRow::setVisible(bool visible)
{
    hidden = !visible;
    if (control && control->rowWidget)
        control->rowWidget->setVisible(visible);
}

EQControls::~EQControls() = default;

void EQControls::addRow(const EQRow& row)
{
    // Growing the vector can move the rows, so pointers from rowById and rowForControl must not be
    // kept across this call.
    rows.push_back(row);
}

EQRow* EQControls::rowById(int id)
{
    for (EQRow& row : rows) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

// A null control matches the first row that has none.
EQRow* EQControls::rowForControl(const EQRowControl* control)
{
    for (EQRow& row : rows) {
        if (row.control == control)
            return &row;
    }
    return nullptr;
}

namespace eq_rows {

double toDisplay(const EQRow& row, double value)
{
    if (row.parameterUnit == row.displayUnit)
        return value;
    return convertUnit(ParameterUnit(row.parameterUnit), ParameterUnit(row.displayUnit), value);
}

double toParameter(const EQRow& row, double value)
{
    if (row.parameterUnit == row.displayUnit)
        return value;
    return convertUnit(ParameterUnit(row.displayUnit), ParameterUnit(row.parameterUnit), value);
}

void loadSpinBox(const EQRow& row, double value, bool filterRow)
{
    auto* box = qobject_cast<OffThresholdDoubleSpinBox*>(row.control->control);
    if (!box)
        return;
    double low = toDisplay(row, row.minimum);
    double high = toDisplay(row, row.maximum);
    // A reciprocal conversion, for example, would turn 0.1 to 10 into 10 to 0.1, which is no valid
    // range.
    if (filterRow && low > high)
        std::swap(low, high);
    // Changing the range can clamp the old value and emit valueChanged, which would pass for a
    // user's edit.
    const QSignalBlocker blocker(box);
    if (filterRow)
        box->setSuffix(QString());
    box->lowThreshold = row.lowThreshold;
    box->lowText = row.lowText;
    box->highThreshold = row.highThreshold;
    box->highText = row.highText;
    box->unitSuffix = unitLabel(ParameterUnit(row.displayUnit));
    box->precision = row.decimals;
    // QDoubleSpinBox rounds its bounds and value to its decimals, so these come first. Three extra
    // digits keep the stored value finer than the row's precision: with 1 decimal, 0.12346 is held
    // as 0.1235.
    box->setDecimals(row.decimals + 3);
    box->setMinimum(low);
    box->setMaximum(high);
    box->setValueBounded(toDisplay(row, value));
}

void showSpinValue(const EQRow& row, const QVariant& value)
{
    auto* box = qobject_cast<OffThresholdDoubleSpinBox*>(row.control->control);
    if (!box)
        return;
    const QSignalBlocker blocker(box);
    box->setValueBounded(toDisplay(row, value.toDouble()));
}

void takeParamState(EQRow& row, const ProcParamI& parameter, const EQData* equalizer)
{
    row.parameterEnabled = parameter.isEnabled();
    // An unbound parameter leaves filterEnabled as it was; a bound one whose band is not found
    // counts as off.
    if (parameter.eqBound) {
        const BandValues* band = equalizer ? equalizer->bandForFilter(parameter.eqKey) : nullptr;
        row.filterEnabled = band && band->enabled.toBool();
    }
}

void showButtonValue(const EQRow& row, const QVariant& value)
{
    auto* button = qobject_cast<QAbstractButton*>(row.control->control);
    if (!button)
        return;
    const QSignalBlocker blocker(button);
    button->setChecked(value.toBool());
}

void loadButton(const EQRow& row, bool on)
{
    auto* button = qobject_cast<QAbstractButton*>(row.control->control);
    if (!button)
        return;
    if (qobject_cast<QCheckBox*>(button))
        button->setText(row.label);
    const QSignalBlocker blocker(button);
    button->setChecked(on);
}

} // namespace eq_rows

} // namespace zok::processor_ui
