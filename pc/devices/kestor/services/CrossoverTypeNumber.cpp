/*
 * Turns a filter's response and slope texts into a crossover type number. The slope is checked
 * first and alone decides the answer; the response then picks one of three tables, which share one
 * index by slope.
 */
#include "devices/kestor/services/CrossoverTypeNumber.h"

#include <array>

namespace zok {

bool crossoverTypeNumber(const QString& response, const QString& slope, qint32& number)
{
    if (slope == QLatin1String("slope_6")) {
        number = 1;
        return true;
    }
    // Two characters must follow the prefix, which is why the one-digit "slope_6" is answered
    // before this check.
    if (slope.size() != 8 || !slope.startsWith(QLatin1String("slope_")))
        return false;
    bool ok = false;
    const int decibels = slope.midRef(6).toInt(&ok);
    if (!ok || !slope.at(6).isDigit() || !slope.at(7).isDigit() || decibels < 12 || decibels > 48
        || decibels % 6 != 0)
        return false;

    // By slope 12, 18, 24, 30, 36, 42, 48 dB per octave.
    static constexpr std::array<qint32, 7> butterworth = {2, 19, 3, 4, 5, 6, 7};
    // Neighbouring slopes share a number here: 12 and 18 both give 14.
    static constexpr std::array<qint32, 7> linkwitzRiley = {14, 14, 15, 15, 16, 16, 17};
    static constexpr std::array<qint32, 7> bessel = {8, 18, 9, 10, 11, 12, 13};
    // 12 gives 12 / 6 - 2 = 0 and 48 gives 6, the ends of the seven entries.
    const std::size_t index = std::size_t(decibels / 6 - 2);
    if (response == QLatin1String("butterworth"))
        number = butterworth[index];
    else if (response == QLatin1String("linkwitz_riley"))
        number = linkwitzRiley[index];
    else if (response == QLatin1String("bessel"))
        number = bessel[index];
    return true;
}

} // namespace zok
