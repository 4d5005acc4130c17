/*
 * Translates unit names to codes by a linear search through a small table. Whole names are
 * compared, so "dB" does not match "dBFS", and "dB " with a trailing blank is unknown.
 */
#include "devices/quembra/services/QuembraUnits.h"

namespace zok {

namespace {

const struct {
    const char* name;
    int code;
} unitTable[] = {
    {"-", 0},   {"A", 5},    {"String", 3}, {"ohm", 4},  {"W", 6},    {"V", 7},   {"dB", 13}, {"dBFS", 14},
    {"rpm", 9}, {"ms", 11},  {"s", 10},     {"%", 12},   {"ADIM", 2}, {"Hz", 1},  {"C", 8},
};

} // namespace

int parseUnitName(const QString& unit)
{
    for (const auto& entry : unitTable) {
        if (unit.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.code;
    }
    // The same code as "-", so callers cannot tell an unknown name from no unit.
    return 0;
}

} // namespace zok
