/*
 * Moves a processor from its present sablink nodes to a new list of records and gives back the
 * channels that the new list no longer uses. reconfigure drives the work: it compares old and new
 * wiring, removes nodes without a record, saves the user's settings of the kept ones, releases
 * unused outputs and inputs, and then applies each record. The order matters, because the
 * comparison needs the old nodes, the capture needs their filters still in place, and the saved
 * state has to last until apply is done. The two restore methods set which filter controls of a
 * node or leg are shown and enabled.
 */
#include "devices/processor/TovraSablinkApplier.h"

#include "assistant/services/EQData.h"
#include "core/BaseNode.h"
#include "devices/processor/Sablink.h"
#include "devices/processor/SablinkBoundedFilter.h"
#include "devices/processor/SablinkLegOverrides.h"
#include "devices/processor/SablinkProcessorI.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/TovraSablinkNames.h"

#include <algorithm>
#include <set>

namespace zok {

namespace {

using eq_data::FilterT;

// Turns on and shows the first filter found for each kind; a kind the EQ data does not have is
// skipped without an error.
void showFilters(EQData& eq, std::initializer_list<std::uint8_t> kinds)
{
    FilterT key;
    for (std::uint8_t kind : kinds) {
        if (eq.findFilterKey(FilterT(kind, 0, 0), 0, &key)) {
            eq.setFilterEnabled(key, true);
            eq.setFilterHidden(key, false);
        }
    }
}

// The outputs and inputs a list of wirings uses: an input counts once some output
// has been met.
struct Wiring
{
    std::set<int> outputs;
    std::set<int> inputs;

    void add(const std::vector<int>& legOutputs, int inputNumber)
    {
        // A channel of -1 means the leg has no output, so it never enters the set and cannot be
        // released later.
        for (int channel : legOutputs)
            if (channel != -1)
                outputs.insert(channel);
        if (!outputs.empty() && inputNumber > 0)
            inputs.insert(inputNumber);
    }
};

// Gives what is in a but not in b, in rising order: {1, 2, 5} minus {2} is {1, 5}. Both arguments
// must be sorted, which std::set ensures.
std::vector<int> minus(const std::set<int>& a, const std::set<int>& b)
{
    std::vector<int> left;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(left));
    return left;
}

// Keeps one entry for each leg setup, in order, including -1 for a setup without an output.
// Callers have to cope with that value.
std::vector<int> setupOutputs(const CSablink& record)
{
    std::vector<int> outputs;
    for (const SablinkLegSetup& setup : record.legSetups)
        outputs.push_back(setup.outputChannel);
    return outputs;
}

} // namespace

// Reads the user's present settings from the channels into a fresh savedState, replacing one left
// from before. It must run while boundedHpf and lpfOverride are still set, since their presence
// decides whether the filter frequencies are saved.
void TovraSablinkApplier::captureState(Sablink& node)
{
    node.savedState = std::make_unique<SablinkSavedState>();
    SablinkSavedState& state = *node.savedState;
    PParam parameter;
    // inputChannel counts from 1 while input() takes an index from 0, so input 1 is looked up as
    // index 0, and 0 or less means no input.
    if (node.boundedHpf && node.inputChannel >= 1)
        if (TovraChanMap* in = input(node.inputChannel - 1))
            if (in->copyFilterFreqParam(FilterT(eq_data::HPF, 0, 0), &parameter))
                state.setValue(SablinkSavedState::InputHighPass, parameter.value().toFloat());

    // The first leg with an existing output channel stands for the whole node: shared gain, shared
    // delay and low-pass frequency are read from that one channel. Without such a leg, only the
    // input's high-pass may have been saved.
    const auto wired = std::find_if(node.legs.begin(), node.legs.end(),
                                    [this](const SablinkLeg& leg) { return output(leg.outputChannel) != nullptr; });
    if (wired == node.legs.end())
        return;
    TovraChanMap& out = *output(wired->outputChannel);
    if (const PParam* gain = keyed(out, ProcParamI::GainRole))
        state.setValue(SablinkSavedState::SharedGain, gain->value().toFloat());
    if (const PParam* delay = keyed(out, ProcParamI::DelayRole)) {
        const float value = delay->value().toFloat();
        const float minimum = delay->minimum().toFloat();
        // A delay left at its least is no delay the user chose.
        const bool chosen =
            delay->isFloat() && value > minimum && (minimum <= 0.0f || !delay->withinTolerance(value, minimum));
        // With a minimum of 0.5, a value of 0.5 or one within tolerance of it is saved as 0. With
        // a minimum of 0, even a tiny delay above it is saved as it is.
        state.setValue(SablinkSavedState::SharedDelay, chosen ? value : 0.0f);
    }
    if (node.lpfOverride && out.copyFilterFreqParam(FilterT(eq_data::LPF, 0, 0), &parameter))
        state.setValue(SablinkSavedState::OutputLowPass, parameter.value().toFloat());
}

