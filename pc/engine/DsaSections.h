#pragma once

// What the build routines of both array kinds do to each section once its cells
// are aimed: solo it, measure it at the mix points, fit its crossover's
// equalisation to the section target, read its "NORMALIZE" instruction and
// find how late it arrives.

#include "engine/Model.h"
#include "engine/Optimizer.h"
#include "engine/Vector.h"
#include "engine/XferFxn.h"

#include <memory>
#include <string>
#include <vector>

class CFilterGainCtrl;
class CFilterPEQCtrl;
class TaskTracker;
class XF_Filter;

namespace dsa_sections {

// Room kept for a crossover's optimisable equalizers.
constexpr std::size_t mostFittedEqualizers = 10;

// The crossover's controls the fit writes back into.
struct SoloedCrossover {
    std::vector<CFilterPEQCtrl*> equalizers;
    CFilterGainCtrl* gain = nullptr;
};
// Whether there is anything to fit a section to: mix points and a target.
bool CanFit(const std::vector<XFGL::vector>& mixPoints, const XferFxn& target);
// Mutes every crossover but that of section i and recalculates the model. When
// the section is to be fitted, the boost of the optimisable equalizers of
// section i's crossover is cleared first; otherwise they keep it, since no fit
// would give it back.
SoloedCrossover SoloSection(const std::vector<XF_Filter*>& crossovers, int i, XF_Model& model, bool fitted);

// |smoothed response|^2 at each point, air loss off meanwhile; a point the
// tracker cancelled before is left empty.
std::vector<XferFxn> PowerResponses(XF_Model& model, const std::vector<XFGL::vector>& points, TaskTracker& tracker);
// The delay extracted from the response at each point.
std::vector<double> ArrivalDelays(XF_Model& model, const std::vector<XFGL::vector>& points, TaskTracker& tracker);

// The correction that takes the power average of the responses to the target
// and the band where the target is within about 10 dB of its peak; false when
// there is no response or the target has no points.
struct SectionCorrection {
    XferFxn correction;
    double lowFrequency = 0.0;
    double highFrequency = 0.0;
};
bool CorrectionToTarget(const std::vector<XferFxn>& powers, const XferFxn& target, SectionCorrection& out);

// How a criterion of the fit weighs and when the fit is good enough.
struct FitWeights {
    int priority;
    double errorGoal;
};
constexpr FitWeights steerableFit{90, -0.05};
constexpr FitWeights subwooferFit{50, -0.3};
constexpr int fitShape = 100;

// A scratch model holding one filter whose first equalizers and gain the
// optimiser tunes against the correction over its band.
struct ScratchFit {
    explicit ScratchFit(const SectionCorrection& correction);
    XF_Model model;
    XF_Filter* filter = nullptr; // owned by the model
    std::vector<CFilterPEQCtrl*> equalizers;
    CFilterGainCtrl* gain = nullptr;
    XferFxn target;
    XF_Optimizer optimizer;
};
// The equalizers start spread evenly in log frequency over the band.
std::unique_ptr<ScratchFit> PrepareFit(const SectionCorrection& correction, std::size_t equalizers, FitWeights weights);
// 0, or -1 when the tracker cancelled the run.
int RunFit(ScratchFit& fit, TaskTracker* tracker);
// Adds the fitted gain to the crossover's and copies the fitted equalizers.
void TransferFit(const ScratchFit& fit, const SoloedCrossover& soloed, XF_Filter& crossover);

// A crossover's "NORMALIZE level frequency fraction" instruction.
struct NormalizeSetting {
    bool present = false;
    double level = 0.0;
    double frequency = 1000.0;
    double fraction = 0.0;
};
NormalizeSetting ReadNormalizeSetting(const std::string& description);
// The gain that brings the crossover's smoothed response at the frequency to
// the level (to 0 dB without useLevel); 0 without the instruction or where the
// response is silent.
double NormalizeValue(XF_Filter& crossover, const NormalizeSetting& setting, bool useLevel);

}
