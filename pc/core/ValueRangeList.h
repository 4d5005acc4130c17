#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

// A set of 16-bit values held as ranges, ascending and disjoint, read from texts
// such as "1-4,7,10-12".
class ValueRangeList
{
public:
    struct Range {
        quint16 low;
        quint16 high;
    };

    // Replaces the list by the entries of the text. A number followed only by "-"
    // adds nothing inside the text but adds the single number at its end; an entry
    // with a number beyond 16 bits adds nothing, rather than a range it never named.
    void parse(const QString& text);

    // Adds the values from min(a, b) to max(a, b); ranges it overlaps merge with it,
    // ranges that merely adjoin it stay apart.
    void insert(quint16 a, quint16 b);

    bool contains(quint16 value) const;

    // The greatest value in both lists; false, leaving out as it was, when there is none.
    bool highestCommonValue(const ValueRangeList& other, quint16& out) const;

    const std::vector<Range>& ranges() const { return list; }

private:
    std::vector<Range> list;
};
