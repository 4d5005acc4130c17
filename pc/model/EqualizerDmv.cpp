/*
 * Builds the equalizers that follow a DMV product's device limits, one kind for a speaker and one
 * for an array. Both builders look up the limits, construct the equalizer in the shape these ask
 * for, and then put the device's ranges on it with applyLimits. The ranges come last because the
 * constructor may already have applied a preset or copied another module's settings.
 */
#include "model/Equalizer.h"

#include "assistant/services/BandValues.h"
#include "definitions/ProductLineRules.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/SpeakerEqLimits.h"
#include "model/Speaker.h"

namespace zok {

namespace {

SpeakerEqLimits limitsFor(const ZokDefinitionFile& product, int kind)
{
    SpeakerEqLimits limits;
    // A product without an entry of this kind gets the defaults derived from its definition.
    if (!SpeakerEqLimits::lookup(product, kind, limits))
        limits = SpeakerEqLimits::defaults(product);
    return limits;
}

// The device's ranges on every parametric band, the overall gain and the delay.
// The device's frequency default is not the band's: each band keeps its own place.
void applyLimits(Equalizer& equalizer, const SpeakerEqLimits& limits, const Equalizer* source)
{
    for (int i = 0; i < equalizer.peqBandCount(); ++i) {
        const eq_data::FilterT key(eq_data::PEQ, 0, uint32_t(i));
        equalizer.setFilterQLimits(key, limits.q.minimum, limits.q.maximum, limits.q.defaultValue);
        if (BandValues* band = equalizer.bandAt(i); band && band->freq.value().kind() == ParamValue::FloatTag) {
            Param& freq = band->freq;
            // A new bound is taken only if it stays on the right side of the opposite one, so the
            // range cannot turn inside out. The value is then pulled in: with a minimum raised
            // from 20 to 40, a band at 20 moves to 40.
            if (limits.peqFreq.minimum != freq.minimumAsFloat() && limits.peqFreq.minimum < freq.maximumAsFloat()) {
                freq.setMinimum(limits.peqFreq.minimum);
                if (freq.toFloat() < limits.peqFreq.minimum)
                    freq.setFloat(limits.peqFreq.minimum);
            }
            if (limits.peqFreq.maximum != freq.maximumAsFloat() && limits.peqFreq.maximum > freq.minimumAsFloat()) {
                freq.setMaximum(limits.peqFreq.maximum);
                if (freq.toFloat() > limits.peqFreq.maximum)
                    freq.setFloat(limits.peqFreq.maximum);
            }
        }
        equalizer.setFilterGainLimits(key, limits.peqGain.minimum, limits.peqGain.maximum,
                                      limits.peqGain.defaultValue);
        // The source's values go in after the band's ranges, so they meet the new limits and not
        // the old ones.
        if (source) {
            equalizer.setPEQQ(i, source->peqQ(i));
            equalizer.setPEQFreq(i, source->peqFreq(i));
            equalizer.setPEQGain(i, source->peqGain(i));
        }
    }
    equalizer.setDelayLimits(limits.delay.minimum, limits.delay.maximum, limits.delay.defaultValue);
    equalizer.setGainLimits(limits.gain.minimum, limits.gain.maximum, limits.gain.defaultValue);
    if (source) {
        equalizer.setDelay(source->delay());
        equalizer.setGain(source->gain());
    }
}

// Any flag other than the subwoofer one means the plain preset.
Equalizer::Preset presetOf(int flag)
{
    return flag == Equalizer::SteerableSubwooferPreset ? Equalizer::SteerableSubwooferPreset
                                                       : Equalizer::PlainPreset;
}

} // namespace

Equalizer* Equalizer::createForDmvSpeaker(Speaker* speaker)
{
    const ZokDefinitionFile* product = speaker ? LineArrayItem::definitionOfParent(speaker) : nullptr;
    if (!product || !isDmvProductLine(*product))
        return nullptr;
    const SpeakerEqLimits limits = limitsFor(*product, SpeakerEqLimits::ForSpeaker);
    auto* made = new Equalizer(speaker, presetOf(limits.subwooferPreset), limits.peqBands, limits.withHighPass,
                               limits.withLowPass);
    // While updating is set, notifyChanged() returns before propagate(), so a locked array's other
    // modules are not handed half-limited settings.
    made->setUpdating(true);
    applyLimits(*made, limits, nullptr);
    made->setUpdating(false);
    return made;
}

Equalizer* Equalizer::createForDmvArray(LineArray* array, const Equalizer* source)
{
    if (!array || !array->hasDmvItem(AbstractLineArray::AnyDmv))
        return nullptr;
    const ZokDefinitionFile* product = array->firstSpeakerDefinition();
    // Stays as constructed when the array yields no product definition.
    SpeakerEqLimits limits;
    if (product)
        limits = limitsFor(*product, SpeakerEqLimits::ForArray);
    // An array made up of subwoofers overrides the preset named in the limits.
    const Preset preset = array->allItemsSubwoofers() ? SteerableSubwooferPreset : presetOf(limits.subwooferPreset);
    // The parent is an array and not a speaker, so the constructor copies no module's settings;
    // existing values arrive through source alone.
    auto* made = new Equalizer(array, preset, limits.peqBands, false, false);
    made->setUpdating(true);
    applyLimits(*made, limits, source);
    made->setUpdating(false);
    return made;
}

} // namespace zok
