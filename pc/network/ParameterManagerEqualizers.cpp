/*
 * Turns the settings of an equalizer into group, id and value targets on one Dante binding. Each
 * of the three methods makes a TargetWriter for the binding and passes it small resolver
 * functions. A resolver asks the device interface, using the loudspeaker definitions, where a
 * field lives and what its parameter looks like; the writer then puts the design's value into that
 * parameter and stores it with setTargetParameter. The methods don't call each other and keep
 * nothing between calls, so the result is found in the binding alone.
 */
#include "network/ParameterManager.h"

#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "devices/kestor/services/KestorSpeakerParameters.h"
#include "model/EqualizerZone.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/NetworkDanteDevice.h"
#include "model/ParentWalks.h"
#include "model/Speaker.h"
#include "model/SpeakerParameters.h"
#include "model/ZoneEqualizer.h"

#include <cmath>
#include <functional>

// One equalizer of the design written into one binding's target map, field by field
// in the names the device's parameter interface resolves. A field the device lacks
// is left out; every value goes through its parameter's setter and so stays within
// the limits of the product's definition.

namespace zok {

namespace {

using eq_data::FilterT;

// The way masks of the interface's output counts.
enum WayMask { LowWay = 1, AllWays = 7 };

// Field kinds of the input channel.
enum ChannelField {
    // These numbers go straight to inputParameter as the field kind, so they must agree with the
    // device interface; 5 is left out on purpose of the numbering and must not be closed up by
    // renumbering.
    GlobalMuteField = 0,
    MuteField = 1,
    BypassField = 2,
    GainField = 3,
    DelayField = 4,
    PolarityField = 6,
    PeqEnableField = 7
};
// Field kinds of a parametric band.
enum BandField { BandEnableField = 0, BandTypeField = 1, BandGainField = 2, BandFreqField = 3, BandQField = 4 };
// Field kinds of a filter; the response only on the Kestor line's crossover.
enum FilterField { FilterEnableField = 0, FilterTypeField = 1, FilterSlopeField = 2, FilterFreqField = 3,
                   FilterResponseField = 4 };
// The numbers are passed on to the device interface, and the Kestor method also passes them as
// plain 0 and 1 to crossoverFilterValues, so they can't be swapped here alone.
enum FilterNumber { HighPassFilter = 0, LowPassFilter = 1 };
// The Kestor line's speaker settings, in the order they are written.
const int kestorSpeakerKinds[] = {ProfileParameter,  ThrowParameter,    CrossoverParameter,
                                  VoicingParameter, LogoModeParameter, CardioidIndexParameter};
// These two are looked up by parameter name, not by a field kind like the settings above.
const char* const airLossNames[] = {"ePID_AIRLOSS_EQ_FREQ", "ePID_AIRLOSS_EQ_ENABLE"};

// Resolves a field into its group, id and the parameter prefilled from the
// definition; false when the device has no such field.
using Resolve = std::function<bool(int& group, int& id, Param& value)>;

// Writes resolved fields into one binding's target map.
class TargetWriter
{
public:
    explicit TargetWriter(NetworkDanteDevice& binding) : binding_(binding) {}

    // A switch travels as 1 or 0, so the same call serves a device that keeps the field as a bool,
    // a whole number or a float.
    void setBool(const Resolve& resolve, bool on) const { setNumber(resolve, on ? 1.0 : 0.0); }
    void setFloat(const Resolve& resolve, float number) const { setNumber(resolve, double(number)); }
    // A code of -1 (none for the device) keeps the definition's value.
    void setCode(const Resolve& resolve, int code) const
    {
        if (code < 0)
            keep(resolve);
        else
            setNumber(resolve, double(code));
    }

    // The definition's own value.
    void keep(const Resolve& resolve) const
    {
        store(resolve, [](Param&) {});
    }

