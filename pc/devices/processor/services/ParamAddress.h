#pragma once

#include "assistant/services/FilterT.h"

#include <cstdint>

namespace zok {

// Where a parameter sits in a channel's processing: the equalizer band's key and
// what the parameter is of it (the codes of ParamCode).
struct ParamAddress
{
    eq_data::FilterT key;
    int32_t code = 1;
    bool valid = false;

    // The key of the band kind code (0 PEQ, 1 LPF, 2 HPF, 3 shelf, 4 gain, 5 other)
    // with subtype 0 and the band index; without valid, the empty address.
    void set(bool valid, int bandKindCode, int bandIndex, int code);
};

// The parameter codes of a filter address.
enum ParamCode : int32_t {
    GainCode = 1,
    MuteCode = 4,
    PolarityCode = 5,
    DelayCode = 7,
    FrequencyCode = 10,
    SlopeCode = 12,
    QCode = 14,
    EnableCode = 16,
    FilterTypeCode = 19,
    FilterSubtypeCode = 20,
    FilterOrderCode = 22,
    DelayEnableCode = 23,
    BandEnableCode = 24,
    SensitivityCode = 25,
};

} // namespace zok
