#include "engine/Filter.h"

#include "engine/FilterControls.h"
#include "engine/Model.h"

#include <algorithm>
#include <ctime>
#include <typeinfo>

namespace {

constexpr int viewHintParameters = 2;

thread_local int controlComparisons = 0;

class ControlComparison
{
public:
    ControlComparison() { ++controlComparisons; }
    ~ControlComparison() { --controlComparisons; }

    ControlComparison(const ControlComparison&) = delete;
    ControlComparison& operator=(const ControlComparison&) = delete;
};

}

XF_Filter::XF_Filter()
{
    m_XferFxn = XferFxn(1.0, 0.0);
}

XF_Filter::~XF_Filter()
{
    m_bUpdating = true;
    for (CFilterCtrl* control : CtrlList)
        delete control;
}

void XF_Filter::Append(CFilterCtrl* control)
{
    control->m_pFilter = this;
    CtrlList.push_back(control);
}

SweepDef XF_Filter::StandardSweep() const
{
    return m_pModel ? m_pModel->StdSweep : SweepDef::GetDefault();
}

int XF_Filter::Update(bool force)
{
    if (m_bUpdating)
        return 0;
    const SweepDef standard = StandardSweep();
    if (!force && (m_XferFxn.Sweep() == standard || m_XferFxn.Sweep().m_SweepType == SweepDef::Single))
        return 0;
    m_XferFxn = XferFxn(1.0, 0.0);
    for (const CFilterCtrl* control : CtrlList) {
        if (control->m_bActive)
            m_XferFxn *= control->Response(standard);
    }
    ++revision;
    *m_pDisplayCache = XferFxn(0.0, 0.0);
    m_tModified = std::time(nullptr);
    return 1;
}

void XF_Filter::OnControlChanged(CFilterCtrl*)
{
    if (m_bUpdating)
        return;
    Update(true);
    if (m_pModel) {
        m_pModel->RecalcAll(false);
        m_pModel->UpdateAllViews(viewHintParameters);
    }
}

bool XF_Filter::IsComparingControls()
{
    return controlComparisons > 0;
}

bool XF_Filter::IsEqual(const XferFxnDisplay& other, bool& exactTypeCompared) const
{
    if (!exactTypeCompared)
        exactTypeCompared = typeid(*this) == typeid(XF_Filter);
    const auto* o = dynamic_cast<const XF_Filter*>(&other);
    if (!o || o->CtrlList.size() != CtrlList.size())
        return false;
    {
        const ControlComparison comparing;
        for (const CFilterCtrl* control : CtrlList) {
            const bool matched = std::any_of(o->CtrlList.begin(), o->CtrlList.end(), [control](const CFilterCtrl* c) {
                bool exactClassCompared = false;
                return typeid(*c) == typeid(*control) && control->IsEqual(*c, exactClassCompared);
            });
            if (!matched)
                return false;
        }
    }
    return XferFxnDisplay::IsEqual(other, exactTypeCompared);
}
