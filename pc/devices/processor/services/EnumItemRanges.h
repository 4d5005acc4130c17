#pragma once

#include <QList>
#include <QPair>

namespace zok {

class ProcEnumI;

// The items of an enumeration a panel offers: half-open runs [from, to) of item
// positions.
struct EnumItemRanges
{
    // The whole enumeration as one run; (0, 0) without one.
    explicit EnumItemRanges(ProcEnumI* enumeration);

    ProcEnumI* enumeration = nullptr;
    QList<QPair<int, int>> ranges;
};

} // namespace zok
