/*
 * Transforms real sample series to spectra and back with FFTW 2, and converts whole XferFxn curves
 * between impulse and frequency response. The array transforms share plans cached by size and
 * direction, and each call works in buffers of its own. The curve conversions first derive a
 * matching time or frequency axis, then run an array transform, and replace the caller's curve
 * only on success. Start times and delays travel in t0 or in the time axis instead of in the
 * transformed values.
 */
#include "engine/FFT.h"

#include "engine/XferFxn.h"
#include "engine/XferFxnOperations.h"

#include <rfftw.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

namespace {

// FFTW 2's planner keeps process-wide tables (twiddle factors shared between
// plans), so creating or destroying a plan is not safe alongside another, even of
// a different CFFT; executing a plan is. One lock serves every instance.
std::mutex planner;

using Buffer = std::unique_ptr<fftw_real, decltype(&std::free)>;

// The deleter is free because the memory comes from calloc. Running out of memory gives a null
// Buffer, which callers have to test.
Buffer ZeroedBuffer(int n)
{
    return Buffer(static_cast<fftw_real*>(std::calloc(static_cast<std::size_t>(n), sizeof(fftw_real))), &std::free);
}

// Run before planning or allocating, so a zero, negative or oversized count reaches neither the
// library nor calloc.
bool UsableSize(int n)
{
    return n > 0 && n <= CFFT::largestTransform;
}

}

// Keeps plans for the life of the CFFT, since making one costs far more than looking it up. FFTW
// needs a separate plan for each size and direction.
struct CFFT::PlanCache {
    std::map<int, rfftw_plan> forward;
    std::map<int, rfftw_plan> inverse;

    ~PlanCache()
    {
        const std::lock_guard<std::mutex> lock(planner);
        for (auto* plans : {&forward, &inverse}) {
            for (auto& entry : *plans)
                rfftw_destroy_plan(entry.second);
        }
    }

    rfftw_plan Plan(int n, bool isForward)
    {
        // Held over the search as well as the creation, so the maps are guarded and two threads
        // asking for one size share a single plan.
        const std::lock_guard<std::mutex> lock(planner);
        std::map<int, rfftw_plan>& plans = isForward ? forward : inverse;
        const auto found = plans.find(n);
        if (found != plans.end())
            return found->second;
        // FFTW_ESTIMATE chooses a plan without timing trial transforms, so the first call for a
        // size stays quick.
        const rfftw_plan plan
            = rfftw_create_plan(n, isForward ? FFTW_REAL_TO_COMPLEX : FFTW_COMPLEX_TO_REAL, FFTW_ESTIMATE);
        // A failed plan is not remembered; the next request tries again.
        if (plan)
            plans.emplace(n, plan);
        return plan;
    }
};

CFFT::CFFT()
    : m_pPlans(std::make_unique<PlanCache>())
{
}

// Defined here because the unique_ptr needs the complete PlanCache to delete it.
CFFT::~CFFT() = default;

CFFT& CFFT::Shared()
{
    static CFFT shared;
    return shared;
}

// Fills n / 2 + 1 bins of re and im, so both arrays must have that room. Scaling multiplies by 2 /
// n: with 8 samples, a cosine of amplitude 1 has 4 in its bin unscaled and 1 scaled, while a
// constant 1 gives 2 in bin 0.
bool CFFT::ForwardReal(const double* samples, double* re, double* im, int n, bool scale)
{
    if (!samples || !re || !im || !UsableSize(n))
        return false;
    const rfftw_plan plan = m_pPlans->Plan(n, true);
    if (!plan)
        return false;
    Buffer in = ZeroedBuffer(n);
    Buffer out = ZeroedBuffer(n);
    if (!in || !out)
        return false;
    // The copy also converts, as fftw_real need not be double.
    std::copy(samples, samples + n, in.get());
    rfftw_one(plan, in.get(), out.get());
    fftw_real* const packed = out.get();
    if (scale) {
        for (int i = 0; i < n; ++i)
            packed[i] *= 2.0 / n;
    }
    // For n = 8 the real parts of bins 0 to 4 lie at 0 to 4, and the imaginary parts of bins 1 to
    // 3 at 7, 6 and 5.
    const int m = n / 2 + 1;
    re[0] = packed[0];
    im[0] = 0.0;
    for (int k = 1; k < m; ++k) {
        re[k] = packed[k];
        im[k] = packed[n - k];
    }
    // The Nyquist bin of an even size is real; its element n - k is its own real part.
    if (n % 2 == 0)
        im[m - 1] = 0.0;
    return true;
}

