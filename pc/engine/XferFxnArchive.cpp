/*
 * Writes and reads responses as a version, the delay, a value count, the sweep and then the values
 * as pairs of floats. Reading also accepts older layouts, chosen by version and sweep type, and
 * checks the finished object at the end.
 */
#include "engine/XferFxn.h"

#include "engine/StoredForms.h"

#include "mfc/Archive.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int32_t xferFxnArchiveVersion = 6;
constexpr double smallestFloat = 1.1754943508222875e-38;
constexpr double largestFloat = 3.4028234663852886e38;

}

float ClampToFloat(double value)
{
    if (value == 0.0 || std::isnan(value))
        return static_cast<float>(value);
    const double magnitude = std::fabs(value);
    // This also lifts magnitudes a float could hold only as a subnormal: -1e-40 becomes about
    // -1.18e-38, with its sign kept.
    if (magnitude < smallestFloat)
        return static_cast<float>(std::copysign(smallestFloat, value));
    if (magnitude > largestFloat)
        return static_cast<float>(std::copysign(largestFloat, value));
    return static_cast<float>(value);
}

void XferFxn::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // A store shorter than the sweep writes only the values it has, so the count can be below
        // NumPts.
        const std::int32_t n = std::min(m_Sweep.NumPts, static_cast<int>(m_xValue.size()));
        ar << xferFxnArchiveVersion << t0 << std::max(n, 0);
        m_Sweep.Serialize(ar);
        for (int i = 0; i < n; ++i)
            ar << ClampToFloat(m_xValue[static_cast<std::size_t>(i)].R) << ClampToFloat(m_xValue[static_cast<std::size_t>(i)].X);
        return;
    }
    std::int32_t version;
    std::int32_t n;
    ar >> version >> t0 >> n;
    if (n < 0)
        throw CArchiveException(CArchiveException::badIndex, "transfer function with a negative value count");
    // Every stored value takes at least two floats.
    ar.CheckCount(static_cast<std::uint64_t>(n), 2 * sizeof(float));
    // The sweep has to be read before the values, because its type helps to choose their layout.
    m_Sweep.Serialize(ar);
    // The flag is not archived, so a loaded response starts without it.
    m_bWideSweep = false;
    // Version 5 holds floats except on a list sweep; from version 6 lists hold them too.
    const bool floats = (version > 4 && m_Sweep.m_SweepType != SweepDef::List) || version > 5;
    ReadStoredItems(static_cast<std::uint64_t>(n), m_xValue, [&](ecomplex& v) {
        if (floats) {
            float re;
            float im;
            ar >> re >> im;
            v = ecomplex(re, im);
            return;
        }
        // Older stores hold whole response points; a list sweep of that age gets
        // its frequencies from them.
        ResponsePoint point;
        point.Serialize(ar);
        v = point.V;
        if (m_Sweep.m_SweepType == SweepDef::List)
            m_Sweep.InsertFrequency(point.f);
    });
    if (const char* fault = UnsoundStoredResponse(*this))
        throw CArchiveException(CArchiveException::badIndex, fault);
}
