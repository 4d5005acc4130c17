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

// The formula-language functions, applied in turn, on the calling thread's
// evaluator, which is left bound as it was.
XferFxn Broadband(XF_Model* root, std::initializer_list<const char*> functions, XferFxn response)
{
    FormulaEvaluator& evaluator = FormulaEvaluator::ForThisThread();
    XF_Model* const bound = evaluator.GetModel();
    evaluator.SetModel(root);
    for (const char* name : functions) {
        XferFxn result;
        evaluator.CallFunction(name, response, result);
        response = std::move(result);
    }
    evaluator.SetModel(bound);
    return response;
}

// The raw engine response at the point: the cached one, or computed and kept.
void RawResponseAt(GLModelInterface::PrivateImpl& impl, XferFxn& out, double x, double y, double z)
{
    const GLModelInterface::PrivateImpl::Point key{x, y, z};
    // A point with a NaN coordinate equals no key, yet the map's order would take
    // it for any of them: it is computed every time and never stored.
    const bool cacheable = !std::isnan(x) && !std::isnan(y) && !std::isnan(z);
    if (cacheable && impl.pointCache.find(key, out))
        return;
    if (const FoldedSources* folded = impl.pointCache.folded(impl.acousticModel))
        impl.acousticModel.ResponseAt(out, x, y, z, *folded);
    else
        impl.acousticModel.ResponseAt(out, x, y, z);
    RoundToStored(out);
    // Another thread may have computed the same point meanwhile; its entry stays.
    if (cacheable)
        impl.pointCache.emplace(key, out);
}

}

void GLModelInterface::calcTransferFunctionAt(
    XferFxn& out, int bandType, bool smooth, double x, double y, double z, double smoothingOctaves)
{
    RawResponseAt(*impl, out, x, y, z);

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
    // The broadband level of a map's point: the power average of the raw response
    // taken straight, without the constant response it makes.
    if (bandType == bandBroadband && !smooth) {
        XF_Model* root = RootModel(impl->acousticModel);
        if (root && !(impl->withoutAirAbsorption() && root->IsAirLossEnabled())) {
            thread_local XferFxn raw;
            RawResponseAt(*impl, raw, x, y, z);
            return ecomplex(FormulaEvaluator::PowerAverageIn(*root, raw), 0.0);
        }
    }
    XferFxn response;
    calcTransferFunctionAt(response, bandType, smooth, x, y, z, smoothingOctaves);
    if (bandType > band6PerOctave)
        return ecomplex(0.0, 0.0);
    const bool broadband = bandType == bandBroadband || bandType == bandBroadbandA || bandType == bandBroadbandC;
    return response.ValueAt(broadband ? BroadbandFrequency : frequency, true);
}
