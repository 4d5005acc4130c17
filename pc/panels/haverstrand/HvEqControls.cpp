/*
 * Connects equalizer channels and bands to the amplifier's parameters, which are looked up by id
 * on each use. An edit arrives in setParamValue and is written to the parameter; a change notice
 * arrives in valueChanged, which reads the parameter again and passes the result to
 * showParamValue. Channel and band each own an access object that holds the channel map weakly and
 * keeps the joined listeners. A band also derives from its type which of its Q and Gain rows are
 * visible, before each refresh and after a type change.
 */
#include "panels/haverstrand/HvEqControls.h"

#include "assistant/services/EQData.h"
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HvChannelMap.h"
#include "devices/haverstrand/HvEqualizerData.h"
#include "devices/haverstrand/services/HvPDFTypes.h"
#include "model/ProcessorEqualizer.h"

#include <QWidget>

namespace zok::processor_ui {

namespace {

using Role = ProcParamI::EqRole;

// What a band's type class does to its Q and Gain rows.
enum class HvRowEffect { Show, Hide, Keep };

struct HvTypeRows
{
    HvRowEffect q;
    HvRowEffect gain;
};

// Only class 3 looks at the subtype: {3, 7} shows both rows, while {3, 1} hides Q and shows Gain.
// A class that is not listed gives Keep, which leaves both rows as the last known type set them.
HvTypeRows hvRowsForClass(uint32_t filterClass, uint32_t subtype)
{
    using E = HvRowEffect;
    switch (filterClass) {
    case 0:
        return {E::Show, E::Show};
    case 1:
    case 2:
    case 8:
        return {E::Hide, E::Hide};
    case 3:
        return subtype == 7 || subtype == 8 ? HvTypeRows{E::Show, E::Show} : HvTypeRows{E::Hide, E::Show};
    case 6:
    case 7:
    case 9:
        return {E::Show, E::Hide};
    default:
        return {E::Keep, E::Keep};
    }
}

// The mark stays for the next refresh; the pooled row shows it only while this band
// owns the control.
void hvApplyRowEffect(EQRow& row, const EQControls* owner, HvRowEffect effect)
{
    if (effect == HvRowEffect::Keep)
        return;
    row.hidden = effect == HvRowEffect::Hide;
    if (row.control && row.control->owner == owner && row.control->rowWidget)
        row.control->rowWidget->setVisible(!row.hidden);
}

// The first match wins. A band fed by several records can hold more than one row of a kind, and
// the later ones are not seen here.
EQRow* hvFirstRowOfKind(EQControls& controls, int kind)
{
    for (EQRow& row : controls.rows) {
        if (row.attributeCode == kind)
            return &row;
    }
    return nullptr;
}

} // namespace

HvEqParamAccess::HvEqParamAccess(HvChannelMap* channelMap, ParamChangeListener* listener)
    : map_(channelMap)
    , listener_(listener)
{
}

// Asked of the map on every call and not stored, so a map that has been destroyed gives null and
// not a stale pointer.
HvEqualizerData* HvEqParamAccess::equalizer() const
{
    HvChannelMap* map = channelMap();
    return map ? map->equalizer() : nullptr;
}

HvParameter* HvEqParamAccess::parameter(int id) const
{
    HvChannelMap* map = channelMap();
    HaverstrandDataMap* data = map ? map->dataMap() : nullptr;
    return data ? data->parameterAt(id) : nullptr;
}

void HvEqParamAccess::listenTo(int id)
{
    // One entry per id, however often a row asks. An id without a parameter is not recorded, so a
    // later call can still join once the parameter can be found.
    if (joined_.count(id))
        return;
    if (HvParameter* found = parameter(id))
        joined_.emplace(id, std::make_unique<HvParameterPtr>(found, listener_));
}

void HvEqParamAccess::stopListening(int id)
{
    // Erasing the entry destroys its HvParameterPtr, and that is what takes the listener off the
    // parameter's list. An id that was never joined is ignored.
    joined_.erase(id);
}

bool HvEqParamAccess::isListening(int id) const
{
    const auto found = joined_.find(id);
    // An entry alone is not enough: its pointer must also still lead to a parameter.
    return found != joined_.end() && found->second->get();
}

EQChannelHaverstrand::EQChannelHaverstrand(HvChannelMap* channelMap)
    : access(channelMap, this)
{
}

// The access member is destroyed before the base classes, so the lists are left while the listener
// part of this object still exists.
EQChannelHaverstrand::~EQChannelHaverstrand() = default;

QObject* EQChannelHaverstrand::eqData()
{
    HvEqualizerData* equalizer = access.equalizer();
    return equalizer ? equalizer->channelEqualizer() : nullptr;
}

void EQChannelHaverstrand::refreshParamStates()
{
    if (!channelMap())
        return;
    // Taken from the first enable row among the channel's own rows; without such a row, or without
    // its parameter, the channel counts as enabled.
    bool enabled = true;
    if (const EQRow* enable = hvFirstRowOfKind(*this, Role::EnableRole))
        if (const HvParameter* parameter = access.parameter(enable->id))
            enabled = parameter->value().toBool();
    // The flag is set on the rows before the base refresh runs, so that the refresh finds it up to
    // date.
    for (EQRow& row : rows)
        row.eqEnabled = enabled;
    EQChannel::refreshParamStates();
}

// Writes the value as given, unlike the band's version, which translates item positions and
// inverted flags. An unknown id is ignored.
void EQChannelHaverstrand::setParamValue(int id, const QVariant& value)
{
    if (HvParameter* parameter = access.parameter(id))
        parameter->setValue(value);
}

bool EQChannelHaverstrand::paramValue(int id, QVariant& value)
{
    const HvParameter* parameter = access.parameter(id);
    if (!parameter)
        return false;
    value = parameter->value();
    return true;
}

void EQChannelHaverstrand::watchParam(int id)
{
    access.listenTo(id);
}

void EQChannelHaverstrand::unwatchParam(int id)
{
    access.stopListening(id);
}

void EQChannelHaverstrand::valueChanged(int parameterId, const QVariant&)
{
    if (const HvParameter* parameter = access.parameter(parameterId))
        showParamValue(parameterId, parameter->value());
}

EQFilterWHaverstrand::EQFilterWHaverstrand(const QString& name, eq_data::FilterT key, HvChannelMap* channelMap)
    : EQFilterW(name, key)
    , access(channelMap, this)
{
}

EQFilterWHaverstrand::~EQFilterWHaverstrand() = default;

void EQFilterWHaverstrand::updateParamStates()
{
    HvEqualizerData* equalizer = access.equalizer();
    if (!access.channelMap())
        return;
    // Null when there is no equalizer; the rows are still brought up to date, with no EQ data
    // passed along.
    const EQData* data = equalizer ? equalizer->channelEqualizer() : nullptr;
    for (EQRow& row : rows) {
        if (const HvParameter* parameter = access.parameter(row.id))
            eq_rows::takeParamState(row, *parameter, data);
    }
}

bool EQFilterWHaverstrand::paramValue(int id, QVariant& value)
{
    const HvParameter* parameter = access.parameter(id);
    if (!parameter)
        return false;
    // The Type row picks its item by label; the value word would match none.
    value = parameter->isEnum() ? QVariant(parameter->enumText()) : parameter->displayValue();
    return true;
}

void EQFilterWHaverstrand::setParamValue(int id, const QVariant& value)
{
    HvParameter* parameter = access.parameter(id);
    if (!parameter)
        return;
    QVariant written = value;
    // For an enumeration the incoming value is an item position: 2 is replaced by the value of the
    // item at position 2. If there is no such item, the value is written as it came.
    if (const ProcEnumI* items = parameter->enumeration()) {
        QVariant itemValue;
        if (items->valueAt(value.toInt(), itemValue))
            written = itemValue;
    }
    // On an inverted switch, true != true gives false, so switching the row on stores false; on a
    // plain one, true != false stores true.
    if (parameter->isBool())
        parameter->setBool(written.toBool() != parameter->isInvertedSwitch());
    else
        parameter->setValue(written);
}

void EQFilterWHaverstrand::watchParam(int id)
{
    access.listenTo(id);
}

void EQFilterWHaverstrand::unwatchParam(int id)
{
    access.stopListening(id);
}

void EQFilterWHaverstrand::aboutToRefresh()
{
    updateTypeVisibility();
}

void EQFilterWHaverstrand::updateTypeVisibility()
{
    EQRow* type = hvFirstRowOfKind(*this, Role::BandTypeRole);
    EQRow* q = hvFirstRowOfKind(*this, Role::WidthRole);
    EQRow* gain = hvFirstRowOfKind(*this, Role::GainRole);
    // All three rows are needed; a band that lacks one keeps the visibility it has.
    if (!type || !q || !gain)
        return;
    // Both rows are shown unless the type can be traced through the equalizer's table, so a
    // missing table or an unmatched parameter hides nothing.
    HvTypeRows effect{HvRowEffect::Show, HvRowEffect::Show};
    const HvEqualizerData* equalizer = access.equalizer();
    const std::vector<HvEqualizerData::BandType>* table = equalizer ? equalizer->bandTypes() : nullptr;
    if (table) {
        const auto bound = equalizer->parametersById().find(type->id);
        if (bound != equalizer->parametersById().end() && bound->second->eqRole == Role::BandTypeRole) {
            // The stored value serves as an index into the type table. If entry 2 is {1, 0}, a
            // stored 2 hides both rows; an index at or past the table's end leaves both shown.
            const uint position = bound->second->storedValue().toUInt();
            if (position < table->size())
                effect = hvRowsForClass((*table)[position].first, (*table)[position].second);
        }
    }
    hvApplyRowEffect(*q, this, effect.q);
    hvApplyRowEffect(*gain, this, effect.gain);
}

void EQFilterWHaverstrand::valueChanged(int parameterId, const QVariant&)
{
    const HvParameter* parameter = access.parameter(parameterId);
    if (!parameter)
        return;
    // The type parameter is recognised here by the ending of its name, not by its role as in
    // updateTypeVisibility.
    if (parameter->name().endsWith(QLatin1String(".TYPE"), Qt::CaseInsensitive)) {
        const HvPDFEnumValue* item = parameter->enumItem();
        // Without a matching item, neither the row nor the visibility of Q and Gain changes.
        if (!item)
            return;
        showParamValue(parameterId, item->ordinal);
        // A new type can change which rows apply, so they are updated at once and not left to the
        // next refresh.
        updateTypeVisibility();
        return;
    }
    showParamValue(parameterId, parameter->displayValue());
}

} // namespace zok::processor_ui
