#pragma once

#include <cmath>

// Makes a phase continuous with its neighbour by whole turns.
inline void UnwrapPhase(double& phase, double neighbour)
{
    double d = phase - neighbour;
    if (d > M_PI)
        phase -= static_cast<int>(d / (2 * M_PI) + 0.5) * 2 * M_PI;
    d = phase - neighbour;
    if (d < -M_PI)
        phase += static_cast<int>(0.5 - d / (2 * M_PI)) * 2 * M_PI;
}
