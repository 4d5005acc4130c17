#pragma once

#include <utility>
#include <vector>

namespace zok {

// SPL samples counted in bins whose edges and width are whole tenths of a dB. The
// sampler fills a fine one (0 to 220 dB in 0.1 dB bins); the distribution dialog
// re-bins it into the range, width and alignment the user picks.
class SplHistogram
{
public:
    // The toolkit's left, right and centre alignment flag values.
    static constexpr int AlignLeft = 1;
    static constexpr int AlignRight = 2;
    static constexpr int AlignCentre = 132;
    static constexpr float TopDb = 220.0f;

    void setRange(float minDb, float maxDb, float widthDb, int alignment);
    // The bin that counts the value, or -1 (also for NaN).
    int binIndex(float valueDb) const;
    // The value that labels a bin; 0 outside the bins.
    float binValue(int index) const;
    int total() const;
    void clear();
    // Over the bins from the one of fromDb up: the mean and the sample deviation.
    std::pair<float, float> meanAndDeviation(float fromDb) const;

    int binCount() const { return int(bins.size()); }
    // The first and last bin with a count; -1 when there is none.
    int firstOccupied() const;
    int lastOccupied() const;

    std::vector<int> bins;
    int alignment = AlignCentre;
    int scale = 10;
    int binWidth = 1;
    float minimum = 0.0f;
    float maximum = 0.0f;
    int bandType = 3;
    float frequency = 1000.0f;
};

} // namespace zok
