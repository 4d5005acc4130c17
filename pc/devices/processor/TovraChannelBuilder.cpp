/*
 * Fills one channel map from its list of parameter ids: each parameter is copied from the device
 * record, tied to the channel's equalizer when it is bound to it, and then inserted. The order of
 * the ids matters, because a band starts wherever a bound parameter's kind or index differs from
 * that of the bound parameter before it. KV channels also get filter keys, permanent subscriptions
 * and the coupling of PEQ gain and width. Coupled values are converted after the last insertion,
 * and the equalizer's signals are connected at the very end.
 */
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraMapBuilders.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/TovraValues.h"

#include <algorithm>

namespace zok {

using eq_data::FilterT;
using Role = ProcParamI::EqRole;

namespace {

// The parameters of a KV channel that are not bound to its equalizer and that the
// channel keeps subscribed, by the end of their names.
const char* const inputSubscriptions[] = {
    "PhysicalInputSourceType", "PhysicalInputAESTrim", "PhysicalInputDanteTrim", "PhysicalInputRouting",
    "PhysicalInputAutoFallover",
};
const char* const outputSubscriptions[] = {
    "SourceSelectSource",       "VxLimiterTmaxThreshold",   "VxLimiterTmaxAttack",  "VxLimiterTmaxRelease",
    "OutputInfoAirDistance",    "AmpBridge",                "VxLimiterXmaxThreshold", "VxLimiterXmaxFreq",
    "VxLimiterXmaxMinFreq",     "VxLimiterVxThreshold",     "VxLimiterVxOvershoot", "VxLimiterVxThresholdHigh",
    "VxLimiterVxOvershootHigh", "VxLimiterVxSplitFreq",     "VxLimiterVxActivated", "VxLimiterVxThresholdVolts",
};
// Kept subscribed only where the device lets them be written too.
const char* const writableOutputSubscriptions[] = {"AmpAmplifierGain", "DriverLoadType"};

// The array is taken by reference so that its length is deduced; a list can grow without a count
// or an end marker to keep in step.
template <size_t N>
bool endsWithAny(const QString& name, const char* const (&endings)[N])
{
    return std::any_of(std::begin(endings), std::end(endings),
                       [&](const char* ending) { return name.endsWith(QLatin1String(ending), Qt::CaseInsensitive); });
}

bool isPassKind(uint8_t kind)
{
    return kind == eq_data::LPF || kind == eq_data::HPF;
}

bool isShelfBandKind(uint8_t kind)
{
    return kind == eq_data::LSF || kind == eq_data::HSF;
}

// Unbound parameters are picked by the end of their name, bound ones by their role within the
// filter kind. A PEQ frequency is kept, for instance, while a PEQ enable is not.
bool keptSubscribed(const PParam& parameter, bool output)
{
    if (!parameter.eqBound) {
        const QString name = parameter.name();
        if (!output)
            return endsWithAny(name, inputSubscriptions);
        // A name from the writable list counts only with ReadWrite access, so a read-only
        // AmpAmplifierGain is left out.
        return endsWithAny(name, outputSubscriptions) ||
               (parameter.access() == ProcParamI::ReadWrite && endsWithAny(name, writableOutputSubscriptions));
    }
    // The role lists are named locals because a pointer to one of them is used at the end; an
    // initializer list's backing array lives as long as the list it initializes.
    const std::initializer_list<int> channelRoles = {Role::GainRole, Role::MuteRole, Role::PolarityRole,
                                                     Role::DelayRole};
    const std::initializer_list<int> peqRoles = {Role::GainRole, Role::FrequencyRole, Role::WidthRole};
    const std::initializer_list<int> shelfRoles = {Role::GainRole, Role::FrequencyRole, Role::SlopeRole,
                                                   Role::EnableRole};
    const std::initializer_list<int> passRoles = {Role::FrequencyRole, Role::TypeRole};
    const uint8_t kind = parameter.eqKey.kind();
    // Stays null for a filter kind without a list, and the parameter is then not kept.
    const std::initializer_list<int>* roles = nullptr;
    if (kind == eq_data::Gain)
        roles = &channelRoles;
    else if (kind == eq_data::PEQ)
        roles = &peqRoles;
    else if (isShelfBandKind(kind))
        roles = &shelfRoles;
    else if (isPassKind(kind))
        roles = &passRoles;
    return roles && std::find(roles->begin(), roles->end(), parameter.eqRole) != roles->end();
}

// Finds the enumeration by number. Null means none matches, and bindSubtype then takes the
// parameter's numbers as they are.
const DeviceEnum* enumerationOf(const OnlineDeviceRecord& record, const PParam& parameter)
{
    for (const DeviceEnum& candidate : record.enums()) {
        if (candidate.number() == parameter.enumId())
            return &candidate;
    }
    return nullptr;
}

// Gives 0 for a position past the end: with three items, position 2 reads the last one and
// position 3 gives 0.
int itemValue(const DeviceEnum& items, uint32_t position)
{
    return position < uint32_t(items.count()) ? items.items()[int(position)].value : 0;
}

// One channel being filled from its ids in table order.
class ChannelFiller
{
public:
    // Holds references to the record and the channel, which must outlive the filler. Binding
    // writes straight into the channel's own equalizer data.
    ChannelFiller(const OnlineDeviceRecord& record, TovraChanMap& channel, bool kv, bool output)
        : record(record), channel(channel), eq(*channel.eqData()), kv(kv), output(output)
    {
    }

