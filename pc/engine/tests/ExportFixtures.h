#pragma once

#include "engine/Balloon.h"
#include "engine/ExportData.h"
#include "engine/Model.h"
#include "engine/Polar.h"

#include <cmath>
#include <functional>

// The value of point t (1 to 73) of polar p (1 to 36) at frequency index k.
using BalloonValue = std::function<ecomplex(int p, int t, int k)>;

// Whether point t of polar p is there.
using BalloonPoints = std::function<bool(int p, int t)>;

// A balloon of 36 polars of 73 points at 5 degree steps, each point on the sweep
// and at its angle, as the export data's processed balloon holds them.
inline XF_Balloon* BalloonOfPoints(const SweepDef& sweep, const BalloonValue& value, const BalloonPoints& present = {})
{
    auto* balloon = new XF_Balloon;
    balloon->m_pThisModel->SetAirLoss(false);
    for (int p = 1; p <= 36; ++p) {
        auto* polar = new XF_Polar;
        polar->m_dMicAngle = (p - 1) * 5.0 * M_PI / 180.0;
        balloon->m_pThisModel->AddCurve(polar, nullptr, p);
        for (int t = 1; t <= 73; ++t) {
            if (present && !present(p, t))
                continue;
            auto* point = new XferFxnDisplay(XferFxn(sweep));
            for (int k = 0; k < sweep.NumPts; ++k)
                point->m_XferFxn.At(k) = value(p, t, k);
            point->m_dMicAngle = (t - 1) * 5.0 * M_PI / 180.0;
            polar->m_pThisModel->AddCurve(point, polar->m_pThisModel, t);
        }
    }
    return balloon;
}

// Export data whose processed balloon holds the values, with its largest levels,
// level index and isobars, as a computation leaves them.
inline void FillProcessed(
    CExportData& data, const SweepDef& sweep, const BalloonValue& value, const BalloonPoints& present = {})
{
    data.m_cDataSweep = sweep;
    data.m_pProcBalloon = BalloonOfPoints(sweep, value, present);
    data.m_pXFGlobalMax = std::make_unique<XferFxn>(XferFxn(ecomplex(-1e50, 0.0), 0.0), sweep);
    for (const auto& slice : data.m_pProcBalloon->m_pThisModel->Curves()) {
        for (const auto& point : static_cast<XF_Polar*>(slice.second)->m_pThisModel->Curves()) {
            for (int k = 0; k < sweep.NumPts; ++k) {
                ecomplex& highest = data.m_pXFGlobalMax->At(k);
                highest.R = std::max(highest.R, point.second->m_XferFxn.At(k).R);
                highest.X = std::max(highest.X, point.second->m_XferFxn.At(k).X);
            }
        }
    }
    data.BuildLevelIndex();
    data.BuildIsobars();
}

// The level falls by the slope (dB per degree) away from the axis, the same in
// every plane and at every frequency; the phase is the angle in radians / 10.
inline BalloonValue FallingFromTheAxis(double axisLevel, double slope)
{
    return [axisLevel, slope](int, int t, int) {
        const double degrees = (t - 1) * 5.0;
        const double away = std::min(degrees, 360.0 - degrees);
        return ecomplex(axisLevel - slope * away, away * M_PI / 1800.0);
    };
}
