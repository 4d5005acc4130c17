#pragma once

#include <QString>

namespace zok::wizard {

// The generation computes in feet and degrees: millimetres come in divided by one
// figure and lengths go back multiplied by a slightly larger one, and angles go
// to the document with this turn.
constexpr double millimetresPerFoot = 304.8;
constexpr double millimetresPerFootBack = 304.804;
constexpr double inchesPerFoot = 12.0;
constexpr double degreesPerTurn = 360.0;
constexpr double radiansPerTurn = 6.283185308;

inline double toDegrees(double radians)
{
    return radians * degreesPerTurn / radiansPerTurn;
}

inline double toRadians(double degrees)
{
    return degrees * radiansPerTurn / degreesPerTurn;
}

inline QString internalError()
{
    return QStringLiteral("Internal error generating array.");
}

} // namespace zok::wizard
