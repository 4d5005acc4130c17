// The formula functions built from filter models: weightings, noise-spectrum
// shapes and the figures derived from them, air loss, directivity, the phase
// corrector and the digital biquad. All of them answer on the model sweep.

#include "engine/FormulaEvaluator.h"

#include "engine/AirTerms.h"
#include "engine/FilterAirlossCtrl.h"
#include "engine/FilterGainDelayCtrl.h"
#include "engine/FilterHPLPCtrl.h"
#include "engine/FormulaValues.h"
#include "engine/Model.h"
#include "engine/XferFxnOperations.h"
#include "engine/services/LinearPhaseFilter.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace formula_values;

namespace {

// Used as the sampling rate of the phase corrector, and of the biquad when the formula names none.
constexpr float filterRate = 48000.0f;
constexpr double airLowPassLossDb = 9.0;
// At 1 kHz the six stages of splA together lose about 2 dB, nearly all of it in the 728.61 Hz
// high-pass; this gain brings the weighting back to about 0 dB there.
constexpr double splAGainDb = 2.0;
constexpr double lowestAllPassFrequency = 5.0;
constexpr double highestAllPassFrequency = 200.0;
constexpr double largestAllPassAngle = 180.0;
constexpr int lowestAllPassOrder = 2;
constexpr int highestAllPassOrder = 4;
constexpr std::size_t allPassArguments = 3;
constexpr std::size_t biquadArguments = 5;

struct Stage {
    int type;
    double frequency;
    bool highPass;
};

// Stages are multiplied together, so a corner listed twice acts as a double one. The first four
// rows are the whole of splC; splB adds one high-pass to them and splA two.
constexpr Stage splA[] = {{1, 20.535, true}, {1, 12232, false}, {1, 20.535, true}, {1, 12232, false},
    {1, 109.01, true}, {1, 728.61, true}};
constexpr Stage splB[] = {{1, 20.535, true}, {1, 12232, false}, {1, 20.535, true}, {1, 12232, false},
    {1, 158.48, true}};
constexpr Stage splC[] = {{1, 20.535, true}, {1, 12232, false}, {1, 20.535, true}, {1, 12232, false}};

XferFxn StageResponse(int type, double frequency, bool highPass, const SweepDef& sweep)
{
    CFilterHPLPCtrl control(nullptr, highPass);
    control.m_nFilterType = type;
    control.m_dFc = frequency;
    return control.Response(sweep);
}

// Both ends of the sweep must be above zero; 100 to 800 Hz gives 3.
double Octaves(const SweepDef& s)
{
    return std::log(s.m_StopF / s.m_StartF) / std::log(2.0);
}

// The integer part of a value, 0 when it has none that an int holds.
int Truncated(double x)
{
    // Converting a double that int cannot hold is undefined, so the range is tested first. NaN
    // fails the comparison and also gives 0; 3.9 gives 3.
    return std::fabs(x) < static_cast<double>(std::numeric_limits<int>::max()) ? static_cast<int>(x) : 0;
}

// Multiplies the curve by each stage in turn. A zero argument stands for "no curve" and yields the
// bare weighting, so SPLC(0) is the C curve itself.
template <std::size_t N>
XferFxn Weighted(const XferFxn& x, const Stage (&stages)[N], const SweepDef& sweep)
{
    XferFxn r = x;
    const bool zero = IsZero(x);
    for (std::size_t k = 0; k < N; ++k) {
        const XferFxn stage = StageResponse(stages[k].type, stages[k].frequency, stages[k].highPass, sweep);
        // The first stage replaces the zero curve; multiplying it in would keep the product zero
        // through all later stages.
        if (k == 0 && zero)
            r = stage;
        else
            r *= stage;
    }
    return r;
}

}

void FormulaEvaluator::SplA(const std::vector<XferFxn>& a, XferFxn& r)
{
    if (!NeedModel())
        return;
    XferFxn x = Weighted(a[0], splA, ModelSweep());
    CFilterGainCtrl gain;
    gain.m_dGain = splAGainDb;
    x *= gain.Response(ModelSweep());
    r = x;
}

void FormulaEvaluator::SplB(const std::vector<XferFxn>& a, XferFxn& r)
{
    if (NeedModel())
        r = Weighted(a[0], splB, ModelSweep());
}

void FormulaEvaluator::SplC(const std::vector<XferFxn>& a, XferFxn& r)
{
    if (NeedModel())
        r = Weighted(a[0], splC, ModelSweep());
}

