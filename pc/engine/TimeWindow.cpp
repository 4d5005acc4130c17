/*
 * Multiplies the impulse response of a formula's result by a time window and transforms the
 * product back into the frequency response. Update drives the work: it evaluates the formula,
 * derives a time grid from the response and lets ApplyWindow, or EstimateIIR for that window type,
 * replace the response. WindowValue supplies the samples of the window and treats time as periodic
 * over the grid. Settings are held in milliseconds and percent, while the calculation runs in
 * seconds.
 */
#include "engine/TimeWindow.h"

#include "engine/EngineDialogs.h"
#include "engine/EngineWindow.h"
#include "engine/FilterControlText.h"
#include "engine/FFT.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

constexpr double taperPercent = 100.0;
// The access level a document must grant before its time windows are edited.
constexpr int editAccessLevel = 99;

// The sweep's grid period: its span and one step more.
double WindowGridPeriod(const SweepDef& sweep)
{
    return sweep.m_StopF - sweep.m_StartF + sweep.m_LinSpc;
}

// Into [0, D) from below and into (0, D] from above, as stepping by whole periods
// would take it, in one step however far off it starts.
double FoldIntoPeriod(double x, double period)
{
    // A zero period would make fmod return NaN. With a period of 1, -0.25 becomes 0.75 and 2
    // becomes 1.
    if (!(period > 0.0) || !std::isfinite(period))
        return x;
    if (x < 0.0) {
        x = std::fmod(x, period);
        if (x < 0.0)
            x += period;
    } else if (x > period) {
        x = std::fmod(x, period);
        if (x == 0.0)
            x = period;
    }
    return x;
}

// Rotates the samples circularly so that sample `first` becomes sample 0; the
// index may be negative or beyond the end.
void RotateSampleToFront(std::vector<ecomplex>& samples, double first)
{
    // The arithmetic stays in double so that a huge index is reduced before it is cast. With 8
    // samples, -1 becomes 7 and brings the last sample to the front. The index must be finite,
    // which ApplyWindow checks.
    const double n = static_cast<double>(samples.size());
    if (samples.empty())
        return;
    double k = std::fmod(first, n);
    if (k < 0.0)
        k += n;
    std::rotate(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(k), samples.end());
}

}

XF_TWnd::XF_TWnd()
{
    SetFormula("1");
}

// The dialog is not among the copied members: the destructor deletes it, so each copy has to make
// its own.
XF_TWnd::XF_TWnd(const XF_TWnd& other, XF_Model* model)
    : XF_Formula(other, model)
    , m_xfTWnd(other.m_xfTWnd)
    , m_nTWndType(other.m_nTWndType)
    , m_dTWidth(other.m_dTWidth)
    , m_dT0(other.m_dT0)
    , m_bTrackPropT(other.m_bTrackPropT)
    , m_dTailTaper(other.m_dTailTaper)
    , m_dHeadTaper(other.m_dHeadTaper)
    , m_bCausal(other.m_bCausal)
    , m_dSamplingFreq(other.m_dSamplingFreq)
    , m_bPreviewExport(other.m_bPreviewExport)
{
}

XF_TWnd::~XF_TWnd()
{
    m_bOnline = false;
    delete m_pDialog;
}

// Returns 1 once the dialog is shown, and -1 when access is too low or no dialog can be made. The
// dialog is made on first use and kept for later calls.
int XF_TWnd::Edit(int key)
{
    if (GetAccessLevel() < editAccessLevel)
        return -1;
    if (!m_pDialog) {
        if (EngineDialogs* dialogs = EngineDialogs::Installed())
            m_pDialog = dialogs->MakeTimeWindowDialog(*this);
    }
    if (!m_pDialog)
        return -1;
    std::string title;
    if (key == 0)
        title = "New Time Window";
    else if (description.empty())
        title = filter_text::Formatted("Time Window #%i", key);
    else
        title = filter_text::Formatted("#%i: %s", key, description);
    m_pDialog->Refresh();
    m_pDialog->ShowWindow(title);
    return 1;
}

