#include "engine/Model.h"

#include "engine/EngineDialogs.h"
#include "engine/XferFxnDisplay.h"

#include <cstdlib>

namespace {

constexpr int maximumRecalcPasses = 64;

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

XferFxnDisplay* XF_Model::FindCurve(const std::string& reference) const
{
    const std::size_t hash = reference.find('#');
    std::string path = (hash == std::string::npos ? reference : reference.substr(hash + 1)) + ":";
    // Without groups every piece of a path names a curve of this model.
    XferFxnDisplay* found = nullptr;
    std::size_t start = 0;
    for (std::size_t colon = path.find(':'); colon != std::string::npos; colon = path.find(':', start)) {
        const std::string piece = path.substr(start, colon - start);
        start = colon + 1;
        const auto entry = m_Curves.find(std::atoi(piece.c_str()));
        if (entry == m_Curves.end())
            return nullptr;
        found = entry->second;
    }
    return found;
}

int XF_Model::SumRevisions() const
{
    int sum = 0;
    for (const auto& entry : m_Curves)
        sum += entry.second->GetRevision();
    return sum;
}

bool XF_Model::RecalcAll(bool force)
{
    if (m_bRecalculating)
        return false;
    m_bRecalculating = true;
    const SweepDef saved = SweepDef::GetDefault();
    SweepDef::SetDefault(StdSweep);
    if (force) {
        for (auto& entry : m_Curves)
            entry.second->Update(true);
    }
    bool changed = false;
    bool converged = false;
    for (int pass = 1; !converged; ++pass) {
        int sum = 0;
        for (auto& entry : m_Curves)
            sum += entry.second->Update(false);
        if (pass > maximumRecalcPasses) {
            if (EngineDialogs* dialogs = EngineDialogs::Installed())
                dialogs->ShowWarning(QStringLiteral("Iteration limit reached - probable circular reference"));
            changed = false;
            break;
        }
        converged = sum == 0;
        changed = changed || !converged;
    }
    ModelRev = SumRevisions();
    m_bRecalculating = false;
    SweepDef::SetDefault(saved);
    return changed;
}
