#include "engine/StoredForms.h"

const char* UnsoundStoredSweep(const SweepDef& sweep)
{
    switch (sweep.m_SweepType) {
    case SweepDef::Logarithmic:
    case SweepDef::Linear:
    case SweepDef::List:
    case SweepDef::Single:
        return nullptr;
    default:
        return "sweep of an unknown type";
    }
}

const char* UnsoundStoredResponse(const XferFxn& response)
{
    if (const char* fault = UnsoundStoredSweep(response.m_Sweep))
        return fault;
    if (response.m_Sweep.NumPts < 0)
        return "transfer function with a negative point count";
    if (static_cast<std::size_t>(response.m_Sweep.NumPts) > response.m_xValue.size())
        return "transfer function with more points than stored values";
    return nullptr;
}
