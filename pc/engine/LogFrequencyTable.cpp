/*
 * Computes the frequency ratios of logarithmic grids and lends out five shared tables, built
 * together on the first request and kept until the program ends; callers must not delete them.
 */
#include "engine/LogFrequencyTable.h"

#include <cmath>

LogFrequencyTable::LogFrequencyTable(int pointsPerOctave)
    : m_nPointsPerOctave(pointsPerOctave)
    , m_dRatio(static_cast<std::size_t>(15 * pointsPerOctave + 1))
{
    // An octave here is 10^0.3, about 1.995: at 3 points per octave, entry 3 is 10^0.3 and entry
    // 10 is 10.
    for (std::size_t i = 0; i < m_dRatio.size(); ++i)
        m_dRatio[i] = std::pow(10.0, static_cast<double>(i) * 0.3 / pointsPerOctave);
}

const LogFrequencyTable* LogFrequencyTable::For(double pointsPerOctave)
{
    static const LogFrequencyTable t3(3);
    static const LogFrequencyTable t6(6);
    static const LogFrequencyTable t12(12);
    static const LogFrequencyTable t24(24);
    static const LogFrequencyTable t48(48);
    if (pointsPerOctave == 24.0)
        return &t24;
    if (pointsPerOctave == 3.0)
        return &t3;
    if (pointsPerOctave == 12.0)
        return &t12;
    if (pointsPerOctave == 48.0)
        return &t48;
    if (pointsPerOctave == 6.0)
        return &t6;
    return nullptr;
}
