#include "acoustics/bridge/GLModelInterface.h"

#include "acoustics/bridge/GLModelInterfacePrivate.h"
#include "engine/FormulaEvaluator.h"
#include "engine/Group.h"
#include "engine/Model.h"
#include "engine/SmoothDef.h"
#include "engine/Smoothing.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

XF_Model* RootModel(const CGLObject& model)
{
    return model.m_pRoot ? model.m_pRoot->m_pThisModel : nullptr;
}

// The formula-language functions, applied in turn.
XferFxn Broadband(XF_Model* root, std::initializer_list<const char*> functions, XferFxn response)
{
    FormulaEvaluator evaluator(root);
    for (const char* name : functions) {
        XferFxn result;
        evaluator.CallFunction(name, response, result);
        response = std::move(result);
    }
    return response;
}

}

void GLModelInterface::calcTransferFunctionAt(
    XferFxn& out, int bandType, bool smooth, double x, double y, double z, double smoothingOctaves)
{
    const PrivateImpl::Point key{x, y, z};
    // A point with a NaN coordinate equals no key, yet the map's order would take
    // it for any of them: it is computed every time and never stored.
    const bool cacheable = !std::isnan(x) && !std::isnan(y) && !std::isnan(z);
    bool cached = false;
    if (cacheable) {
        const std::lock_guard<std::mutex> lock(pointCacheLock());
        const auto found = impl->pointCache.find(key);
        if (found != impl->pointCache.end()) {
            out = found->second;
            cached = true;
        }
    }
    if (!cached) {
        impl->acousticModel.ResponseAt(out, x, y, z);
        if (cacheable) {
            const std::lock_guard<std::mutex> lock(pointCacheLock());
            // Another thread may have computed the same point meanwhile; its entry stays.
            impl->pointCache.emplace(key, out);
        }
    }

    XF_Model* root = RootModel(impl->acousticModel);
    if (const SweepDef* sweep = impl->sweepForBand(bandType))
        out = XferFxn(out, *sweep);
    else if (bandType == bandBroadband)
        out = Broadband(root, {"PAVG"}, std::move(out));
    else if (bandType == bandBroadbandA)
        out = Broadband(root, {"SPLA", "PAVG"}, std::move(out));
    else if (bandType == bandBroadbandC)
        out = Broadband(root, {"SPLC", "PAVG"}, std::move(out));

    if (smooth)
        out = SmoothXferFxn(out, CSmoothDef(smoothingOctaves));

    if (impl->withoutAirAbsorption() && root && root->IsAirLossEnabled()) {
        const double distance = (XFGL::vector(x, y, z) - impl->referencePosition).Length();
        out = out / root->AirAbsorption(distance, out.Sweep());
    }
}

ecomplex GLModelInterface::calcValueAt(
    int bandType, bool smooth, double x, double y, double z, double frequency, double smoothingOctaves)
{
    XferFxn response;
    calcTransferFunctionAt(response, bandType, smooth, x, y, z, smoothingOctaves);
    if (bandType > band6PerOctave)
        return ecomplex(0.0, 0.0);
    const bool broadband = bandType == bandBroadband || bandType == bandBroadbandA || bandType == bandBroadbandC;
    return response.ValueAt(broadband ? BroadbandFrequency : frequency, true);
}
