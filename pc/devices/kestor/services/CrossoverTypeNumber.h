#pragma once

#include <QString>
#include <QtGlobal>

namespace zok {

// The crossover type number of a filter's response ("butterworth", "linkwitz_riley",
// "bessel") and slope ("slope_6" to "slope_48"); false, with the number unchanged,
// for a slope that names none. A valid slope with another response answers true
// and leaves the number as it was, so that the caller keeps its own choice.
bool crossoverTypeNumber(const QString& response, const QString& slope, qint32& number);

} // namespace zok
