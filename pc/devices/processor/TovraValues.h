#pragma once

#include "devices/processor/services/PParam.h"

#include <QVariant>

namespace zok::tovra {

// Whether a value can stand for a value of the parameter's kind: a number (or a text
// of one) for numbers and bools, anything with a text form for texts, anything with a
// byte form for blocks. Values the maps cannot read change nothing.
bool fitsKind(const PParam& parameter, const QVariant& value);

// A number as the parameter's value record of its kind, into its limits.
PParam::ParamValue recordOf(const PParam& parameter, double number);
// The parameter's value and default become the number, as its kind holds it.
void presetValue(PParam& parameter, double number);
// The default of a number parameter, into its limits.
void clampDefault(PParam& parameter);

// A coupled PEQ band: the device holds the band's width in octaves, its user sees the
// Q the width has at the band's gain. A negative Q is the widest band there is.
float coupledWidth(float userQ, float gain);
float coupledUserQ(float width, float gain);

} // namespace zok::tovra