    // An id that the record cannot copy is skipped and leaves the band tracking as it was. Binding
    // works on the local parameter, changing its value, key and coupling, so it has to come before
    // the insertion.
    void add(int id)
    {
        PParam parameter;
        if (!record.copyParam(id, parameter))
            return;
        if (parameter.eqBound)
            bind(parameter);
        // Tested after binding, so the key looked at here is the one binding left in the
        // parameter.
        if (kv && keptSubscribed(parameter, output))
            channel.subscribePermanently(parameter.id());
        channel.insertParam(parameter);
    }

private:
    void bind(PParam& parameter)
    {
        // A bound parameter whose band differs from the last one's starts a band.
        const FilterT deviceBand = parameter.eqKey;
        // Compares device keys, since the bind methods may replace the parameter's own key. PEQ 0,
        // PEQ 0, PEQ 1 gives new, same, new; but PEQ 0, Gain, PEQ 0 starts PEQ 0 twice, so a
        // band's ids must not be interrupted by another band's. The started flag covers the first
        // parameter, which has nothing to be compared with.
        const bool newBand = !started || deviceBand.kind() != current.kind() || deviceBand.index() != current.index();
        started = true;
        current = deviceBand;
        const uint8_t kind = deviceBand.kind();
        // A kind that none of the branches takes stays unbound, yet add still inserts the
        // parameter.
        if (kind == eq_data::Gain)
            bindChannel(parameter);
        else if (kind == eq_data::PEQ)
            bindPeq(parameter, newBand);
        else if (isShelfBandKind(kind))
            bindShelf(parameter, newBand);
        else if (isPassKind(kind))
            bindPass(parameter, newBand);
    }

    // Roles that break out of the switch get a role id at the end; those that return are inserted
    // without one.
    void bindChannel(PParam& parameter)
    {
        const FilterT key = parameter.eqKey;
        const float low = parameter.record(PParam::MinimumRecord).toFloat();
        const float high = parameter.record(PParam::MaximumRecord).toFloat();
        switch (parameter.eqRole) {
        case Role::GainRole:
            // Limits go in first, so the parameter is preset from the gain the equalizer holds
            // under them.
            eq.setGainLimits(low, high, 0.0f);
            tovra::presetValue(parameter, eq.gain());
            if (kv)
                channel.addFilterKey(key);
            break;
        case Role::MuteRole:
            // The channel starts unmuted whatever default the record gives.
            eq.setMuted(false);
            tovra::presetValue(parameter, eq.isMuted());
            break;
        case Role::PolarityRole:
            tovra::presetValue(parameter, eq.isInverted());
            break;
        case Role::DelayRole:
            eq.setDelayLimits(low, high, eq.delay());
            tovra::presetValue(parameter, eq.delay());
            break;
        // The base roles are registered for KV only, and neither presets a value.
        case Role::BaseGainRole:
            if (!kv)
                return;
            channel.addFilterKey(key);
            break;
        case Role::BaseDelayRole:
            if (!kv)
                return;
            break;
        default:
            return;
        }
        channel.addRoleId(key, parameter.eqRole, parameter.id());
    }

