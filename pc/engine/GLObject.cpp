/*
 * Computes the response of the engine model at a point and looks after the default sweep that the
 * process shares. The response comes from the root's nested model, from sources folded beforehand
 * by FoldSources, or from a coarse power sum over the sources, and smoothing comes last. One
 * record under a lock notes which model has set the default sweep and what it was before, and the
 * methods that set or return it work through that record. Other methods write processing into a
 * tagged curve and move curves onto another sweep.
 */
#include "engine/GLObject.h"

#include "engine/AcouSource.h"
#include "engine/FoldedSources.h"
#include "engine/Group.h"
#include "engine/Model.h"
#include "engine/SmoothDef.h"
#include "engine/Smoothing.h"
#include "engine/XferFxnOperations.h"

#include <mutex>
#include <optional>

namespace {

// The coarse sweep of the power sum over the sources.
constexpr double arraySumStart = 100.0;
constexpr double arraySumStop = 10000.0;
// From 100 Hz to 10 kHz is about 6.6 octaves, so the sum has only some 20 points.
constexpr double arraySumPointsPerOctave = 3.0;
// Below it a processing response is taken as its value there.
constexpr double lowestProcessedFrequency = 20.0;

// Which engine model holds the process-wide default sweep, and the base it found
// there; the base is set exactly while a model holds it.
struct DefaultSweepHolding {
    // Not recursive: code that has the lock must call GiveBack, not LetGoDefaultSweep, which would
    // lock again.
    std::mutex lock;
    const CGLObject* holder = nullptr;
    std::optional<SweepDef> base;

    // Under the lock.
    void GiveBack()
    {
        if (!holder)
            return;
        // The base is read before it is reset, and only past the holder test, since without a
        // holder it is empty.
        SweepDef::SetDefault(*base);
        holder = nullptr;
        base.reset();
    }
};

DefaultSweepHolding& Holding()
{
    // Built on first use, so it exists even for a model constructed during static initialisation,
    // whose sweep members already ask for the base.
    static DefaultSweepHolding holding;
    return holding;
}

}

CGLObject::CGLObject() = default;

CGLObject::~CGLObject()
{
    m_pRoot.reset();
    // Otherwise the record would keep pointing at a deleted object and its sweep would remain the
    // default.
    LetGoDefaultSweep();
    ClearCurves();
}

void CGLObject::ReleaseModel()
{
    m_pRoot.reset();
    DefaultSweepHolding& holding = Holding();
    const std::lock_guard<std::mutex> lock(holding.lock);
    holding.GiveBack();
}

SweepDef CGLObject::BaseDefaultSweep()
{
    DefaultSweepHolding& holding = Holding();
    const std::lock_guard<std::mutex> lock(holding.lock);
    // With no holder, the current default is itself the base.
    return holding.holder ? *holding.base : SweepDef::GetDefault();
}

void CGLObject::HoldDefaultSweep(const SweepDef& sweep)
{
    DefaultSweepHolding& holding = Holding();
    const std::lock_guard<std::mutex> lock(holding.lock);
    // Taken only when no model holds the default. If the base is A, one model sets B and a second
    // sets C, the base stays A and the second becomes the holder.
    if (!holding.holder)
        holding.base = SweepDef::GetDefault();
    holding.holder = this;
    SweepDef::SetDefault(sweep);
}

void CGLObject::LetGoDefaultSweep()
{
    DefaultSweepHolding& holding = Holding();
    const std::lock_guard<std::mutex> lock(holding.lock);
    // A model whose hold was taken over by another does nothing here, so the newer sweep stays in
    // force.
    if (holding.holder == this)
        holding.GiveBack();
}

void CGLObject::ClearCurves()
{
    m_ProductModels.clear();
}

void CGLObject::SetArrayData(
    const std::vector<ArraySpec>& arrays, bool shareModels, double smoothingWidth, int interferenceSetting)
{
    m_Arrays = arrays;
    m_bShareModels = shareModels;
    m_dSmoothingWidth = smoothingWidth;
    m_nInterference = interferenceSetting;
}

void CGLObject::SetAirConditions(double temperature, double humidity)
{
    m_dTemperature = temperature;
    m_dHumidity = humidity;
    // The values above are kept in any case; a model that is already built has to be told as well.
    if (m_pRoot && m_pRoot->m_pThisModel) {
        m_pRoot->m_pThisModel->SetTemperature(temperature);
        m_pRoot->m_pThisModel->SetHumidity(humidity);
    }
}

