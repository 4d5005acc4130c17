#pragma once

#include <vector>

// The ratios 10^(i * 0.3 / points per octave) of a logarithmic grid over fifteen
// of the engine's octaves, shared by every sweep of that density.
class LogFrequencyTable
{
public:
    explicit LogFrequencyTable(int pointsPerOctave);

    // The shared table of exactly 3, 6, 12, 24 or 48 points per octave, else null.
    static const LogFrequencyTable* For(double pointsPerOctave);

    int m_nPointsPerOctave;
    std::vector<double> m_dRatio;
};
