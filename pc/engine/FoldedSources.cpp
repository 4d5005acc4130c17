/*
 * Computes a model's response at a point by summing its sources over a sweep. Fold walks the model
 * and its groups once, multiplying the own responses down to each source and numbering the
 * coordinate frames, and returns null on the first thing it cannot represent. ResponseAt then
 * makes two passes over the sources: the first finds distances and the earliest arrival, the
 * second adds the shares relative to that arrival. The working arrays belong to the thread, not to
 * the folding.
 */
#include "engine/FoldedSources.h"

#include "engine/AcouSource.h"
#include "engine/DirSource.h"
#include "engine/Group.h"
#include "engine/Model.h"
#include "engine/PointKernels.h"
#include "engine/XferFxn.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <typeinfo>

namespace {

// Turns decibels into exponents of e: 1 dB divided by 8.686 is 0.115, and exp(-0.115) is 0.891,
// the amplitude ratio of -1 dB.
constexpr double decibelsPerNeper = 20.0 / 2.302585092994045684;
// The speeds of sound a facet's pattern takes as they are (XF_DirSource::PatternAt).
constexpr double lowestFacetSpeed = 200.0;
constexpr double highestFacetSpeed = 700.0;

// Each worker's arrays for the points it computes, kept from point to point.
struct Scratch {
    std::vector<XFGL::vector> framePoints;
    std::vector<XFGL::vector> directions;
    std::vector<double> distances;
    std::vector<double> arrivals;
    std::vector<char> sounding;
    std::vector<double> pattern;
    std::vector<double> re;
    std::vector<double> im;
};

// resize keeps values from earlier points, so ResponseAt has to write an entry before it reads it;
// re and im are cleared because the shares are added into them. The contents last until the
// thread's next call.
Scratch& ScratchFor(std::size_t frames, std::size_t sources, std::size_t points)
{
    thread_local Scratch scratch;
    scratch.framePoints.resize(frames);
    scratch.directions.resize(sources);
    scratch.distances.resize(sources);
    scratch.arrivals.resize(sources);
    scratch.sounding.resize(sources);
    scratch.pattern.resize(points);
    scratch.re.assign(points, 0.0);
    scratch.im.assign(points, 0.0);
    return scratch;
}

// A derived class may respond differently from its base, so it must not pass for the base as it
// would with dynamic_cast.
bool IsExactly(const XferFxnDisplay& curve, const std::type_info& type)
{
    return typeid(curve) == type;
}

}

FoldedSources::FoldedSources(const XF_Model& model, const SweepDef& sweep)
    : m_model(&model)
    , m_sweep(sweep)
{
    const int n = std::max(sweep.NumPts, 0);
    for (int i = 0; i < n; ++i) {
        m_frequencies.push_back(sweep.FrequencyAt(i));
        m_w.push_back(-2 * M_PI * m_frequencies.back());
        m_wMagnitude = std::max(m_wMagnitude, std::fabs(m_w.back()));
    }
    // Frame 0 is the model's own coordinates. Its parent of -1 is never looked up, as ResponseAt
    // fills that frame from the point itself.
    m_frames.push_back(Frame{-1, quaternion()});
}

std::unique_ptr<const FoldedSources> FoldedSources::Fold(const XF_Model& model, const SweepDef& sweep)
{
    // Lists and single values are no grid whose points the sources could share.
    if (sweep.m_SweepType != SweepDef::Logarithmic && sweep.m_SweepType != SweepDef::Linear)
        return nullptr;
    std::unique_ptr<FoldedSources> folded(new FoldedSources(model, sweep));
    Chain unit;
    unit.re.assign(folded->m_w.size(), 1.0);
    unit.im.assign(folded->m_w.size(), 0.0);
    if (!folded->FoldModel(model, 0, unit) || folded->m_sources.empty())
        return nullptr;
    return folded;
}

