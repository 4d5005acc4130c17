#pragma once

#include <QString>

namespace zok {

// The resolution in which a Quembra parameter's value moves. Codes 0 to 5 are the
// named steps of the device protocol; code 6 carries a step of its own, written out
// in text.
struct QuembraPDFValueStep
{
    QuembraPDFValueStep() = default;
    // The step of a named code, with an empty text; a code outside the table has step 0.
    explicit QuembraPDFValueStep(int code);

    int code = 0;
    QString text;
    float step = 0.0f;
};

// A named step ("-", "1", "0.1", "0.05", "0.01", "(float)", exactly as written) gives
// its code; any other number gives code 6 with that step; anything else is code 0 "-".
QuembraPDFValueStep parseValueStep(const QString& text);

} // namespace zok
