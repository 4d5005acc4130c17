#pragma once

#include "engine/Balloon.h"
#include "engine/Model.h"
#include "engine/Polar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

constexpr double radiansPerDegreeInTests = M_PI / 180.0;

// A measured response whose level and phase change with the angle and the
// frequency, without delay.
inline XferFxn AngleDependentResponse(double degrees, const SweepDef& sweep)
{
    XferFxn r(sweep);
    for (int i = 0; i < r.GetNumPts(); ++i) {
        const double f = r.FrequencyAt(i);
        const double gain = 1.0 / (1.0 + degrees / 90.0 * f / 1000.0);
        r.At(i) = ecomplex(gain * std::cos(degrees * f * 1e-5), gain * std::sin(degrees * f * 1e-5));
    }
    return r;
}

inline std::vector<double> EveryTenDegrees()
{
    std::vector<double> angles;
    for (int a = 0; a < 360; a += 10)
        angles.push_back(a);
    return angles;
}

// A polar of the model in the plane, with members at the angles (degrees)
// measured at the distance, keyed 1, 2, ... in that order.
inline XF_Polar* PolarOf(XF_Model& model, double planeDegrees, const std::vector<double>& angles, double distance,
    bool normalized = true)
{
    auto* polar = new XF_Polar;
    model.AddCurve(polar);
    polar->m_dMicAngle = planeDegrees * radiansPerDegreeInTests;
    polar->m_dMicDist = distance;
    for (double a : angles) {
        auto* member = new XferFxnDisplay(AngleDependentResponse(a + planeDegrees, model.StdSweep));
        member->m_dMicAngle = a * radiansPerDegreeInTests;
        member->m_dMicDist = distance;
        polar->m_pThisModel->AddCurve(member, polar->m_pThisModel);
    }
    polar->m_bNormalized = normalized;
    polar->m_nObjectCount = static_cast<int>(angles.size());
    return polar;
}

// Equal on the first one's sweep within the relative tolerance, delays applied.
inline ::testing::AssertionResult SameResponse(const XferFxn& a, const XferFxn& b, double tolerance = 1e-9)
{
    if (a.GetNumPts() != b.GetNumPts())
        return ::testing::AssertionFailure() << a.GetNumPts() << " points against " << b.GetNumPts();
    for (int i = 0; i < a.GetNumPts(); ++i) {
        const ecomplex va = a.ValueAtIndex(i, true);
        const ecomplex vb = b.ValueAt(a.FrequencyAt(i), true);
        const double scale = std::max(1.0, va.Magnitude());
        if (!((va - vb).Magnitude() <= tolerance * scale))
            return ::testing::AssertionFailure() << "point " << i << ": (" << va.R << ", " << va.X << ") against ("
                                                 << vb.R << ", " << vb.X << ")";
    }
    return ::testing::AssertionSuccess();
}
