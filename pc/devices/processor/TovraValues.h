#pragma once

#include "devices/processor/services/PParam.h"

#include <QVariant>

#include <map>

namespace zok::tovra {

// The parameter of the id in a map's table; null when absent.
template <typename Params>
auto findParam(Params& params, int id) -> decltype(&params.begin()->second)
{
    const auto found = params.find(id);
    return found == params.end() ? nullptr : &found->second;
}

// What a read of the parameter answers: a coupled parameter that follows its master
// gives the value its user sees, unless the device side asks.
QVariant readValue(const PParam& parameter, int source);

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