// The argument is ignored, but the formula still has to pass one because Call refuses an empty
// list.
void FormulaEvaluator::Rs426A(const std::vector<XferFxn>&, XferFxn& r)
{
    if (!NeedModel())
        return;
    const SweepDef& s = ModelSweep();
    XferFxn x = StageResponse(CFilterHPLPCtrl::FirstOrder6dB, 40.0, true, s)
        * StageResponse(CFilterHPLPCtrl::FirstOrder6dB, 318.0, false, s);
    // Multiplying by the square root of frequency tilts the band-pass up by 3 dB per octave: the
    // factor is 10 at 100 Hz and 20 at 400 Hz.
    for (int i = 0; i < static_cast<int>(x.m_xValue.size()); ++i) {
        const double root = std::sqrt(x.FrequencyAt(i));
        x.At(i) = ecomplex(root * x.At(i).R, root * x.At(i).X);
    }
    // A sweep that starts at 0 Hz would span infinitely many octaves, so the width is then counted
    // from point 1 of the sweep.
    const double start = s.m_StartF > 0.0 ? s.m_StartF : s.FrequencyAt(1);
    r = x / PowerAverage(x, SweepDef::Logarithmic, std::log(s.m_StopF / start) / std::log(2.0));
}

// Shared by Rs426B and S3Gain, which each normalise it themselves. Callers must have passed
// NeedModel, as the sweep is read without a test.
XferFxn FormulaEvaluator::Rs426BShape() const
{
    const SweepDef& s = ModelSweep();
    // The power of 0.5 halves the first-order slope in decibels, so the shape falls by 3 dB per
    // octave above 1 kHz until the 10 kHz low-pass takes over.
    return StageResponse(CFilterHPLPCtrl::Butterworth18dB, 40.0, true, s)
        * PowXferFxn(StageResponse(CFilterHPLPCtrl::FirstOrder6dB, 1000.0, false, s), 0.5)
        * StageResponse(CFilterHPLPCtrl::Butterworth24dB, 10000.0, false, s);
}

void FormulaEvaluator::Rs426B(const std::vector<XferFxn>&, XferFxn& r)
{
    if (!NeedModel())
        return;
    const SweepDef& s = ModelSweep();
    const XferFxn x = Rs426BShape();
    const double start = s.m_StartF > 0.0 ? s.m_StartF : s.FrequencyAt(1);
    r = x / PowerAverage(x, SweepDef::Logarithmic, std::log(s.m_StopF / start) / std::log(2.0));
}

// Finds the loudest of the given curves under the noise weighting and returns the reciprocal of
// its level. Levels of 0.5 and 2 give g = 2 and a result of 0.5, the gain that brings the loudest
// curve to 1.
void FormulaEvaluator::S3Gain(const std::vector<XferFxn>& a, XferFxn& r)
{
    if (!NeedModel())
        return;
    XferFxn w = Rs426BShape();
    // Normalised first, so that a level reflects the curve and not the height of the shape.
    w = w / PowerAverageOverModel(w);
    double g = 0.0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        const double level = FirstValue(PowerAverageOverModel(a[k] * w)).Magnitude();
        g = k == 0 ? level : std::max(g, level);
    }
    r = XferFxn(1.0, 0.0) / XferFxn(g, 0.0);
}

// Averages the first curve over a band that the further arguments narrow down. The second sets the
// band, the third only its upper end, and each may be a plain number or a curve whose passband is
// taken. S3SENS(x, 100, 800) averages over 100 to 800 Hz, 3 octaves.
void FormulaEvaluator::S3Sens(const std::vector<XferFxn>& a, XferFxn& r)
{
    if (a.size() == 1) {
        // With one curve the level comes from its own passband, so this form works without a bound
        // model.
        r = PassbandLevel(a[0], nullptr);
        return;
    }
    if (!NeedModel())
        return;
    // A copy, because the band is changed below while the model's sweep has to stay as it is.
    SweepDef s = ModelSweep();
    if (IsSingle(a[1]))
        s = SweepDef(FirstValue(a[1]).Magnitude(), s.m_StopF, s.m_PointsPerOctave, s.m_SweepType, s.m_LinSpc);
    else
        PassbandLevel(a[1], &s);
    if (a.size() > 2) {
        double stop;
        if (IsSingle(a[2])) {
            stop = FirstValue(a[2]).Magnitude();
        } else {
            SweepDef band;
            PassbandLevel(a[2], &band);
            stop = band.m_StopF;
        }
        s = SweepDef(s.m_StartF, stop, s.m_PointsPerOctave, s.m_SweepType, s.m_LinSpc);
    }
    // The curve is put on the narrowed sweep before averaging, and the octave count comes from
    // that same sweep so that both describe one band.
    const ecomplex p = FirstValue(PowerAverage(XferFxn(a[0], s), SweepDef::Logarithmic, Octaves(s)));
    // The answer is a flat line of two points, so it shows the band as well as the level.
    XferFxn x(EmptyList());
    x.InsertPoint(ResponsePoint(s.m_StartF, p));
    x.InsertPoint(ResponsePoint(s.m_StopF, p));
    r = x;
}

