#pragma once

#include <QString>

namespace zok {

// What the elements of one Quembra parameter group are read with. A "band" element sets
// the variable, the band flag and, while its children are read, the index; nothing
// resets them, so elements after a "band" in the same group read with its last index.
struct QuembraPDFReadContext
{
    QString groupPath;
    // Handed down from the enclosing segment.
    int version = 1;
    int index = 0;
    QString variable;
    bool band = false;
};

} // namespace zok
