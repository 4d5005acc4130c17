#include "engine/Model.h"

#include "engine/XferFxnDisplay.h"

namespace {

thread_local int comparingCurves = 0;

}

XF_Model::XF_Model(double temperature, double humidity, double pressure, const SweepDef& sweep)
    : StdSweep(sweep)
    , m_temperature(temperature)
    , m_humidity(humidity)
    , m_pressure(pressure)
{
}

XF_Model::~XF_Model()
{
    for (auto& entry : m_Curves)
        delete entry.second;
}

int XF_Model::AddCurve(XferFxnDisplay* curve)
{
    const int key = ++NextCurveKey;
    m_Curves[key] = curve;
    curve->m_pModel = this;
    return key;
}

// Hints travel to a framework document or up the owner groups; a model that has
// neither has no views to tell.
void XF_Model::UpdateAllViews(int)
{
}

bool XF_Model::IsComparingCurves()
{
    return comparingCurves > 0;
}

bool XF_Model::IsEqual(const XF_Model& other) const
{
    if (NextCurveKey != other.NextCurveKey || m_temperature != other.m_temperature
        || m_humidity != other.m_humidity || m_pressure != other.m_pressure || ModelRev != other.ModelRev
        || description != other.description || StdSweep != other.StdSweep
        || m_Curves.size() != other.m_Curves.size())
        return false;
    // Each curve comparison would compare the two models again.
    ++comparingCurves;
    bool equal = true;
    for (auto a = m_Curves.begin(), b = other.m_Curves.begin(); equal && a != m_Curves.end(); ++a, ++b) {
        bool exact = false;
        equal = a->first == b->first && a->second->IsEqual(*b->second, exact);
    }
    --comparingCurves;
    return equal;
}
