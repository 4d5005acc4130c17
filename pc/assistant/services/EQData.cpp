/*
 * Keeps one channel's equalizer state in a parametric list, a filter list and a single overall
 * band, and answers reads by position, key or flat index. A read first resolves to a band pointer,
 * and a missing band then comes out as 0 or false. A change inside a band comes back through
 * bandValueChanged, which finds the band by its address, tells the data listeners and then calls
 * notifyChanged. The lists hold their bands by value, so growing one can move them:
 * registerWithBands has to follow, and band pointers taken earlier must not be used again.
 */
#include "assistant/services/EQData.h"

#include "core/Units.h"

#include <algorithm>
#include <cmath>

namespace zok {

using eq_data::FilterT;

namespace {

// A band that does not exist reads as 0.
float readFloat(const BandValues* band, Param BandValues::*field, float (Param::*read)() const = &Param::toFloat)
{
    // The two member pointers let one helper serve value, minimum and maximum of whichever Param
    // is named; without the third argument it reads the current value.
    return band ? ((band->*field).*read)() : 0.0f;
}

int readInt(const BandValues* band, Param BandValues::*field)
{
    return band ? (band->*field).toInt() : 0;
}

bool readBool(const BandValues* band, Param BandValues::*field)
{
    return band && (band->*field).toBool();
}

// The gain of a type without gain reads like that of a missing band.
const BandValues* withGain(const BandValues* band)
{
    // Turning the band into null here lets readFloat give 0 for value, minimum and maximum alike.
    return band && band->hasGain() ? band : nullptr;
}

} // namespace

// An empty default, so that a listener which keeps no pointer to the data need not override it;
// the other callbacks are pure virtual.
void EQData::DataListener::onEQDataDestroyed(EQData*)
{
}

EQData::EQData(int numPEQBands, bool withFilters)
    : EQData(numPEQBands, withFilters, withFilters)
{
}

EQData::EQData(int numPEQBands, bool withHighPass, bool withLowPass)
{
    // During construction a virtual call stays in this class, so a notifyChanged reached from here
    // runs the empty version below and not a subclass's.
    init(numPEQBands, withHighPass, withLowPass);
}

// A QObject cannot be copied, so the base starts fresh: signal connections and data listeners of
// the other object do not come along, only the state that copyFrom takes.
EQData::EQData(const EQData& other)
    : QObject()
    , BandValues::Listener()
{
    copyFrom(other);
}

EQData::~EQData()
{
    // The members are destroyed after this body, so listeners can still read the bands here, but
    // the part belonging to a subclass is already gone.
    tellDataListeners([this](DataListener* l) { l->onEQDataDestroyed(this); });
}

void EQData::tellDataListeners(const std::function<void(DataListener*)>& call)
{
    // A listener may remove itself, or another one, while it is told.
    const std::vector<DataListener*> listeners = m_dataListeners;
    // Walks the copy but checks the live list before each call. The check only compares pointers,
    // so a listener that was removed and deleted by an earlier one is not touched. One added
    // during the round is first told at the next change.
    for (DataListener* listener : listeners) {
        if (std::find(m_dataListeners.begin(), m_dataListeners.end(), listener) != m_dataListeners.end())
            call(listener);
    }
}

void EQData::addDataListener(DataListener* listener)
{
    // Null and repeated registrations are ignored, so one listener hears each change once.
    // Listeners are told in the order they were added.
    if (listener && std::find(m_dataListeners.begin(), m_dataListeners.end(), listener) == m_dataListeners.end())
        m_dataListeners.push_back(listener);
}

void EQData::removeDataListener(DataListener* listener)
{
    // Removing a listener that is not registered changes nothing.
    m_dataListeners.erase(std::remove(m_dataListeners.begin(), m_dataListeners.end(), listener),
                          m_dataListeners.end());
}

void EQData::notifyChanged()
{
}

// Covers the old bands as well as new ones, since a vector that grows may have moved all of them.
void EQData::registerWithBands()
{
    // Bands copied by a growing list start without listeners.
    for (BandValues& band : m_peqBands)
        band.addListener(this);
    for (BandValues& band : m_filterBands)
        band.addListener(this);
    m_gainBand.addListener(this);
}

// Makes each stored index equal to the band's position, counted from 0. bandForFilter uses a key's
// index as a position in the parametric list, so the two must agree.
void EQData::renumber(std::vector<BandValues>& bands)
{
    for (size_t i = 0; i < bands.size(); ++i)
        bands[i].index = int(i);
}

void EQData::init(int numPEQBands, bool withHighPass, bool withLowPass)
{
    m_enabled = true;
    m_peqAllEnabled = true;
    m_muted = false;
    m_invert.setMinimum(false);
    m_invert.setMaximum(true);
    m_invert.setDefault(false);
    m_delay.setMinimum(0.0f);
    m_delay.setMaximum(1200.0f);
    m_delay.setDefault(0.0f);

    setNumPEQBands(numPEQBands);
    // Reads the count back from the list, so the spacing below and the loop follow the bands that
    // really exist. With none, the loop never reaches m_peqBands[0].
    const int n = peqBandCount();
    for (int i = 0; i < n; ++i) {
        float f;
        // Counts of 31 and 10 take their centres from bandCenterFrequencyFromLowest; other counts
        // are spread evenly over the frequency range.
        if (n == 31) {
            f = bandCenterFrequencyFromLowest(i, 0);
        } else if (n == 10) {
            f = bandCenterFrequencyFromLowest(i, 1);
        } else {
            const float fmin = m_peqBands[0].freq.minimumAsFloat();
            const float fmax = m_peqBands[0].freq.maximumAsFloat();
            // The step is in octaves: the base-2 logarithm of fmax / fmin, divided by n + 1 so
            // that no band lands on either limit. With limits of 20 and 20000 and two bands, the
            // step is about 3.32 octaves, which puts the bands at 200 and 2000 Hz.
            const double step = (double(std::log(fmax)) - double(std::log(fmin))) / (std::log(2.0) * (n + 1));
            f = float(std::pow(2.0, (i + 1) * step + double(std::log2(fmin))));
        }
        // Only the frequency parameter is taken from this temporary band, with its limits; the
        // other parameters of the listed band stay as they are.
        const BandValues stock(f, 20.0f, 20000.0f);
        m_peqBands[size_t(i)].freq = stock.freq;
    }

    // A rebuild starts its filters afresh instead of piling new ones onto the old.
    m_filterBands.clear();
    // The high-pass goes in first, so with both filters it has position 0 and the low-pass
    // position 1.
    if (withHighPass)
        addFilterBand(2, 0)->makeHighPass();
    if (withLowPass)
        addFilterBand(1, 0)->makeLowPass();

    m_gainBand.type.setInt(4u);
    m_gainBand.type.setDefault(4u);
    // These are starting limits, which setGainLimits can replace.
    m_gainBand.gain.setMinimum(-99.0f);
    m_gainBand.gain.setMaximum(15.0f);
    m_gainBand.addListener(this);
}

// Takes over switches, delay, overall band and both lists. The key lookup mode, the enabled and
// hidden flags of polarity and delay, and the registered data listeners stay this object's own.
void EQData::copyFrom(const EQData& other)
{
    setEnabled(other.m_enabled);
    setPEQAllEnabled(other.m_peqAllEnabled);
    setMuted(other.m_muted);
    setInvert(other.isInverted());
    setDelay(other.delay());

    // Replacing the whole overall band bypasses setGain, so the old gain is kept to emit
    // gainChanged only on a real difference.
    const float oldGain = gain();
    m_gainBand = other.m_gainBand;
    // Registers again after the assignment, so that later changes of the overall band still arrive
    // in bandValueChanged.
    m_gainBand.addListener(this);
    if (gain() != oldGain)
        emit gainChanged(gain());

    m_filterBands.resize(other.m_filterBands.size());
    // Registration comes between the resize, which may move bands, and the assignments that fill
    // them.
    registerWithBands();
    for (size_t i = 0; i < m_filterBands.size(); ++i)
        m_filterBands[i] = other.m_filterBands[i];
    m_peqBands.resize(other.m_peqBands.size());
    registerWithBands();
    for (size_t i = 0; i < m_peqBands.size(); ++i)
        m_peqBands[i] = other.m_peqBands[i];
    emit resetted();
}

void EQData::copyBands(const EQData& other)
{
    m_filterBands.resize(other.m_filterBands.size());
    m_peqBands.resize(other.m_peqBands.size());
    registerWithBands();
    for (size_t i = 0; i < m_filterBands.size(); ++i)
        m_filterBands[i] = other.m_filterBands[i];
    for (size_t i = 0; i < m_peqBands.size(); ++i)
        m_peqBands[i] = other.m_peqBands[i];
    // Called even when both sides held equal bands; no comparison is made.
    notifyChanged();
    emit resetted();
}

void EQData::pasteVisibleBands(const EQData& other)
{
    // Bands are paired by position, so with different counts nothing at all is pasted, not even
    // the switches.
    if (other.m_filterBands.size() != m_filterBands.size() || other.m_peqBands.size() != m_peqBands.size())
        return;
    setEnabled(other.m_enabled);
    setPEQAllEnabled(other.m_peqAllEnabled);
    auto pasteVisible = [](std::vector<BandValues>& to, const std::vector<BandValues>& from) {
        for (size_t i = 0; i < to.size(); ++i) {
            // A band hidden on either side keeps its present values: a hidden source must not show
            // up here, and a hidden target must not change unseen.
            if (!to[i].hidden.toBool() && !from[i].hidden.toBool())
                to[i] = from[i];
        }
    };
    pasteVisible(m_filterBands, other.m_filterBands);
    pasteVisible(m_peqBands, other.m_peqBands);
    emit resetted();
}

// Appends a band whose index is its position in the filter list. The returned pointer goes stale
// once the list grows again or is cleared.
BandValues* EQData::addFilterBand(uint32_t code, uint32_t subtype)
{
    m_filterBands.emplace_back();
    BandValues& band = m_filterBands.back();
    band.index = int(m_filterBands.size() - 1);
    band.type.setInt(code);
    band.subtype.setInt(subtype);
    registerWithBands();
    return &band;
}

BandValues* EQData::addShelfBand(uint32_t shelfIndex)
{
    BandValues* band = addFilterBand(3, shelfIndex);
    band->subtype.setInt(shelfIndex);
    band->makeShelf(shelfIndex);
    return band;
}

// Replaces the band the key names, or appends the given one when there is none. The key is
// resolved by bandForFilter, so the lookup mode decides what counts as existing, and a Gain key
// replaces the overall band.
void EQData::setFilterBand(FilterT key, const BandValues& band)
{
    if (BandValues* existing = bandForFilter(key)) {
        // The position stays the list's: a band read from elsewhere may carry another.
        const int position = existing->index;
        *existing = band;
        existing->index = position;
        existing->addListener(this);
        return;
    }
    m_filterBands.push_back(band);
    m_filterBands.back().index = int(m_filterBands.size() - 1);
    registerWithBands();
}

void EQData::clearFilterBands()
{
    // An already empty list is no change, so nothing is announced.
    if (m_filterBands.empty())
        return;
    m_filterBands.clear();
    notifyChanged();
}

// Counts only bands of the wanted kind, from 0; a negative n gives the last one. With high-pass,
// low-pass, high-pass in the list, asking for high-pass with n = 1 or n = -1 finds the third band,
// while n = 2 returns false and leaves out untouched.
bool EQData::findFilterKey(FilterT kind, int n, FilterT* out) const
{
    const BandValues* found = nullptr;
    int seen = 0;
    for (const BandValues& band : m_filterBands) {
        if (band.filterType().kind() != kind.kind())
            continue;
        if (n < 0) {
            found = &band;
            continue;
        }
        if (seen++ == n) {
            found = &band;
            break;
        }
    }
    if (!found)
        return false;
    if (out)
        *out = found->filterType();
    return true;
}

bool EQData::findShelfKey(int shelfIndex, int n, FilterT* out) const
{
    // Indices 0, 2, 6 and 8 are low shelves and every other value counts as a high shelf, so n
    // counts within one side only.
    const bool low = shelfIndex == 0 || shelfIndex == 2 || shelfIndex == 6 || shelfIndex == 8;
    return findFilterKey(FilterT(low ? eq_data::LSF : eq_data::HSF, 0, 0), n, out);
}

bool EQData::filterKeyAtFilterIndex(int i, FilterT* out) const
{
    if (i < 0 || i >= filterBandCount())
        return false;
    if (out)
        *out = m_filterBands[size_t(i)].filterType();
    return true;
}

// Changes the default and the range but sets no current gain itself, unlike setDelayLimits, which
// also makes its last argument the current delay.
void EQData::setGainLimits(float minimum, float maximum, float defaultValue)
{
    Param& param = m_gainBand.gain;
    param.setDefault(defaultValue);
    param.setMinimum(minimum);
    param.setMaximum(maximum);
}

void EQData::setDelayLimits(float minimum, float maximum, float value)
{
    m_delay.setMinimum(minimum);
    m_delay.setMaximum(maximum);
    m_delay.setDefault(value);
    m_delay.setFloat(value);
}

// The last argument becomes both the default and the current frequency. The Q and gain versions
// below set only the default, and a key that names no band is ignored in all of them.
void EQData::setFilterFreqLimits(FilterT key, float minimum, float maximum, float value)
{
    BandValues* band = bandForFilter(key);
    if (!band)
        return;
    band->freq.setMinimum(minimum);
    band->freq.setMaximum(maximum);
    band->freq.setDefault(value);
    band->freq.setFloat(value);
}

void EQData::setFilterQLimits(FilterT key, float minimum, float maximum, float defaultValue)
{
    BandValues* band = bandForFilter(key);
    if (!band)
        return;
    band->q.setMinimum(minimum);
    band->q.setMaximum(maximum);
    band->q.setDefault(defaultValue);
}

void EQData::setFilterGainLimits(FilterT key, float minimum, float maximum, float defaultValue)
{
    BandValues* band = bandForFilter(key);
    if (!band)
        return;
    band->gain.setMinimum(minimum);
    band->gain.setMaximum(maximum);
    band->gain.setDefault(defaultValue);
}

void EQData::initFilterEnabled(FilterT key, bool enabled)
{
    BandValues* band = bandForFilter(key);
    if (!band)
        return;
    band->enabled.setMinimum(false);
    band->enabled.setMaximum(true);
    band->enabled.setDefault(enabled);
    band->enabled.setBool(enabled);
}

void EQData::clearInvert()
{
    m_invert.setBool(false);
}

float EQData::delay() const
{
    // While the delay is disabled its minimum is reported, but the stored value is kept and shows
    // again once it is enabled. With a minimum of 0 and 12 stored, this gives 0 and later 12.
    return m_delayEnabled ? m_delay.toFloat() : m_delay.minimumAsFloat();
}

BandValues* EQData::peqBand(int i)
{
    // An index outside the list gives null, which the readers below turn into 0 or false.
    return i >= 0 && i < peqBandCount() ? &m_peqBands[size_t(i)] : nullptr;
}

const BandValues* EQData::peqBand(int i) const
{
    return i >= 0 && i < peqBandCount() ? &m_peqBands[size_t(i)] : nullptr;
}

int EQData::peqType(int i) const
{
    return readInt(peqBand(i), &BandValues::type);
}

int EQData::peqSubtype(int i) const
{
    return readInt(peqBand(i), &BandValues::subtype);
}

float EQData::peqFreq(int i) const
{
    return readFloat(peqBand(i), &BandValues::freq);
}

float EQData::peqQ(int i) const
{
    return readFloat(peqBand(i), &BandValues::q);
}

float EQData::peqGain(int i) const
{
    return readFloat(withGain(peqBand(i)), &BandValues::gain);
}

float EQData::peqFreqMinimum(int i) const
{
    return readFloat(peqBand(i), &BandValues::freq, &Param::minimumAsFloat);
}

float EQData::peqFreqMaximum(int i) const
{
    return readFloat(peqBand(i), &BandValues::freq, &Param::maximumAsFloat);
}

float EQData::peqGainMinimum(int i) const
{
    return readFloat(withGain(peqBand(i)), &BandValues::gain, &Param::minimumAsFloat);
}

float EQData::peqGainMaximum(int i) const
{
    return readFloat(withGain(peqBand(i)), &BandValues::gain, &Param::maximumAsFloat);
}

float EQData::peqQMinimum(int i) const
{
    return readFloat(peqBand(i), &BandValues::q, &Param::minimumAsFloat);
}

float EQData::peqQMaximum(int i) const
{
    return readFloat(peqBand(i), &BandValues::q, &Param::maximumAsFloat);
}

bool EQData::isPEQEnabled(int i) const
{
    // The common switch masks the band's own flag without altering it, so switching all bands back
    // on restores the earlier pattern.
    return m_peqAllEnabled && readBool(peqBand(i), &BandValues::enabled);
}

bool EQData::isPEQHidden(int i) const
{
    return readBool(peqBand(i), &BandValues::hidden);
}

const BandValues* EQData::bandForFilter(FilterT key) const
{
    return const_cast<EQData*>(this)->bandForFilter(key);
}

// Resolves a key in an order that matters: overall band, parametric list, filter list.
BandValues* EQData::bandForFilter(FilterT key)
{
    if (key.kind() == eq_data::Gain)
        return &m_gainBand;
    const int index = int(key.index());
    const bool peqIndex = index < peqBandCount();
    // In mode 1 the index alone decides, whatever the kind: with 10 parametric bands, even a
    // high-pass key of index 3 gives parametric band 3.
    if (m_keyLookupMode == 1 && peqIndex)
        return &m_peqBands[size_t(index)];
    if (key.kind() == eq_data::PEQ && peqIndex) {
        BandValues& band = m_peqBands[size_t(index)];
        // Mode 2 trusts the index of a PEQ key; otherwise the band's present key must equal it,
        // and on a mismatch the search goes on in the filter list.
        if (m_keyLookupMode == 2 || band.filterType() == key)
            return &band;
    }
    for (BandValues& band : m_filterBands) {
        if (band.filterType() == key)
            return &band;
    }
    return nullptr;
}

bool EQData::filterEnabled(FilterT key) const
{
    return readBool(bandForFilter(key), &BandValues::enabled);
}

int EQData::filterSubtype(FilterT key) const
{
    return readInt(bandForFilter(key), &BandValues::subtype);
}

float EQData::filterFreq(FilterT key) const
{
    return readFloat(bandForFilter(key), &BandValues::freq);
}

float EQData::filterFreqMinimum(FilterT key) const
{
    return readFloat(bandForFilter(key), &BandValues::freq, &Param::minimumAsFloat);
}

float EQData::filterFreqMaximum(FilterT key) const
{
    return readFloat(bandForFilter(key), &BandValues::freq, &Param::maximumAsFloat);
}

float EQData::filterGain(FilterT key) const
{
    // Reads the stored gain even if the band's type has none, where peqGain and gainAt give 0.
    return readFloat(bandForFilter(key), &BandValues::gain);
}

float EQData::filterQ(FilterT key) const
{
    return readFloat(bandForFilter(key), &BandValues::q);
}

BandValues* EQData::bandAt(int flatIndex)
{
    const int n = peqBandCount();
    const int m = filterBandCount();
    // The upper bound is included because it is the overall band. With 10 parametric and 2 filter
    // bands, 0-9 are parametric, 10 and 11 are filters, 12 is the overall band and 13 gives null.
    if (flatIndex < 0 || flatIndex > n + m)
        return nullptr;
    if (flatIndex < n)
        return &m_peqBands[size_t(flatIndex)];
    if (flatIndex < n + m)
        return &m_filterBands[size_t(flatIndex - n)];
    return &m_gainBand;
}

const BandValues* EQData::bandAt(int flatIndex) const
{
    return const_cast<EQData*>(this)->bandAt(flatIndex);
}

// The reverse of bandAt. It compares addresses, not values, so a copy of a band gives -1.
int EQData::indexOfBand(const BandValues* band) const
{
    if (!band)
        return -1;
    if (band == &m_gainBand)
        return peqBandCount() + filterBandCount();
    for (size_t i = 0; i < m_peqBands.size(); ++i) {
        if (band == &m_peqBands[i])
            return int(i);
    }
    for (size_t i = 0; i < m_filterBands.size(); ++i) {
        if (band == &m_filterBands[i])
            return peqBandCount() + int(i);
    }
    return -1;
}

bool EQData::filterKeyAt(int flatIndex, FilterT* out) const
{
    const BandValues* band = bandAt(flatIndex);
    if (!band)
        return false;
    if (out)
        *out = band->filterType();
    return true;
}

bool EQData::isBandActive(int flatIndex) const
{
    const BandValues* band = bandAt(flatIndex);
    if (!band || !band->enabled.toBool())
        return false;
    // The common parametric switch does not reach filter bands or the overall band. The channel's
    // own enable and mute are not considered here.
    return flatIndex >= peqBandCount() || m_peqAllEnabled;
}

bool EQData::isBandHidden(int flatIndex) const
{
    return readBool(bandAt(flatIndex), &BandValues::hidden);
}

int EQData::subtypeAt(int flatIndex) const
{
    return readInt(bandAt(flatIndex), &BandValues::subtype);
}

float EQData::freqAt(int flatIndex) const
{
    return readFloat(bandAt(flatIndex), &BandValues::freq);
}

float EQData::gainAt(int flatIndex) const
{
    return readFloat(withGain(bandAt(flatIndex)), &BandValues::gain);
}

float EQData::qAt(int flatIndex) const
{
    const BandValues* band = bandAt(flatIndex);
    // Gives 0 for a type without Q, whereas peqQ returns the stored figure.
    return band && band->hasQ() ? band->q.toFloat() : 0.0f;
}

bool EQData::isFilterIndex(int flatIndex) const
{
    return flatIndex >= peqBandCount() && flatIndex < peqBandCount() + filterBandCount();
}

bool EQData::isGainIndex(int flatIndex) const
{
    return flatIndex == peqBandCount() + filterBandCount();
}

void EQData::bandValueChanged(BandValues* band, Param*)
{
    const int flat = indexOfBand(band);
    if (flat >= 0 && flat < peqBandCount()) {
        tellDataListeners([this, flat](DataListener* l) { l->onPEQBandChanged(this, flat); });
    } else if (band == &m_gainBand) {
        tellDataListeners([this](DataListener* l) { l->onGainChanged(this); });
    } else {
        // Whatever is neither parametric nor overall is reported as a filter band. The key is
        // built once, before the round, so each listener gets the same one even if an earlier
        // listener alters the band.
        const FilterT key = band->filterType();
        tellDataListeners([this, key](DataListener* l) { l->onFilterBandChanged(this, key); });
    }
    notifyChanged();
}

int EQData::flatIndexOf(FilterT key) const
{
    // A key that names no band gives null and so ends as -1.
    return indexOfBand(bandForFilter(key));
}

} // namespace zok
