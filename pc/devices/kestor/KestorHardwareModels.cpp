#include "devices/kestor/KestorHardwareModels.h"

namespace zok {

const QMap<int, int>& kestorHardwareModels()
{
    static const QMap<int, int> table = {
        {32, 7}, {33, 10}, {34, 11}, {35, 2}, {36, 3}, {37, 4},  {38, 1},  {39, 5},
        {40, 9}, {41, 6},  {42, 8},  {80, 12}, {81, 15}, {82, 13}, {83, 14},
    };
    return table;
}

} // namespace zok