bool FoldedSources::FoldModel(const XF_Model& model, int frame, const Chain& chain)
{
    // The shares are added with their phases, so a model with an interference width is refused.
    // The refusal passes up through the recursion, and Fold discards what was gathered.
    if (model.GetInterferenceWidth() != 0.0)
        return false;
    const XferFxn zero(0.0, 0.0);
    for (const auto& entry : model.Curves()) {
        const auto* source = dynamic_cast<const XF_AcouSource*>(entry.second);
        // What the model's own sum leaves out.
        if (!source || source->m_XferFxn == zero)
            continue;
        if (IsExactly(*source, typeid(XF_Group))) {
            const auto& group = static_cast<const XF_Group&>(*source);
            if (!group.m_pThisModel)
                continue;
            // The frame is added before the recursion, so a parent's index is lower than its
            // children's; ResponseAt relies on this to transform the frames in one pass.
            m_frames.push_back(Frame{frame, group.aimer});
            if (!FoldModel(*group.m_pThisModel, static_cast<int>(m_frames.size()) - 1, Times(chain, group)))
                return false;
        } else if (!FoldSource(*source, frame, chain)) {
            return false;
        }
    }
    return true;
}

bool FoldedSources::FoldSource(const XF_AcouSource& source, int frame, const Chain& chain)
{
    Source folded;
    folded.frame = frame;
    folded.curve = &source;
    folded.speedOfSound = source.SpeedOfSound();
    if (IsExactly(source, typeid(XF_DirSource))) {
        const auto& directional = static_cast<const XF_DirSource&>(source);
        // A piston with r0 of 0 is handled as a plain source: directional stays null and the share
        // is scaled by 1/d.
        const bool omnidirectional = directional.SourceType == XF_DirSource::sourcePiston && directional.r0 == 0.0;
        // The range test below is written as a negation so that a speed that is not a number is
        // refused too.
        const bool facet = directional.SourceType != XF_DirSource::sourcePiston;
        // A facet in air of no real speed of sound tells the user so, point by point.
        if (facet && !(folded.speedOfSound >= lowestFacetSpeed && folded.speedOfSound <= highestFacetSpeed))
            return false;
        if (!omnidirectional)
            folded.directional = &directional;
    } else if (!IsExactly(source, typeid(XF_AcouSource))) {
        return false;
    }
    Chain own = Times(chain, source);
    // A source whose chain is silent adds nothing, not even its delay.
    const bool silent = std::all_of(own.re.begin(), own.re.end(), [](double v) { return v == 0.0; })
        && std::all_of(own.im.begin(), own.im.end(), [](double v) { return v == 0.0; });
    // True, since silence is no obstacle to folding; Fold checks separately that some source is
    // left.
    if (silent)
        return true;
    folded.air = AirOf(source.m_pModel);
    folded.delay = own.delay;
    folded.re = std::move(own.re);
    folded.im = std::move(own.im);
    m_sources.push_back(std::move(folded));
    return true;
}

FoldedSources::Chain FoldedSources::Times(const Chain& chain, const XF_AcouSource& curve) const
{
    // Declared outside the call so that it outlives own, which may refer to it.
    std::optional<XferFxn> resampled;
    const XferFxn& own = curve.OwnResponseOn(m_sweep, resampled);
    const bool constant = own.Sweep().m_SweepType == SweepDef::Single;
    Chain next = chain;
    // Delays are summed apart from the values, which lets ResponseAt take the earliest arrival out
    // of the sum.
    next.delay += own.t0;
    for (std::size_t i = 0; i < next.re.size(); ++i) {
        const ecomplex v = own.ValueAtIndex(constant ? 0 : static_cast<int>(i), false);
        // A complex product: 2 + 0i in the chain times a response of 0 + 1i gives 0 + 2i.
        const double re = chain.re[i];
        const double im = chain.im[i];
        next.re[i] = re * v.R - im * v.X;
        next.im[i] = re * v.X + im * v.R;
    }
    return next;
}

int FoldedSources::AirOf(const XF_Model* model)
{
    if (!model || !model->IsAirLossEnabled())
        return -1;
    std::vector<double> exponent = model->AirAttenuation(m_sweep);
    for (double& k : exponent)
        k = -k / decibelsPerNeper;
    // Sources in the same air share one array. The match is exact, so a difference at a single
    // frequency makes a new entry.
    for (std::size_t a = 0; a < m_air.size(); ++a) {
        if (m_air[a] == exponent)
            return static_cast<int>(a);
    }
    m_air.push_back(std::move(exponent));
    return static_cast<int>(m_air.size()) - 1;
}