// Compares the wiring of the present nodes with that of the records, without changing either. A
// node is kept if some record names its position. The released channels are those used before and
// not afterwards, so a channel that merely moves from one node to another is not released.
TovraSablinkApplier::ChannelDiff TovraSablinkApplier::diffChannels(const std::vector<CSablink>& records) const
{
    ChannelDiff diff;
    Wiring before;
    // Going from the last position down leaves removedNodes in falling order, which removeNodes
    // relies on.
    for (int position = processor_.sablinkCount() - 1; position >= 0; --position) {
        const Sablink& node = *processor_.sablinkAt(position);
        std::vector<int> outputs;
        for (const SablinkLeg& leg : node.legs)
            outputs.push_back(leg.outputChannel);
        before.add(outputs, node.inputChannel);
        const bool kept = std::any_of(records.begin(), records.end(),
                                      [position](const CSablink& record) { return record.nodeIndex == position; });
        if (!kept)
            diff.removedNodes.push_back(position);
    }
    Wiring after;
    for (const CSablink& record : records)
        after.add(setupOutputs(record), inputNumber(record.inputLetter));
    diff.releasedOutputs = minus(before.outputs, after.outputs);
    diff.releasedInputs = minus(before.inputs, after.inputs);
    return diff;
}

// Removes the nodes and then renumbers the records to the positions left. The positions must come
// in falling order: removing 3 and then 1 leaves 1 where it was, while the other way round the old
// 3 would already have moved to 2.
void TovraSablinkApplier::removeNodes(std::vector<CSablink>& records, const std::vector<int>& positions)
{
    std::set<int> removed;
    for (int position : positions) {
        if (position < 0 || position >= processor_.sablinkCount())
            continue;
        processor_.removeSablinkNode(position);
        removed.insert(position);
        if (node::BaseNode* owner = processor_.sablinkOwnerNode())
            owner->notifyChanged(true, false);
    }
    for (CSablink& record : records) {
        // A record without a node, or whose node has just gone, is marked with -1, and reconfigure
        // then has no old state to capture for it.
        if (record.nodeIndex < 0 || removed.count(record.nodeIndex)) {
            record.nodeIndex = -1;
            continue;
        }
        // Each removed node below the record's own moves it down by one. With 1 and 3 removed, old
        // position 4 becomes 2 and old position 2 becomes 1.
        const auto below = std::distance(removed.begin(), removed.lower_bound(record.nodeIndex));
        record.nodeIndex -= int(below);
    }
}

// Puts an output that no record uses any more back to plain use: source 0, no sablink ranges on
// gain and delay, zero base gain and delay, limiter, FIR and EQ reset, and the hidden controls
// restored. A channel that does not exist is ignored.
void TovraSablinkApplier::releaseOutput(int channel)
{
    TovraChanMap* out = output(channel);
    if (!out)
        return;
    out->announceSablinkLoaded(false);
    int source = 0;
    if (out->paramByKey(ProcParamI::InputSourceSelector, &source)) {
        out->setParam(source, 0u, ParamManagerI::FromProgram, false);
        out->param(source)->toPParam()->setEnabled(true);
    }
    if (const PParam* gain = keyed(*out, ProcParamI::GainRole))
        out->clearSablinkRange(gain->id());
    restoreHideParam(*out, QStringLiteral("GainGain"));
    setKeyed(*out, ProcParamI::BaseGainRole, 0.0f);
    if (PParam* polarity = keyed(*out, ProcParamI::PolarityRole))
        polarity->setHidden(false);
    restoreHideParam(*out, QStringLiteral("GainPolarity"));
    if (const PParam* delay = keyed(*out, ProcParamI::DelayRole))
        out->clearSablinkRange(delay->id());
    restoreHideParam(*out, QStringLiteral("DelayDelay"));
    setKeyed(*out, ProcParamI::BaseDelayRole, 0.0f);
    // Outputs are paired as even and odd, and the bridge control restored here is that of the even
    // one. Releasing output 3 restores it on output 2, since 3 ^ 1 is 2; releasing an even output
    // leaves it alone.
    if (channel % 2 == 1)
        if (TovraChanMap* partner = output(channel ^ 1))
            restoreHideParam(*partner, QStringLiteral("AmpBridge"));
    setNamed(*out, QStringLiteral("OutputInfoBandName"), QString());
    for (const char* name : sablink_names::xmax)
        resetParam(*out, QLatin1String(name));
    for (const char* name : sablink_names::vx)
        resetParam(*out, QLatin1String(name));
    resetTmax(*out);
    resetParam(*out, QStringLiteral("OutputInfoAirDistance"));
    restoreHideParam(*out, QStringLiteral("OutputInfoAirDistance"));
    resetFir(*out);
    out->resetEqParams();
    restoreHideParam(*out, QStringLiteral("SourceSelectSource"));
    if (EQData* eq = out->eqData()) {
        eq->setPolarityEnabled(true);
        eq->setPolarityHidden(false);
        eq->resetWithSignals();
        showFilters(*eq, {eq_data::LPF, eq_data::HPF});
    }
}

