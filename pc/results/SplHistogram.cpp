/*
 * Counts levels in equal bins, working in tenths of a dB so that bin edges are whole numbers.
 * setRange fixes the geometry and zeroes the counts, so it has to come before any counting;
 * binIndex maps a level to its bin and binValue maps the bin back to its label. Both depend on the
 * same alignment, and the statistics use the labels, not the original samples.
 */
#include "results/SplHistogram.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zok {

void SplHistogram::setRange(float minDb, float maxDb, float widthDb, int align)
{
    scale = 10;
    alignment = align;
    binWidth = int(std::roundf(std::max(0.1f, widthDb) * 10.0f));
    // The start is held between 0 and one bin width below TopDb, and the end is at least one width
    // above the start, so a reversed or tiny range still spans a bin.
    const float lo = minDb < 0.0f ? 0.0f : std::min(TopDb - widthDb, minDb);
    const float hi = lo + widthDb > maxDb ? lo + widthDb : std::min(TopDb, maxDb);
    minimum = float(int(std::roundf(lo * 10.0f)));
    maximum = float(int(std::roundf(hi * 10.0f)));
    // From 60 to 100 dB in 2.5 dB bins this is (1000 - 600) / 25 + 1 = 17 bins; the extra one
    // holds the top value itself.
    const int n = std::max(0, int((maximum - minimum) / float(binWidth) + 1.0f));
    bins.assign(size_t(n), 0);
}

int SplHistogram::binIndex(float valueDb) const
{
    if (!std::isfinite(valueDb))
        return -1;
    const float tenths = std::roundf(10.0f * valueDb);
    if (tenths < minimum || tenths > maximum)
        return -1;
    const int k = int(tenths);
    const int n = binCount();
    // Right-aligned bins are counted down from the maximum, the others up from the minimum. In 60
    // to 100 dB by 2.5, the level 98.7 falls in bin 16 (label 100.0) when right-aligned and in bin
    // 15 (label 97.5) when left-aligned.
    const int index = alignment == AlignRight ? n - (int(maximum) - k) / binWidth - 1 : (k - int(minimum)) / binWidth;
    return index >= 0 && index < n ? index : -1;
}

float SplHistogram::binValue(int index) const
{
    const int n = binCount();
    if (index < 0 || index >= n)
        return 0.0f;
    if (alignment == AlignLeft)
        return (minimum + float(index * binWidth)) / 10.0f;
    if (alignment == AlignRight)
        return (maximum - float((n - 1 - index) * binWidth)) / 10.0f;
    // The halving is in whole tenths: a width of 25 adds 12, so centred bin 15 of a range from 60
    // dB reads 98.7, not 98.75.
    return (minimum + float(index * binWidth + binWidth / 2)) / 10.0f;
}

int SplHistogram::total() const
{
    return std::accumulate(bins.begin(), bins.end(), 0);
}

void SplHistogram::clear()
{
    std::fill(bins.begin(), bins.end(), 0);
}

std::pair<float, float> SplHistogram::meanAndDeviation(float fromDb) const
{
    // A start outside the range has index -1 and so begins at bin 0.
    const int first = std::max(0, binIndex(fromDb));
    float samples = 0.0f;
    float sum = 0.0f;
    for (int i = first; i < binCount(); ++i) {
        if (bins[size_t(i)] > 0) {
            samples += float(bins[size_t(i)]);
            sum += float(bins[size_t(i)]) * binValue(i);
        }
    }
    const float mean = sum / samples;
    float squares = 0.0f;
    for (int i = first; i < binCount(); ++i) {
        const float d = binValue(i) - mean;
        if (bins[size_t(i)] > 0)
            squares += float(bins[size_t(i)]) * d * d;
    }
    return {mean, std::sqrt(squares / (samples - 1.0f))};
}

int SplHistogram::firstOccupied() const
{
    const auto it = std::find_if(bins.begin(), bins.end(), [](int c) { return c > 0; });
    return it == bins.end() ? -1 : int(it - bins.begin());
}

int SplHistogram::lastOccupied() const
{
    const auto it = std::find_if(bins.rbegin(), bins.rend(), [](int c) { return c > 0; });
    return it == bins.rend() ? -1 : int(bins.rend() - it) - 1;
}

} // namespace zok
