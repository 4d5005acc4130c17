#pragma once

#include <cmath>

// The turns and angle conversions of the polar and balloon code, and the way
// their searches bring an angle near the one asked for.
namespace angle_terms {

constexpr double fullTurn = 2.0 * M_PI;
constexpr double halfTurn = M_PI;
constexpr double quarterTurn = M_PI / 2.0;
constexpr double fullTurnDegrees = 360.0;
constexpr double halfTurnDegrees = 180.0;
constexpr double quarterTurnDegrees = 90.0;
constexpr double radiansPerDegree = 0.017453292519943295;
constexpr double degreesPerRadian = 57.29577951308232;

// An angle the search steps toward by whole turns is first brought within two
// turns of the angle asked for, so that the search steps at most twice. False
// for an angle that is not a number: it has no place on the circle.
inline bool NearAngle(double asked, double& angle)
{
    constexpr double farAngle = 2.0 * fullTurn;
    if (!std::isfinite(angle) || !std::isfinite(asked))
        return false;
    if (std::fabs(angle - asked) > farAngle)
        angle = asked + std::fmod(angle - asked, fullTurn);
    return true;
}

}