// Reads n / 2 + 1 bins and writes n samples. Scaling divides by n, so it undoes a forward
// transform made without scaling.
bool CFFT::InverseReal(const double* re, const double* im, double* samples, int n, bool scale)
{
    if (!re || !im || !samples || !UsableSize(n))
        return false;
    const rfftw_plan plan = m_pPlans->Plan(n, false);
    if (!plan)
        return false;
    Buffer packed = ZeroedBuffer(n);
    Buffer out = ZeroedBuffer(n);
    if (!packed || !out)
        return false;
    // The library's half-complex layout: real parts upward, imaginary parts
    // downward from the end; the Nyquist bin of an even size keeps only its real part.
    const int m = n / 2 + 1;
    packed.get()[0] = re[0];
    for (int k = 1; k < m; ++k) {
        packed.get()[k] = re[k];
        packed.get()[n - k] = im[k];
    }
    // At n = 8 the loop put both parts of bin 4 at position 4, the imaginary one last; this puts
    // the real part back.
    if (n % 2 == 0)
        packed.get()[m - 1] = re[m - 1];
    rfftw_one(plan, packed.get(), out.get());
    for (int i = 0; i < n; ++i)
        samples[i] = scale ? out.get()[i] / n : out.get()[i];
    return true;
}

// Returns 0 for a size that cannot be transformed, otherwise the bins, such as 513 for 1024.
// Asking also creates and caches the plan.
int CFFT::BinCount(int n, bool forward)
{
    if (!UsableSize(n) || !m_pPlans->Plan(n, forward))
        return 0;
    return n / 2 + 1;
}

SweepDef CFFT::TimeSweepFor(const SweepDef& frequencySweep) const
{
    // A list or a single frequency has no regular spacing to derive a time axis from, so the
    // default sweep stands in.
    const SweepDef s = frequencySweep.m_SweepType == SweepDef::List || frequencySweep.m_SweepType == SweepDef::Single
        ? SweepDef::GetDefault()
        : frequencySweep;
    double df;
    switch (s.m_SweepType) {
    case SweepDef::Logarithmic:
        // The spacing of a logarithmic sweep grows with frequency, so the step at its middle is
        // taken.
        df = s.FrequencyAt(s.NumPts / 2 + 1) - s.FrequencyAt(s.NumPts / 2);
        break;
    case SweepDef::Linear:
        df = s.FrequencyAt(1) - s.FrequencyAt(0);
        break;
    case SweepDef::List:
        df = s.m_LinSpc;
        break;
    default:
        df = 1.0;
        break;
    }
    // Sampling at twice the top frequency: 20000 Hz gives steps of 25 microseconds. With a spacing
    // of 10 Hz the axis then ends one step short of 0.1 s.
    const double dt = 1.0 / (2.0 * s.m_StopF);
    return SweepDef(0.0, 1.0 / df - dt, 0.0, SweepDef::Linear, dt);
}

SweepDef CFFT::FrequencySweepFor(const SweepDef& t) const
{
    // The counterpart of TimeSweepFor. Steps of 25 microseconds give a top of 20000 Hz, and adding
    // the one step back makes the span 0.1 s, hence a spacing of 10 Hz.
    return SweepDef(0.0, 0.5 / t.m_LinSpc, 0.0, SweepDef::Linear, 1.0 / (t.m_StopF - t.m_StartF + t.m_LinSpc));
}