XferFxnDisplay* XF_TWnd::Clone(XF_Model* model) const
{
    return new XF_TWnd(*this, model);
}

CSmoothDef XF_TWnd::NoSmoothing()
{
    return CSmoothDef(0.0);
}

// The comparisons are written so that NaN fails them too.
bool XF_TWnd::IsUsable() const
{
    const double width = m_dTWidth / msPerSecond;
    const double rate = m_dSamplingFreq;
    if (!std::isfinite(width) || !(width > 0.0) || !std::isfinite(rate) || !(rate > 0.0)
        || rate > highestSamplingFreq || !std::isfinite(m_dT0))
        return false;
    // Width times rate is the number of samples the window covers, 24000 for 500 ms at 48000 Hz,
    // and that has to fit one transform.
    return width * std::max(rate, coefficientListRate) <= CFFT::largestTransform;
}

// The preview of an export is one sample shorter: 10 ms at 1000 Hz becomes 9 ms.
double XF_TWnd::EffectiveWidth() const
{
    const double width = m_dTWidth / msPerSecond;
    return m_bPreviewExport ? width - 1.0 / m_dSamplingFreq : width;
}

// The period comes from the sweep of m_xfTWnd, so that sweep must be in place before the first
// call.
double XF_TWnd::WindowValue(double t) const
{
    const double W = EffectiveWidth();
    const double D = WindowGridPeriod(m_xfTWnd.Sweep());
    double x = t - m_dT0 / msPerSecond;
    if (m_bTrackPropT)
        x -= m_XferFxn.GetT0();
    // From here x is the time after the window's centre within one period, and times before the
    // centre lie at its end: with a period of 1, -0.1 is found at 0.9.
    x = FoldIntoPeriod(x, D);
    const double h = W / 2.0;
    // The symmetric windows look at the negative half from the end of the period;
    // a period shorter than the window folds its second half back.
    const auto foldBack = [&] {
        if (D < W && x > D / 2.0)
            x = D - x;
    };
    // Half open, so that a window four samples wide keeps -2, -1, 0 and 1 and not a fifth sample
    // at +2.
    const auto outside = [&] { return h <= x && x < D - h; };
    const auto centred = [&](double limit) { return x < limit ? x : x - D; };
    switch (m_nTWndType) {
    case windowFlatTop:
        if (D < W && x >= 0.75 * D)
            x = 1.5 * D - x;
        // The flat top reaches from -0.25 W to 0.75 W around its centre. It rises over the first
        // quarter, stays at 1 for half the width and falls over the last quarter, passing 0.5 at
        // 0.625 W.
        if (0.75 * W <= x && x < D - 0.25 * W)
            return 0.0;
        if (0.5 * W <= x && x <= 0.75 * W)
            return 0.5 + 0.5 * std::cos((x - 0.5 * W) * 4.0 * M_PI / W);
        if (x >= D - 0.25 * W && x >= 0.5 * W)
            return 0.5 + 0.5 * std::cos((D - x) * 4.0 * M_PI / W);
        return 1.0;
    case windowRectangular:
        foldBack();
        return outside() ? 0.0 : 1.0;
    case windowHann: {
        foldBack();
        if (outside())
            return 0.0;
        // The branch follows the full width even when the export shortens it.
        const double u = centred(m_dTWidth / msPerSecond / 2.0);
        // With W = 0.5 and a period of 1, x = 0.9 gives u = -0.1 and a value of about 0.65.
        return 0.5 + 0.5 * std::cos(u * 2.0 * M_PI / W);
    }
    case windowHamming: {
        foldBack();
        if (outside())
            return 0.0;
        const double u = centred(h);
        // At the edges the cosine is -1, which leaves 0.08 rather than 0.
        return 0.54 + 0.46 * std::cos(u * 2.0 * M_PI / W);
    }
    case windowBlackman: {
        foldBack();
        if (outside())
            return 0.0;
        const double u = centred(h);
        return 0.42 + 0.5 * std::cos(u * 2.0 * M_PI / W) + 0.08 * std::cos(u * 4.0 * M_PI / W);
    }
    case windowTukey: {
        foldBack();
        if (x >= h && x <= D - h)
            return 0.0;
        const double u = x > h ? x - D : x;
        const double g = m_dTailTaper;
        const double k = m_dHeadTaper;
        // The tapers are percentages of W. With 25, the tail falls from 1 at 0.25 W to 0 at 0.5 W.
        // A taper of 0 does not reach its division, because u stays inside the window.
        if (u >= (0.5 - g / taperPercent) * W)
            return 0.5 - 0.5 * std::cos((u - h) * M_PI / (g * W / taperPercent));
        if (u < (1.0 - k / 50.0) * (-W / 2.0))
            return 0.5 - 0.5 * std::cos((h + u) * M_PI / (k * W / taperPercent));
        return 1.0;
    }
    default:
        return 1.0;
    }
}

