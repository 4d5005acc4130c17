#pragma once

#include <QVariant>
#include <cstdint>

namespace zok {

// What a processor tells the panels of one parameter.
struct ProcParamInfo
{
    int32_t id = 0;
    QVariant value;
    QVariant minimum;
    QVariant maximum;
    // The number of choices of an enumerated parameter; 1 for any other.
    int32_t choiceCount = 1;
};

} // namespace zok
