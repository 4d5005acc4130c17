#pragma once

#include <vector>

namespace zok {

class BandValues;

// The level of every band of an equalizer on a fixed logarithmic grid, kept per band,
// and their sum. The sum is kept up to date by taking a band's old response out and
// putting its new one in, so that a change of one band costs one band's evaluation.
class BandResponses
{
public:
    // A grid of that many points, f_i = 10^(1.23044 + 3.13127 i / points): from
    // 17 Hz towards 23 kHz. Every band starts flat and outside the sum.
    BandResponses(int points, int bands);
    ~BandResponses();

    int pointCount() const { return points_; }
    int bandCount() const { return int(inSum_.size()); }
    const std::vector<float>& frequencies() const { return freqs_; }
    // Null for a band outside the list.
    const float* response(int band) const;
    const float* sum() const { return sum_.data(); }
    bool inSum(int band) const;

    // The band's filter at the sample rate, in decibels. A band whose frequency,
    // gain or Q is not a number or infinite, a band other than a plain gain whose
    // frequency is not positive, and a band type without a filter are flat. Leaves
    // the sum alone.
    void evaluate(int band, const BandValues& values, float sampleRate);
    // Takes the band out of the sum, evaluates it and adds it back when included.
    void update(int band, const BandValues& values, float sampleRate, bool included);
    // The sum from scratch, over the bands whose flag is set.
    void recomputeSum(const std::vector<bool>& included);

private:
    struct SineTable;
    // sin^2(pi f / rate) at every point, made once per rate.
    const float* halfAngleSinesAt(float sampleRate);
    float* slot(int band);
    void addInto(int band, float sign);

    int points_;
    std::vector<float> freqs_;
    std::vector<float> responses_;
    std::vector<float> sum_;
    std::vector<bool> inSum_;
    std::vector<SineTable> sineTables_;
};

} // namespace zok
