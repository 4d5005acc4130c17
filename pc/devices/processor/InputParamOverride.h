#pragma once

#include <QVariant>

namespace zok {

class PParam;
class TovraChanMap;

// A rule hooked into one parameter of a Tovra channel map: the map asks it before it
// stores a value into the parameter, and may have it answer the parameter's reads.
// Not owned by the parameter or the map.
class InputParamOverride
{
public:
    virtual ~InputParamOverride();
    // Before a value is stored; the override may replace it. False when it has dealt
    // with the change itself and the map is to store nothing.
    virtual bool input(TovraChanMap* owner, PParam& parameter, QVariant& value, int source) = 0;
    // Whether read answers the parameter's reads; false by default.
    virtual bool redirectsReads() const;
    virtual bool read(const TovraChanMap* owner, int id, QVariant* out) const;
};

} // namespace zok