bool CFFT::ImpulseToFrequency(XferFxn& response)
{
    const SweepDef& time = response.Sweep();
    const int n = time.NumPts;
    if (n < 2 || !UsableSize(n))
        return false;
    // An axis that is not linear has few samples but a spacing of its own, which
    // alone sets the number of points of the spectrum's grid.
    const SweepDef grid = FrequencySweepFor(time);
    if (!UsableSize(grid.NumPts))
        return false;
    const int m = n / 2 + 1;
    std::vector<double> samples(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        samples[static_cast<std::size_t>(i)] = response.ValueAtIndex(i, false).R;
    std::vector<double> re(static_cast<std::size_t>(m));
    std::vector<double> im(static_cast<std::size_t>(m));
    if (!ForwardReal(samples.data(), re.data(), im.data(), n, false))
        return false;
    XferFxn spectrum(grid);
    for (int k = 0; k < m && k < static_cast<int>(spectrum.m_xValue.size()); ++k)
        spectrum.At(k) = ecomplex(re[static_cast<std::size_t>(k)], im[static_cast<std::size_t>(k)]);
    // The start time is kept beside the spectrum, not worked into its phases. It must be read
    // before the assignment below, because time can refer to the response being replaced.
    spectrum.t0 = time.m_StartF;
    response = std::move(spectrum);
    return true;
}

bool CFFT::FrequencyToImpulse(XferFxn& response)
{
    SweepDef t = TimeSweepFor(response.Sweep());
    const int n = t.NumPts;
    // Checked before the response is resampled onto the axis's frequency grid.
    if (!UsableSize(n))
        return false;
    // A linear response keeps its own grid; others are resampled, as the transform needs evenly
    // spaced bins.
    XferFxn h = response.Sweep().m_SweepType == SweepDef::Linear ? response : XferFxn(response, FrequencySweepFor(t));
    const int bins = static_cast<int>(h.m_xValue.size());
    if (bins == 0)
        return false;

    // The excess delay of the last bin is taken out, so that the last bin is real.
    const double fLast = h.FrequencyAt(bins - 1);
    double phi = h.m_xValue.back().Phase();
    double tau = 0.0;
    if (std::isfinite(phi) && fLast != 0.0) {
        // Folding by half a turn keeps the delay small and still leaves the last bin real, though
        // perhaps negative. A phase of -pi/4 at 20000 Hz gives a delay of 6.25 microseconds.
        if (phi > M_PI / 2)
            phi -= M_PI;
        else if (phi < -M_PI / 2)
            phi += M_PI;
        tau = -phi / (2 * M_PI * fLast);
    }
    // The delay taken out of the spectrum returns as a shift of the time axis, together with t0,
    // which is why t0 ends as 0.
    t.m_StartF += tau + h.t0;
    t.m_StopF += tau + h.t0;

    const int m = n / 2 + 1;
    const auto H = [&](int k) { return k < bins ? h.m_xValue[static_cast<std::size_t>(k)] : ecomplex(); };
    std::vector<double> re(static_cast<std::size_t>(m));
    std::vector<double> im(static_cast<std::size_t>(m));
    for (int k = 0; k < m; ++k) {
        const ecomplex factor = DelayFactor(tau, h.FrequencyAt(k));
        const ecomplex v = H(k) / factor;
        // Stands in for a part that is not finite: bin 0 borrows from bin 1, inner bins take the
        // mean of their neighbours, and the last bin gets a default ecomplex. Real and imaginary
        // parts are replaced separately.
        ecomplex repaired;
        if (k == 0)
            repaired = H(1) / DelayFactor(tau, h.FrequencyAt(1));
        else if (k < m - 1)
            repaired = (H(k - 1) + H(k + 1)) / (ecomplex(2, 0) * factor);
        re[static_cast<std::size_t>(k)] = std::isfinite(v.R) ? v.R : repaired.R;
        im[static_cast<std::size_t>(k)] = std::isfinite(v.X) ? v.X : repaired.X;
    }
    std::vector<double> samples(static_cast<std::size_t>(n));
    if (!InverseReal(re.data(), im.data(), samples.data(), n, true))
        return false;
    response = XferFxn(t);
    for (int i = 0; i < n && i < static_cast<int>(response.m_xValue.size()); ++i)
        response.At(i) = ecomplex(samples[static_cast<std::size_t>(i)], 0.0);
    response.t0 = 0.0;
    return true;
}