// Switches the filter off before its data go back to the default, and leaves the data alone if the
// channel has no such parameter.
void TovraSablinkApplier::resetFir(TovraChanMap& channel)
{
    setNamed(channel, QStringLiteral("FIREnable"), false);
    if (const PParam* data = named(channel, QStringLiteral("FIRData")))
        channel.setParam(data->id(), data->defaultValue(), ParamManagerI::FromProgram, false);
}

// Takes an index from 0, not the input number from 1 that the nodes and ChannelDiff use. The
// high-pass parameters are reset only when the channel has EQ data.
void TovraSablinkApplier::releaseInput(int index)
{
    TovraChanMap* in = input(index);
    if (!in)
        return;
    in->announceSablinkLoaded(false);
    in->resetEqParams();
    if (EQData* eq = in->eqData()) {
        showFilters(*eq, {eq_data::HPF});
        eq->resetWithSignals();
        resetParam(*in, QStringLiteral("HighPassFilterFrequency"));
        resetParam(*in, QStringLiteral("HighPassFilterType"));
    }
}

// Sets a leg's output controls again from what the leg remembers, hides the channel's own polarity
// and Tmax limiter, and changes no filter frequencies or gains.
void TovraSablinkApplier::restoreLegUi(const SablinkLeg& leg)
{
    TovraChanMap* out = output(leg.outputChannel);
    if (!out)
        return;
    if (EQData* eq = out->eqData()) {
        for (const RememberedEqState& remembered : leg.rememberedEq) {
            // The key packs three numbers: the kind in the lowest byte, the second field in the
            // next byte and the third in the upper 16 bits. A key of 0x00030201 unpacks to
            // FilterT(1, 2, 3).
            const FilterT filter = FilterT(std::uint8_t(remembered.filterKey & 0xFF),
                                           std::uint8_t((remembered.filterKey >> 8) & 0xFF),
                                           std::uint32_t(remembered.filterKey) >> 16);
            eq->setFilterEnabled(filter, remembered.enabled);
            eq->setFilterHidden(filter, remembered.hidden);
        }
        eq->setPolarityEnabled(false);
        eq->setPolarityHidden(true);
    }
    // Written as a negated comparison so that not-a-number hides the distance as well as zero and
    // negative values do.
    setNamed(*out, QStringLiteral("OutputInfoAirDistanceHide"), !(leg.listDist > 0.0));
    for (const char* name : sablink_names::tmax)
        if (PParam* parameter = named(*out, QLatin1String(name)))
            parameter->setHidden(true);
}

