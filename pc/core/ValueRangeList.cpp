/*
 * Reads a text character by character into entries and hands each one to insert, which keeps the
 * list ascending and disjoint. Both contains and highestCommonValue rely on that order to stop
 * early or to walk two lists side by side.
 */
#include "core/ValueRangeList.h"

#include <algorithm>

namespace {

// One number of an entry as it is read; overflow sticks until the entry ends.
struct PendingNumber {
    quint32 value = 0;
    bool seen = false;
    bool overflow = false;

    void addDigit(int digit)
    {
        seen = true;
        value = value * 10 + static_cast<quint32>(digit);
        // Resetting the value keeps the next multiplication within 32 bits however many digits
        // follow; the flag still rejects the entry.
        if (value > 0xffff) {
            overflow = true;
            value = 0;
        }
    }
};

} // namespace

void ValueRangeList::parse(const QString& text)
{
    list.clear();
    PendingNumber first;
    PendingNumber second;
    bool inSecond = false;

    const auto add = [this](const PendingNumber& a, const PendingNumber& b) {
        if (!a.overflow && !b.overflow)
            insert(static_cast<quint16>(a.value), static_cast<quint16>(b.value));
    };

    for (const char c : text.toLatin1()) {
        if (c >= '0' && c <= '9') {
            (inSecond ? second : first).addDigit(c - '0');
        } else if (c == '-') {
            // A "-" before any digit is ignored, so "-5" reads as 5.
            if (first.seen)
                inSecond = true;
        } else if (c == ',') {
            if (first.seen && !inSecond)
                add(first, first);
            else if (second.seen)
                add(first, second);
            first = PendingNumber();
            second = PendingNumber();
            inSecond = false;
        }
    }
    if (second.seen)
        add(first, second);
    else if (first.seen)
        add(first, first);
}

void ValueRangeList::insert(quint16 a, quint16 b)
{
    Range merged{qMin(a, b), qMax(a, b)};
    // Finds the first range that reaches up to the new low end; the loop then absorbs all that
    // start within the merged range. Inserting 3-8 into 1-4, 7-7, 10-12 leaves 1-8, 10-12.
    auto begin = std::lower_bound(list.begin(), list.end(), merged.low,
                                  [](const Range& range, quint16 low) { return range.high < low; });
    auto end = begin;
    while (end != list.end() && end->low <= merged.high) {
        merged.low = qMin(merged.low, end->low);
        merged.high = qMax(merged.high, end->high);
        ++end;
    }
    list.insert(list.erase(begin, end), merged);
}

bool ValueRangeList::contains(quint16 value) const
{
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        // Going down from the highest range, all that remain lie lower still.
        if (it->high < value)
            return false;
        if (it->low <= value)
            return true;
    }
    return false;
}

bool ValueRangeList::highestCommonValue(const ValueRangeList& other, quint16& out) const
{
    bool found = false;
    quint16 highest = 0;
    auto mine = list.begin();
    auto theirs = other.list.begin();
    while (mine != list.end() && theirs != other.list.end()) {
        const quint16 low = qMax(mine->low, theirs->low);
        const quint16 high = qMin(mine->high, theirs->high);
        if (low <= high) {
            found = true;
            highest = high;
        }
        // The range that ends first can't meet anything further on in the other list. Overlaps are
        // found in ascending order, so the last one holds the highest value.
        if (mine->high < theirs->high)
            ++mine;
        else
            ++theirs;
    }
    if (found)
        out = highest;
    return found;
}