void FormulaEvaluator::AirLoss(const std::vector<XferFxn>& a, XferFxn& r)
{
    double delay = 0.0;
    if (!NeedModelAndDelay(a[0], delay))
        return;
    // Uses the speed at the model's temperature, unlike ALPE and DIR with their fixed speed: 10 ms
    // at 20 °C is about 3.43 m here and 3.46 m there.
    const double d = delay * SpeedOfSound();
    r = m_pModel->AirAbsorption(d, ModelSweep());
}

void FormulaEvaluator::AirLossLowPass(const std::vector<XferFxn>& a, XferFxn& r)
{
    double delay = 0.0;
    if (!NeedModelAndDelay(a[0], delay))
        return;
    const double d = delay * FixedSpeedOfSound;
    // No distance, no loss: the cut-off would lie at infinity.
    if (d == 0.0) {
        // Unity is spread over the model sweep, so this case answers on the same sweep as the
        // filter below.
        r = XferFxn(XferFxn(1.0, 0.0), ModelSweep());
        return;
    }
    r = AirLossFilterResponse(
        air_terms::LossFrequency(d, m_pModel->m_temperature, m_pModel->m_humidity, airLowPassLossDb), ModelSweep());
}

void FormulaEvaluator::Directivity(const std::vector<XferFxn>& a, XferFxn& r)
{
    double delay = 0.0;
    if (!NeedModelAndDelay(a[0], delay))
        return;
    const double d = delay * FixedSpeedOfSound;
    // The delay becomes a distance along the first axis.
    r = m_pModel->DirectivityRatio(ModelSweep(), XFGL::vector(d, 0.0, 0.0), 1.0);
}

// Takes exactly three arguments: a frequency from 5 to 200 Hz, a phase from -180 to 180 and an
// order. Only the real part of the phase is read, which keeps its sign; a magnitude would lose it.
void FormulaEvaluator::AllPass(const std::vector<XferFxn>& a, XferFxn& r)
{
    if (a.size() != allPassArguments) {
        m_nStatus = formulaArgumentCount;
        return;
    }
    if (!NeedModel())
        return;
    const float f0 = static_cast<float>(FirstValue(a[0]).Magnitude());
    const float phase = static_cast<float>(FirstValue(a[1]).R);
    const int order = Truncated(FirstValue(a[2]).Magnitude());
    // Written as a negated "all in range" so that NaN, which fails every comparison, is rejected
    // too.
    if (!(f0 >= lowestAllPassFrequency && f0 <= highestAllPassFrequency && phase >= -largestAllPassAngle
            && phase <= largestAllPassAngle)) {
        m_nStatus = formulaInvalid;
        return;
    }
    if (order < lowestAllPassOrder || order > highestAllPassOrder)
        m_nStatus = formulaInvalid;
    zok::CLinearPhaseFilter corrector;
    corrector.SetCorrection(true, f0, phase, order, filterRate);
    // The pointer refers to coefficients obtained from the local corrector, so it must not be kept
    // beyond this function. The two sections lie SectionSize floats apart and act in series, hence
    // the product.
    const float* c = corrector.GetCoefficients();
    r = SectionResponse(c, ModelSweep()) * SectionResponse(c + zok::CEffect::SectionSize, ModelSweep());
}

// Arguments 0 to 2 are the numerator and 3 and 4 the denominator, whose leading coefficient is
// fixed at 1, so coefficients have to be divided by theirs beforehand. A sixth argument is the
// sampling rate; further ones are ignored.
void FormulaEvaluator::Biquad(const std::vector<XferFxn>& a, XferFxn& r)
{
    if (a.size() < biquadArguments) {
        m_nStatus = formulaArgumentCount;
        return;
    }
    if (!NeedModel())
        return;
    const double period = a.size() > biquadArguments ? 1.0 / FirstValue(a[5]).Magnitude() : 1.0 / filterRate;
    // A pure delay of one sample, about 20.8 microseconds at 48 kHz. Multiplying by it twice gives
    // the two-sample delay of the last terms.
    const XferFxn z(1.0, period);
    const XferFxn numerator = a[0] + a[1] * z + (a[2] * z) * z;
    const XferFxn denominator = (XferFxn(1.0, 0.0) + a[3] * z) + (a[4] * z) * z;
    r = XferFxn(numerator / denominator, ModelSweep());
}