void TovraSablinkApplier::restoreInputFilterUi(const Sablink& node)
{
    const bool hpfActive = node.boundedHpf != nullptr;
    const bool lpfActive = node.lpfOverride != nullptr;
    TovraChanMap* in = input(node.inputChannel - 1);
    // This return comes before the loop over the legs, so when the input is not found the output
    // filters are left as they are too.
    if (!in)
        return;
    FilterT key;
    int frequencyId = 0;
    // Only the success of the frequency lookup counts here; the id itself is not used afterwards.
    if (hpfActive && in->eqData() && in->roleParamIdByOrdinal(FilterT(eq_data::HPF, 0, 0), ProcParamI::FrequencyRole,
                                                              &frequencyId)
        && in->eqData()->findFilterKey(FilterT(eq_data::HPF, 0, 0), 0, &key)) {
        // On the input the high-pass works but stays out of sight, while the loop below shows the
        // same filter on the outputs.
        in->eqData()->setFilterEnabled(key, true);
        in->eqData()->setFilterHidden(key, true);
        hideParam(*in, QStringLiteral("HighPassFilterType"));
        hideParam(*in, QStringLiteral("HighPassFilterFrequency"));
    }
    if (!hpfActive && !lpfActive)
        return;
    struct Side
    {
        bool active;
        std::uint8_t kind;
        const char* frequency;
        const char* type;
    };
    const Side sides[] = {{hpfActive, eq_data::HPF, "HighPassFilterFrequency", "HighPassFilterType"},
                          {lpfActive, eq_data::LPF, "LowPassFilterFrequency", "LowPassFilterType"}};
    for (const SablinkLeg& leg : node.legs) {
        TovraChanMap* out = output(leg.outputChannel);
        if (!out)
            continue;
        for (const Side& side : sides) {
            if (!side.active)
                continue;
            if (out->eqData() && out->eqData()->findFilterKey(FilterT(side.kind, 0, 0), 0, &key)) {
                out->eqData()->setFilterEnabled(key, true);
                out->eqData()->setFilterHidden(key, false);
            }
            hideParam(*out, QLatin1String(side.type));
            hideParam(*out, QLatin1String(side.frequency));
            // These flags are set after hideParam so that they have the last word: the type is
            // visible but locked, and the frequency is visible and can be edited.
            if (PParam* type = named(*out, QLatin1String(side.type))) {
                type->setHidden(false);
                type->setEnabled(false);
            }
            if (PParam* frequency = named(*out, QLatin1String(side.frequency))) {
                frequency->setHidden(false);
                frequency->setEnabled(true);
            }
        }
    }
}

// Changes the records as well as the processor: nodeIndex is renumbered and leg names may be
// replaced by the band names of their channels.
void TovraSablinkApplier::reconfigure(std::vector<CSablink>& records)
{
    // Has to be worked out before any node is removed, as it reads the old wiring and its
    // positions refer to the old numbering.
    const ChannelDiff diff = diffChannels(records);
    removeNodes(records, diff.removedNodes);
    for (CSablink& record : records) {
        if (record.nodeIndex < 0 || record.nodeIndex >= processor_.sablinkCount())
            continue;
        Sablink& node = *processor_.sablinkAt(record.nodeIndex);
        // Must come before the resets below, which drop the very filters that captureState looks
        // for.
        captureState(node);
        node.boundedHpf.reset();
        node.lpfOverride.reset();
        node.clearOverrides();
        for (SablinkLegSetup& setup : record.legSetups) {
            TovraChanMap* out = output(setup.outputChannel);
            const PParam* name = out ? named(*out, QStringLiteral("OutputInfoBandName")) : nullptr;
            // A channel whose band name is empty keeps the leg's own name.
            if (name && !name->stringValue().isEmpty())
                setup.legName = name->stringValue();
        }
    }
    for (int channel : diff.releasedOutputs)
        releaseOutput(channel);
    // Released inputs are numbers from 1, so one is taken off to get the index.
    for (int number : diff.releasedInputs)
        releaseInput(number - 1);

    std::set<int> usedOutputs;
    std::set<int> usedInputs;
    for (const CSablink& record : records) {
        for (int channel : setupOutputs(record))
            usedOutputs.insert(channel);
        if (inputNumber(record.inputLetter) > 0)
            usedInputs.insert(inputNumber(record.inputLetter));
    }
    const TovraParamMap* map = processor_.sablinkParamMap();
    // An output outside the new wiring that still listens to an input the wiring uses is set to
    // source 0. If a record uses input 2 and the unused output 5 has source 2, output 5 is
    // switched to 0. Source 0 itself never matches, because usedInputs holds only numbers above
    // zero.
    for (int channel = 0; map && channel < map->outputCount(); ++channel) {
        TovraChanMap* out = output(channel);
        int source = 0;
        if (usedOutputs.count(channel) || !out || !out->paramByKey(ProcParamI::InputSourceSelector, &source))
            continue;
        QVariant selected;
        out->getParam(source, &selected, ParamManagerI::FromProgram);
        if (usedInputs.count(int(selected.toUInt())))
            out->setParam(source, 0u, ParamManagerI::FromProgram, false);
    }

    for (const CSablink& record : records)
        apply(record);
    // Dropped only after every record has been applied, so the captured values last through all
    // the apply calls.
    for (int position = 0; position < processor_.sablinkCount(); ++position)
        processor_.sablinkAt(position)->savedState.reset();
}

} // namespace zok
