#pragma once

#include "definitions/QuembraPDFReadContext.h"

#include <QString>
#include <QVariant>

namespace zok {

// The value of a "pdef" index expression at the context's index: "\I" gives the index
// as an integer, "\I:" and a comma list of numbers gives the float at that position
// (0.0, with a debug-log line, when the list is too short), and anything else is an
// invalid variant. Fraction digits beyond the ninth are not read.
QVariant evaluateIndexExpression(const QString& expression, const QuembraPDFReadContext& context);

} // namespace zok
