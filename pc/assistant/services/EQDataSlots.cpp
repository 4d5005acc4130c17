/*
 * Changes the settings of an equalizer and reports the changes through signals and listeners.
 * Float setters turn down NaN and infinity, let the stored parameter apply its limits, and return
 * false when nothing changed. Band changes usually go through announce, which emits one signal
 * with the band's FilterT key and then one with its flat index. Flat indices count the PEQ bands
 * first, so entry j of m_filterBands sits at peqBandCount() + j. The FilterT overloads translate
 * the key with flatIndexOf and join the index versions. Filter bands can also be switched to
 * "Through", stored as subtype 0, with the former subtype kept aside.
 */
#include "assistant/services/EQData.h"

#include <cmath>

namespace zok {

using eq_data::FilterT;

namespace {

// setFilterThruHack and hasThruHack use this test to leave other kinds, such as shelves, alone
// even when the band's thruHack flag is set.
bool isPassKind(uint8_t kind)
{
    return kind == eq_data::HPF || kind == eq_data::LPF;
}

// Builds the key from the position alone, so it says PEQ whatever type the band is set to. FilterT
// equality compares the kind, so this key can differ from the one filterType() gives for the same
// band.
FilterT peqKey(int index)
{
    return FilterT(eq_data::PEQ, 0, uint32_t(index));
}

} // namespace

// Callers pass the same overloaded signal name twice, and the parameter types pick the FilterT
// version first and the int version second. The value is held by copy, so both signals carry the
// same one even if a slot run by the first signal alters the band.
template <typename Value>
void EQData::announce(FilterT key, int index, Value value, void (EQData::*withKey)(FilterT, Value),
                      void (EQData::*withIndex)(int, Value))
{
    emit(this->*withKey)(key, value);
    emit(this->*withIndex)(index, value);
}

// Hands over to the int overload, which keeps the checks and signals in one place. A negative
// index from flatIndexOf means no band has this key, and the slot is not called.
template <typename Value>
bool EQData::byKey(FilterT ft, bool (EQData::*slot)(int, Value), Value value)
{
    const int index = flatIndexOf(ft);
    return index >= 0 && (this->*slot)(index, value);
}

// Resets the bands as a whole, with one pair of reset signals per filter band and one signal for
// the PEQ list, where resetWithSignals announces single values. The resetted signal comes last, so
// its receivers find the complete state in place.
void EQData::reset()
{
    m_gainBand.reset();
    setInvert(false);
    setGain(0.0f);
    setDelay(0.0f);
    setEnabled(true);
    setMuted(false);
    resetAllPEQBands();
    resetAllFilterBands();
    emit resetted();
}

// Goes through the ordinary setters, so a value already at its default stays silent and the others
// are announced one by one.
void EQData::resetWithSignals()
{
    setInvert(false);
    setGain(0.0f);
    setDelay(0.0f);
    setEnabled(true);
    setMuted(false);
    for (int i = 0; i < peqBandCount(); ++i) {
        BandValues& band = m_peqBands[size_t(i)];
        setPEQEnabled(i, band.enabled.defaultValue().toBool());
        setPEQHidden(i, band.hidden.defaultValue().toBool());
        // Type and subtype must be back at their defaults before gain and Q, because setPEQGain
        // and setPEQQ refuse a value that the band's current type does not take.
        band.type.setInt(uint32_t(band.type.defaultValue().toInt()));
        band.subtype.setInt(uint32_t(band.subtype.defaultValue().toInt()));
        setPEQFreq(i, band.freq.defaultAsFloat());
        setPEQGain(i, band.gain.defaultAsFloat());
        setPEQQ(i, band.q.defaultAsFloat());
    }
    for (int j = 0; j < filterBandCount(); ++j) {
        const int index = peqBandCount() + j;
        BandValues& band = m_filterBands[size_t(j)];
        setFilterEnabled(index, band.enabled.defaultValue().toBool());
        setFilterHidden(index, band.hidden.defaultValue().toBool());
        // The subtype goes in before the frequency. For a thruHack band standing at Through, the
        // default is merely parked in thruSavedSubtype here, and setFilterFreq below can then
        // switch back to it.
        setFilterSubtype(index, uint32_t(band.subtype.defaultValue().toInt()));
        setFilterGain(index, band.gain.defaultAsFloat());
        setFilterQ(index, band.q.defaultAsFloat());
        setFilterFreq(index, band.freq.defaultAsFloat());
        if (band.thruHack)
            setFilterThruHack(index, band.isBeyondThruLimit());
    }
    emit resetted();
}

// The signal carries the value read back from the parameter, which may have been clamped. A
// request beyond a limit that is already reached changes nothing and returns false.
bool EQData::setGain(float gain)
{
    if (!std::isfinite(gain))
        return false;
    if (!m_gainBand.gain.setFloat(gain))
        return false;
    emit gainChanged(m_gainBand.gain.toFloat());
    return true;
}

bool EQData::setGain(double gain)
{
    return setGain(float(gain));
}

// Adds the step to the current gain: 3.0 with a delta of -1.5 gives 1.5. Limits and the test for
// non-finite sums are left to setGain.
bool EQData::setGainBandRelativeGain(float gainDelta)
{
    return setGain(gain() + gainDelta);
}

// A negative delay is refused, not clamped to 0. The new value is stored before the listeners, the
// signal and notifyChanged() run, so they can read it back.
bool EQData::setDelay(float delay)
{
    if (!std::isfinite(delay))
        return false;
    if (delay == m_delay.toFloat() || delay < 0.0f)
        return false;
    m_delay.setFloat(delay);
    tellDataListeners([this](DataListener* l) { l->onDelayChanged(this); });
    emit delayed(delay);
    notifyChanged();
    return true;
}

bool EQData::setDelay(double delay)
{
    return setDelay(float(delay));
}

// The early return stops a slot that writes the same state back from starting an endless round of
// signals. The flag is stored before anyone is told.
void EQData::setEnabled(bool enable)
{
    if (enable == m_enabled)
        return;
    m_enabled = enable;
    tellDataListeners([this](DataListener* l) { l->onEnabledChanged(this); });
    notifyChanged();
    emit enabled(enable);
}

void EQData::setPEQAllEnabled(bool enable)
{
    if (enable == m_peqAllEnabled)
        return;
    m_peqAllEnabled = enable;
    tellDataListeners([this](DataListener* l) { l->onPEQAllEnabledChanged(this); });
    notifyChanged();
    emit peqAllEnabled(enable);
}

void EQData::setMuted(bool mute)
{
    if (mute == m_muted)
        return;
    m_muted = mute;
    tellDataListeners([this](DataListener* l) { l->onMutedChanged(this); });
    emit muted(mute);
    notifyChanged();
}

void EQData::setInvert(bool inv)
{
    if (m_invert.toBool() == inv)
        return;
    m_invert.setBool(inv);
    tellDataListeners([this](DataListener* l) { l->onInvertChanged(this); });
    emit inverted(inv);
    notifyChanged();
}

// Announced by its signal alone, without data listeners or notifyChanged(). The same holds for the
// hidden flags and the delay flag below.
bool EQData::setPolarityEnabled(bool enabled)
{
    if (enabled == m_polarityEnabled)
        return false;
    m_polarityEnabled = enabled;
    emit polarityEnabledChanged(enabled);
    return true;
}

bool EQData::setPolarityHidden(bool hide)
{
    if (hide == m_polarityHidden)
        return false;
    m_polarityHidden = hide;
    emit polarityHideChanged(hide);
    return true;
}

bool EQData::setDelayEnabled(bool enabled)
{
    if (enabled == m_delayEnabled)
        return false;
    // delay() is read on both sides of the flag change, so delayed is emitted only if the flag
    // alters what delay() returns, even though m_delay itself stays as it is.
    const float before = delay();
    m_delayEnabled = enabled;
    emit delayEnabledChanged(enabled);
    if (delay() != before)
        emit delayed(delay());
    return true;
}

bool EQData::setDelayHidden(bool hide)
{
    if (hide == m_delayHidden)
        return false;
    m_delayHidden = hide;
    emit delayHideChanged(hide);
    return true;
}

// Shrinking drops bands from the end. The flat indices of the filter bands move with the count:
// going from 4 to 6 PEQ bands shifts the first filter band from index 4 to 6, so indices held
// elsewhere must be looked up again.
void EQData::setNumPEQBands(int numBands)
{
    // A negative count means no parametric band at all.
    numBands = std::max(numBands, 0);
    if (numBands == peqBandCount())
        return;
    m_peqBands.resize(size_t(numBands));
    renumber(m_peqBands);
    // Resizing can move the bands to new storage, and a copied Param does not take its listeners
    // along, so registration has to be repeated after the vector has changed.
    registerWithBands();
    emit numPEQBandsChanged(numBands);
    notifyChanged();
}

// The new band's index is the count after the insertion minus one, so with 3 bands present it gets
// index 3. Pointers to bands obtained earlier may be invalid afterwards.
void EQData::addPEQBand()
{
    m_peqBands.emplace_back();
    m_peqBands.back().index = peqBandCount() - 1;
    registerWithBands();
    emit numPEQBandsChanged(peqBandCount());
    notifyChanged();
}

void EQData::resetAllPEQBands()
{
    for (BandValues& band : m_peqBands)
        band.reset();
    setPEQAllEnabled(true);
    emit resettedAllPEQBands();
}

void EQData::resetPEQBand(int index)
{
    BandValues* band = peqBand(index);
    if (!band)
        return;
    band->reset();
    emit resettedFilterBand(peqKey(index));
    emit resettedFilterBand(index);
}

// Resetting may move the frequency across the Through limit, so the Through state is worked out
// again before the two reset signals go out.
void EQData::resetFilterBand(FilterT ft)
{
    BandValues* band = bandForFilter(ft);
    if (!band)
        return;
    const int index = indexOfBand(band);
    band->reset();
    if (band->thruHack)
        setFilterThruHack(index, band->isBeyondThruLimit());
    emit resettedFilterBand(ft);
    emit resettedFilterBand(index);
}

void EQData::resetAllFilterBands()
{
    for (int i = 0; i < filterBandCount(); ++i)
        resetFilterBand(m_filterBands[size_t(i)].filterType());
}

// The whole band is overwritten, including its index. The index is therefore set again afterwards,
// or the band would answer to the position that the passed values came from.
void EQData::setPEQBand(int idx, BandValues values)
{
    BandValues* band = peqBand(idx);
    if (!band)
        return;
    *band = values;
    band->index = idx;
    announce(band->filterType(), idx, *band, &EQData::filterBandChanged, &EQData::filterBandChanged);
}

bool EQData::setPEQType(int idx, uint32_t type, uint32_t subtype)
{
    BandValues* band = peqBand(idx);
    if (!band)
        return false;
    // Both calls run before the test; joined in one condition with ||, a changed type would keep
    // the subtype from being stored.
    const bool typeChanged = band->type.setInt(type);
    const bool subtypeChanged = band->subtype.setInt(subtype);
    if (!typeChanged && !subtypeChanged)
        return false;
    emit filterTypeChanged(band->filterType(), type, subtype);
    emit filterTypeChanged(idx, type, subtype);
    return true;
}

// Stores the type without emitting filterTypeChanged; the overload with both values does that.
bool EQData::setPEQType(int idx, uint32_t type)
{
    BandValues* band = peqBand(idx);
    return band && band->type.setInt(type);
}

bool EQData::setPEQSubtype(int idx, uint32_t subtype)
{
    BandValues* band = peqBand(idx);
    return band && band->subtype.setInt(subtype);
}

bool EQData::setPEQFreq(int idx, float freq)
{
    if (!std::isfinite(freq))
        return false;
    BandValues* band = peqBand(idx);
    if (!band || !band->freq.setFloat(freq))
        return false;
    announce(band->filterType(), idx, band->freq.toFloat(), &EQData::filterFreqChanged, &EQData::filterFreqChanged);
    return true;
}

// Whether a gain is accepted depends on the band's present type through hasGain(), so a caller
// changing both must set the type first.
bool EQData::setPEQGain(int idx, float gain)
{
    if (!std::isfinite(gain))
        return false;
    BandValues* band = peqBand(idx);
    if (!band || !band->hasGain() || !band->gain.setFloat(gain))
        return false;
    announce(band->filterType(), idx, band->gain.toFloat(), &EQData::filterGainChanged, &EQData::filterGainChanged);
    return true;
}

// Q is accepted for codes 0, 6 and 7 (PEQ, NOTCH, BPF) and for shelves at shelf index 7 or 8,
// which are HSF and LSF of subtype 5. An LSF of subtype 1 has shelf index 2, so its Q is refused.
bool EQData::setPEQQ(int idx, float q)
{
    if (!std::isfinite(q))
        return false;
    BandValues* band = peqBand(idx);
    if (!band)
        return false;
    const FilterT key = band->filterType();
    const uint32_t code = key.uiTypeIndex();
    const uint32_t shelf = key.shelfSubtypeIndex();
    const bool takesQ = code == 0 || code == 6 || code == 7 || (code == 3 && (shelf == 7 || shelf == 8));
    if (!takesQ || !band->q.setFloat(q))
        return false;
    announce(band->filterType(), idx, band->q.toFloat(), &EQData::filterQChanged, &EQData::filterQChanged);
    return true;
}

// Announced under peqKey, so the key's kind stays PEQ even for a band of another type, whereas
// frequency, gain and Q use filterType().
bool EQData::setPEQEnabled(int idx, bool enabled)
{
    BandValues* band = peqBand(idx);
    if (!band || !band->enabled.setBool(enabled))
        return false;
    announce(peqKey(idx), idx, enabled, &EQData::filterEnabledChanged, &EQData::filterEnabledChanged);
    return true;
}

bool EQData::setPEQHidden(int idx, bool hide)
{
    BandValues* band = peqBand(idx);
    if (!band || !band->hidden.setBool(hide))
        return false;
    announce(peqKey(idx), idx, hide, &EQData::filterHiddenChanged, &EQData::filterHiddenChanged);
    return true;
}

bool EQData::setFilterEnabled(int index, bool enabled)
{
    BandValues* band = bandAt(index);
    if (!band || !band->enabled.setBool(enabled))
        return false;
    announce(band->filterType(), index, enabled, &EQData::filterEnabledChanged, &EQData::filterEnabledChanged);
    return true;
}

bool EQData::setFilterEnabled(FilterT ft, bool enabled)
{
    return byKey(ft, &EQData::setFilterEnabled, enabled);
}

bool EQData::setFilterHidden(int index, bool hide)
{
    BandValues* band = bandAt(index);
    if (!band || !band->hidden.setBool(hide))
        return false;
    announce(band->filterType(), index, hide, &EQData::filterHiddenChanged, &EQData::filterHiddenChanged);
    return true;
}

bool EQData::setFilterHidden(FilterT ft, bool hide)
{
    return byKey(ft, &EQData::setFilterHidden, hide);
}

// Moves a band into or out of Through and announces the resulting subtype. With minimum 1 and
// subtype 3, entering saves both and stores 0; leaving restores 3 and then the minimum of 1.
void EQData::switchThru(int index, BandValues* band, bool thru)
{
    band->thruActive = thru;
    if (thru) {
        band->thruSavedMinimum = band->subtype.minimum().intPayload();
        band->thruSavedSubtype = band->subtype.value().intPayload();
        // The minimum has to drop first, or the parameter would clamp the 0 back up to the old
        // minimum.
        band->subtype.setMinimum(0u);
        band->subtype.setInt(0u);
    } else {
        // The subtype returns while the minimum is still 0. Raising the minimum first would push
        // the 0 up to it and tell the parameter's listeners about a value that was never chosen.
        band->subtype.setInt(band->thruSavedSubtype);
        band->subtype.setMinimum(band->thruSavedMinimum);
    }
    const uint32_t stored = band->subtype.value().intPayload();
    announce(band->filterType(), index, stored, &EQData::filterSubtypeChanged, &EQData::filterSubtypeChanged);
}

// For a thruHack band, 0 means switching to Through, and any other value is only remembered while
// Through is in force. With 0 stored, a call with 3 saves 3, announces 0 again as the subtype
// still in force, and returns false.
bool EQData::setFilterSubtype(int index, uint32_t subtype)
{
    BandValues* band = bandAt(index);
    if (!band)
        return false;
    const uint32_t stored = band->subtype.value().intPayload();
    if (band->thruHack && subtype != stored) {
        if (stored == 0) {
            // While switched to "Through" a new characteristic waits for the way back.
            band->thruSavedSubtype = subtype;
            band->thruActive = true;
            announce(band->filterType(), index, 0u, &EQData::filterSubtypeChanged, &EQData::filterSubtypeChanged);
            return false;
        }
        if (subtype == 0) {
            switchThru(index, band, true);
            return true;
        }
    }
    if (!band->subtype.setInt(subtype))
        return false;
    announce(band->filterType(), index, band->subtype.value().intPayload(), &EQData::filterSubtypeChanged,
             &EQData::filterSubtypeChanged);
    return true;
}

bool EQData::setFilterSubtype(FilterT ft, uint32_t subtype)
{
    return byKey(ft, &EQData::setFilterSubtype, subtype);
}

// The result tells whether the frequency changed, not whether the Through state did.
bool EQData::setFilterFreq(int index, float freq)
{
    if (!std::isfinite(freq))
        return false;
    BandValues* band = bandAt(index);
    if (!band)
        return false;
    const bool changed = band->freq.setFloat(freq);
    if (changed)
        announce(band->filterType(), index, band->freq.toFloat(), &EQData::filterFreqChanged,
                 &EQData::filterFreqChanged);
    // Runs even for an unchanged frequency, after the new value is stored, and may emit a subtype
    // change in addition.
    if (band->thruHack)
        setFilterThruHack(index, band->isBeyondThruLimit());
    return changed;
}

bool EQData::setFilterFreq(int index, double freq)
{
    return setFilterFreq(index, float(freq));
}

bool EQData::setFilterFreq(FilterT ft, float freq)
{
    return byKey(ft, &EQData::setFilterFreq, freq);
}

bool EQData::setFilterFreq(FilterT ft, double freq)
{
    return setFilterFreq(ft, float(freq));
}

// The delta is a percentage of the current frequency: 1000 with a delta of 10 gives 1100, and with
// -50 gives 500.
bool EQData::setFilterBandRelativeFreq(int index, float freqDelta)
{
    const BandValues* band = bandAt(index);
    return band && setFilterFreq(index, band->freq.toFloat() * (1.0f + freqDelta / 100.0f));
}

bool EQData::setFilterBandRelativeFreq(FilterT ft, float freqDelta)
{
    return byKey(ft, &EQData::setFilterBandRelativeFreq, freqDelta);
}

bool EQData::setFilterGain(int index, float gain)
{
    if (!std::isfinite(gain))
        return false;
    BandValues* band = bandAt(index);
    if (!band || !band->hasGain() || !band->gain.setFloat(gain))
        return false;
    announce(band->filterType(), index, band->gain.toFloat(), &EQData::filterGainChanged, &EQData::filterGainChanged);
    return true;
}

bool EQData::setFilterGain(FilterT ft, float gain)
{
    return byKey(ft, &EQData::setFilterGain, gain);
}

// Unlike setPEQQ, this does not look at the band's type before storing Q.
bool EQData::setFilterQ(int index, float q)
{
    if (!std::isfinite(q))
        return false;
    BandValues* band = bandAt(index);
    if (!band || !band->q.setFloat(q))
        return false;
    announce(band->filterType(), index, band->q.toFloat(), &EQData::filterQChanged, &EQData::filterQChanged);
    return true;
}

bool EQData::setFilterQ(FilterT ft, float q)
{
    return byKey(ft, &EQData::setFilterQ, q);
}

void EQData::setFilterThruHack(int index, bool thru)
{
    BandValues* band = bandAt(index);
    if (!band || !band->thruHack || !isPassKind(band->filterType().kind()))
        return;
    // Entering Through twice would save the 0 as thruSavedSubtype and lose the real subtype, so a
    // band already in the wanted state is left alone.
    if (thru == (band->subtype.value().intPayload() == 0))
        return;
    switchThru(index, band, thru);
}

void EQData::setFilterThruHack(FilterT ft, bool thru)
{
    const int index = flatIndexOf(ft);
    if (index >= 0)
        setFilterThruHack(index, thru);
}

bool EQData::hasThruHack(int index) const
{
    const BandValues* band = bandAt(index);
    return band && band->thruHack && isPassKind(band->filterType().kind());
}

bool EQData::hasThruHack(FilterT ft) const
{
    return hasThruHack(flatIndexOf(ft));
}

// Stores the limit and nothing else; the subtype is not switched until a later call such as
// setFilterFreq evaluates the band again.
void EQData::setupThruHack(int index, float freqLim)
{
    if (BandValues* band = bandAt(index))
        band->thruFreqLimit = freqLim;
}

void EQData::setupThruHack(FilterT ft, float freqLim)
{
    setupThruHack(flatIndexOf(ft), freqLim);
}

} // namespace zok