    // The speaker's own value of the resolved parameter, when it keeps one.
    void copyFrom(const Resolve& resolve, const SpeakerParameters& speaker) const
    {
        int group = 0;
        int id = 0;
        Param value;
        Param own;
        // The group and id found by the resolver are the key for the speaker lookup, so it has to
        // run first; its prefilled value is dropped. If the speaker has no value of its own no
        // target is written, whereas keep() would write the definition's.
        if (resolve(group, id, value) && speaker.parameter(group, id, own))
            binding_.setTargetParameter(group, id, own);
    }

private:
    // The number in the parameter's own type: a switch is on for anything but 0, a
    // whole number is rounded.
    void setNumber(const Resolve& resolve, double number) const
    {
        // The kind comes from the prefilled parameter, not from the caller: 2.6 is stored as 2.6
        // in a float, as 3 in a whole number and as on in a switch. A parameter of another kind is
        // stored with the definition's value.
        store(resolve, [number](Param& value) {
            switch (value.value().kind()) {
            case ParamValue::FloatTag:
                value.setFloat(float(number));
                break;
            case ParamValue::IntTag:
                value.setInt(uint32_t(std::llround(number)));
                break;
            case ParamValue::BoolTag:
                value.setBool(number != 0.0);
                break;
            }
        });
    }

    // The setters and keep() all end here. The field is resolved before the assignment because the
    // parameter's type comes with the resolved value.
    void store(const Resolve& resolve, const std::function<void(Param&)>& assign) const
    {
        int group = 0;
        int id = 0;
        Param value;
        if (!resolve(group, id, value))
            return;
        assign(value);
        binding_.setTargetParameter(group, id, value);
    }

