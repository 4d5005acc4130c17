#pragma once

#include "engine/Complex.h"

class CArchive;

// One sample of a response: a frequency and the complex value there.
class ResponsePoint
{
public:
    ResponsePoint() = default;
    ResponsePoint(double frequency, const ecomplex& value)
        : f(frequency)
        , V(value)
    {
    }
    ResponsePoint(double frequency, double real, double imaginary)
        : f(frequency)
        , V(real, imaginary)
    {
    }

    virtual void Serialize(CArchive& ar);

    double f = 1.0;
    ecomplex V;
};
