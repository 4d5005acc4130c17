/*
 * Fits the crossover of one array section to its target. SoloSection isolates a crossover and
 * collects the controls that may be fitted, PowerResponses samples the model at the given points,
 * and CorrectionToTarget turns the samples into the response still lacking. PrepareFit sets up
 * that correction as the goal of a filter in a scratch model, RunFit optimizes it there, and
 * TransferFit carries the result back to the soloed crossover. Sampling reads the model as it
 * stands, so the section has to be soloed first. Arrival delays and the normalize instruction in a
 * description are handled separately from the fit.
 */
#include "engine/DsaSections.h"

#include "engine/Filter.h"
#include "engine/FilterGainDelayCtrl.h"
#include "engine/FilterPEQCtrl.h"
#include "engine/SmoothDef.h"
#include "engine/Smoothing.h"
#include "engine/TaskTracker.h"
#include "engine/XferFxnOperations.h"

#include <boost/algorithm/string/case_conv.hpp>

#include <charconv>
#include <cmath>
#include <mutex>
#include <system_error>

namespace dsa_sections {

namespace {

// Named critical sections as plain mutexes: GCC gives a named critical
// less storage than some OpenMP runtimes write into it.
std::mutex pointProgress;

constexpr const char* normalizeWord = "NORMALIZE";
// Has to stay equal to the length of the word above, as it is used to cut the word off the text.
constexpr std::size_t normalizeWordLength = 9;
// Each number of the instruction ends at the first of these characters.
constexpr const char* leadingSeparators = "/t ";
constexpr const char* lastSeparators = "/t ,}";
constexpr const char* blanks = " \t\r\n\v\f";

// The level below the peak at which the fitted band ends: about 10 dB.
constexpr double bandThreshold = 3.13;
const CSmoothDef mixSmoothing(0.01, 3, 6, 0, 100.0, false);
const CSmoothDef correctionSmoothing(0.1, 3, 6, 0, 100.0, false);

// Runs body(i) for every point over the loop workers, which see the calling
// thread's default sweep, and reports each point done to the tracker.
template <class Body>
void ForEachPointReported(int n, TaskTracker& tracker, Body&& body)
{
    const ScopedDefaultSweep* scope = ScopedDefaultSweep::Current();
    int done = 0;
#pragma omp parallel if (n > 1)
    {
        const ScopedDefaultSweep::Adoption adopted(scope);
#pragma omp for schedule(dynamic)
        for (int i = 0; i < n; ++i) {
            // An OpenMP loop cannot be left by break, so after a cancellation the remaining points
            // are passed over one by one.
            if (tracker.isCancelled())
                continue;
            body(i);
            {
                // Guards both the count and the tracker call, so progress is reported in rising
                // order. The body runs outside the lock.
                const std::lock_guard<std::mutex> held(pointProgress);
                ++done;
                tracker.progress(static_cast<float>(done) / static_cast<float>(n));
            }
        }
    }
}

// Air loss off while the points are evaluated: the model need not recompute its
// air terms for every point.
template <class Body>
void WithoutAirLoss(XF_Model& model, Body&& body)
{
    const bool airLoss = model.IsAirLossEnabled();
    model.SetAirLoss(false);
    // The model is recalculated before the body runs, since changing the setting has to take
    // effect before points are evaluated, and again after it is put back.
    model.RecalcAll(false);
    body();
    model.SetAirLoss(airLoss);
    model.RecalcAll(false);
}

// The number at the front of the text up to the first separator, the text
// moved past it; false, the text unchanged, when no number stands there. The
// decimal point is a point whatever the user's locale.
bool ReadNumber(std::string& text, const char* separators, double& value)
{
    const std::size_t start = text.find_first_not_of(blanks);
    text = start == std::string::npos ? std::string() : text.substr(start);
    const std::size_t end = text.find_first_of(separators);
    const std::string token = text.substr(0, end);
    const char* first = token.data();
    const char* last = first + token.size();
    // A sign of its own for the reader below, which takes only a minus, once.
    if (first != last && *first == '+' && !(last - first > 1 && first[1] == '-'))
        ++first;
    double number = 0.0;
    // Reading stops at the first character that cannot belong to the number, so "90DB" gives 90. A
    // number too large for a double counts as unreadable.
    const std::from_chars_result read = std::from_chars(first, last, number, std::chars_format::general);
    if (read.ec != std::errc())
        return false;
    value = number;
    text = end == std::string::npos ? std::string() : text.substr(end + 1);
    return true;
}

}

bool CanFit(const std::vector<XFGL::vector>& mixPoints, const XferFxn& target)
{
    return !mixPoints.empty() && !target.m_xValue.empty();
}

// i has to be a valid index into crossovers. The others stay muted on return, and unmuting them is
// left to the caller.
SoloedCrossover SoloSection(const std::vector<XF_Filter*>& crossovers, int i, XF_Model& model, bool fitted)
{
    for (std::size_t k = 0; k < crossovers.size(); ++k)
        crossovers[k]->SetMute(static_cast<int>(k) != i);
    XF_Filter& crossover = *crossovers[static_cast<std::size_t>(i)];
    SoloedCrossover soloed;
    for (CFilterCtrl* control : crossover.CtrlList) {
        if (auto* equalizer = dynamic_cast<CFilterPEQCtrl*>(control)) {
            if (!equalizer->m_bOptimize)
                continue;
            // Clears the boosts of an earlier fit, so that the samples taken next show the section
            // without it. This also applies to equalizers beyond the limit, which are not
            // collected.
            if (fitted)
                equalizer->m_dBoostDB = 0.0;
            if (soloed.equalizers.size() < mostFittedEqualizers)
                soloed.equalizers.push_back(equalizer);
        } else if (auto* gain = dynamic_cast<CFilterGainCtrl*>(control)) {
            // With several gain controls the last one is kept, as in PrepareFit.
            soloed.gain = gain;
        }
    }
    crossover.Update(true);
    model.RecalcAll(false);
    return soloed;
}

std::vector<XferFxn> PowerResponses(XF_Model& model, const std::vector<XFGL::vector>& points, TaskTracker& tracker)
{
    // Sized beforehand so that each worker writes to its own element without a lock. Points passed
    // over after a cancellation keep an empty response, so the caller has to check the tracker.
    std::vector<XferFxn> out(points.size());
    WithoutAirLoss(model, [&] {
        const SweepDef sweep = SweepDef::GetDefault();
        ForEachPointReported(static_cast<int>(points.size()), tracker, [&](int i) {
            XferFxn response;
            model.ResponseAt(response, points[static_cast<std::size_t>(i)], false, sweep);
            // Squared magnitude without phase: averaging these adds up power, and points with
            // different arrival times do not cancel each other.
            out[static_cast<std::size_t>(i)] = PowXferFxn(AbsXferFxn(SmoothXferFxn(response, mixSmoothing)), 2.0);
        });
    });
    return out;
}

std::vector<double> ArrivalDelays(XF_Model& model, const std::vector<XFGL::vector>& points, TaskTracker& tracker)
{
    // Points passed over after a cancellation keep a delay of 0.
    std::vector<double> out(points.size(), 0.0);
    WithoutAirLoss(model, [&] {
        const SweepDef sweep = SweepDef::GetDefault();
        ForEachPointReported(static_cast<int>(points.size()), tracker, [&](int i) {
            XferFxn response;
            model.ResponseAt(response, points[static_cast<std::size_t>(i)], false, sweep);
            out[static_cast<std::size_t>(i)] = response.ExtractDelay();
        });
    });
    return out;
}

// Returns false and leaves out untouched when there are no samples or no target points.
bool CorrectionToTarget(const std::vector<XferFxn>& powers, const XferFxn& target, SectionCorrection& out)
{
    if (powers.empty() || target.m_xValue.empty())
        return false;
    XferFxn mean = powers.front();
    for (std::size_t k = 1; k < powers.size(); ++k) {
        const double n = static_cast<double>(k + 1);
        // Running mean of the powers. Values 1, 3 and 5 give 1 * 1/2 + 3 * 1/2 = 2 and then 2 *
        // 2/3 + 5 * 1/3 = 3.
        mean = mean * XferFxn(static_cast<double>(k) / n, 0.0) + powers[k] * XferFxn(1.0 / n, 0.0);
    }
    // The root turns mean power back into a magnitude, which can be compared with the target.
    mean = PowXferFxn(mean, 0.5);
    const XferFxn correction = SmoothXferFxn(target / mean, correctionSmoothing);

    // A target peaking at 10 gives a threshold of about 3.19. The band runs from the first to the
    // last point that reaches it, so dips in between stay inside.
    const double threshold = MaxPoint(target).V.Magnitude() / bandThreshold;
    const int n = static_cast<int>(target.m_xValue.size());
    int lo = 0;
    while (lo + 1 < n && target.At(lo).Magnitude() < threshold)
        ++lo;
    int hi = n - 1;
    while (hi > 0 && target.At(hi).Magnitude() < threshold)
        --hi;
    out.lowFrequency = target.FrequencyAt(lo);
    out.highFrequency = target.FrequencyAt(hi);
    out.correction = XferFxn(correction, SweepDef(out.lowFrequency, out.highFrequency));
    return true;
}

ScratchFit::ScratchFit(const SectionCorrection& correction)
    : model(XF_Model::FactoryTemperature, XF_Model::FactoryHumidity, XF_Model::FactoryPressure, SweepDef::GetDefault())
    , target(correction.correction)
{
}

// Builds the fit in a model of its own, so the optimizer changes nothing in the design until
// TransferFit is called.
std::unique_ptr<ScratchFit> PrepareFit(const SectionCorrection& correction, std::size_t equalizers, FitWeights weights)
{
    auto fit = std::make_unique<ScratchFit>(correction);
    fit->filter = new XF_Filter;
    fit->model.AddCurve(fit->filter, nullptr, 0);
    std::size_t kept = 0;
    for (CFilterCtrl* control : fit->filter->CtrlList) {
        if (auto* equalizer = dynamic_cast<CFilterPEQCtrl*>(control)) {
            if (kept < equalizers) {
                fit->equalizers.push_back(equalizer);
                ++kept;
                continue;
            }
        } else if (auto* gain = dynamic_cast<CFilterGainCtrl*>(control)) {
            // An earlier gain control is switched off when another one follows, so one at most
            // stays active.
            if (fit->gain)
                fit->gain->m_bActive = false;
            gain->m_dGain = 0.0;
            fit->gain = gain;
            continue;
        }
        // Reached by equalizers beyond the wanted number and by controls of other kinds; they take
        // no part in the fit.
        control->m_bActive = false;
    }
    const double lo = correction.lowFrequency;
    const double hi = correction.highFrequency;
    const double n = static_cast<double>(fit->equalizers.size());
    for (std::size_t k = 0; k < fit->equalizers.size(); ++k) {
        CFilterPEQCtrl& equalizer = *fit->equalizers[k];
        equalizer.m_dBoostDB = 0.0;
        // Spreads the equalizers evenly on a logarithmic scale, each in the middle of its share of
        // the band. Two of them between 100 and 10000 Hz start at about 316 and 3162 Hz.
        equalizer.m_dFHz = lo * std::exp(std::log(hi / lo) * (2.0 * static_cast<double>(k) + 1.0) / (2.0 * n));
        const double decade = std::log10(equalizer.m_dFHz);
        // The starting Q grows with frequency: at 1000 Hz the logarithm is 3, which gives 3 * 3 /
        // 3 = 3.
        equalizer.m_dQ = decade * decade / 3.0;
    }
    fit->model.SetStdSweep(fit->target.GetSweep());
    fit->filter->Update(true);

    XF_Optimizer& optimizer = fit->optimizer;
    optimizer.model = &fit->model;
    optimizer.targetScore = weights.errorGoal;
    const int count = fit->filter->GetParameterCount();
    for (int i = 0; i < count; ++i)
        optimizer.variables.push_back(std::make_unique<COptVar>(fit->filter, i));
    COptCriterion criterion;
    criterion.m_nPriority = weights.priority;
    criterion.m_nShapeVsLevel = fitShape;
    // The criterion points into the filter and the fit object itself, so the ScratchFit has to
    // stay at its address while the optimizer is used.
    criterion.resultResponse = fit->filter->GetDisplayResponse();
    criterion.targetResponse = &fit->target;
    optimizer.Criterion.push_back(criterion);
    return fit;
}

int RunFit(ScratchFit& fit, TaskTracker* tracker)
{
    // Clears a stop request left from an earlier run, so the same fit can be run again.
    fit.optimizer.stopRequested = false;
    const int result = XF_Optimizer::OptimizeBySensitivity(fit.optimizer, tracker);
    // Any result other than a cancellation counts as done, whether or not the error goal was
    // reached.
    return result == XF_Optimizer::runCancelled ? -1 : 0;
}

void TransferFit(const ScratchFit& fit, const SoloedCrossover& soloed, XF_Filter& crossover)
{
    // The gain is added because SoloSection leaves the existing gain in the measured response: -2
    // with a fitted 1.5 becomes -0.5. The equalizers are replaced instead.
    if (soloed.gain && fit.gain)
        soloed.gain->m_dGain += fit.gain->m_dGain;
    // Equalizers are paired by position, up to the shorter of the two lists.
    for (std::size_t k = 0; k < fit.equalizers.size() && k < soloed.equalizers.size(); ++k) {
        soloed.equalizers[k]->m_dFHz = fit.equalizers[k]->m_dFHz;
        soloed.equalizers[k]->m_dBoostDB = fit.equalizers[k]->m_dBoostDB;
        soloed.equalizers[k]->m_dQ = fit.equalizers[k]->m_dQ;
    }
    crossover.Update(true);
}

NormalizeSetting ReadNormalizeSetting(const std::string& description)
{
    NormalizeSetting setting;
    const std::string upper = boost::algorithm::to_upper_copy(description);
    const std::size_t at = upper.find(normalizeWord);
    if (at == std::string::npos)
        return setting;
    setting.present = true;
    std::string text = upper.substr(at);
    const std::size_t cut = text.find_first_of(",}");
    // Keeps the separator itself, so that the last number still has a character to end at.
    if (cut != std::string::npos)
        text = text.substr(0, cut + 1);
    text = text.substr(normalizeWordLength);
    // The numbers are read in a fixed order and reading stops at the first one missing. Those not
    // read keep their defaults, while present stays true.
    if (ReadNumber(text, leadingSeparators, setting.level) && ReadNumber(text, leadingSeparators, setting.frequency))
        ReadNumber(text, lastSeparators, setting.fraction);
    return setting;
}

double NormalizeValue(XF_Filter& crossover, const NormalizeSetting& setting, bool useLevel)
{
    if (!setting.present)
        return 0.0;
    const XferFxn* shown = crossover.GetDisplayResponse();
    if (!shown)
        return 0.0;
    const ecomplex v = SmoothXferFxn(*shown, CSmoothDef(setting.fraction)).ValueAt(setting.frequency, true);
    // A magnitude of 10 is 20 dB, so a level of 90 gives 90 - 20 = 70, or -20 without the level.
    const double value = (useLevel ? setting.level : 0.0) - 20.0 * std::log10(v.Magnitude());
    // A magnitude of 0 has an infinite logarithm; such a result becomes 0, meaning no change.
    return std::isfinite(value) ? value : 0.0;
}

}
