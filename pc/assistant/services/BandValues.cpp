/*
 * Keeps one equalizer band in step with its listeners. The band registers itself with its seven
 * parameters, so a change to one of them comes in through paramChanged and goes out to the band's
 * own listeners. The stock filters overwrite both values and defaults, so a later reset returns to
 * the last stock filter and not to the values the band was built with.
 */
#include "assistant/services/BandValues.h"

#include <algorithm>
#include <type_traits>

namespace zok {

namespace {

// Has to match the array in params(), since the loops that listen, stop listening and reset all
// run up to it.
constexpr size_t ParamCount = 7;

// The value goes in first; the default follows only where the limits allow it.
template <typename T>
void setStock(Param& param, T value)
{
    // The argument's type picks the setter, so callers write 0u, 50.0f or true to suit the
    // parameter.
    if constexpr (std::is_same_v<T, bool>)
        param.setBool(value);
    else if constexpr (std::is_same_v<T, float>)
        param.setFloat(value);
    else
        param.setInt(value);
    param.setDefault(value);
}

} // namespace

BandValues::BandValues()
{
    listenToParams();
}

// The starting frequency is also the default that reset() goes back to.
BandValues::BandValues(float freqValue, float minFreq, float maxFreq)
    : freq(freqValue, freqValue, minFreq, maxFreq)
{
    listenToParams();
}

// The new band listens to its own parameters but starts with no listeners of its own, whatever the
// source had.
BandValues::BandValues(const BandValues& other)
    : ParamListener()
{
    *this = other;
    listenToParams();
}

// m_listeners is left out on purpose of the copied fields: the target keeps its own listeners. A
// field added to the class needs a line here too.
BandValues& BandValues::operator=(const BandValues& other)
{
    if (this == &other)
        return *this;
    enabled = other.enabled;
    hidden = other.hidden;
    type = other.type;
    subtype = other.subtype;
    freq = other.freq;
    gain = other.gain;
    q = other.q;
    index = other.index;
    name = other.name;
    thruHack = other.thruHack;
    thruActive = other.thruActive;
    thruSavedMinimum = other.thruSavedMinimum;
    thruSavedSubtype = other.thruSavedSubtype;
    thruFreqLimit = other.thruFreqLimit;
    return *this;
}

// The parameters are still alive in the destructor's body, so the band can sign off from them
// before they go.
BandValues::~BandValues()
{
    stopListeningToParams();
}

// The index is not checked and must be below ParamCount.
Param* BandValues::params(size_t i)
{
    Param* const all[ParamCount] = {&enabled, &hidden, &type, &subtype, &freq, &gain, &q};
    return all[i];
}

void BandValues::listenToParams()
{
    for (size_t i = 0; i < ParamCount; ++i)
        params(i)->addListener(this);
}

void BandValues::stopListeningToParams()
{
    for (size_t i = 0; i < ParamCount; ++i)
        params(i)->removeListener(this);
}

eq_data::FilterT BandValues::filterType() const
{
    eq_data::FilterT key;
    key.setIndex(uint32_t(index));
    key.set(uint32_t(type.toInt()), uint32_t(subtype.toInt()));
    return key;
}

// Null and repeated listeners are ignored, so each listener hears a change once.
void BandValues::addListener(Listener* listener)
{
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void BandValues::removeListener(Listener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

// A listener must not add or remove listeners of this band during the call, as that would
// invalidate the running loop.
void BandValues::paramChanged(Param* param)
{
    for (Listener* listener : m_listeners)
        listener->bandValueChanged(this, param);
}

// Only the seven parameters go back to their defaults; name, index and the thru fields stay.
void BandValues::reset()
{
    for (size_t i = 0; i < ParamCount; ++i)
        params(i)->reset();
}

bool BandValues::isBeyondThruLimit() const
{
    if (!thruHack)
        return false;
    // A high-pass is beyond the limit below it, other types above it. With a limit of 100 Hz, a
    // high-pass at 80 is beyond and a low-pass at 80 is not; exactly 100 is never beyond.
    if (type.toInt() == 2)
        return freq.toFloat() < thruFreqLimit;
    return freq.toFloat() > thruFreqLimit;
}

// Gain and Q keep their values, since a pass filter is built from frequency and subtype alone.
void BandValues::makePass(uint32_t code, float frequency)
{
    setStock(type, code);
    setStock(freq, frequency);
    setStock(enabled, true);
    setStock(hidden, false);
    setStock(subtype, 0u);
}

void BandValues::makeHighPass()
{
    makePass(2u, 50.0f);
}

void BandValues::makeLowPass()
{
    makePass(1u, 10000.0f);
}

void BandValues::makeShelf(uint32_t shelfIndex)
{
    setStock(type, 3u);
    setStock(subtype, shelfIndex);
    // High shelves start near the top of the band, low shelves near the bottom.
    setStock(freq, eq_data::FilterT::isHighShelfIndex(shelfIndex) ? 15000.0f : 30.0f);
    setStock(q, 12.0f);
    setStock(gain, 0.0f);
    setStock(enabled, true);
    setStock(hidden, false);
}

bool BandValues::hasGain() const
{
    switch (type.toInt()) {
    case 1:
    case 2:
    case 6:
    case 7:
    case 8:
    case 9:
        return false;
    default:
        return true;
    }
}

bool BandValues::hasQ() const
{
    const int code = type.toInt();
    if (code == 0)
        return true;
    if (code != 3)
        return false;
    const int shelfIndex = subtype.toInt();
    return shelfIndex == 5 || shelfIndex == 6;
}

} // namespace zok
