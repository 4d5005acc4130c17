#pragma once

#include "TightKernel.h"

#include "acoustics/bridge/GLModelInterface.h"
#include "acoustics/bridge/GLModelInterfacePrivate.h"
#include "engine/DirSource.h"
#include "engine/Group.h"
#include "engine/Model.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// A realistic system for the SPL benchmarks: two arrays of sixteen directional
// modules on the 541-point calculation sweep, air loss off; and a plain kernel of
// the same arithmetic the engine does for it, per source and frequency the piston
// pattern, the spreading and the travel phase summed into one array on the
// benchmarks' tight kernel, then resampled onto the third-octave sweep as the
// mean level over each point's band.
namespace spl_scene {

constexpr int arrays = 2;
constexpr int modules = 16;
constexpr double pi = 3.14159265358979323846;
constexpr double readFrequency = 1000.0;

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
    // Per third-octave point: the first and last sweep point of its band, two
    // steps of the third-octave grid wide.
    std::vector<int> bandFirst;
    std::vector<int> bandLast;
    std::vector<double> thirdFrequencies;
    // The third-octave point at the read frequency, which the grid holds itself.
    std::size_t readBand = 0;
    double c = 0.0;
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
    const SweepDef& third = bridge.privateImpl().sweep3;
    const double halfBand = std::pow(2.0, 1.0 / third.GetPointsPerOctave());
    for (int k = 0; k < third.GetNumPts(); ++k) {
        const double f = third.FrequencyAt(k);
        int first = 0;
        while (first + 1 < static_cast<int>(reference.frequencies.size())
            && reference.frequencies[static_cast<std::size_t>(first)] < f / halfBand)
            ++first;
        int last = first;
        while (last + 1 < static_cast<int>(reference.frequencies.size())
            && reference.frequencies[static_cast<std::size_t>(last + 1)] <= f * halfBand)
            ++last;
        reference.bandFirst.push_back(first);
        reference.bandLast.push_back(last);
        reference.thirdFrequencies.push_back(f);
        if (std::fabs(f - readFrequency) < 1e-6)
            reference.readBand = reference.thirdFrequencies.size() - 1;
    }
    reference.c = root.SpeedOfSound();
    return reference;
}

// Scratch lists of one worker.
struct ReferenceScratch {
    explicit ReferenceScratch(const Reference& reference)
        : re(reference.frequencies.size())
        , im(reference.frequencies.size())
        , pattern(reference.frequencies.size())
        , zero(reference.frequencies.size())
        , third(reference.bandFirst.size())
    {
    }
    std::vector<double> re;
    std::vector<double> im;
    std::vector<double> pattern;
    std::vector<double> zero;
    std::vector<double> third;
};

// The magnitude of the third-octave band at the read frequency at the point (m).
inline double ReferenceBandValue(const Reference& reference, const XFGL::vector& point, ReferenceScratch& scratch)
{
    const std::size_t n = reference.frequencies.size();
    std::fill(scratch.re.begin(), scratch.re.end(), 0.0);
    std::fill(scratch.im.begin(), scratch.im.end(), 0.0);
    for (const ReferenceSource& source : reference.sources) {
        const XFGL::vector local = source.toSource.Transform(point);
        const double d = local.Length();
        const double lateral = std::sqrt(local.y * local.y + local.z * local.z) / d;
        const double a = 2.0 * pi * source.r0 * lateral / reference.c;
        // The piston's pattern, then its share over the travel time on the tight kernel.
        for (std::size_t i = 0; i < n; ++i) {
            const double af = a * reference.frequencies[i];
            scratch.pattern[i] = af == 0.0 ? 1.0 : 2.0 * ::j1(af) / af;
        }
        TightTerm(reference.w.data(), scratch.pattern.data(), scratch.zero.data(), nullptr, int(n), d / reference.c, d,
            1.0 / (source.r0 + d), scratch.re.data(), scratch.im.data());
    }
    // Resampled as the mean level over each band, as the engine resamples the whole
    // curve before it reads one point.
    for (std::size_t k = 0; k < scratch.third.size(); ++k) {
        double level = 0.0;
        for (int i = reference.bandFirst[k]; i <= reference.bandLast[k]; ++i)
            level += std::log(std::hypot(scratch.re[static_cast<std::size_t>(i)], scratch.im[static_cast<std::size_t>(i)]));
        scratch.third[k] = std::exp(level / (reference.bandLast[k] - reference.bandFirst[k] + 1));
    }
    return scratch.third[reference.readBand];
}

}
