/*
 * Implements measurement results as a list of keyed datums, each owning its own array of doubles.
 * Lookups by key run through indexOf and give the first match, or -1 or null when there is none,
 * and add turns away datums without values. The pointers handed out point into the vector, so add
 * and assign can leave them dangling.
 */
#include "measurement/MeasurementData.h"

#include "measurement/ZeroedArray.h"

#include <algorithm>

namespace zok {

CMeasurementDatum::CMeasurementDatum(int kind, int channel) : kind(kind), channel(channel) {}

CMeasurementDatum::CMeasurementDatum(const CMeasurementDatum& other)
    : key(other.key),
      domain(other.domain),
      kind(other.kind),
      channel(other.channel),
      value(other.value),
      count(other.count)
{
    if (other.values && other.count > 0) {
        values = zeroedDoubles(other.count);
        std::copy_n(other.values.get(), other.count, values.get());
    }
}

CMeasurementDatum& CMeasurementDatum::operator=(const CMeasurementDatum& other)
{
    // The copy is complete before anything here changes. The temporary is an rvalue, so the inner
    // assignment must pick the move overload; landing here again would recurse without end.
    if (this != &other)
        *this = CMeasurementDatum(other);
    return *this;
}

bool CMeasurementDatum::resize(unsigned n)
{
    // Old values do not survive either way: a new length takes a new zeroed array, and the same
    // length clears the array in place.
    if (n != count) {
        values = zeroedDoubles(n);
        count = n;
    } else if (values) {
        std::fill_n(values.get(), count, 0.0);
    }
    return bool(values);
}

bool CMeasurementDatum::compatible(const CMeasurementDatum& other) const
{
    return key == other.key && domain == other.domain && count == other.count
           && bool(values) == bool(other.values);
}

double CMeasurementDatum::valueAt(unsigned i) const
{
    return values && i < count ? values[i] : 0.0;
}

CMeasurementData::CMeasurementData(const CMeasurementData& other) : datums(other.datums) {}

CMeasurementData& CMeasurementData::operator=(const CMeasurementData& other)
{
    CMeasurementData copy(other);
    assign(std::move(copy.datums), copy.sampleRate, copy.sampleCount, copy.channel, copy.extra);
    return *this;
}

int CMeasurementData::indexOf(int key, int start) const
{
    // A negative start counts as 0, and one past the end finds nothing.
    for (size_t i = size_t(std::max(start, 0)); i < datums.size(); ++i) {
        if (datums[i].key == key)
            return int(i);
    }
    return -1;
}

const CMeasurementDatum* CMeasurementData::datum(int key) const
{
    const int index = indexOf(key);
    return index < 0 ? nullptr : &datums[size_t(index)];
}

bool CMeasurementData::hasValues(int key) const
{
    const CMeasurementDatum* found = datum(key);
    return found && found->hasValues();
}

int CMeasurementData::impulseIndex() const
{
    // The first pass finds the last datum with the signal key, the second the first datum of
    // impulse kind up to there. With signal keys at 0 and 3 and impulse kinds at 2 and 5, last is
    // 3 and the answer is 2; with an impulse only at 5 the answer is -1, as it is when there is no
    // signal key.
    int last = -1;
    for (int next = indexOf(CMeasurementDatum::SignalKey); next >= 0;
         next = indexOf(CMeasurementDatum::SignalKey, next + 1))
        last = next;
    for (int i = 0; i <= last; ++i) {
        if (datums[size_t(i)].kind == CMeasurementDatum::ImpulseKind)
            return i;
    }
    return -1;
}

const CMeasurementDatum* CMeasurementData::impulse() const
{
    const int index = impulseIndex();
    return index < 0 ? nullptr : &datums[size_t(index)];
}

bool CMeasurementData::add(const CMeasurementDatum& datum)
{
    if (!datum.hasValues())
        return false;
    datums.push_back(datum);
    return true;
}

void CMeasurementData::assign(std::vector<CMeasurementDatum> taken, unsigned rate, unsigned count, int owner,
                              int further)
{
    datums = std::move(taken);
    sampleRate = rate;
    sampleCount = count;
    channel = owner;
    extra = further;
}

} // namespace zok
