/*
 * Binds the rows of an equalizer channel and of its bands to the parameters of a Quembra data map.
 * Each channel and band has its own access object, which looks a parameter up by id on each call
 * and remembers the ids it listens to. Values go out through setParamValue; a change comes back
 * through valueChanged, which reads the parameter anew and shows the result. Controls are pooled
 * and lent to one owner at a time, so a control is touched here only while its owner is the object
 * at hand.
 */
#include "panels/quembra/EQQuembraControls.h"

#include "assistant/services/EQData.h"
#include "devices/quembra/QuembraChannelMap.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraParameter.h"
#include "model/ProcessorEqualizer.h"

#include <QLabel>

namespace zok::processor_ui {

namespace {

using Kind = QuembraParameter::ChannelParameterId;

// The device types a band's type parameter holds.
constexpr uint32_t parametricType = 0;
constexpr uint32_t lowShelfType = 1;
constexpr uint32_t highShelfType = 2;

const QLatin1String typeSuffix("_type");

} // namespace

// The data map is tracked apart from the channel map, so parameters can still be read and released
// when only the channel map is gone.
QuembraParamAccess::QuembraParamAccess(QuembraChannelMap* channel)
    : channelMap(channel)
    , map(channel ? channel->dataMap() : nullptr)
{
}

QuembraChannelMap* QuembraParamAccess::channel() const
{
    return channelMap;
}

QuembraParameter* QuembraParamAccess::find(int id) const
{
    return map ? map->parameterByIndex(id) : nullptr;
}

// On failure value is left as it was, so callers have to test the result.
bool QuembraParamAccess::read(int id, QVariant& value) const
{
    const QuembraParameter* parameter = find(id);
    if (!parameter)
        return false;
    value = parameter->value();
    return true;
}

// A value for an id without a parameter is dropped silently.
void QuembraParamAccess::write(int id, const QVariant& value) const
{
    if (QuembraParameter* parameter = find(id))
        parameter->setValue(value);
}

void QuembraParamAccess::watch(int id, ParamChangeListener* listener)
{
    if (QuembraParameter* parameter = find(id)) {
        parameter->addListener(listener);
        // Only ids that were found are recorded, so leave() has nothing to undo for the others.
        watched.insert(id);
    }
}

void QuembraParamAccess::unwatch(int id, ParamChangeListener* listener)
{
    if (QuembraParameter* parameter = find(id))
        parameter->removeListener(listener);
    watched.erase(id);
}

void QuembraParamAccess::leave(ParamChangeListener* listener)
{
    // A data map already gone took its parameters and their lists with it.
    if (map) {
        for (int id : watched) {
            if (QuembraParameter* parameter = find(id))
                parameter->removeListener(listener);
        }
    }
    // With the set empty, a second call does nothing.
    watched.clear();
}

EQChannelQuembra::EQChannelQuembra(QuembraChannelMap* channel)
    : access(channel)
{
}

EQChannelQuembra::~EQChannelQuembra()
{
    // The parameters must not go on calling a deleted listener. access is still usable here, as
    // members are destroyed only after the destructor's body.
    access.leave(this);
}

QuembraChannelMap* EQChannelQuembra::channelMap() const
{
    return access.channel();
}

QObject* EQChannelQuembra::eqData()
{
    QuembraChannelMap* channel = access.channel();
    return channel ? channel->channelEqualizer() : nullptr;
}

bool EQChannelQuembra::filterMatches(eq_data::FilterT a, eq_data::FilterT b) const
{
    return a.index() == b.index();
}

void EQChannelQuembra::refreshParamStates()
{
    // Stays true when the channel has no readable row of the band-enabled kind; otherwise the
    // first such row decides.
    bool enabled = true;
    for (const EQRow& row : rows) {
        QVariant value;
        if (row.attributeCode == Kind::BandEnabledId && access.read(row.id, value)) {
            enabled = value.toBool();
            break;
        }
    }
    for (EQRow& row : rows) {
        // The flag is set on each row, but the widget only while it is lent to this channel;
        // otherwise another owner's control would be switched.
        row.parameterEnabled = enabled;
        if (row.control && row.control->owner == this && row.control->control)
            row.control->control->setEnabled(row.controlEnabled());
    }
    EQChannel::refreshParamStates();
}

void EQChannelQuembra::setParamValue(int id, const QVariant& value)
{
    access.write(id, value);
}

bool EQChannelQuembra::paramValue(int id, QVariant& value)
{
    return access.read(id, value);
}

void EQChannelQuembra::watchParam(int id)
{
    access.watch(id, this);
}

void EQChannelQuembra::unwatchParam(int id)
{
    access.unwatch(id, this);
}

// The value passed in is ignored in favour of what the parameter holds now. If the parameter can
// no longer be found, the rows stay as they are.
void EQChannelQuembra::valueChanged(int parameterId, const QVariant&)
{
    QVariant current;
    if (access.read(parameterId, current))
        showParamValue(parameterId, current);
}

EQFilterWQuembra::EQFilterWQuembra(const QString& name, eq_data::FilterT key, QuembraChannelMap* channel)
    : EQFilterW(name, key)
    , access(channel)
{
}

EQFilterWQuembra::~EQFilterWQuembra()
{
    access.leave(this);
}

// A row whose parameter is not found keeps its last state. The equalizer data passed along is null
// once the channel map is gone.
void EQFilterWQuembra::updateParamStates()
{
    QuembraChannelMap* channel = access.channel();
    const EQData* data = channel ? channel->channelEqualizer() : nullptr;
    for (EQRow& row : rows) {
        if (const QuembraParameter* parameter = access.find(row.id))
            eq_rows::takeParamState(row, *parameter, data);
    }
}

bool EQFilterWQuembra::paramValue(int id, QVariant& value)
{
    return access.read(id, value);
}

void EQFilterWQuembra::setParamValue(int id, const QVariant& value)
{
    access.write(id, value);
}

void EQFilterWQuembra::watchParam(int id)
{
    access.watch(id, this);
}

void EQFilterWQuembra::unwatchParam(int id)
{
    access.unwatch(id, this);
}

// Reports whether the parameter is enabled, not what its value is; flag is untouched when the
// result is false.
bool EQFilterWQuembra::paramFlag(int id, bool& flag)
{
    const QuembraParameter* parameter = access.find(id);
    if (!parameter)
        return false;
    flag = parameter->isEnabled();
    return true;
}

EQRow* EQFilterWQuembra::rowOfKind(int kind)
{
    for (EQRow& row : rows) {
        if (row.attributeCode == kind)
            return &row;
    }
    return nullptr;
}

// Accepts a null row, so updateTypeVisibility needs no test for the kinds a band lacks.
void EQFilterWQuembra::showRow(EQRow* row, bool shown)
{
    if (!row)
        return;
    row->hidden = !shown;
    // The pooled controls serve every band: only the band shown moves them.
    if (row->control && row->control->owner == this && row->control->rowWidget)
        row->control->rowWidget->setVisible(shown);
}

// Type 0 shows Q and Gain, 1 and 2 show Slope and Gain, and any other, such as 5, shows Slope
// alone. If the type cannot be read, or the band has none of the three rows, the visibility stays
// as it was.
void EQFilterWQuembra::updateTypeVisibility()
{
    EQRow* type = rowOfKind(Kind::FilterTypeId);
    EQRow* slope = rowOfKind(Kind::FilterOrderId);
    EQRow* q = rowOfKind(Kind::QId);
    EQRow* gain = rowOfKind(Kind::GainId);
    QVariant value;
    if (!type || (!slope && !q && !gain) || !access.read(type->id, value))
        return;
    const uint32_t kind = value.toUInt();
    if (kind == parametricType) {
        showRow(slope, false);
        showRow(q, true);
        showRow(gain, true);
    } else if (kind == lowShelfType || kind == highShelfType) {
        if (slope) {
            slope->label = tr("Slope");
            if (slope->control && slope->control->owner == this && slope->control->label)
                slope->control->label->setText(slope->label);
        }
        showRow(slope, true);
        showRow(q, false);
        showRow(gain, true);
    } else {
        showRow(slope, true);
        showRow(q, false);
        showRow(gain, false);
    }
}

void EQFilterWQuembra::valueChanged(int parameterId, const QVariant&)
{
    QVariant current;
    if (!access.read(parameterId, current))
        return;
    showParamValue(parameterId, current);
    const QuembraParameter* parameter = access.find(parameterId);
    // The type parameter is recognised by the end of its name, in any letter case; under a name
    // that ends differently, the rows would no longer follow a change of type.
    if (parameter && parameter->name().endsWith(typeSuffix, Qt::CaseInsensitive))
        updateTypeVisibility();
}

} // namespace zok::processor_ui
