#pragma once

#include <QList>
#include <QPair>

namespace zok {

class ProcEnumI;

// The items of an enumeration a panel offers: runs of (first item, item count).
struct EnumItemRanges
{
    // The whole enumeration as one run; (0, 0) without one.
    explicit EnumItemRanges(ProcEnumI* enumeration);

    ProcEnumI* enumeration = nullptr;
    QList<QPair<int, int>> ranges;
};

} // namespace zok
