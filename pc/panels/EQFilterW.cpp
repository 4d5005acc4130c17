/*
 * Moves values between a band's rows and the pooled controls that show them. refreshRows loads the
 * controls and claims them through owner; user changes then arrive at the three control handlers,
 * which turn them into parameter values for setParamValue, while device values come in through
 * showParamValue. Loading blocks the widgets' signals, so a loaded value is not taken for a user's
 * change. A control can pass to another band, so showParamValue checks the owner first.
 */
#include "panels/EQFilterW.h"

#include "devices/processor/services/ProcEnumI.h"
#include "panels/OffThresholdDoubleSpinBox.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

namespace zok::processor_ui {

EQFilterW::EQFilterW(const QString& name, eq_data::FilterT key)
    : name(name)
    , key(key)
{
}

void EQFilterW::updateParamStates() {}

// addRow calls this for the row it has just appended; the base has nothing to subscribe to.
void EQFilterW::watchParam(int) {}

void EQFilterW::unwatchParam(int) {}

bool EQFilterW::paramFlag(int, bool& flag)
{
    flag = true;
    return false;
}

void EQFilterW::aboutToRefresh() {}

void EQFilterW::updateTypeVisibility() {}

void EQFilterW::addRow(const EQRow& row)
{
    // The row goes in before the watch starts, so a value reported during that call can already
    // find it.
    EQControls::addRow(row);
    watchParam(row.id);
}

void EQFilterW::controlIndexChanged(EQRowControl* control, int index)
{
    const EQRow* row = rowForControl(control);
    auto* combo = row ? qobject_cast<QComboBox*>(control->control) : nullptr;
    // The item's data is written, not its index: loadCombo skips positions below the minimum, so
    // with the range {0, 5} and a minimum of 2, index 0 carries the value 2.
    if (combo)
        setParamValue(row->id, QVariant(combo->itemData(index).toInt()));
}

void EQFilterW::controlValueChanged(EQRowControl* control, double value)
{
    if (const EQRow* row = rowForControl(control))
        setParamValue(row->id, QVariant(float(eq_rows::toParameter(*row, value))));
}

void EQFilterW::controlToggled(EQRowControl* control, bool on)
{
    if (const EQRow* row = rowForControl(control))
        setParamValue(row->id, QVariant(on));
}

void EQFilterW::refreshRows()
{
    // An override may add or remove rows here, so it has to run before the loop holds references
    // into them.
    aboutToRefresh();
    for (const EQRow& row : rows) {
        EQRowControl* c = row.control;
        if (!c)
            continue;
        if (c->label)
            c->label->setText(row.label);
        if (c->control) {
            QVariant read;
            const bool readable = paramValue(row.id, read);
            if (c->kind == EQRowControl::SpinBox)
                eq_rows::loadSpinBox(row, readable ? double(read.toFloat()) : double(row.defaultValue), true);
            else if (c->kind == EQRowControl::Combo)
                loadCombo(row);
            else if (c->kind == EQRowControl::Button)
                eq_rows::loadButton(row, readable ? read.toBool() : row.defaultValue != 0.0f);
        }
        // Claims the control; showParamValue and EQWidget::showCurrentFilter go by this mark to
        // tell whose values it shows.
        c->owner = this;
        c->rowWidget->setVisible(!row.hidden);
        if (c->control)
            c->control->setEnabled(row.controlEnabled());
    }
}

void EQFilterW::loadCombo(const EQRow& row)
{
    auto* combo = qobject_cast<QComboBox*>(row.control->control);
    if (!combo)
        return;
    const EQEnumSource& source = row.control->source;
    QVariant read;
    QString wantedText;
    int wanted = int(row.defaultValue);
    if (paramValue(row.id, read)) {
        if (read.type() == QVariant::String)
            wantedText = read.toString();
        else
            wanted = read.toInt();
    }
    // Clearing and filling move the current index, which would otherwise be reported as user
    // choices.
    const QSignalBlocker blocker(combo);
    combo->clear();
    QList<QPair<int, int>> ranges = source.ranges;
    if (ranges.isEmpty())
        ranges.append({0, 1});
    // Negative bounds compare as the devices' unsigned positions do.
    const unsigned low = unsigned(int(row.minimum));
    // A maximum of -1 becomes 4294967295 and so cuts nothing off.
    const unsigned high = unsigned(int(row.maximum));
    unsigned position = 0;
    int selection = -1;
    bool past = false;
    // Positions run on across the half-open ranges. With {0, 3} and {10, 12}, the values 0, 1, 2,
    // 10, 11 have positions 0 to 4; a minimum of 1 and a maximum of 3 offer 1, 2 and 10, and a
    // wanted 3 selects 10.
    for (const auto& range : ranges) {
        for (int v = range.first; v < range.second && !past; ++v, ++position) {
            if (position < low)
                continue;
            if (position > high) {
                past = true;
                break;
            }
            ProcEnumI::Item entry;
            if (source.enumeration)
                entry = source.enumeration->item(v);
            const bool matches =
                wantedText.isEmpty() ? position == unsigned(wanted) : entry.label == wantedText;
            if (selection < 0 && matches)
                selection = combo->count();
            // A parameter without an enumeration offers its numbers.
            combo->addItem(source.enumeration ? entry.label : QString::number(v), v);
        }
    }
    combo->setCurrentIndex(selection < 0 ? 0 : selection);
}

void EQFilterW::showParamValue(int id, const QVariant& value)
{
    const EQRow* row = rowById(id);
    if (!row || !row->control || row->control->owner != this)
        return;
    switch (row->control->kind) {
    case EQRowControl::SpinBox:
        eq_rows::showSpinValue(*row, value);
        break;
    case EQRowControl::Combo:
        if (auto* combo = qobject_cast<QComboBox*>(row->control->control)) {
            const QSignalBlocker blocker(combo);
            const int found = combo->findData(value.toInt());
            // A value that is not offered leaves the selection as it was.
            if (found >= 0)
                combo->setCurrentIndex(found);
        }
        applyDependentRange(*row, value.toInt());
        break;
    case EQRowControl::Button:
        eq_rows::showButtonValue(*row, value);
        break;
    default:
        break;
    }
}

void EQFilterW::applyDependentRange(const EQRow& row, int value)
{
    if (row.altRangeValues.isEmpty())
        return;
    const EQRow* dependent = rowById(row.dependentId);
    auto* box = dependent && dependent->control
                    ? qobject_cast<OffThresholdDoubleSpinBox*>(dependent->control->control)
                    : nullptr;
    if (!box)
        return;
    // With altRangeValues {3}, the value 3 sets the alternative range and the value 1 brings back
    // the dependent row's own.
    if (row.altRangeValues.contains(value))
        box->setRange(row.altMinimum, row.altMaximum);
    else
        box->setRange(dependent->minimum, dependent->maximum);
}

} // namespace zok::processor_ui