void FoldedSources::ResponseAt(XferFxn& out, const XFGL::vector& point) const
{
    const int n = static_cast<int>(m_w.size());
    Scratch& s = ScratchFor(m_frames.size(), m_sources.size(), m_w.size());
    s.framePoints[0] = point;
    for (std::size_t f = 1; f < m_frames.size(); ++f)
        s.framePoints[f] = m_frames[f].toFrame.Transform(s.framePoints[static_cast<std::size_t>(m_frames[f].parent)]);

    // The sources record the points of one worker only when the points of a map are
    // shared out: the record names one of the points evaluated all the same, and
    // the other workers leave the sources' records untouched rather than all write
    // them at every point.
    const bool record = !omp_in_parallel() || omp_get_thread_num() == 0;
    // Where each source hears the point and when the earliest arrival comes.
    bool any = false;
    double earliest = 0.0;
    for (std::size_t k = 0; k < m_sources.size(); ++k) {
        const Source& source = m_sources[k];
        const XFGL::vector& p = s.framePoints[static_cast<std::size_t>(source.frame)];
        double d;
        if (source.directional) {
            // The aimer takes the point into the source's own coordinates, where its length is the
            // distance and the unit vector the direction for the pattern.
            const XFGL::vector local = source.directional->aimer.Transform(p);
            d = local.Length();
            s.directions[k] = local / d;
        } else {
            d = (p - source.curve->loc).Length();
        }
        if (record)
            source.curve->RecordPoint(p, d);
        s.distances[k] = d;
        // With a delay of 0.002 s, 3.4 m at 340 m/s give an arrival at 0.012 s.
        s.arrivals[k] = source.delay + d / source.speedOfSound;
        // A plain source at the point itself is divided by a distance of 0, which
        // gives it no response at all.
        s.sounding[k] = source.directional || d != 0.0;
        // The test of any lets the first sounding source set earliest whatever its value; compared
        // with the initial 0, a positive arrival would never be taken.
        if (s.sounding[k] && (!any || s.arrivals[k] < earliest)) {
            earliest = s.arrivals[k];
            any = true;
        }
    }

    // This needs a second pass, because the earliest arrival is known only once every source has
    // been visited.
    const PointKernelSet& kernels = PointKernels();
    for (std::size_t k = 0; k < m_sources.size(); ++k) {
        if (!s.sounding[k])
            continue;
        const Source& source = m_sources[k];
        const double d = s.distances[k];
        SourceShare share;
        share.re = source.re.data();
        share.im = source.im.data();
        share.air = source.air >= 0 ? m_air[static_cast<std::size_t>(source.air)].data() : nullptr;
        share.distance = d;
        // Never negative: arrivals of 0.010 and 0.012 give delays of 0 and 0.002, and the common
        // 0.010 goes into out.t0.
        share.delay = s.arrivals[k] - earliest;
        if (source.directional) {
            const XF_DirSource& directional = *source.directional;
            const double spreading = directional.r0 + d;
            if (directional.SourceType == XF_DirSource::sourcePiston) {
                kernels.pistonPattern(m_frequencies.data(), n, directional.PistonScale(s.directions[k], source.speedOfSound),
                    spreading, s.pattern.data());
            } else {
                // The other types are evaluated frequency by frequency and divided by the
                // spreading here, whereas the piston kernel is handed the spreading.
                for (int i = 0; i < n; ++i) {
                    const ecomplex v = directional.PatternAt(
                        s.directions[k], m_frequencies[static_cast<std::size_t>(i)], source.speedOfSound);
                    s.pattern[static_cast<std::size_t>(i)] = v.R / spreading;
                }
            }
            share.pattern = s.pattern.data();
        } else {
            share.scale = 1.0 / d;
        }
        kernels.addShare(share, m_w.data(), m_wMagnitude, n, s.re.data(), s.im.data());
    }

    out.m_xValue.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        out.m_xValue[static_cast<std::size_t>(i)] = ecomplex(s.re[static_cast<std::size_t>(i)], s.im[static_cast<std::size_t>(i)]);
    out.m_Sweep = m_sweep;
    // When no source sounds, the values are the zeros set by ScratchFor and the delay is 0.
    out.t0 = any ? earliest : 0.0;
    out.SetWideSweep(false);
}
