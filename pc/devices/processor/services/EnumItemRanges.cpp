/*
 * Three items start as the single run (0, 3), covering positions 0 to 2.
 */
#include "devices/processor/services/EnumItemRanges.h"

#include "devices/processor/services/ProcEnumI.h"

namespace zok {

EnumItemRanges::EnumItemRanges(ProcEnumI* items)
    : enumeration(items)
{
    ranges.append({0, items ? int(items->count()) : 0});
}

} // namespace zok
