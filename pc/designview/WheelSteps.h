#pragma once

#include <QPoint>

namespace zok {

// The notches of a wheel turn: eighths of a degree to degrees to steps of 15
// degrees, each rounded to the nearest whole number.
inline int wheelSteps(const QPoint& angleDelta)
{
    return qRound(qRound(angleDelta.y() / 8.0) / 15.0);
}

} // namespace zok