    // Adds no band to the equalizer: the channel was constructed with its number of PEQ bands.
    // Only the key is set up here.
    void bindPeq(PParam& parameter, bool newBand)
    {
        if (newBand) {
            band = FilterT(eq_data::PEQ, 0, parameter.eqKey.index());
            if (kv)
                channel.addFilterKey(band);
        }
        const int role = parameter.eqRole;
        if (role != Role::GainRole && role != Role::FrequencyRole && role != Role::WidthRole)
            return;
        // Coupling has to be set before bindEqValue, which drops the limits of a coupled parameter
        // that is not the master. Gain is the master and width follows it.
        if (kv && role == Role::GainRole)
            parameter.setCoupling(1, true);
        else if (kv && role == Role::WidthRole)
            parameter.setCoupling(1, false);
        bindEqValue(role, parameter, band, &channel);
    }

    // The first parameter of a shelf creates the equalizer band, with the subtype from that
    // parameter's key; the ones after it reuse the band.
    void bindShelf(PParam& parameter, bool newBand)
    {
        if (newBand) {
            BandValues* shelf = eq.addShelfBand(parameter.eqKey.shelfSubtypeIndex());
            // Index 0 is named A, index 2 is named C.
            shelf->name = QString(QChar('A' + int(parameter.eqKey.index())));
            band = shelf->filterType();
            if (kv)
                channel.addFilterKey(band);
        }
        // Later value changes look the band up by this key, so the device's key gives way to the
        // equalizer's.
        parameter.eqKey = band;
        switch (parameter.eqRole) {
        case Role::GainRole:
        case Role::FrequencyRole:
        case Role::SlopeRole:
            bindEqValue(parameter.eqRole, parameter, band, &channel);
            break;
        case Role::EnableRole:
            // The default goes through the equalizer, and the parameter takes the state read back
            // from it.
            eq.setFilterEnabled(band, parameter.defaultValue().toBool());
            tovra::presetValue(parameter, eq.filterEnabled(band));
            channel.addRoleId(band, Role::EnableRole, parameter.id());
            break;
        default:
            break;
        }
    }

    void bindPass(PParam& parameter, bool newBand)
    {
        // Read before the key is replaced below, and needed for each parameter of the band, not
        // just its first.
        const bool highPass = parameter.eqKey.kind() == eq_data::HPF;
        if (newBand) {
            BandValues* pass = eq.addFilterBand(highPass ? 2u : 1u, 0u);
            if (highPass)
                pass->makeHighPass();
            else
                pass->makeLowPass();
            // Decided by the off mode of whichever parameter comes first in the band.
            if (kv)
                pass->thruHack = parameter.offMode() != PParam::NoOff;
            // The key is taken only once the band has been made high or low pass.
            band = pass->filterType();
            if (kv)
                channel.addFilterKey(band);
        }
        parameter.eqKey = band;
        const float off = parameter.record(PParam::OffRecord).toFloat();
        if (parameter.eqRole == Role::FrequencyRole) {
            bindEqValue(Role::FrequencyRole, parameter, band, &channel);
            if (kv) {
                eq.setupThruHack(band, off);
            } else {
                const float byDefault = parameter.record(PParam::DefaultRecord).toFloat();
                // Without the thru handling, the default frequency decides whether the band starts
                // enabled. With off at 10, a high pass defaulting to 20 is on; with off at 20000,
                // a low pass defaulting to 18000 is on.
                eq.setFilterEnabled(band, highPass ? byDefault >= off : byDefault <= off);
            }
        } else if (parameter.eqRole == Role::TypeRole) {
            bindSubtype(parameter);
        }
    }

