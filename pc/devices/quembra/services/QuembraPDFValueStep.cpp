/*
 * Turns the text of a value step into a code and a number, first by name from a table, then as a
 * number written out.
 */
#include "devices/quembra/services/QuembraPDFValueStep.h"

#include "core/StrictNumbers.h"

#include <iterator>

namespace zok {

namespace {

const struct {
    const char* name;
    float step;
} stepTable[] = {
    {"-", 0.0f}, {"1", 1.0f}, {"0.1", 0.1f}, {"0.05", 0.05f}, {"0.01", 0.01f}, {"(float)", 0.000001f}, {"(fval)", 0.000001f},
};

constexpr int namedCodes = 6;
// The name search stops before this row, whose code marks a step given as its own number.
constexpr int ownStepCode = 6;

} // namespace

QuembraPDFValueStep::QuembraPDFValueStep(int code)
    : code(code)
{
    if (code >= 0 && code < int(std::size(stepTable)))
        step = stepTable[code].step;
}

QuembraPDFValueStep parseValueStep(const QString& text)
{
    for (int code = 0; code < namedCodes; ++code) {
        if (text == QLatin1String(stepTable[code].name))
            return QuembraPDFValueStep(code);
    }
    // Reached only when no name matched: "0.5" gives code 6, step 0.5 and the text "0.500000".
    const std::optional<float> step = strictFloat(text);
    QuembraPDFValueStep result;
    if (step) {
        result.code = ownStepCode;
        result.text = QString::number(*step, 'f', 6);
        result.step = *step;
    } else {
        result.text = QStringLiteral("-");
    }
    return result;
}

} // namespace zok
