#pragma once

#include <cstdint>
#include <vector>

// One band the user set on an equalizer channel.
struct BandSetting {
    bool enabled = true;
    std::int32_t filterType = 0;
    double gain = 0.0;
    double frequency = 1000.0;
    double q = 2.0;
};

// The user's equalizer bands of one channel, addressed by the index pair that
// the steering filters' descriptions carry as "[first:second]".
struct ChannelBandSettings {
    std::int32_t first = 0;
    std::int32_t second = 0;
    std::vector<BandSetting> bands;
};
