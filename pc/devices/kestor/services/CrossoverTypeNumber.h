#pragma once

#include <QString>
#include <QtGlobal>

namespace zok {

// The crossover type number of a filter's response ("butterworth", "linkwitz_riley",
// "bessel") and slope ("slope_6" to "slope_48"); false, with the number unchanged,
// for a pair that names no type.
bool crossoverTypeNumber(const QString& response, const QString& slope, qint32& number);

} // namespace zok
