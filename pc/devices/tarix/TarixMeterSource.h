#pragma once

#include <QtGlobal>

namespace zok {

// Where one meter of a Tarix device reads its values: the channel's level and, for
// an output, its limiter. An address the definitions lack stays all 0, which no
// received message matches.
struct TarixMeterSource
{
    struct Address
    {
        // 15 bits.
        quint16 object = 0;
        quint16 methodIndex = 0;
        // A tarix::DataType::ty code.
        int dataType = 0;

        bool matches(int otherObject, int otherMethod, int otherType) const
        {
            return object == otherObject && methodIndex == otherMethod && dataType == otherType;
        }
    };

    Address level;
    Address limiter;
    quint16 limiterPeriod = 0;
    bool hasLimiter = false;
};

} // namespace zok