    // The parameter holds a position in its enumeration, the band the item's value.
    void bindSubtype(PParam& parameter)
    {
        const uint32_t lowest = parameter.record(PParam::MinimumRecord).toUnsigned();
        const uint32_t highest = parameter.record(PParam::MaximumRecord).toUnsigned();
        const uint32_t byDefault = parameter.record(PParam::DefaultRecord).toUnsigned();
        // Without its enumeration the parameter's numbers are the band's own.
        int low = int(lowest);
        int high = int(highest);
        int subtype = int(byDefault);
        if (const DeviceEnum* items = enumerationOf(record, parameter)) {
            // KV spans the values of all items, whatever their order, while the other model
            // translates only the two end positions. For item values 5, 2, 9 and positions 0 to 2,
            // KV gets 2 to 9 and the other 5 to 9. An empty enumeration gives KV 0 to 0.
            if (kv) {
                low = high = 0;
                for (int i = 0; i < items->count(); ++i) {
                    const int value = items->items()[i].value;
                    low = i == 0 ? value : std::min(low, value);
                    high = i == 0 ? value : std::max(high, value);
                }
            } else {
                low = itemValue(*items, lowest);
                high = itemValue(*items, highest);
            }
            subtype = itemValue(*items, byDefault);
        }
        const int index = eq.indexOfBand(eq.bandForFilter(band));
        if (BandValues* pass = eq.bandForFilter(band)) {
            pass->subtype.setMinimum(uint32_t(low));
            pass->subtype.setMaximum(uint32_t(high));
            pass->thruSavedMinimum = uint32_t(low);
            pass->thruSavedSubtype = uint32_t(low);
        }
        eq.setFilterSubtype(index, uint32_t(subtype));
        channel.addRoleId(band, Role::TypeRole, parameter.id());
        // The parameter keeps the position, not the item's value; applyToEqualizer translates it
        // on each later change.
        parameter.setRecord(PParam::ValueRecord, tovra::recordOf(parameter, byDefault));
        const BandValues* pass = eq.bandForFilter(band);
        // Done after the parameter's value is recorded, so a band with thru handling starts at
        // subtype 0 while the parameter still holds its default.
        if (kv && pass && pass->thruHack && eq.filterSubtype(band) != 0)
            eq.setFilterSubtype(index, 0u);
    }

    const OnlineDeviceRecord& record;
    TovraChanMap& channel;
    EQData& eq;
    const bool kv;
    const bool output;
    bool started = false;
    // The device's band of the last bound parameter, and the band's key in the
    // equalizer.
    FilterT current;
    FilterT band;
};

void fillChannel(const OnlineDeviceRecord::Channel& ids, const OnlineDeviceRecord& record, bool kv, bool output,
                 TovraChanMap* channel)
{
    ChannelFiller filler(record, *channel, kv, output);
    for (int id : ids)
        filler.add(id);
    // Needs the whole channel inserted: a width is converted with its band's gain, which may come
    // later in the ids. The Q recorded so far becomes the stored user value.
    if (kv)
        channel->refreshCoupledValues();
    // Connected last, so the equalizer changes made while filling precede the connection.
    TovraChanMap::connectEqSignals(channel);
}

} // namespace

void buildZPT72ChannelMap(const OnlineDeviceRecord::Channel& ids, const OnlineDeviceRecord& record,
                          TovraChanMap* channel)
{
    fillChannel(ids, record, false, channel->isOutputChannel(), channel);
}

void buildKVChannelMap(const OnlineDeviceRecord::Channel& ids, const OnlineDeviceRecord& record, int channelKey,
                       TovraParamMap*, TovraChanMap* channel)
{
    // The low byte of the key is the direction and the bits above it the channel's index.
    fillChannel(ids, record, true, (channelKey & 0xFF) == TovraParamMap::OutputKind, channel);
}

} // namespace zok
