#include "engine/StoredForms.h"

#include <algorithm>
#include <cmath>

const char* UnsoundStoredSweep(const SweepDef& sweep)
{
    switch (sweep.m_SweepType) {
    case SweepDef::Logarithmic:
    case SweepDef::Linear:
    case SweepDef::List:
    case SweepDef::Single:
        break;
    default:
        return "sweep of an unknown type";
    }
    const double fields[] = {sweep.m_StartF, sweep.m_StopF, sweep.m_PointsPerOctave, sweep.m_LinSpc};
    const auto finite = [](double x) { return std::isfinite(x); };
    if (!std::all_of(std::begin(fields), std::end(fields), finite))
        return "sweep with a field that is not a finite number";
    if (!std::all_of(sweep.m_dFreq.begin(), sweep.m_dFreq.end(), finite))
        return "sweep listing a frequency that is not a finite number";
    return nullptr;
}

const char* UnsoundStoredResponse(const XferFxn& response)
{
    const SweepDef& sweep = response.m_Sweep;
    if (const char* fault = UnsoundStoredSweep(sweep))
        return fault;
    if (sweep.NumPts < 0)
        return "transfer function with a negative point count";
    if (static_cast<std::size_t>(sweep.NumPts) <= response.m_xValue.size())
        return nullptr;
    // An old list sweep comes without its list: its count stands alone, and its
    // points lie at its start until frequencies are inserted.
    if (sweep.m_SweepType == SweepDef::List && sweep.m_dFreq.empty())
        return nullptr;
    // A short store: the points without a value are backed by nothing in the
    // stream but the sweep they lie on.
    SweepDef spanned = sweep;
    spanned.CalcNumPts();
    if (sweep.NumPts > spanned.NumPts)
        return "transfer function with more points than its sweep spans";
    return nullptr;
}
