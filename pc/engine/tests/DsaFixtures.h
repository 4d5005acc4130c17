#pragma once

// Steerable arrays built by hand the way cluster files lay them out: crossover
// filters in the array's nested model, each referenced by a section group whose
// model holds steering filters and the sources they drive.

#include "engine/Dsa.h"
#include "engine/Filter.h"
#include "engine/FilterSwitchCtrls.h"
#include "engine/Model.h"

#include <string>
#include <vector>

namespace dsa_fixtures {

inline XF_Filter* NamedFilter(const std::string& description)
{
    auto* filter = new XF_Filter;
    filter->description = description;
    return filter;
}

inline bool IsMuted(const XF_Filter& filter)
{
    for (const CFilterCtrl* control : filter.CtrlList) {
        if (const auto* mute = dynamic_cast<const CFilterMuteCtrl*>(control))
            return mute->m_bMute;
    }
    return false;
}

// A crossover under the key and, under the key plus GroupKeyOffset, a section
// group referencing it, with one cell of one source per height; the group's key
// is returned.
constexpr int GroupKeyOffset = 100;
constexpr int firstCellKey = 10;
constexpr int sourceKeyOffset = 100;

inline int AddSection(XF_Dsa& array, int crossoverKey, const std::string& description,
    const std::vector<double>& cellHeights)
{
    XF_Model& model = *array.m_pThisModel;
    model.AddCurve(NamedFilter(description), nullptr, crossoverKey);
    auto* group = new XF_Group;
    const int groupKey = model.AddCurve(group, nullptr, crossoverKey + GroupKeyOffset);
    group->SetFormula("#" + std::to_string(crossoverKey));
    // Keys of one digit count, so that no reference is the start of another.
    int steer = firstCellKey;
    for (double z : cellHeights) {
        group->m_pThisModel->AddCurve(NamedFilter("Steer " + std::to_string(steer)), nullptr, steer);
        auto* source = new XF_AcouSource;
        group->m_pThisModel->AddCurve(source, nullptr, steer + sourceKeyOffset);
        source->SetPosition(XFGL::vector(0.0, 0.0, z));
        source->SetFormula("#" + std::to_string(steer));
        ++steer;
    }
    return groupKey;
}

inline std::vector<double> Heights(const std::vector<DsaCell>& cells)
{
    std::vector<double> z;
    for (const DsaCell& cell : cells)
        z.push_back(cell.m_vPosition.z);
    return z;
}

}
