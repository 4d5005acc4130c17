/*
 * Translates in both directions between the processor's Sablink nodes, which hold wiring and
 * amplifiers, and records that join this wiring with the tags read from the node's file. applyAll
 * makes the round trip: recordsFromNodes rereads each node's file, and apply takes each record
 * back into its node and out to the channels. Small static helpers find a channel parameter by
 * name suffix or by key and write, hide or reset it, doing nothing where the channel lacks it.
 * Filter families and slopes become type codes here too.
 */
#include "devices/processor/TovraSablinkApplier.h"

#include "assistant/services/CrossoverType.h"
#include "devices/processor/Sablink.h"
#include "devices/processor/SablinkProcessorI.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/TovraSablinkNames.h"
#include "devices/processor/services/ProcEnumI.h"

#include <cmath>
#include <iterator>

namespace zok {

namespace {

const QString hideSuffix = QStringLiteral("Hide");

// The position of a slope here is its column in filterTypes, so both must keep the same order; a
// row left short would be filled up with zeros.
constexpr float slopes[] = {6.0f, 12.0f, 18.0f, 24.0f, 30.0f, 36.0f, 42.0f, 48.0f};

// By family, then by the slopes above; 0 where a family has no such slope.
constexpr int filterTypes[][std::size(slopes)] = {
    {Butterworth6, Butterworth12, Butterworth18, Butterworth24, Butterworth30, Butterworth36, Butterworth42,
     Butterworth48},
    {Through, LinkwitzRiley12, Through, LinkwitzRiley24, Through, LinkwitzRiley36, Through, LinkwitzRiley48},
    {Through, Bessel12, Bessel18, Bessel24, Bessel30, Bessel36, Bessel42, Bessel48},
};

// The reverse of what recordFromNode stores in a setup: ampGainMax goes to the amplifier and
// ampGain to the leg itself, and applyVx and applyTmax use the second. Power follows from voltage
// and load, so 40 V into 8 ohms gives 40 * 40 / 8 = 200.
SablinkLeg legOf(const SablinkLegSetup& setup)
{
    SablinkLeg leg;
    leg.index = setup.index;
    leg.outputChannel = setup.outputChannel;
    leg.amp.name = setup.ampName;
    leg.amp.gain = setup.ampGainMax;
    leg.amp.voltage = setup.ampVoltage;
    // An amplifier without a load has no rated power to speak of.
    leg.amp.power = setup.ampImpedance > 0.0 ? setup.ampVoltage * setup.ampVoltage / setup.ampImpedance : 0.0;
    leg.amp.impedance = setup.ampImpedance;
    leg.ampGain = setup.ampGain;
    leg.listDist = setup.hasListDist ? setup.listDist : 0.0;
    return leg;
}

bool sameLeg(const SablinkLeg& a, const SablinkLeg& b)
{
    return a.index == b.index && a.outputChannel == b.outputChannel && amplifierEquals(a.amp, b.amp)
           && a.ampGain == b.ampGain && a.listDist == b.listDist;
}

template <typename Field, typename Value>
void assign(Sablink& node, Field& field, const Value& value)
{
    if (field == value)
        return;
    field = value;
    node.notifyChanged(true, false);
}

} // namespace

TovraSablinkApplier::TovraSablinkApplier(SablinkProcessorI& processor, SavedStates savedStates)
    : processor_(processor), savedStates_(std::move(savedStates))
{
}

TovraChanMap* TovraSablinkApplier::output(int channel) const
{
    const TovraParamMap* map = processor_.sablinkParamMap();
    return map && channel >= 0 ? map->output(channel) : nullptr;
}

// Counts from 0, while a node's inputChannel counts from 1. Callers pass inputChannel - 1, so an
// unset input of 0 becomes -1 and yields null.
TovraChanMap* TovraSablinkApplier::input(int index) const
{
    const TovraParamMap* map = processor_.sablinkParamMap();
    return map && index >= 0 ? map->input(index) : nullptr;
}

PParam* TovraSablinkApplier::named(TovraChanMap& channel, const QString& name)
{
    int id = 0;
    if (!channel.findParamBySuffix(name, &id))
        return nullptr;
    ProcParamI* found = channel.param(id);
    return found ? found->toPParam() : nullptr;
}

PParam* TovraSablinkApplier::keyed(TovraChanMap& channel, int key)
{
    int id = 0;
    if (!channel.paramValueById(key, &id))
        return nullptr;
    ProcParamI* found = channel.param(id);
    return found ? found->toPParam() : nullptr;
}

bool TovraSablinkApplier::setNamed(TovraChanMap& channel, const QString& name, const QVariant& value)
{
    const PParam* parameter = named(channel, name);
    return parameter && channel.setParam(parameter->id(), value, ParamManagerI::FromProgram, false);
}

bool TovraSablinkApplier::setKeyed(TovraChanMap& channel, int key, const QVariant& value)
{
    const PParam* parameter = keyed(channel, key);
    return parameter && channel.setParam(parameter->id(), value, ParamManagerI::FromProgram, false);
}

// Such parameters hold the position of a type in their list, not the type code itself: a code
// found at position 2 is written as 2. On false, out is left untouched.
bool TovraSablinkApplier::enumPosition(const PParam& parameter, int type, QVariant* out)
{
    const ProcEnumI* items = parameter.enumeration();
    int position = 0;
    if (!items || !items->indexOfValue(QVariant(type), position))
        return false;
    *out = QVariant(unsigned(position));
    return true;
}

void TovraSablinkApplier::hideParam(TovraChanMap& channel, const QString& name)
{
    setNamed(channel, name + hideSuffix, true);
}

// Goes back to the companion's default instead of false, so a parameter hidden by default stays
// hidden.
void TovraSablinkApplier::restoreHideParam(TovraChanMap& channel, const QString& name)
{
    if (const PParam* hide = named(channel, name + hideSuffix))
        channel.setParam(hide->id(), hide->defaultValue(), ParamManagerI::FromProgram, false);
}

void TovraSablinkApplier::resetParam(TovraChanMap& channel, const QString& name)
{
    PParam* parameter = named(channel, name);
    if (!parameter)
        return;
    channel.setParam(parameter->id(), parameter->defaultValue(), ParamManagerI::FromProgram, false);
    // Clears the parameter's own hidden flag, which is separate from the Hide companion; resetTmax
    // therefore calls restoreHideParam as well.
    parameter->setHidden(false);
}

int TovraSablinkApplier::filterTypeFor(int family, float slope)
{
    if (family < 0 || family >= int(std::size(filterTypes)))
        return Through;
    // The slope must equal a table entry exactly. Family 1 with 24 finds column 3 and gives
    // LinkwitzRiley24; family 1 with 18, or any family with 20, gives Through.
    for (std::size_t i = 0; i < std::size(slopes); ++i)
        if (slope == slopes[i])
            return filterTypes[family][i];
    return Through;
}

// Undoes applyTmax: values, hidden flags and companions. The amplifier gain is reset under the
// same condition as it is written there, so a processor with a built-in amplifier keeps its value.
void TovraSablinkApplier::resetTmax(TovraChanMap& channel)
{
    if (!processor_.hasBuiltInAmplifier()) {
        resetParam(channel, QStringLiteral("AmpAmplifierGain"));
        restoreHideParam(channel, QStringLiteral("AmpAmplifierGain"));
    }
    for (const char* name : sablink_names::tmax) {
        resetParam(channel, QLatin1String(name));
        restoreHideParam(channel, QLatin1String(name));
    }
}

int TovraSablinkApplier::kvFilterType(int type) const
{
    if (!processor_.productName().startsWith(QLatin1String("KV"), Qt::CaseSensitive))
        return type;
    switch (type) {
    case Bessel12:
        return Bessel12L;
    case Bessel18:
        return Bessel18L;
    case Bessel24:
        return Bessel24L;
    default:
        return type;
    }
}

bool TovraSablinkApplier::recordFromNode(const Sablink& node, CSablink& record) const
{
    // An id that leads out of the Sablink folder has no path.
    const QString path = sablinkFilePath(node.id);
    if (path.isEmpty() || !readSablinkArchive(record, path, node.id))
        return false;
    record.inputLetter = inputLetter(node.inputChannel);
    const std::vector<CSablinkLegTag>& fileLegs = record.tag.legs;
    // leg.index points into the file's legs, while i is the place in the node; the two may differ.
    // An index outside the file leaves the name empty and the distance off, but keeps the
    // amplifier and the wiring.
    for (std::size_t i = 0; i < node.legs.size(); ++i) {
        const SablinkLeg& leg = node.legs[i];
        const bool inFile = leg.index >= 0 && std::size_t(leg.index) < fileLegs.size();
        SablinkLegSetup setup;
        setup.index = leg.index;
        setup.legName = inFile ? QString::fromStdString(fileLegs[std::size_t(leg.index)].name) : QString();
        setup.ampName = leg.amp.name;
        setup.ampGainMax = leg.amp.gain;
        setup.ampVoltage = leg.amp.voltage;
        setup.ampImpedance = leg.amp.impedance;
        setup.ampGain = leg.ampGain;
        setup.hasListDist = inFile && fileLegs[std::size_t(leg.index)].hasListDist;
        setup.listDist = leg.listDist;
        setup.outputChannel = leg.outputChannel;
        setup.outputChannel2 = leg.outputChannel;
        computeLegHeadroom(setup, leg.amp.gain, leg.amp.voltage);
        if (i < record.legSetups.size())
            record.legSetups[i] = setup;
        else
            record.legSetups.push_back(setup);
    }
    return true;
}

std::vector<CSablink> TovraSablinkApplier::recordsFromNodes() const
{
    std::vector<CSablink> records;
    for (int position = 0; position < processor_.sablinkCount(); ++position) {
        CSablink record;
        if (recordFromNode(*processor_.sablinkAt(position), record)) {
            // Unreadable nodes are left out, so a record's place in the vector is not its node's:
            // with node 1 of three unreadable, the records carry nodeIndex 0 and 2.
            record.nodeIndex = position;
            records.push_back(std::move(record));
        }
    }
    return records;
}

// A nodeIndex outside the processor's nodes leads to a new node, which is filled before the
// processor gets it. The record does not learn the new position, so a second call with it adds
// another node.
Sablink* TovraSablinkApplier::nodeFromRecord(const CSablink& record)
{
    const bool known = record.nodeIndex >= 0 && record.nodeIndex < processor_.sablinkCount();
    Sablink* node = known ? processor_.sablinkAt(record.nodeIndex) : new Sablink();
    assign(*node, node->id, record.id);
    assign(*node, node->inputChannel, inputNumber(record.inputLetter));
    assign(*node, node->version, record.revision);

    std::vector<SablinkLeg> legs;
    for (const SablinkLegSetup& setup : record.legSetups)
        legs.push_back(legOf(setup));
    // Sizes are compared first because this form of std::equal reads as many legs from the node as
    // the record has.
    const bool same = legs.size() == node->legs.size()
                      && std::equal(legs.begin(), legs.end(), node->legs.begin(), sameLeg);
    if (!same) {
        node->legs = std::move(legs);
        node->notifyChanged(true, false);
    }
    if (!known)
        processor_.addSablinkNode(node);
    return node;
}

void TovraSablinkApplier::applyAll()
{
    for (const CSablink& record : recordsFromNodes())
        apply(record);
}

} // namespace zok
