/*
 * Carries a record into the processor: apply brings the node up to date, drops its earlier
 * overrides, then writes each leg's limiter, EQ, FIR and crossover settings to its output channel.
 * On a channel with EQ, all bands are first switched off and hidden, then those the file uses are
 * filled in, and the resulting band states are remembered in the leg. The bounded filters and
 * delta groups come last, since they show or tie together what the leg steps have set.
 */
#include "devices/processor/TovraSablinkApplier.h"

#include "assistant/services/EQData.h"
#include "core/WorkspaceSettings.h"
#include "devices/processor/Sablink.h"
#include "devices/processor/SablinkBoundedFilter.h"
#include "devices/processor/SablinkLegOverrides.h"
#include "devices/processor/SablinkProcessorI.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraLog.h"
#include "devices/processor/TovraSablinkNames.h"

#include <QByteArray>
#include <QtEndian>

#include <cmath>

namespace zok {

namespace {

using eq_data::FilterT;

// The band name a channel shows holds this many characters of the leg's name.
constexpr int bandNameLength = 9;
// The file's attack times are in milliseconds, the channel's in seconds.
constexpr double millisecondsPerSecond = 1000.0;
// The Vx threshold's reference: 0 dBu.
constexpr double vxReferenceVolts = 0.7746;
// A channel takes at most this many of a file's parametric bands.
constexpr int parametricBandsApplied = 8;

// The file's EQ band types and where they go.
enum class BandTarget { Skipped, Parametric, LowShelf, HighShelf };

// Types 0, 1, 9 and 10 and negative ones are skipped, while 11 and above count as parametric. A
// skipped band takes up no slot of the channel.
BandTarget targetOf(std::int32_t type)
{
    switch (type) {
    case 2:
    case 7:
    case 8:
        return BandTarget::Parametric;
    case 3:
    case 5:
        return BandTarget::LowShelf;
    case 4:
    case 6:
        return BandTarget::HighShelf;
    default:
        return type > 10 ? BandTarget::Parametric : BandTarget::Skipped;
    }
}

// Shelf types 3 to 6 are the shelf subtypes 0 to 3.
constexpr std::int32_t firstShelfType = 3;

QVariant floatOr(bool on, float value, const PParam* parameter)
{
    if (on)
        return value;
    return parameter ? parameter->defaultValue() : QVariant(value);
}

} // namespace

void TovraSablinkApplier::apply(const CSablink& record)
{
    const bool internal = isInternalMode();
    Sablink* node = nodeFromRecord(record);
    // States are matched by the position the record came with, and the last match wins. They must
    // be in the node before the bounded filters and delta groups are set up, which read them
    // through savedValue.
    for (const auto& [position, state] : savedStates_)
        if (position == record.nodeIndex)
            node->savedState = std::make_unique<SablinkSavedState>(state);
    // Applying anew replaces whatever the node hooked in before.
    node->boundedHpf.reset();
    // setupBoundedLowPass creates an override only where the node has none, so keeping the old one
    // would keep its bound and types.
    node->lpfOverride.reset();
    node->clearOverrides();

    const std::vector<CSablinkLegTag>& fileLegs = record.tag.legs;
    // nodeFromRecord has made the node's legs parallel to legSetups, so i names the same leg in
    // both. setup.index instead picks the leg in the file; one out of range skips that leg and the
    // others go on.
    for (std::size_t i = 0; i < record.legSetups.size() && i < node->legs.size(); ++i) {
        const SablinkLegSetup& setup = record.legSetups[i];
        if (setup.index < 0 || std::size_t(setup.index) >= fileLegs.size()) {
            qCWarning(tovraLog) << "Sablink" << record.id << "has no leg" << setup.index;
            continue;
        }
        applyLeg(record, setup, fileLegs[std::size_t(setup.index)], node->legs[i], internal);
    }

    if (TovraChanMap* in = input(node->inputChannel - 1)) {
        if (EQData* eq = in->eqData()) {
            FilterT key;
            // Only the first filter of each kind is hidden, and its enabled state is left alone;
            // setupBoundedHighPass may switch the high-pass on afterwards.
            for (std::uint8_t kind : {eq_data::LPF, eq_data::HPF})
                if (eq->findFilterKey(FilterT(kind, 0, 0), 0, &key))
                    eq->setFilterHidden(key, true);
        }
    }
    // After the legs, because applyLegEq switches off and hides the crossover filters that the
    // bounded filters then show again.
    setupBoundedFilters(*node, record);
    setupDeltaGroups(*node, record);
}

void TovraSablinkApplier::applyLeg(const CSablink& record, const SablinkLegSetup& setup,
                                   const CSablinkLegTag& fileLeg, SablinkLeg& nodeLeg, bool internal)
{
    TovraChanMap* channel = output(setup.outputChannel);
    if (!channel)
        return;
    int source = 0;
    if (channel->paramByKey(ProcParamI::InputSourceSelector, &source)) {
        channel->setParam(source, unsigned(inputNumber(record.inputLetter)), ParamManagerI::FromProgram, false);
        channel->param(source)->toPParam()->setEnabled(false);
    }
    setNamed(*channel, QStringLiteral("OutputInfoBandName"), setup.legName.left(bandNameLength));

    if (fileLeg.tmaxOn)
        applyTmax(fileLeg, nodeLeg);
    else
        resetTmax(*channel);
    // Xmax and Vx values reach the channel only in internal mode. Otherwise, or when the file has
    // the group off, defaults overwrite what an earlier application may have left.
    if (internal && fileLeg.xmaxOn) {
        applyXmax(fileLeg, *channel);
    } else {
        for (const char* name : sablink_names::xmax)
            resetParam(*channel, QLatin1String(name));
    }
    if (internal && fileLeg.vxOn) {
        applyVx(fileLeg, nodeLeg, *channel);
    } else {
        for (const char* name : sablink_names::vx)
            resetParam(*channel, QLatin1String(name));
    }
    channel->announceSablinkLoaded(true);
    hideParam(*channel, QStringLiteral("SourceSelectSource"));
    // applyLegEq dereferences the EQ data without a test, so this check is its precondition. A
    // channel without EQ also gets no polarity, FIR or air distance from here.
    if (channel->eqData())
        applyLegEq(fileLeg, nodeLeg, *channel);
}

void TovraSablinkApplier::applyLegEq(const CSablinkLegTag& fileLeg, SablinkLeg& nodeLeg, TovraChanMap& channel)
{
    channel.resetEqParams();
    EQData& eq = *channel.eqData();
    // One index runs over both kinds: with 10 parametric bands and 6 filters, bands 0 to 15 are
    // switched off and hidden. Those the file does not use are left that way.
    const int bandCount = eq.peqBandCount() + eq.filterBandCount();
    for (int band = 0; band < bandCount; ++band) {
        eq.setFilterEnabled(band, false);
        eq.setFilterHidden(band, true);
    }
    if (eq.isPolarityEnabled())
        eq.setPolarityEnabled(false);
    if (!eq.isPolarityHidden())
        eq.setPolarityHidden(true);
    hideParam(channel, QStringLiteral("GainPolarity"));
    setKeyed(channel, ProcParamI::PolarityRole, fileLeg.polarityInverted);
    // Channels count from 0 and pair up as 0 and 1, 2 and 3. For a leg on channel 3, 3 ^ 1 is 2,
    // so AmpBridge is hidden on channel 2; a leg on an even channel hides nothing here.
    if (nodeLeg.outputChannel % 2 == 1)
        if (TovraChanMap* partner = output(nodeLeg.outputChannel ^ 1))
            hideParam(*partner, QStringLiteral("AmpBridge"));

    applyAirDistance(fileLeg, nodeLeg, channel);
    applyFir(fileLeg, channel);
    // Bands and crossover must follow the loop above, which would switch them off again, and
    // precede the one below, which records the result.
    applyEqBands(fileLeg, channel);
    applyCrossover(fileLeg.crossover, nodeLeg);

    // What a rebuilt panel imposes again: every band as the settings left it, the
    // file's own bands switched on where the file has them on.
    nodeLeg.rememberedEq.clear();
    for (int band = 0; band < bandCount; ++band) {
        const BandValues* values = eq.bandAt(band);
        nodeLeg.rememberedEq.push_back({std::int32_t(values->filterType().bits()), values->enabled.toBool(),
                                        values->hidden.toBool()});
    }
}

void TovraSablinkApplier::applyEqBands(const CSablinkLegTag& fileLeg, TovraChanMap& channel)
{
    EQData& eq = *channel.eqData();
    int parametric = 0;
    int lowShelves = 0;
    int highShelves = 0;
    for (const CEqBandTag& band : fileLeg.eqBands) {
        const BandTarget target = targetOf(band.type);
        if (target == BandTarget::Parametric) {
            // The count goes up before the limits are tested, and disabled bands count too. The
            // ninth parametric band of a file gets peq 8 and is dropped; on a channel with 5
            // parametric bands the sixth is dropped already.
            const int peq = parametric++;
            if (peq >= parametricBandsApplied || peq >= eq.peqBandCount())
                continue;
            eq.setPEQEnabled(peq, band.enabled);
            eq.setPEQHidden(peq, true);
            eq.setPEQFreq(peq, band.frequency);
            eq.setPEQGain(peq, band.gain);
            eq.setPEQQ(peq, band.q);
            eq.setPEQType(peq, 0u, 0u);
        } else if (target != BandTarget::Skipped) {
            const bool low = target == BandTarget::LowShelf;
            // Low and high shelves count separately: the second low shelf of the file looks for
            // the channel's second LSF filter, whatever high shelves stand between. Without such a
            // filter the band is dropped.
            const int n = low ? lowShelves++ : highShelves++;
            FilterT key;
            if (!eq.findFilterKey(FilterT(low ? eq_data::LSF : eq_data::HSF, 0, 0), n, &key))
                continue;
            eq.setFilterEnabled(key, band.enabled);
            eq.setFilterHidden(key, true);
            eq.setFilterFreq(key, band.frequency);
            eq.setFilterGain(key, band.gain);
            eq.setFilterSubtype(key, std::uint32_t(band.type - firstShelfType));
        }
    }
}

void TovraSablinkApplier::setFloats(TovraChanMap& channel, bool on,
                                    std::initializer_list<std::pair<const char*, float>> values, bool hide)
{
    for (const auto& [name, value] : values) {
        PParam* parameter = named(channel, QLatin1String(name));
        if (!parameter)
            continue;
        channel.setParam(parameter->id(), floatOr(on, value, parameter), ParamManagerI::FromProgram, false);
        if (hide)
            parameter->setHidden(true);
    }
}

void TovraSablinkApplier::applyTmax(const CSablinkLegTag& fileLeg, const SablinkLeg& nodeLeg)
{
    TovraChanMap* channel = output(nodeLeg.outputChannel);
    if (!channel)
        return;
    if (!processor_.hasBuiltInAmplifier()) {
        if (PParam* gain = named(*channel, QStringLiteral("AmpAmplifierGain"))) {
            hideParam(*channel, QStringLiteral("AmpAmplifierGain"));
            channel->setParam(gain->id(), float(nodeLeg.ampGain), ParamManagerI::FromProgram, false);
            gain->setHidden(true);
        }
    }
    // Only the attack is scaled: 5 ms in the file becomes 0.005, while the release goes through as
    // it is.
    setFloats(*channel, fileLeg.tmaxOn,
              {{"VxLimiterTmaxAttack", float(fileLeg.tmaxAttack / millisecondsPerSecond)},
               {"VxLimiterTmaxRelease", fileLeg.tmaxRelease},
               {"VxLimiterTmaxThreshold", fileLeg.tmaxThreshold}},
              true);
    for (const char* name : sablink_names::tmax)
        hideParam(*channel, QLatin1String(name));
}

void TovraSablinkApplier::applyXmax(const CSablinkLegTag& fileLeg, TovraChanMap& channel)
{
    setFloats(channel, fileLeg.xmaxOn,
              {{"VxLimiterXmaxThreshold", fileLeg.xmaxThreshold},
               {"VxLimiterXmaxFreq", fileLeg.xmaxFreq},
               {"VxLimiterXmaxMinFreq", fileLeg.xmaxMinFreq}},
              false);
}

void TovraSablinkApplier::applyVx(const CSablinkLegTag& fileLeg, const SablinkLeg& nodeLeg, TovraChanMap& channel)
{
    // Volts become decibels over the reference, less the leg's amplifier gain. 77.46 V is 40 dB
    // over 0.7746 V, so with a gain of 32 the threshold is 8. The voltage must be above 0 for a
    // finite result.
    const float threshold =
        float(20.0 * std::log10(double(fileLeg.vxThresholdVolts) / vxReferenceVolts) - nodeLeg.ampGain);
    setFloats(channel, fileLeg.vxOn,
              {{"VxLimiterVxThresholdVolts", fileLeg.vxThresholdVolts},
               {"VxLimiterVxThreshold", threshold},
               {"VxLimiterVxOvershoot", fileLeg.vxOvershoot},
               {"VxLimiterVxThresholdHigh", fileLeg.vxThresholdHigh},
               {"VxLimiterVxOvershootHigh", fileLeg.vxOvershootHigh},
               {"VxLimiterVxSplitFreq", fileLeg.vxSplitFreq}},
              false);
    if (const PParam* activated = named(channel, QStringLiteral("VxLimiterVxActivated")))
        channel.setParam(activated->id(), fileLeg.vxOn ? QVariant(fileLeg.vxActivated) : activated->defaultValue(),
                         ParamManagerI::FromProgram, false);
}

void TovraSablinkApplier::applyAirDistance(const CSablinkLegTag& fileLeg, const SablinkLeg& nodeLeg,
                                           TovraChanMap& channel)
{
    // Both are written either way, so a distance left from an earlier loudspeaker goes back to 0
    // and is hidden.
    setNamed(channel, QStringLiteral("OutputInfoAirDistanceHide"), !fileLeg.hasListDist);
    setNamed(channel, QStringLiteral("OutputInfoAirDistance"), fileLeg.hasListDist ? float(nodeLeg.listDist) : 0.0f);
}

void TovraSablinkApplier::applyFir(const CSablinkLegTag& fileLeg, TovraChanMap& channel)
{
    if (const PParam* data = named(channel, QStringLiteral("FIRData"))) {
        // A FIR longer than the channel holds loses its tail, whole coefficients at a time.
        const int room = int(data->maxLength() / sizeof(std::int32_t));
        // maxLength counts bytes, four to a coefficient: 4096 gives room for 1024, and 4098 gives
        // no more, since the division rounds down.
        const int count = std::min(room, int(fileLeg.fir.coefficients.size()));
        if (count < int(fileLeg.fir.coefficients.size()))
            qCWarning(tovraLog) << "FIR of" << fileLeg.fir.coefficients.size() << "coefficients cut to" << count;
        QByteArray bytes(count * int(sizeof(std::int32_t)), '\0');
        // Each coefficient takes four bytes, highest first, whatever the byte order of the host: 1
        // is stored as 00 00 00 01.
        for (int i = 0; i < count; ++i)
            qToBigEndian(fileLeg.fir.coefficients[std::size_t(i)], bytes.data() + i * int(sizeof(std::int32_t)));
        channel.setParam(data->id(), bytes, ParamManagerI::FromProgram, false);
    }
    // Written after the coefficients, so that the filter is not switched on with the previous
    // ones.
    setNamed(channel, QStringLiteral("FIREnable"), fileLeg.fir.enable);
}

void TovraSablinkApplier::applyCrossover(const CGenericFilterTag& pair, const SablinkLeg& nodeLeg)
{
    if (!pair.on)
        return;
    applyCrossoverFilter({pair.lpfOn, pair.lpfFreq, pair.lpfFamily, pair.lpfSlope, true}, nodeLeg);
    applyCrossoverFilter({pair.hpfOn, pair.hpfFreq, pair.hpfFamily, pair.hpfSlope, false}, nodeLeg);
}

void TovraSablinkApplier::applyCrossoverFilter(const CrossoverSide& side, const SablinkLeg& nodeLeg)
{
    if (!side.on)
        return;
    const int type = kvFilterType(filterTypeFor(side.family, side.slope));
    TovraChanMap* channel = output(nodeLeg.outputChannel);
    if (!channel)
        return;
    const QString frequencyName = side.lowPass ? QStringLiteral("LowPassFilterFrequency")
                                               : QStringLiteral("HighPassFilterFrequency");
    const QString typeName = side.lowPass ? QStringLiteral("LowPassFilterType") : QStringLiteral("HighPassFilterType");
    EQData* eq = channel->eqData();
    FilterT key;
    const bool hasFilter =
        eq && eq->findFilterKey(FilterT(side.lowPass ? eq_data::LPF : eq_data::HPF, 0, 0), 0, &key);

    if (const PParam* frequency = named(*channel, frequencyName)) {
        // A type parameter takes the position in its enumeration; without one the EQ filter takes
        // the raw code as its subtype. A type the enumeration lacks leaves the parameter
        // unchanged.
        if (const PParam* typeParameter = named(*channel, typeName)) {
            QVariant position;
            if (enumPosition(*typeParameter, type, &position))
                channel->setParam(typeParameter->id(), position, ParamManagerI::FromProgram, false);
        } else if (hasFilter) {
            eq->setFilterSubtype(key, std::uint32_t(type));
        }
        channel->setParam(frequency->id(), side.frequency, ParamManagerI::FromProgram, false);
    } else if (hasFilter) {
        eq->setFilterFreq(key, side.frequency);
    }
    // Switches the filter on again after applyLegEq disabled it, but keeps it hidden;
    // setupBoundedLowPass or setupBoundedHighPass may show it later.
    if (hasFilter) {
        eq->setFilterEnabled(key, true);
        eq->setFilterHidden(key, true);
        hideParam(*channel, frequencyName);
        hideParam(*channel, typeName);
    }
    qCDebug(tovraLog).noquote().nospace() << "SABLINK XOVER  " << key.toString() << " freq " << side.frequency
                                          << " subtype " << type;
}

} // namespace zok
