/*
 * Holds the EQ filters and the channel's own rows and moves values between row controls and
 * parameters. An edit goes through controlIndexChanged, controlValueChanged or controlToggled to
 * setParamValue; values come back through refresh, which reads them with paramValue, or through
 * showParamValue. The parameter functions here are empty and paramValue reports nothing readable,
 * so with them the channel rows show their defaults. A control's owner tells whose row it shows at
 * the moment, and updates outside a refresh check it first.
 */
#include "panels/EQChannel.h"

#include <QComboBox>
#include <QDebug>
#include <QLabel>
#include <QSignalBlocker>

namespace zok::processor_ui {

namespace {

// Registers the pointer type by name at start-up, so it can pass through queued signals.
const int channelMetaType = qRegisterMetaType<EQChannel*>("EQChannel*");

// A position the combo does not have selects its first item.
void selectPosition(const EQRowControl* control, int position)
{
    auto* combo = qobject_cast<QComboBox*>(control->control);
    if (!combo)
        return;
    // Blocked, so that showing a value is not taken for an edit and written back.
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(position >= 0 && position < combo->count() ? position : 0);
}

} // namespace

EQChannel::EQChannel()
{
    Q_UNUSED(channelMetaType)
}

EQChannel::~EQChannel()
{
    for (EQFilterW* filter : filters)
        delete filter;
}

bool EQChannel::filterMatches(eq_data::FilterT a, eq_data::FilterT b) const
{
    return a.kind() == b.kind() && a.index() == b.index();
}

void EQChannel::setCurrentFilter(int index)
{
    // An invalid index keeps the current filter; showing the new one takes a refresh().
    if (index != currentFilter && index >= 0 && index < int(filters.size()))
        currentFilter = index;
}

// The channel owns the filter from here and deletes it in the destructor, so it must not be added
// twice or deleted elsewhere, nor be null, as the loops use it unchecked.
void EQChannel::addFilter(EQFilterW* filter)
{
    filters.push_back(filter);
}

void EQChannel::connectAll()
{
    qDebug().noquote() << "EQSignal:: connect all is diabled";
}

void EQChannel::refreshParamStates()
{
    for (EQFilterW* filter : filters)
        filter->updateParamStates();
}

void EQChannel::aboutToClose() {}

void EQChannel::setParamValue(int, const QVariant&) {}

bool EQChannel::paramValue(int, QVariant&)
{
    return false;
}

void EQChannel::watchParam(int) {}

void EQChannel::unwatchParam(int) {}

void EQChannel::addRow(const EQRow& row)
{
    EQControls::addRow(row);
    watchParam(row.id);
}

void EQChannel::controlIndexChanged(EQRowControl* control, int index)
{
    const EQRow* row = rowForControl(control);
    auto* combo = row ? qobject_cast<QComboBox*>(control->control) : nullptr;
    // Writes the item's data, not its index; an index without an item gives 0.
    if (combo)
        setParamValue(row->id, QVariant(combo->itemData(index).toInt()));
}

void EQChannel::controlValueChanged(EQRowControl* control, double value)
{
    if (const EQRow* row = rowForControl(control))
        setParamValue(row->id, QVariant(float(eq_rows::toParameter(*row, value))));
}

void EQChannel::controlToggled(EQRowControl* control, bool on)
{
    if (const EQRow* row = rowForControl(control))
        setParamValue(row->id, QVariant(on));
}

int EQChannel::filterIndex(eq_data::FilterT key) const
{
    for (size_t i = 0; i < filters.size(); ++i) {
        if (filterMatches(filters[i]->key, key))
            return int(i);
    }
    return -1;
}

EQFilterW* EQChannel::filterAt(int index) const
{
    return index >= 0 && index < int(filters.size()) ? filters[size_t(index)] : nullptr;
}

void EQChannel::refreshChannelRows()
{
    for (const EQRow& row : rows) {
        EQRowControl* c = row.control;
        if (!c)
            continue;
        const bool alternative = sablinkLoaded && row.sablinkMode == EQRow::AlternativeWithSablink;
        if (c->label)
            c->label->setText(alternative ? row.alternativeLabel : row.label);
        if (c->control) {
            QVariant read;
            // An unreadable parameter shows the row's default: 2.0 selects position 2 in a combo
            // box, and a non-zero value counts as on for a button.
            const bool readable = paramValue(row.id, read);
            if (c->kind == EQRowControl::SpinBox) {
                eq_rows::loadSpinBox(row, readable ? double(read.toFloat()) : double(row.defaultValue), false);
            } else if (c->kind == EQRowControl::Combo) {
                selectPosition(c, readable ? read.toInt() : int(row.defaultValue));
            } else if (c->kind == EQRowControl::Button) {
                eq_rows::loadButton(row, readable ? read.toBool() : row.defaultValue != 0.0f);
            }
        }
        c->rowWidget->setVisible(!row.hidden && !(sablinkLoaded && row.sablinkMode == EQRow::HiddenWithSablink));
        if (c->control)
            c->control->setEnabled(row.controlEnabled());
        // Claims the control for this channel; until then showParamValue passes it over.
        c->owner = this;
    }
}

void EQChannel::refresh()
{
    // The filter goes first, so on a control that both use the channel's row is the one left
    // showing.
    if (EQFilterW* filter = currentFilterW())
        filter->refreshRows();
    refreshChannelRows();
}

void EQChannel::showParamValue(int id, const QVariant& value)
{
    for (const EQRow& row : rows) {
        if (row.id != id || !row.control || row.control->owner != this)
            continue;
        if (row.control->kind == EQRowControl::SpinBox) {
            eq_rows::showSpinValue(row, value);
        } else if (row.control->kind == EQRowControl::Combo) {
            selectPosition(row.control, value.toInt());
        } else if (row.control->kind == EQRowControl::Button) {
            eq_rows::showButtonValue(row, value);
        }
    }
}

void EQChannel::setSablinkLoaded(bool loaded)
{
    // Takes effect on labels and visibility at the next refreshChannelRows.
    sablinkLoaded = loaded;
}

void EQChannel::setEQFilterEnabled(eq_data::FilterT ft, bool isEnabled)
{
    for (EQFilterW* filter : filters) {
        if (!filterMatches(ft, filter->key))
            continue;
        for (EQRow& row : filter->rows) {
            // Stored in every row of the filter, but a control is touched only while this filter
            // owns it, since it may be showing another row.
            row.filterEnabled = isEnabled;
            if (row.control && row.control->owner == filter && row.control->control)
                row.control->control->setEnabled(row.controlEnabled());
        }
    }
}

void EQChannel::setEQEnabled(bool isEnabled)
{
    for (EQFilterW* filter : filters) {
        for (EQRow& row : filter->rows) {
            // Kept apart from filterEnabled, so switching the EQ off and on again leaves each
            // filter's own state intact.
            row.eqEnabled = isEnabled;
            if (row.control && row.control->owner == filter && row.control->control)
                row.control->control->setEnabled(row.controlEnabled());
        }
    }
}

} // namespace zok::processor_ui
