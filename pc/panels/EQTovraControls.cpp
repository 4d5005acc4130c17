/*
 * Binds channels and bands to a parameter map that may be destroyed before them. Reads, writes and
 * subscriptions go through TovraParamAccess, which turns them into no-ops once the map is gone. In
 * the other direction the map calls valueChanged, hiddenChanged, enabledChanged and rangeChanged,
 * which update the rows and then the widgets whose control this object currently owns. The
 * destructors sign the listener off from the map.
 */
#include "panels/EQTovraControls.h"

#include "assistant/services/EQData.h"
#include "devices/processor/services/ParamManagerI.h"
#include "devices/processor/services/ProcParamI.h"
#include "panels/OffThresholdDoubleSpinBox.h"

namespace zok::processor_ui {

namespace {

// The flag is kept on matching rows even when another object owns the control, so the next load
// applies it. The widget is touched just for the owner, since otherwise another band's row would
// appear or vanish.
void setRowsHidden(EQControls& controls, const EQControls* owner, int id, bool hidden)
{
    for (EQRow& row : controls.rows) {
        if (row.id != id)
            continue;
        row.hidden = hidden;
        if (row.control && row.control->owner == owner)
            row.control->rowWidget->setVisible(!hidden);
    }
}

bool isFloatVariant(const QVariant& value)
{
    return value.userType() == QMetaType::Float || value.userType() == QMetaType::Double;
}

} // namespace

// QPointer can follow nothing but a QObject, hence the cast across the interface. For a null map,
// or one that is no QObject, the guard stays null and group() answers null from the start.
TovraParamAccess::TovraParamAccess(ParamManagerI* group)
    : map(group)
    , guard(dynamic_cast<QObject*>(group))
{
}

bool TovraParamAccess::read(int id, QVariant& value) const
{
    ParamManagerI* manager = group();
    return manager && manager->getParam(id, &value, ParamManagerI::FromProgram);
}

void TovraParamAccess::write(int id, const QVariant& value) const
{
    // Without a map the value is dropped silently.
    if (ParamManagerI* manager = group())
        manager->setParam(id, value, ParamManagerI::FromProgram, false);
}

void TovraParamAccess::watch(int id, ParamChangeListener* listener) const
{
    if (ParamManagerI* manager = group())
        manager->requestSubscription(id, listener, true);
}

void TovraParamAccess::unwatch(int id, ParamChangeListener* listener) const
{
    if (ParamManagerI* manager = group())
        manager->releaseParam(id, listener);
}

void TovraParamAccess::leave(ParamChangeListener* listener) const
{
    if (ParamManagerI* manager = group())
        manager->releaseListener(listener);
}

EQChannelTovra::EQChannelTovra(ParamManagerI* group)
    : access(group)
{
}

EQChannelTovra::~EQChannelTovra()
{
    // The map holds this object as a listener and must let it go before it dies. The access member
    // is still alive in the destructor's body, and a map that went first makes this a no-op.
    access.leave(this);
}

QObject* EQChannelTovra::eqData()
{
    ParamManagerI* manager = group();
    return manager ? manager->eqData() : nullptr;
}

void EQChannelTovra::refreshParamStates()
{
    if (ParamManagerI* manager = group()) {
        for (EQRow& row : rows) {
            // A row whose parameter the map does not know keeps its last flag.
            if (const ProcParamI* parameter = manager->param(row.id))
                row.parameterEnabled = parameter->isEnabled();
        }
    }
    EQChannel::refreshParamStates();
}

void EQChannelTovra::setParamValue(int id, const QVariant& value)
{
    access.write(id, value);
}

bool EQChannelTovra::paramValue(int id, QVariant& value)
{
    return access.read(id, value);
}

void EQChannelTovra::watchParam(int id)
{
    access.watch(id, this);
}

void EQChannelTovra::unwatchParam(int id)
{
    access.unwatch(id, this);
}

void EQChannelTovra::valueChanged(int parameterId, const QVariant& value)
{
    showParamValue(parameterId, value);
}

void EQChannelTovra::hiddenChanged(int parameterId, bool hidden)
{
    setRowsHidden(*this, this, parameterId, hidden);
}

void EQChannelTovra::enabledChanged(int parameterId, bool enabled)
{
    for (EQRow& row : rows) {
        if (row.id != parameterId)
            continue;
        row.filterEnabled = enabled;
        if (row.control && row.control->owner == this && row.control->control)
            row.control->control->setEnabled(enabled);
    }
}

EQFilterWTovra::EQFilterWTovra(const QString& name, eq_data::FilterT key, ParamManagerI* group)
    : EQFilterW(name, key)
    , access(group)
{
}

EQFilterWTovra::~EQFilterWTovra()
{
    access.leave(this);
}

void EQFilterWTovra::updateParamStates()
{
    // Without a map the rows keep the states they had.
    ParamManagerI* manager = access.group();
    if (!manager)
        return;
    EQData* data = manager->eqData();
    for (EQRow& row : rows) {
        if (const ProcParamI* parameter = manager->param(row.id))
            eq_rows::takeParamState(row, *parameter, data);
    }
}

bool EQFilterWTovra::paramValue(int id, QVariant& value)
{
    return access.read(id, value);
}

void EQFilterWTovra::setParamValue(int id, const QVariant& value)
{
    access.write(id, value);
}

void EQFilterWTovra::watchParam(int id)
{
    access.watch(id, this);
}

void EQFilterWTovra::unwatchParam(int id)
{
    access.unwatch(id, this);
}

bool EQFilterWTovra::paramFlag(int id, bool& flag)
{
    ParamManagerI* manager = access.group();
    const ProcParamI* parameter = manager ? manager->param(id) : nullptr;
    // The flag stays untouched here, unlike in the base, so a caller must give it a value first or
    // check the answer.
    if (!parameter)
        return false;
    flag = parameter->isEnabled();
    return true;
}

void EQFilterWTovra::valueChanged(int parameterId, const QVariant& value)
{
    showParamValue(parameterId, value);
}

void EQFilterWTovra::hiddenChanged(int parameterId, bool hidden)
{
    setRowsHidden(*this, this, parameterId, hidden);
}

void EQFilterWTovra::enabledChanged(int parameterId, bool enabled)
{
    bool flag = true;
    const bool known = paramFlag(parameterId, flag);
    for (EQRow& row : rows) {
        if (row.id != parameterId)
            continue;
        row.filterEnabled = enabled;
        // The notice and the parameter's own state are kept apart, and controlEnabled combines
        // them: a notice of true for a parameter that reports itself disabled leaves an ordinary
        // control disabled. An unknown parameter takes the notice for both.
        row.parameterEnabled = known ? flag : enabled;
        if (row.control && row.control->owner == this && row.control->control)
            row.control->control->setEnabled(row.controlEnabled());
    }
}

void EQFilterWTovra::rangeChanged(int parameterId, const QVariant& minimum, const QVariant& maximum)
{
    // Both ends must be of the same floating type; a Float paired with a Double is ignored too.
    if (minimum.userType() != maximum.userType() || !isFloatVariant(minimum))
        return;
    for (EQRow& row : rows) {
        if (row.id != parameterId)
            continue;
        // The row takes the range even while another band owns the control, so the next
        // refreshRows loads the spin box with it.
        row.minimum = minimum.toFloat();
        row.maximum = maximum.toFloat();
        if (!row.control || row.control->owner != this)
            continue;
        if (auto* box = qobject_cast<OffThresholdDoubleSpinBox*>(row.control->control))
            box->setRange(row.minimum, row.maximum);
    }
}

} // namespace zok::processor_ui
