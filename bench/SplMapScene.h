#pragma once

#include "TightKernel.h"

#include "acoustics/bridge/GLModelInterface.h"
#include "engine/GLObject.h"
#include "engine/DirSource.h"
#include "engine/Group.h"
#include "engine/Model.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// A realistic system for the SPL benchmarks: two arrays of sixteen directional
// modules on the 541-point calculation sweep, air loss off, read as the broadband
// level; and a kernel of the same arithmetic on the benchmarks' tight kernel, per
// source the piston pattern over the sweep, then its share with the spreading and
// the travel phase, summed into one array whose power average is the level.
namespace spl_scene {

constexpr int arrays = 2;
constexpr int modules = 16;
constexpr double pi = 3.14159265358979323846;

inline void BuildScene(CGLObject& model)
{
    model.m_CalcSweep = SweepDef(10.0, 23713.7370566166, 48.0);
    model.m_bSmoothing = false;
    model.m_pRoot = std::make_unique<XF_Group>();
    XF_Model& root = *model.m_pRoot->m_pThisModel;
    root.StdSweep = model.m_CalcSweep;
    root.SetAirLoss(false);
    for (int a = 0; a < arrays; ++a) {
        auto* array = new XF_Group(&root);
        root.AddCurve(array);
        array->SetPosition(XFGL::vector(0.0, a == 0 ? -5.0 : 5.0, 9.0));
        array->SetOrientation(XFGL::vector(1.0, a == 0 ? 0.1 : -0.1, -0.15));
        for (int m = 0; m < modules; ++m) {
            auto* module = new XF_DirSource;
            module->r0 = 0.12;
            module->SetPosition(XFGL::vector(0.0, 0.0, -0.36 * m));
            module->SetOrientation(XFGL::vector(1.0, 0.0, -0.04 * m));
            array->m_pThisModel->AddCurve(module);
        }
    }
    root.RecalcAll(true);
    model.m_pRoot->ClearCache(0);
}

// Each module's transform from the map's coordinates into its own frame and its
// radius.
struct ReferenceSource {
    quaternion toSource;
    double r0;
};

struct Reference {
    std::vector<ReferenceSource> sources;
    std::vector<double> frequencies;
    // -2 pi f of each frequency.
    std::vector<double> w;
    double c = 0.0;
    // The power average's divisor: the points of the model sweep over its octaves.
    double pointsOverOctaves = 0.0;
};

inline Reference MakeReference(GLModelInterface& bridge)
{
    Reference reference;
    CGLObject& model = bridge.acousticModel();
    const XF_Model& root = *model.m_pRoot->m_pThisModel;
    for (const auto& a : root.Curves()) {
        const auto* array = static_cast<const XF_Group*>(a.second);
        for (const auto& m : array->m_pThisModel->Curves()) {
            const auto* module = static_cast<const XF_DirSource*>(m.second);
            reference.sources.push_back({module->aimer.Product(array->aimer), module->r0});
        }
    }
    const SweepDef& sweep = model.m_CalcSweep;
    for (int i = 0; i < sweep.GetNumPts(); ++i) {
        reference.frequencies.push_back(sweep.FrequencyAt(i));
        reference.w.push_back(-2.0 * pi * reference.frequencies.back());
    }
    reference.c = root.SpeedOfSound();
    reference.pointsOverOctaves = root.StdSweep.m_PointsPerOctave * std::log2(root.StdSweep.m_StopF / root.StdSweep.m_StartF);
    return reference;
}

// Scratch lists of one worker.
struct ReferenceScratch {
    explicit ReferenceScratch(const Reference& reference)
        : re(reference.frequencies.size())
        , im(reference.frequencies.size())
        , pattern(reference.frequencies.size())
        , zero(reference.frequencies.size())
    {
    }
    std::vector<double> re;
    std::vector<double> im;
    std::vector<double> pattern;
    std::vector<double> zero;
};

// The broadband magnitude at the point (m): the root of the power average.
inline double ReferenceBroadbandValue(const Reference& reference, const XFGL::vector& point, ReferenceScratch& scratch)
{
    const int n = static_cast<int>(reference.frequencies.size());
    std::fill(scratch.re.begin(), scratch.re.end(), 0.0);
    std::fill(scratch.im.begin(), scratch.im.end(), 0.0);
    for (const ReferenceSource& source : reference.sources) {
        const XFGL::vector local = source.toSource.Transform(point);
        const double d = local.Length();
        const double lateral = std::sqrt(local.y * local.y + local.z * local.z) / d;
        TightPistonPattern(
            reference.frequencies.data(), n, 2.0 * pi * source.r0 * lateral / reference.c, scratch.pattern.data());
        TightTerm(reference.w.data(), scratch.pattern.data(), scratch.zero.data(), nullptr, n, d / reference.c, d,
            1.0 / (source.r0 + d), scratch.re.data(), scratch.im.data());
    }
    return std::sqrt(TightPower(scratch.re.data(), scratch.im.data(), n) / reference.pointsOverOctaves);
}

}
