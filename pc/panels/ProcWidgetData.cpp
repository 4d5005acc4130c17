/*
 * Loads a channel's rows into their controls, shows single values reported by the device and
 * handles check box changes. refreshRows walks the row table, picks a loader by the control's kind
 * and takes the control over; setRowValue later updates one control, provided this data still owns
 * it. Values are set with the control's signals blocked, so that showing a value does not come
 * back as a user edit. Check box changes may pass through a modal question, during which this
 * object can be destroyed.
 */
#include "panels/ProcWidgetData.h"

#include "devices/processor/services/ProcEnumI.h"
#include "gui/ThemedMessageBox.h"
#include "panels/OffThresholdDoubleSpinBox.h"
#include "panels/ParameterUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>

#include <utility>

namespace zok::processor_ui {

namespace {

double toShown(const ProcRow& row, double value)
{
    return row.parameterUnit == row.displayUnit
               ? value
               : convertUnit(ParameterUnit(row.parameterUnit), ParameterUnit(row.displayUnit), value);
}

} // namespace

ProcWidgetData::ProcWidgetData() = default;

Processor* ProcWidgetData::owner()
{
    return nullptr;
}

void ProcWidgetData::adjustCombo(QComboBox*, const ProcRow&, const EQEnumSource&) {}

void ProcWidgetData::adjustCheck(QAbstractButton*, ProcRow&) {}

// The pointer leads into the row vector, so appending a row through rows() can invalidate it. The
// same holds for rowById.
ProcRow* ProcWidgetData::rowForControl(const ProcRowControl* control)
{
    for (ProcRow& row : rowTable) {
        if (row.control == control)
            return &row;
    }
    return nullptr;
}

ProcRow* ProcWidgetData::rowById(int id)
{
    for (ProcRow& row : rowTable) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

void ProcWidgetData::refreshRows()
{
    for (ProcRow& row : rowTable) {
        ProcRowControl* c = row.control;
        if (!c)
            continue;
        if (c->label)
            c->label->setText(row.label);
        if (c->control) {
            if (c->kind == ProcRowControl::Numeric)
                loadNumeric(row);
            else if (c->kind == ProcRowControl::Enumerated)
                loadEnumerated(row);
            else if (c->kind == ProcRowControl::OnOff)
                loadOnOff(row);
        }
        c->owner = this;
        c->parameterVisible = row.shown;
        // Applied after loading, because adjustCheck may have cleared the row's shown flag. The
        // row appears only if both the parameter and the panel allow it.
        c->container->setVisible(row.shown && c->panelVisible);
        if (c->control)
            c->control->setEnabled(row.enabled && !row.readOnly);
    }
}

void ProcWidgetData::loadNumeric(const ProcRow& row)
{
    auto* box = qobject_cast<OffThresholdDoubleSpinBox*>(row.control->control);
    if (!box)
        return;
    QVariant read;
    double value = paramValue(row.id, read) ? double(read.toFloat()) : double(row.defaultValue);
    const QSignalBlocker blocker(box);
    double low = row.minimum;
    double high = row.maximum;
    if (row.parameterUnit != row.displayUnit) {
        value = toShown(row, value);
        low = toShown(row, low);
        high = toShown(row, high);
        // A conversion can reverse the order: a wider bandwidth in octaves is a smaller Q, so the
        // lower bound becomes the higher one. Unswapped, setMaximum would pull the minimum down
        // with it and leave a range of a single value.
        if (high < low)
            std::swap(low, high);
    }
    box->setSuffix(QString());
    box->lowText = row.lowText;
    box->lowThreshold = row.lowThreshold;
    box->highText = row.highText;
    box->highThreshold = row.highThreshold;
    box->unitSuffix = unitLabel(ParameterUnit(row.displayUnit));
    box->precision = row.decimals;
    // Set before the range and the value, since the box rounds both to its current decimals. A row
    // with 1 decimal keeps 4 in the box, while precision receives the 1.
    box->setDecimals(row.decimals + 3);
    box->setMinimum(low);
    box->setMaximum(high);
    // Comes after the bounds, as the value would otherwise be clamped to the range of the row
    // loaded before.
    box->setValue(value);
}

void ProcWidgetData::loadEnumerated(const ProcRow& row)
{
    auto* combo = qobject_cast<QComboBox*>(row.control->control);
    if (!combo)
        return;
    const EQEnumSource source = row.control->source;
    QVariant read;
    const int wanted = paramValue(row.id, read) ? read.toInt() : int(row.defaultValue);
    // Clearing and filling change the current index. Unblocked, a connected panel would take that
    // for a user's choice and write the first item to the parameter.
    const QSignalBlocker blocker(combo);
    combo->clear();
    // Negative bounds compare as the devices' unsigned positions do.
    const unsigned lo = unsigned(int(row.minimum));
    const unsigned hi = unsigned(int(row.maximum));
    // Counts items across all ranges. With ranges 0 to 3 and 5 to 7 (ends excluded), positions 0
    // to 4 are the values 0, 1, 2, 5, 6. Bounds of 1 and 3 then list 1, 2 and 5, and a wanted
    // position of 3 selects combo index 2.
    unsigned position = 0;
    // Stays on the first listed item when the wanted position lies outside the bounds.
    int selection = 0;
    bool past = false;
    for (const auto& range : source.ranges) {
        for (int v = range.first; v < range.second && source.enumeration && !past; ++v, ++position) {
            if (position < lo)
                continue;
            if (position > hi) {
                // The break leaves only the inner loop; the flag keeps the remaining ranges from
                // adding items.
                past = true;
                break;
            }
            // The combo lists positions from lo on, so the item's own index is selected.
            if (position == unsigned(wanted))
                selection = combo->count();
            const ProcEnumI::Item entry = source.enumeration->item(v);
            combo->addItem(entry.label, entry.value);
        }
    }
    // The override sees the complete list, but the selection is made only afterwards.
    adjustCombo(combo, row, source);
    combo->setCurrentIndex(selection);
}

void ProcWidgetData::loadOnOff(ProcRow& row)
{
    auto* button = qobject_cast<QAbstractButton*>(row.control->control);
    if (!button)
        return;
    button->setText(row.label);
    QVariant read;
    const bool on = paramValue(row.id, read) ? read.toBool() : row.defaultValue != 0.0f;
    {
        const QSignalBlocker blocker(button);
        button->setChecked(on);
    }
    row.shown = true;
    adjustCheck(button, row);
}

void ProcWidgetData::setRowValue(int id, const QVariant& value)
{
    const ProcRow* row = rowById(id);
    // A shared control may be showing another channel, whose value must not be overwritten.
    // Nothing is lost: refreshRows reads the parameter again when this data is next loaded.
    if (!row || !row->control || row->control->owner != this || !row->control->control)
        return;
    QWidget* control = row->control->control;
    const QSignalBlocker blocker(control);
    if (row->control->kind == ProcRowControl::Numeric) {
        if (auto* box = qobject_cast<OffThresholdDoubleSpinBox*>(control))
            box->setValue(toShown(*row, value.toDouble()));
    } else if (row->control->kind == ProcRowControl::Enumerated) {
        auto* combo = qobject_cast<QComboBox*>(control);
        const int index = combo ? combo->findData(value.toInt()) : -1;
        // A value that is not in the list leaves the selection as it was.
        if (index >= 0)
            combo->setCurrentIndex(index);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setChecked(value.toBool());
    }
}

void ProcWidgetData::onCheckToggled(ProcRowControl* control, bool on)
{
    const ProcRow* row = rowForControl(control);
    if (!row)
        return;
    QVariant current;
    // Nothing is written if the parameter already has the requested state, nor if it cannot be
    // read.
    if (!paramValue(row->id, current) || current.toBool() == on)
        return;
    const int mode = row->confirmationMode;
    // With AskSwitchingOff, for example, switching off asks first and switching on is written at
    // once.
    const bool ask = mode == ProcRow::AskBothWays || (mode == ProcRow::AskSwitchingOn && on) ||
                     (mode == ProcRow::AskSwitchingOff && !on);
    if (!ask) {
        setParamValue(row->id, QVariant(on));
        return;
    }
    auto* button = qobject_cast<QAbstractButton*>(control->control);
    if (control->kind != ProcRowControl::OnOff || !button)
        return;
    // Copied now, because the row pointer may no longer be valid once the question has been
    // answered.
    const int id = row->id;
    // The panel, and this data with it, may go while the question is open (its processor
    // was removed); the box then goes with it and nothing here may be touched after.
    const QPointer<QAbstractButton> asking(button);
    const bool wasBlocked = button->blockSignals(true);
    // Shows the parameter's real state until the user decides, and a No simply leaves it there.
    // The signals are blocked so that setting the button back does not count as another toggle.
    button->setChecked(current.toBool());
    const QString text = tr("Are you sure you want to ") + (on ? tr("enable ") : tr("disable ")) + row->label +
                         QLatin1Char('?');
    const int answer = showThemedMessageBox(QMessageBox::Question, tr("Confirm Change"), text,
                                            QMessageBox::Yes | QMessageBox::No, control->container);
    if (!asking)
        return;
    if (answer == QMessageBox::Yes) {
        button->setChecked(on);
        setParamValue(id, QVariant(on));
    }
    // A value shown by setRowValue during the question does not unblock the button early, since
    // QSignalBlocker restores the state it found.
    button->blockSignals(wasBlocked);
}

} // namespace zok::processor_ui