int XF_TWnd::Update(bool force)
{
    const int r = XF_Formula::Update(force);
    const bool smoothedStale = m_bSmoothingActive && m_nCacheRevision != revision;
    // Besides a formula result of 1, a smoothed response that is behind the current revision also
    // needs the window applied again.
    if (r != 1 && !smoothedStale)
        return r;
    if (r != 1) {
        // The response is still the windowed one; windowing it again would square
        // the window, so the formula's result is taken afresh.
        m_nErrorState = Evaluate(m_XferFxn);
        // Drops the impulse response, whose samples ApplyWindow has already multiplied by the
        // window.
        m_Impulse = XferFxn(SweepDef(0.0, 0.0, 0.0, SweepDef::List));
    }
    // Smoothing is off until the window has been applied and then comes back, so the window acts
    // on the unsmoothed response.
    const bool smoothing = m_bSmoothingActive;
    m_bSmoothingActive = false;
    SweepDef grid = m_pFFT->TimeSweepFor(GetDisplayResponse()->Sweep());
    const bool gridUsable = grid.NumPts > 0 && grid.NumPts <= CFFT::largestTransform;
    if (IsUsable() && gridUsable) {
        if (m_nTWndType == windowIIREstimate)
            EstimateIIR(grid);
        else
            ApplyWindow(force, grid);
    }
    ++revision;
    m_bSmoothingActive = smoothing;
    // The grid is passed by reference, so after a causal window this uses the shortened one.
    if (smoothing && gridUsable)
        GetImpulseResponse(grid, m_SmoothDef);
    if (r == 1)
        m_tModified = std::time(nullptr);
    return r;
}

