#pragma once

// Subwoofer arrays built in code: balloon sources at given positions in the
// array's own model and coverage targets at given points.

#include "engine/Balloon.h"
#include "engine/Model.h"
#include "engine/Sub.h"

#include <cmath>
#include <memory>
#include <vector>

namespace sub_fixtures {

inline std::unique_ptr<XF_Sub> SubArray(const std::vector<XFGL::vector>& positions)
{
    auto array = std::make_unique<XF_Sub>();
    for (const XFGL::vector& p : positions) {
        auto* sub = new XF_Balloon;
        array->m_pThisModel->AddCurve(sub);
        sub->SetPosition(p);
    }
    return array;
}

inline SubTarget TargetAt(const XFGL::vector& p)
{
    SubTarget t;
    t.m_dAzimuth = std::atan2(p.y, p.x);
    t.m_dElevation = std::atan2(p.z, std::sqrt(p.x * p.x + p.y * p.y));
    t.m_vPoint = p;
    return t;
}

// The preparation the builder runs once the targets are in.
inline int Prepare(XF_Sub& array)
{
    array.m_dMeanAzimuth = 0.0;
    array.m_dMeanPolar = 0.0;
    array.MeanTargetDirection(array.m_dMeanAzimuth, array.m_dMeanPolar);
    std::vector<double> angles;
    std::vector<XFGL::vector> outline;
    array.DistinctElevations(angles);
    array.m_nVertOutline = array.VerticalOutline(angles, array.m_vTargets, outline);
    std::copy(outline.begin(), outline.end(), array.m_vVertOutline.begin());
    array.DensifyVerticalOutline();
    array.DistinctAzimuths(array.m_vTargets, angles);
    array.m_nHorzOutline = array.HorizontalOutline(angles, array.m_vTargets, outline);
    std::copy(outline.begin(), outline.end(), array.m_vHorzOutline.begin());
    array.DensifyHorizontalOutline();
    return array.ComputeDelayGrid();
}

}
