#pragma once

#include "acoustics/bridge/GLModelInterface.h"
#include "acoustics/bridge/GLModelInterfacePrivate.h"
#include "core/WorkspaceSettings.h"
#include "engine/AcouSource.h"
#include "engine/GLObject.h"
#include "engine/Group.h"
#include "engine/Model.h"
#include "testing/TestSupport.h"

#include <atomic>
#include <memory>

// A point source that counts the engine computations at receiver points.
class CountingSource : public XF_AcouSource
{
public:
    XferFxn& ResponseAt(
        XferFxn& out, const XFGL::vector& point, bool bypassCache, const SweepDef& sweep, bool flag) const override
    {
        ++calls;
        return XF_AcouSource::ResponseAt(out, point, bypassCache, sweep, flag);
    }

    mutable std::atomic<int> calls{0};
};

// A bridge whose engine model holds two point sources 2 m apart, computed on a
// sweep other than the band types' sweeps, smoothing off, air loss on.
struct TwoSourceBridge {
    TwoSourceBridge()
    {
        CGLObject& model = bridge.acousticModel();
        model.m_pRoot = std::make_unique<XF_Group>();
        XF_Model& root = *model.m_pRoot->m_pThisModel;
        root.SetTemperature(20.0);
        root.SetHumidity(40.0);
        counting = new CountingSource;
        counting->SetPosition(XFGL::vector(0.0, 0.0, 0.0));
        root.AddCurve(counting);
        auto* second = new XF_AcouSource;
        second->SetPosition(XFGL::vector(0.0, 2.0, 0.0));
        root.AddCurve(second);
        counting->SetFormula("1");
        second->SetFormula("2");
        root.RecalcAll(true);
        model.m_bSmoothing = false;
        model.m_CalcSweep = SweepDef(10.0, 23713.7, 48.0, SweepDef::Logarithmic, 10.0);
    }

    XF_Model& RootModel() { return *bridge.acousticModel().m_pRoot->m_pThisModel; }
    // What the engine computes at the point, as the point cache keeps it: in single
    // precision.
    XferFxn Raw(double x, double y, double z)
    {
        XferFxn raw;
        bridge.acousticModel().ResponseAt(raw, x, y, z);
        RoundToStored(raw);
        return raw;
    }
    std::size_t CacheSize() { return bridge.privateImpl().pointCache.size(); }

    GLModelInterface bridge;
    CountingSource* counting = nullptr; // owned by the root model
};

// Sets "modeWithoutAirAbsorption" and waits until the bridge's change message
// has brought it in.
inline bool SetWithoutAirAbsorption(GLModelInterface& bridge, bool on)
{
    WorkspaceSettings::instance()->settings->setValue(QStringLiteral("modeWithoutAirAbsorption"), on);
    return zok::testing::runEventLoopUntil(
        [&] { return bridge.privateImpl().withoutAirAbsorption() == on; }, 60000);
}

// Puts the process-wide default sweep back as it was.
class DefaultSweepGuard
{
public:
    DefaultSweepGuard()
        : saved(SweepDef::GetDefault())
    {
    }
    ~DefaultSweepGuard() { SweepDef::SetDefault(saved); }

    const SweepDef saved;
};

inline bool SameBits(const XferFxn& a, const XferFxn& b)
{
    if (a.m_xValue.size() != b.m_xValue.size() || a.t0 != b.t0 || !(a.Sweep() == b.Sweep()))
        return false;
    for (std::size_t i = 0; i < a.m_xValue.size(); ++i) {
        if (a.m_xValue[i].R != b.m_xValue[i].R || a.m_xValue[i].X != b.m_xValue[i].X)
            return false;
    }
    return true;
}