// Changes the caller's grid when the window is causal.
void XF_TWnd::ApplyWindow(bool force, SweepDef& grid)
{
    SweepDef impulseGrid = grid;
    if (m_bCausal) {
        const double dt = 1.0 / m_dSamplingFreq;
        // The impulse is sampled over the whole time span at the sampling rate, while the caller's
        // grid shrinks to the width of the window: 10 ms at 1000 Hz leaves 0 to 9 ms, ten points.
        impulseGrid = SweepDef(grid.m_StartF, grid.m_StopF, 0.0, SweepDef::Linear, dt);
        if (impulseGrid.NumPts <= 0 || impulseGrid.NumPts > CFFT::largestTransform)
            return;
        grid = SweepDef(grid.m_StartF, grid.m_StartF + m_dTWidth / msPerSecond - dt, 0.0, SweepDef::Linear, dt);
    }
    XferFxn& impulse = *GetImpulseResponse(impulseGrid, NoSmoothing());
    // With tracking the window moves with the delay of the response, which a comparison of sweeps
    // cannot reveal, so it is computed afresh.
    if (force || m_xfTWnd.Sweep() != grid || m_bTrackPropT) {
        // Assigned before the loop because WindowValue takes its period from this sweep.
        m_xfTWnd = XferFxn(impulse.Sweep());
        for (int i = 0; i < m_xfTWnd.GetNumPts(); ++i)
            m_xfTWnd.At(i) = ecomplex(WindowValue(m_xfTWnd.FrequencyAt(i)), 0.0);
    }
    const int n = std::min(impulse.GetNumPts(), static_cast<int>(m_xfTWnd.m_xValue.size()));
    for (int i = 0; i < n; ++i) {
        const double w = m_xfTWnd.At(i).R;
        impulse.At(i) = ecomplex(impulse.At(i).R * w, impulse.At(i).X * w);
    }
    if (m_bCausal) {
        // The flat top starts a quarter of the width before its centre, the others half.
        const double before = m_nTWndType == windowFlatTop ? 4.0 : 2.0;
        double start = m_dT0 / msPerSecond - m_dTWidth / msPerSecond / before;
        if (!m_bTrackPropT)
            start -= impulse.Sweep().m_StartF;
        const double dt = grid.m_LinSpc;
        // The rotation can move whole samples only. A start of 2.3 ms at a step of 1 ms rotates by
        // 2, and the remaining 0.3 ms becomes the delay of the impulse.
        const double q = std::round(start / dt);
        // An impulse whose axis lies beyond any sample count cannot be rotated.
        if (std::isfinite(q)) {
            RotateSampleToFront(impulse.m_xValue, q);
            impulse.m_Sweep
                = SweepDef(0.0, impulseGrid.m_StopF - impulseGrid.m_StartF, 0.0, SweepDef::Linear, impulseGrid.m_LinSpc);
            impulse.Resize(impulse.m_Sweep.NumPts);
            impulse.SetT0(start - q * dt);
        }
    }
    TakeImpulseSpectrum();
}

void XF_TWnd::TakeImpulseSpectrum()
{
    // Works on a copy, so a failed transform leaves both the impulse and the present response as
    // they were.
    XferFxn spectrum = m_Impulse;
    // The transform makes the time of the first sample the delay; the remainder
    // that the impulse carries apart from its axis comes on top.
    const double ownDelay = m_Impulse.GetT0();
    if (!m_pFFT->ImpulseToFrequency(spectrum))
        return;
    spectrum.SetT0(spectrum.GetT0() + ownDelay);
    m_XferFxn = std::move(spectrum);
}

bool XF_TWnd::IsEqual(const XferFxnDisplay& other, bool& exactTypeCompared) const
{
    const auto* o = dynamic_cast<const XF_TWnd*>(&other);
    // A flag the caller has already set is kept; otherwise it tells whether the other object is a
    // time window too.
    if (!exactTypeCompared)
        exactTypeCompared = o != nullptr;
    return o && m_dSamplingFreq == o->m_dSamplingFreq && m_nTWndType == o->m_nTWndType
        && m_bTrackPropT == o->m_bTrackPropT && m_dTWidth == o->m_dTWidth && m_dT0 == o->m_dT0
        && m_dTailTaper == o->m_dTailTaper && m_dHeadTaper == o->m_dHeadTaper && m_bCausal == o->m_bCausal
        && m_xfTWnd == o->m_xfTWnd && XF_Formula::IsEqual(other, exactTypeCompared);
}

// The window does not go online: the flag ends up false whatever is asked, and a request to
// connect only brings a warning. The return value is the state before the call.
bool XF_TWnd::SetOnline(bool on)
{
    const bool previous = m_bOnline;
    m_bOnline = false;
    if (m_pDialog)
        m_pDialog->Refresh();
    if (on) {
        if (EngineDialogs* dialogs = EngineDialogs::Installed())
            dialogs->ShowWarning(QString::fromStdString(description + " TWnd\r\ncould not connect to processor."));
    }
    return previous;
}