    // Held by reference, so a writer must not outlive its binding; the methods below keep theirs
    // as a local.
    NetworkDanteDevice& binding_;
};

// Looks up a filter by its kind alone. The key is meant to be read only after a true result, as
// the callers do.
bool firstFilter(const Equalizer& equalizer, eq_data::FilterKind kind, FilterT& key)
{
    return equalizer.findFilterKey(FilterT(kind, 0, 0), 0, &key);
}

} // namespace

// Writes the channel fields, then the high and low pass, then the parametric bands. A filter the
// equalizer or the device doesn't have is passed over without stopping the rest.
void ParameterManager::arrayEqualizerTargets(NetworkDanteDevice* binding, ZOKDeviceParameterInterface* device,
                                             Equalizer* equalizer, const LoudspeakerParameterFile& definitions)
{
    if (!binding || !device || !equalizer)
        return;
    const TargetWriter writer(*binding);
    const auto channel = [&](int kind) -> Resolve {
        // The field kind is a parameter of the outer lambda, which has returned by the time the
        // resolver runs, so it is captured by copy. The definitions stay a reference, as the
        // resolver is used up within the writer call.
        return [=, &definitions](int& group, int& id, Param& value) {
            return device->inputParameter(definitions, kind, group, id, value);
        };
    };
    const bool on = equalizer->isEnabled();
    // Switching the equalizer off sets bypass and also neutralises the channel: a gain of -6 and a
    // delay of 10 are written as 0 and 0 and the polarity as normal. The mute is taken over either
    // way, so a muted channel stays muted.
    writer.setBool(channel(BypassField), !on);
    writer.setBool(channel(GlobalMuteField), false);
    writer.setBool(channel(MuteField), equalizer->isMuted());
    writer.setFloat(channel(GainField), on ? equalizer->gain() : 0.0f);
    writer.setFloat(channel(DelayField), on ? equalizer->delay() : 0.0f);
    writer.setBool(channel(PolarityField), on && equalizer->isInverted());

    const std::pair<FilterNumber, eq_data::FilterKind> filters[] = {{HighPassFilter, eq_data::HPF},
                                                                     {LowPassFilter, eq_data::LPF}};
    for (const auto& [filter, bandKind] : filters) {
        FilterT key;
        if (!firstFilter(*equalizer, bandKind, key))
            continue;
        bool enabled = false;
        int type = 0;
        int slope = 0;
        // The type and slope come back as device codes for this filter's subtype. On false none of
        // the filter's four fields is written.
        if (!device->crossoverFilterValues(enabled, type, slope, filter, equalizer->filterSubtype(key), definitions))
            continue;
        // The filter number is a structured binding, which C++17 doesn't let a lambda capture
        // directly, hence the named copy.
        const auto field = [&, filter = filter](int kind) -> Resolve {
            return [=, &definitions](int& group, int& id, Param& value) {
                return device->inputFilterParameter(definitions, kind, filter, group, id, value);
            };
        };
        // A band switched off in the design is off in the device too, as the
        // prediction leaves it out.
        writer.setBool(field(FilterEnableField), enabled && on && equalizer->filterEnabled(key));
        writer.setCode(field(FilterTypeField), type);
        writer.setCode(field(FilterSlopeField), slope);
        writer.setFloat(field(FilterFreqField), equalizer->filterFreq(key));
    }

    for (int band = 0; band < equalizer->peqBandCount(); ++band) {
        const auto field = [&](int kind) -> Resolve {
            return [=, &definitions](int& group, int& id, Param& value) {
                return device->inputEqBandParameter(definitions, kind, band, group, id, value);
            };
        };
        // The equalizer's own switch isn't tested here; for this channel it is carried by the
        // bypass field above.
        writer.setBool(field(BandEnableField), equalizer->isPEQAllEnabled() && equalizer->isPEQEnabled(band));
        writer.setCode(field(BandTypeField), device->eqFilterTypeValue(equalizer->peqType(band),
                                                                       equalizer->peqSubtype(band), definitions));
        writer.setFloat(field(BandGainField), equalizer->peqGain(band));
        writer.setFloat(field(BandFreqField), equalizer->peqFreq(band));
        writer.setFloat(field(BandQField), equalizer->peqQ(band));
    }
}

// Writes the bands once per output instead of once per channel, since each output of the module
// can lie inside or outside a band's zone.
void ParameterManager::zoneEqualizerTargets(NetworkDanteDevice* binding, ZOKDeviceParameterInterface* device,
                                            ZoneEqualizer* equalizer, const LoudspeakerParameterFile& definitions)
{
    if (!binding || !device || !equalizer)
        return;
    const TargetWriter writer(*binding);
    // The position comes from the binding, not from the equalizer. Without an item or an array no
    // output counts as in a zone, and every band is written as off.
    const LineArrayItem* item = findParentLineArrayItem(binding);
    const LineArray* array = item ? item->parentArray() : nullptr;
    // Modules count from 1, so the first item of the array is module 1; the weights below are
    // looked up with this number.
    const int module = array ? array->indexOfItem(item) + 1 : 0;
    // The outputs after the low way's, numbered from 0.
    const int firstOutput = device->driverCount(LowWay);
    // With 2 low outputs out of 6 in all, outputs 2 to 5 are written. If the low way has all the
    // outputs, the loop writes nothing.
    const int outputs = device->driverCount(AllWays);
    for (int output = firstOutput; output < outputs; ++output) {
        for (int band = 0; band < equalizer->peqBandCount(); ++band) {
            const EqualizerZone* zone = equalizer->zoneForBand(band);
            const bool inZone = zone && item && array
                                && item->cellInZoneByDistances(zone->start(), zone->end(), zone->startZ(),
                                                               zone->endZ(), output);
            const auto field = [&](int kind) -> Resolve {
                return [=, &definitions](int& group, int& id, Param& value) {
                    return device->outputEqBandParameter(definitions, kind, output, band, group, id, value);
                };
            };
            // No bypass field is written for outputs, so the equalizer's switch has to be part of
            // each band's enable.
            writer.setBool(field(BandEnableField), equalizer->isEnabled() && equalizer->isPEQAllEnabled()
                                                       && equalizer->isPEQEnabled(band) && inZone);
            // The band's other fields are still written, with the definition's values, so the
            // design's gain and frequency don't reach an output outside the zone.
            if (!inZone) {
                for (int kind : {BandTypeField, BandGainField, BandFreqField, BandQField})
                    writer.keep(field(kind));
                continue;
            }
            // The zone can't be null here, because inZone requires it.
            const auto& weights = zone->moduleWeights();
            const auto weight = weights.find({module, output});
            // An output without a weight gets the full gain. A band gain of -6 becomes -3 with a
            // weight of 0.5; frequency and Q aren't scaled.
            const float factor = weight == weights.end() ? 1.0f : weight->second;
            writer.setCode(field(BandTypeField), device->eqFilterTypeValue(equalizer->peqType(band),
                                                                           equalizer->peqSubtype(band), definitions));
            writer.setFloat(field(BandGainField), equalizer->peqGain(band) * factor);
            writer.setFloat(field(BandFreqField), equalizer->peqFreq(band));
            writer.setFloat(field(BandQField), equalizer->peqQ(band));
        }
    }
}

// Serves equalizers at two levels with the same steps: channel, speaker settings, bands, then one
// crossover filter. The level decides which of the device's parameters are addressed.
void ParameterManager::kestorEqualizerTargets(NetworkDanteDevice* binding, ZOKDeviceParameterInterface* device,
                                              Equalizer* equalizer, const LoudspeakerParameterFile& definitions,
                                              bool groundStack)
{
    if (!binding || !device || !equalizer)
        return;
    const TargetWriter writer(*binding);
    const LineArrayItem* item = findParentLineArrayItem(equalizer);
    // True when the equalizer sits below a line array item and the array isn't a ground stack. It
    // also implies that the item isn't null, which the speaker lookup below relies on.
    const bool speakerLevel = item && !groundStack;
    // Null for a device of another line; the bands then go through the general
    // inputEqBandParameter, which takes no level.
    auto* kestor = dynamic_cast<DanteDeviceSpecificsKestor*>(device);

    const auto channel = [&](int kind) -> Resolve {
        return [=, &definitions](int& group, int& id, Param& value) {
            return device->inputParameter(definitions, kind, group, id, value, speakerLevel ? 1 : 0);
        };
    };
    writer.setFloat(channel(GainField), equalizer->gain());
    writer.setBool(channel(MuteField), equalizer->isMuted());
    writer.setFloat(channel(DelayField), equalizer->delay());
    // The one switch written for the parametric bands; the loop below sets only type, gain,
    // frequency and Q.
    writer.setBool(channel(PeqEnableField), equalizer->isPEQAllEnabled());
    writer.setBool(channel(PolarityField), equalizer->isInverted());

    // Null, and so skipped, at the other level, for an item without a speaker or for a speaker
    // without parameters.
    if (const SpeakerParameters* own = speakerLevel && item->speaker() ? item->speaker()->parameters() : nullptr) {
        for (int kind : kestorSpeakerKinds)
            writer.copyFrom(
                [=, &definitions](int& group, int& id, Param& value) {
                    return device->speakerParameter(definitions, kind, group, id, value);
                },
                *own);
        for (const char* name : airLossNames)
            writer.copyFrom(
                [name, &definitions](int& group, int& id, Param& value) {
                    return ZOKDeviceParameterInterface::parseParameterName(definitions, QLatin1String(name), &group,
                                                                           &id, &value);
                },
                *own);
    }

    for (int band = 0; band < equalizer->peqBandCount(); ++band) {
        const auto field = [&](int kind) -> Resolve {
            return [=, &definitions](int& group, int& id, Param& value) {
                return kestor ? kestor->peqBandParameter(group, id, value, kind, band, definitions, speakerLevel)
                              : device->inputEqBandParameter(definitions, kind, band, group, id, value);
            };
        };
        writer.setCode(field(BandTypeField), device->eqFilterTypeValue(equalizer->peqType(band),
                                                                       equalizer->peqSubtype(band), definitions));
        writer.setFloat(field(BandGainField), equalizer->peqGain(band));
        writer.setFloat(field(BandFreqField), equalizer->peqFreq(band));
        writer.setFloat(field(BandQField), equalizer->peqQ(band));
    }

    FilterT key;
    // Only one crossover filter is written, and a high pass wins over a low pass. The second
    // search runs only if the first failed and refills the key.
    const bool lowPass = !firstFilter(*equalizer, eq_data::HPF, key);
    // Leaves the method, not just this step, so a target that doesn't depend on the filter must be
    // written above this point.
    if (lowPass && !firstFilter(*equalizer, eq_data::LPF, key))
        return;
    bool enabled = false;
    int response = 0;
    int slope = 0;
    // The second result is used as the response here, while the array method uses it as the filter
    // type; the type is worked out from the key further down.
    if (!device->crossoverFilterValues(enabled, response, slope, lowPass ? 1 : 0, equalizer->filterSubtype(key),
                                       definitions))
        return;
    const auto field = [&](int kind) -> Resolve {
        return [=, &definitions](int& group, int& id, Param& value) {
            return device->inputFilterParameter(definitions, kind, lowPass ? LowPassFilter : HighPassFilter, group, id,
                                                value);
        };
    };
    writer.setBool(field(FilterEnableField), equalizer->filterEnabled(key));
    writer.setCode(field(FilterTypeField),
                   device->eqFilterTypeValue(int(key.uiTypeIndex()), int(key.shelfSubtypeIndex()), definitions));
    writer.setFloat(field(FilterFreqField), equalizer->filterFreq(key));
    writer.setCode(field(FilterSlopeField), slope);
    writer.setCode(field(FilterResponseField), response);
}

} // namespace zok
