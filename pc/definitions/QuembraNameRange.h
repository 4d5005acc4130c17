#pragma once

#include "definitions/ExpansionBudget.h"

#include <QString>

#include <utility>
#include <vector>

namespace zok {

// A range in a name, such as the [1-4] of ch[1-4] or the [A-C] of in[A-C]: the name
// stands for one copy per value, the range replaced by the value.
struct QuembraNameRange
{
    enum Kind { Numeric = 1, Letter = 2 };

    QString prefix;
    QString suffix;
    int kind = Numeric;
    // Character codes for a letter range.
    int from = 0;
    int to = 0;

    // The name of the copy for a value of the range.
    QString nameFor(qint64 value) const;
};

// Looks at the first "[" only: "[" digits "-" digits "]" or "[" letter "-" letter "]",
// nothing else inside the brackets. Any other form is no range and the name stays as
// written; so does a number that does not fit a 32-bit integer.
bool parseNameRange(const QString& name, QuembraNameRange& range);

// Appends the record to the list, or one renamed copy per value of the range in its
// name (none when from is above to), giving the range's from and to when asked. The
// record itself has been taken from the budget at its footprint; the copies beyond it
// are taken here, and when they do not fit nothing is appended and the result is false.
template <typename Record>
bool expandByRange(std::vector<Record>& list, Record record, const ExpansionBudget::Usage& footprint,
                   ExpansionBudget& budget, int* first = nullptr, int* last = nullptr)
{
    QuembraNameRange range;
    if (!parseNameRange(record.name, range)) {
        list.push_back(std::move(record));
        return true;
    }
    if (first)
        *first = range.from;
    if (last)
        *last = range.to;
    const qint64 count = qint64(range.to) - range.from + 1;
    const qint64 extra = qMax<qint64>(0, count - 1);
    if (!budget.take(extra * footprint.records, extra * footprint.characters))
        return false;
    for (qint64 value = range.from; value <= range.to; ++value) {
        list.push_back(record);
        list.back().rename(range.nameFor(value));
    }
    return true;
}

} // namespace zok
