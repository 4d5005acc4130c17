/*
 * Ties the legs of a node together once their own settings are in place. The bounded high-pass
 * hangs on the input channel's frequency parameter and takes the output channels as followers,
 * while the bounded low-pass is one override shared by the outputs themselves. Gain and delay are
 * split into a base value per leg and a user value, which a delta group shares when there is more
 * than one leg. The node owns the overrides, and each setup writes its start value after the legs
 * have joined, preferring a saved user value.
 */
#include "devices/processor/TovraSablinkApplier.h"

#include "assistant/services/EQData.h"
#include "devices/processor/Sablink.h"
#include "devices/processor/SablinkBoundedFilter.h"
#include "devices/processor/SablinkLegOverrides.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraLog.h"

#include <algorithm>
#include <memory>

namespace zok {

namespace {

using eq_data::FilterT;

// No low-pass starts below the audible band.
constexpr float lowestLowPass = 20.0f;
// The step by which the first low-pass value approaches its start, so that the
// override sees a change and picks the type for the side it lands on.
constexpr float lowPassApproach = 1.0f;

const QString highPassFrequency = QStringLiteral("HighPassFilterFrequency");
const QString highPassType = QStringLiteral("HighPassFilterType");
const QString lowPassFrequency = QStringLiteral("LowPassFilterFrequency");
const QString lowPassType = QStringLiteral("LowPassFilterType");

bool firstFilter(EQData* eq, std::uint8_t kind, FilterT* key)
{
    return eq && eq->findFilterKey(FilterT(kind, 0, 0), 0, key);
}

void showFilter(EQData& eq, FilterT key)
{
    eq.setFilterEnabled(key, true);
    eq.setFilterHidden(key, false);
}

std::optional<float> savedValue(const Sablink& node, int key)
{
    return node.savedState ? node.savedState->value(key) : std::nullopt;
}

} // namespace

void TovraSablinkApplier::setupBoundedFilters(Sablink& node, const CSablink& record)
{
    const CSablinkboundedFilterTag& bounds = record.tag.boundedFilters;
    const bool wired = std::any_of(node.legs.begin(), node.legs.end(),
                                   [](const SablinkLeg& leg) { return leg.outputChannel >= 0; });
    // Both a leg with an output and a numbered input are needed; the low-pass too is skipped
    // without an input, though it writes to outputs only.
    if (!bounds.filters.on || !wired || node.inputChannel <= 0)
        return;
    setupBoundedLowPass(node, bounds);
    setupBoundedHighPass(node, bounds);
}

void TovraSablinkApplier::setupBoundedHighPass(Sablink& node, const CSablinkboundedFilterTag& bounds)
{
    TovraChanMap* in = input(node.inputChannel - 1);
    FilterT inputFilter;
    if (!bounds.filters.hpfOn || !in || !firstFilter(in->eqData(), eq_data::HPF, &inputFilter))
        return;
    const int typeA = kvFilterType(filterTypeFor(bounds.hpfFamilyA, bounds.hpfSlopeA));
    const int typeB = kvFilterType(filterTypeFor(bounds.hpfFamilyB, bounds.hpfSlopeB));
    const PParam* frequency = named(*in, highPassFrequency);
    const PParam* type = named(*in, highPassType);
    SablinkBoundedFilterBehavior::Setup setup;
    // Both types must have a place in the input's enumeration before anything is created or
    // hidden, so a failure here leaves the channel as it was.
    if (!frequency || !type || !enumPosition(*type, typeA, &setup.typeAtBoundValue)
        || !enumPosition(*type, typeB, &setup.typeInsideValue))
        return;
    setup.kind = SablinkBoundedFilterBehavior::Kind::HighPass;
    setup.bound = bounds.hpfBound;
    setup.typeAtBound = std::uint32_t(typeA);
    setup.typeInside = std::uint32_t(typeB);
    setup.frequencyParameter = frequency->id();
    setup.typeParameter = type->id();
    auto behavior = std::make_unique<SablinkBoundedFilterBehavior>(in, setup);
    // The behavior is expected to have hooked itself to the frequency parameter when constructed.
    // If it is not the parameter's override now, it is destroyed on return and nothing has been
    // hidden or enabled.
    if (frequency->paramOverride() != behavior.get())
        return;
    node.boundedHpf = std::move(behavior);
    in->eqData()->setFilterEnabled(inputFilter, true);
    in->eqData()->setFilterHidden(inputFilter, true);
    hideParam(*in, highPassFrequency);
    hideParam(*in, highPassType);

    for (const SablinkLeg& leg : node.legs) {
        TovraChanMap* out = output(leg.outputChannel);
        FilterT outputFilter;
        if (!out || !out->eqData())
            continue;
        if (firstFilter(out->eqData(), eq_data::HPF, &outputFilter))
            showFilter(*out->eqData(), outputFilter);
        hideParam(*out, highPassFrequency);
        hideParam(*out, highPassType);
        const PParam* outFrequency = named(*out, highPassFrequency);
        PParam* outType = named(*out, highPassType);
        if (!outFrequency && !outType)
            continue;
        if (outType)
            outType->setEnabled(false);
        node.boundedHpf->addFollower(out, outputFilter, outFrequency ? outFrequency->id() : -1,
                                     outType ? outType->id() : -1);
    }
    // Last, so that the followers are already present. A saved input frequency goes before the
    // bound.
    node.boundedHpf->applyNow(savedValue(node, SablinkSavedState::InputHighPass).value_or(bounds.hpfBound));
}

void TovraSablinkApplier::setupBoundedLowPass(Sablink& node, const CSablinkboundedFilterTag& bounds)
{
    if (!bounds.filters.lpfOn)
        return;
    const int typeA = kvFilterType(filterTypeFor(bounds.lpfFamilyA, bounds.lpfSlopeA));
    const int typeB = kvFilterType(filterTypeFor(bounds.lpfFamilyB, bounds.lpfSlopeB));
    const float bound = bounds.lpfBound;
    // With a bound of 120, a file frequency of 100 starts at 100, 150 starts at 120 and 10 starts
    // at 20. The lower limit wins even over a smaller bound.
    const float start = std::max(lowestLowPass, std::min(bounds.filters.lpfFreq, bound));
    TovraChanMap* first = nullptr;
    int firstFrequency = 0;

    for (const SablinkLeg& leg : node.legs) {
        TovraChanMap* out = output(leg.outputChannel);
        PParam* frequency = out ? named(*out, lowPassFrequency) : nullptr;
        PParam* type = out ? named(*out, lowPassType) : nullptr;
        if (!frequency || !type)
            continue;
        QVariant atBound;
        QVariant beyond;
        // Made once, from the first leg whose enumeration has both types; the positions found
        // there serve the legs after it as well.
        if (!node.lpfOverride && enumPosition(*type, typeA, &atBound) && enumPosition(*type, typeB, &beyond)) {
            qCDebug(tovraLog) << "SETUP LPF" << bound << bound << atBound << beyond;
            node.lpfOverride = std::make_unique<LPFParamOverride>();
            node.lpfOverride->setBound(bound);
            node.lpfOverride->setTypes(atBound, beyond);
        }
        // Only a leg that lets the override attach joins it, and the first such leg receives the
        // start value below.
        if (node.lpfOverride && node.lpfOverride->attach(out, frequency->id())) {
            node.lpfOverride->add(out, frequency->id(), type->id());
            if (!first) {
                first = out;
                firstFrequency = frequency->id();
            }
        }
        FilterT filter;
        if (firstFilter(out->eqData(), eq_data::LPF, &filter)) {
            showFilter(*out->eqData(), filter);
            hideParam(*out, lowPassFrequency);
            hideParam(*out, lowPassType);
            // The frequency stays open to the user, between 20 and the bound, while the type is
            // shown but locked, since the override chooses it.
            type->setEnabled(false);
            type->setHidden(false);
            frequency->setEnabled(true);
            frequency->setHidden(false);
            frequency->overrideRange(lowestLowPass, bound);
        }
    }
    if (!first)
        return;
    const float s = savedValue(node, SablinkSavedState::OutputLowPass).value_or(start);
    // With a bound of 120, a start of 100 is approached as 101 then 100, and a start of 120 as 119
    // then 120, so the last step arrives from below once the start reaches the bound.
    first->setParam(firstFrequency, bound <= s ? s - lowPassApproach : s + lowPassApproach,
                    ParamManagerI::FromProgram, false);
    first->setParam(firstFrequency, s, ParamManagerI::FromProgram, false);
}

float TovraSablinkApplier::legGain(const SablinkLegSetup& setup, const CSablinkLegTag& fileLeg,
                                   TovraChanMap& channel)
{
    if (!fileLeg.excursionOn || setup.headroomGain == 0.0)
        return fileLeg.gain;
    // The headroom of a leg whose amplifier is unknown is far beyond any gain; such a
    // gain would drive the leg to its maximum.
    const double withHeadroom = double(fileLeg.gain) + setup.headroomGain;
    const PParam* gain = keyed(channel, ProcParamI::BaseGainRole);
    // A file gain of -3 with headroom 5 gives 2 if the range allows it. A headroom of 200 would
    // give 197; with a range ending at 12, the file's -3 applies instead. A channel without the
    // parameter falls back the same way.
    if (gain && withHeadroom >= gain->minimum().toDouble() && withHeadroom <= gain->maximum().toDouble())
        return float(withHeadroom);
    qCWarning(tovraLog) << "Sablink leg" << setup.legName << "headroom" << setup.headroomGain
                        << "leaves the gain range; the file gain" << fileLeg.gain << "applies";
    return fileLeg.gain;
}

void TovraSablinkApplier::setupDeltaGroups(Sablink& node, const CSablink& record)
{
    std::vector<DeltaLeg> legs;
    for (std::size_t i = 0; i < node.legs.size() && i < record.legSetups.size(); ++i) {
        const SablinkLegSetup& setup = record.legSetups[i];
        TovraChanMap* out = output(node.legs[i].outputChannel);
        // apply only warns about a leg index the file lacks and still comes here, so the index is
        // tested again. A leg left out does not keep the rest from forming the group.
        if (!out || setup.index < 0 || std::size_t(setup.index) >= record.tag.legs.size())
            continue;
        const CSablinkLegTag& fileLeg = record.tag.legs[std::size_t(setup.index)];
        legs.push_back({out, legGain(setup, fileLeg, *out), fileLeg.delay});
    }
    if (legs.empty())
        return;
    const bool shared = legs.size() > 1;
    DeltaFloatParamOverride* gains = nullptr;
    DeltaFloatParamOverride* delays = nullptr;
    if (shared) {
        auto gainGroup = std::make_unique<DeltaFloatParamOverride>();
        auto delayGroup = std::make_unique<DeltaFloatParamOverride>();
        gains = gainGroup.get();
        delays = delayGroup.get();
        // Moving the pointer into the node changes the owner, not the address, so gains and delays
        // stay valid below.
        node.overrides.insert(std::move(gainGroup));
        node.overrides.insert(std::move(delayGroup));
    }

    float minG = 0.0f;
    float maxG = 0.0f;
    for (const DeltaLeg& leg : legs) {
        setKeyed(*leg.channel, ProcParamI::BaseGainRole, leg.gain);
        setKeyed(*leg.channel, ProcParamI::BaseDelayRole, leg.delay);
        if (const PParam* gain = keyed(*leg.channel, ProcParamI::GainRole)) {
            if (shared) {
                gains->attach(leg.channel, gain->id());
                gains->add(leg.channel, gain->id(), leg.gain);
            }
            const float minimum = gain->minimum().toFloat();
            const float maximum = gain->maximum().toFloat();
            if (minG == 0.0f || minG < minimum)
                minG = minimum;
            if (maxG == 0.0f || maxG > maximum)
                maxG = maximum;
            hideParam(*leg.channel, QStringLiteral("GainGain"));
        }
        if (const PParam* delay = keyed(*leg.channel, ProcParamI::DelayRole)) {
            if (shared) {
                delays->attach(leg.channel, delay->id());
                delays->add(leg.channel, delay->id(), leg.delay);
            }
            hideParam(*leg.channel, QStringLiteral("DelayDelay"));
        }
    }
    if (shared) {
        // Limits are set once the legs are in and before the shared values are written. The delay
        // gets a lower limit of 0 and no upper one.
        delays->setMinimum(true, 0.0f);
        gains->setMinimum(true, minG);
        gains->setMaximum(true, maxG);
    }
    TovraChanMap& first = *legs.front().channel;
    // Only the first leg is written; with several legs the group is there to carry the value to
    // the rest. Without a saved value the user's part starts at 0, on top of the base gain and
    // delay set above.
    setKeyed(first, ProcParamI::GainRole, savedValue(node, SablinkSavedState::SharedGain).value_or(0.0f));
    setKeyed(first, ProcParamI::DelayRole, savedValue(node, SablinkSavedState::SharedDelay).value_or(0.0f));
}

} // namespace zok