int CGLObject::ResponseAt(XferFxn& out, double x, double y, double z, XferFxn* arrayMode) const
{
    const XFGL::vector point(x, y, z);
    // Only whether arrayMode is null counts; it is neither read nor written, and the sum goes to
    // out.
    if (arrayMode)
        out = SerialSum(point, SweepDef(arraySumStart, arraySumStop, arraySumPointsPerOctave));
    else if (m_pRoot && m_pRoot->m_pThisModel) {
        m_pRoot->m_pThisModel->ResponseAt(out, point, false, m_CalcSweep);
        // A source of a kind that answers on a sweep of its own still leaves the
        // point's response on the calculation sweep.
        if (out.Sweep() != m_CalcSweep)
            out = XferFxn(out, m_CalcSweep);
    } else
        out = XferFxn(m_CalcSweep);
    if (m_bSmoothing)
        out = SmoothXferFxn(out, CSmoothDef(m_dSmoothingWidth));
    return 1;
}

std::unique_ptr<const FoldedSources> CGLObject::FoldSources() const
{
    if (!m_pRoot || !m_pRoot->m_pThisModel)
        return nullptr;
    return FoldedSources::Fold(*m_pRoot->m_pThisModel, m_CalcSweep);
}

int CGLObject::ResponseAt(XferFxn& out, double x, double y, double z, const FoldedSources& folded) const
{
    // The folding is matched by the address of its model and by its sweep, so a change to the
    // sources inside the same model goes unnoticed here. On a mismatch the full calculation runs
    // instead.
    const bool current = m_pRoot && m_pRoot->m_pThisModel == &folded.Model() && folded.Sweep() == m_CalcSweep;
    if (!current)
        return ResponseAt(out, x, y, z);
    folded.ResponseAt(out, XFGL::vector(x, y, z));
    if (m_bSmoothing)
        out = SmoothXferFxn(out, CSmoothDef(m_dSmoothingWidth));
    return 1;
}

XferFxn CGLObject::SerialSum(const XFGL::vector& point, const SweepDef& sweep) const
{
    // The first contribution stands alone: the power sum with nothing is the
    // contribution itself, without the phase blend's 0 / 0 where it is silent.
    XferFxn sum(sweep);
    bool first = true;
    const XF_Model* model = m_pRoot ? m_pRoot->m_pThisModel : nullptr;
    if (!model)
        return sum;
    const XferFxn zero(0.0, 0.0);
    for (const auto& entry : model->Curves()) {
        const auto* source = dynamic_cast<const XF_AcouSource*>(entry.second);
        // Curves that are no sources and sources whose own response is zero are left out, and do
        // not use up the first place.
        if (!source || source->m_XferFxn == zero)
            continue;
        XferFxn response;
        // Computed on the model's standard sweep and only then brought to the coarse one.
        source->ResponseAt(response, point, false, model->StdSweep, false);
        const XferFxn resampled(response, sweep);
        sum = first ? resampled : PowerSumXferFxn(sum, resampled);
        first = false;
    }
    return sum;
}

bool CGLObject::ApplyTaggedResponse(XF_Group* group, const SpeakerSpec& speaker, const std::string& tag)
{
    if (speaker.noProcessing)
        return true;
    if (!group || !group->m_pThisModel)
        return false;
    // The stack and key hold the position of the walk, so they start empty and at 0, and the same
    // pair goes into each call.
    XF_Model::CurveStack stack;
    int key = 0;
    while (XferFxnDisplay* curve = group->m_pThisModel->NextCurveDeep(stack, &key, XF_Model::anyCurve)) {
        if (curve->description.find(tag) == std::string::npos)
            continue;
        XferFxn* display = curve->GetDisplayResponse();
        // The first curve with the tag decides: if it has no display response, the search ends
        // without trying later ones.
        if (!display)
            return false;
        // The delay stays apart from the values, as the processing response holds it.
        const XferFxn& processing = speaker.processingResponse;
        const XferFxn resampled(processing, display->Sweep());
        // Read once from the processing itself, for every display point below 20 Hz: a point at 10
        // Hz takes this value, one at 20 Hz the resampled one.
        const ecomplex lowest = processing.ValueAt(lowestProcessedFrequency, false);
        for (int i = 0; i < static_cast<int>(display->m_xValue.size()); ++i) {
            display->At(i)
                = display->FrequencyAt(i) < lowestProcessedFrequency ? lowest : resampled.ValueAtIndex(i, false);
        }
        display->t0 = processing.t0;
        return true;
    }
    return false;
}

void CGLObject::ResampleCurve(XferFxnDisplay* curve, const SweepDef& sweep)
{
    auto* group = dynamic_cast<XF_Group*>(curve);
    if (!group) {
        curve->m_XferFxn = XferFxn(curve->m_XferFxn, sweep);
        // The raised revision is what tells users of the curve that its values have changed.
        ++curve->revision;
        return;
    }
    if (!group->m_pThisModel)
        return;
    XF_Model::CurveStack stack;
    int key = 0;
    while (XferFxnDisplay* member = group->m_pThisModel->NextCurveDeep(stack, &key, XF_Model::anyCurve)) {
        member->m_XferFxn = XferFxn(member->m_XferFxn, sweep);
        ++member->revision;
    }
    // Runs once after the whole walk, so that the recalculation finds every member on the new
    // sweep already.
    group->m_pThisModel->RecalcAll(true);
}
