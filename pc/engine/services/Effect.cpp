/*
 * Keeps the state that effects share, namely coefficients, parameters, sample rate and block
 * buffers, and works on it in two ways. For audio, SetBuffers supplies the channel pointers, then
 * Process clears the outputs and Mix adds the signal to them. For curves, ResponseAt and PhaseAt
 * evaluate the stored coefficients as a cascade of second-order sections. Designs are screened
 * before they are stored, so a refused one leaves the state as it was. CGain replaces the mixing
 * and the curves because its single value is a level in dB.
 */
#include "engine/services/Effect.h"

#include "engine/services/CrossoverBiquads.h"
#include "engine/services/SectionDesign.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zok {

namespace {

// A section whose numerator and denominator vanish at the same point of the
// unit circle (a design at 0 Hz puts a zero onto its pole there) takes its value
// in the limit: the ratio of the first derivatives in z^-1 that do not both
// vanish. The denominator, 1 + a1 x + a2 x^2, has no more than a double root.
void cancelledRatio(const float* c, float cosTheta, float sinTheta, float& num, float& den)
{
    // x = e^-jw, so that 2 x is (2 cos w, -2 sin w).
    const float numRe = c[1] + 2.0f * c[2] * cosTheta;
    const float numIm = -2.0f * c[2] * sinTheta;
    const float denRe = c[3] + 2.0f * c[4] * cosTheta;
    const float denIm = -2.0f * c[4] * sinTheta;
    num = std::sqrt(numRe * numRe + numIm * numIm);
    den = std::sqrt(denRe * denRe + denIm * denIm);
    if (num == 0.0f && den == 0.0f) {
        // Both first derivatives vanish at a double root, so the second ones decide; their common
        // factor 2 cancels. The section (1, -2, 1, -2, 1) at 0 Hz gives 1/1, that is 0 dB.
        num = std::fabs(c[2]);
        den = std::fabs(c[4]);
    }
}

} // namespace

// A count of 0 passes even with a null pointer. Values past MaxParameters are not examined, as
// storeParameters drops them too.
bool CEffect::acceptsDesign(const float* values, int count, float sampleRate)
{
    if (!std::isfinite(sampleRate) || sampleRate <= 0.0f || count < 0 || (count > 0 && values == nullptr))
        return false;
    return std::all_of(values, values + std::min(count, MaxParameters), [](float v) { return std::isfinite(v); });
}

int CEffect::GetChannelCounts(int& inputs, int& outputs) const
{
    inputs = m_inputChannelCount;
    outputs = m_outputChannelCount;
    return 0;
}

// Only the pointers are kept, so the arrays and their buffers must stay valid through Process. A
// negative length is refused before anything changes.
int CEffect::SetBuffers(float** outputs, float** inputs, int blockLength)
{
    if (blockLength < 0)
        return -1;
    m_outputBuffers = outputs;
    m_inputBuffers = inputs;
    m_blockLength = blockLength;
    return 0;
}

// Gives null for missing buffers or a channel past the count, which callers test for. The channel
// must be 0 or more.
float* CEffect::inputBuffer(int channel) const
{
    return m_inputBuffers && channel < m_inputChannelCount ? m_inputBuffers[channel] : nullptr;
}

float* CEffect::outputBuffer(int channel) const
{
    return m_outputBuffers && channel < m_outputChannelCount ? m_outputBuffers[channel] : nullptr;
}

// The first coefficient serves as a linear gain, and only channel 0 is mixed.
void CEffect::Mix()
{
    const float* in = inputBuffer(0);
    float* out = outputBuffer(0);
    if (!in || !out)
        return;
    for (int i = 0; i < m_blockLength; ++i)
        out[i] += in[i] * m_coefficients[0];
}

// Mix adds to what is there, so the outputs are cleared first. This needs an output buffer
// separate from the input, whereas CBiquad's own Process can work in place.
void CEffect::Process()
{
    for (int channel = 0; channel < m_outputChannelCount; ++channel) {
        if (float* out = outputBuffer(channel))
            std::fill(out, out + m_blockLength, 0.0f);
    }
    Mix();
}

// Points into the object, so a later design changes the values seen through it.
const float* CEffect::GetCoefficients() const
{
    return m_coefficients;
}

const float* CEffect::GetParameters() const
{
    return m_parameters;
}

void CEffect::storeParameters(const float* values, int count)
{
    m_parameterCount = std::clamp(count, 0, MaxParameters);
    std::copy(values, values + m_parameterCount, m_parameters);
}

// In this base version the parameters are themselves the coefficients. storeParameters has to run
// first, because the copy relies on the clamped count.
int CEffect::SetParameters(const float* values, int count, float sampleRate)
{
    if (!acceptsDesign(values, count, sampleRate))
        return m_coefficientCount;
    m_sampleRate = sampleRate;
    storeParameters(values, count);
    std::copy(values, values + m_parameterCount, m_coefficients);
    m_coefficientCount = m_parameterCount;
    return m_coefficientCount;
}

// The section is checked before the first write, so rate, parameters and coefficients change
// together or not at all.
int CEffect::storeDesign(const float* values, int count, float sampleRate, const BiquadCoeffs& section)
{
    if (!section_design::isFinite(section))
        return m_coefficientCount;
    m_sampleRate = sampleRate;
    storeParameters(values, count);
    setSection(0, section);
    return m_coefficientCount;
}

// Sets the count outright and can therefore lower it, whereas setSection only raises it.
void CEffect::setIdentitySections(int sections)
{
    m_coefficientCount = std::clamp(sections, 0, MaxCoefficients / SectionSize) * SectionSize;
    for (int s = 0; s < m_coefficientCount / SectionSize; ++s)
        setSection(s, 1.0, 0.0, 0.0, 0.0, 0.0);
}

// The index is not checked here; the caller keeps it from 0 to below MaxCoefficients /
// SectionSize.
void CEffect::setSection(int section, double b0, double b1, double b2, double a1, double a2)
{
    float* c = m_coefficients + section * SectionSize;
    c[0] = float(b0);
    c[1] = float(b1);
    c[2] = float(b2);
    c[3] = float(a1);
    c[4] = float(a2);
    m_coefficientCount = std::max(m_coefficientCount, (section + 1) * SectionSize);
}

void CEffect::setSection(int section, const BiquadCoeffs& c)
{
    setSection(section, c.b0, c.b1, c.b2, c.a1, c.a2);
}

// Multiplies the magnitudes of all sections and takes the logarithm once at the end. With no
// complete section the result is 0 dB. The imaginary parts keep a positive sign, unlike in
// PhaseAt, because the magnitude does not depend on it.
void CEffect::ResponseAt(const float* frequencies, int count, float* dbOut) const
{
    if (count <= 0 || !frequencies || !dbOut)
        return;
    std::vector<float> numerator(size_t(count), 1.0f);
    std::vector<float> denominator(size_t(count), 1.0f);
    for (int s = 0; s < m_coefficientCount / SectionSize; ++s) {
        const float* c = m_coefficients + s * SectionSize;
        for (int i = 0; i < count; ++i) {
            const double theta = 2.0 * M_PI * frequencies[i] / m_sampleRate;
            const float c1 = float(std::cos(theta));
            const float s1 = float(std::sin(theta));
            const float c2 = float(std::cos(2.0 * theta));
            const float s2 = float(std::sin(2.0 * theta));
            const float numRe = c[0] + c[1] * c1 + c[2] * c2;
            const float numIm = c[1] * s1 + c[2] * s2;
            const float denRe = 1.0f + c[3] * c1 + c[4] * c2;
            const float denIm = c[3] * s1 + c[4] * s2;
            float num = std::sqrt(numRe * numRe + numIm * numIm);
            float den = std::sqrt(denRe * denRe + denIm * denIm);
            // Without this a pole and zero that cancel on the unit circle would give 0/0 and turn
            // the whole product into NaN.
            if (num == 0.0f && den == 0.0f)
                cancelledRatio(c, c1, s1, num, den);
            numerator[size_t(i)] *= num;
            denominator[size_t(i)] *= den;
        }
    }
    for (int i = 0; i < count; ++i)
        dbOut[i] = float(20.0 * std::log10(double(numerator[size_t(i)]) / double(denominator[size_t(i)])));
}

void CEffect::PhaseAt(const float* frequencies, int count, float* radiansOut) const
{
    if (!frequencies || !radiansOut)
        return;
    for (int i = 0; i < count; ++i) {
        const double theta = 2.0 * M_PI * frequencies[i] / m_sampleRate;
        double phase = 0.0;
        for (int s = 0; s < m_coefficientCount / SectionSize; ++s) {
            const float* c = m_coefficients + s * SectionSize;
            // H(e^jw) takes z^-1 = e^-jw.
            const double numRe = c[0] + c[1] * std::cos(theta) + c[2] * std::cos(2.0 * theta);
            const double numIm = -(c[1] * std::sin(theta) + c[2] * std::sin(2.0 * theta));
            const double denRe = 1.0 + c[3] * std::cos(theta) + c[4] * std::cos(2.0 * theta);
            const double denIm = -(c[3] * std::sin(theta) + c[4] * std::sin(2.0 * theta));
            phase += std::atan2(numIm, numRe) - std::atan2(denIm, denRe);
        }
        // The sum over several sections can leave the range of one turn; this wraps it to -pi to
        // pi. A sum of 4 rad becomes about -2.28.
        radiansOut[i] = float(std::atan2(std::sin(phase), std::cos(phase)));
    }
}

// Goes through the shared SetParameters, so a level that is not finite is refused and the old one
// stays. The first coefficient then holds dB as well, which is why Mix is overridden.
void CGain::SetGain(float gainDb)
{
    SetParameters(&gainDb, 1, GetSampleRate());
}

// Before a gain has been set there is no parameter, and the level counts as 0 dB.
float CGain::gainDb() const
{
    return GetParameterCount() > 0 ? GetParameters()[0] : 0.0f;
}

void CGain::Mix()
{
    // The stored value is a level; the samples want its linear factor.
    const float* in = inputBuffer(0);
    float* out = outputBuffer(0);
    if (!in || !out)
        return;
    // Worked out once per block, so a new level takes effect at the next block. +6 dB gives a
    // factor of about 1.995.
    const float factor = float(std::pow(10.0, gainDb() / 20.0));
    for (int i = 0; i < GetBlockLength(); ++i)
        out[i] += in[i] * factor;
}

// The level is the same at every frequency, so the frequencies are ignored and may be null. A
// negative count is treated as 0 to keep the range valid.
void CGain::ResponseAt(const float*, int count, float* dbOut) const
{
    if (dbOut)
        std::fill(dbOut, dbOut + std::max(count, 0), gainDb());
}

// The factor is always positive, so it never turns the phase.
void CGain::PhaseAt(const float*, int count, float* radiansOut) const
{
    if (radiansOut)
        std::fill(radiansOut, radiansOut + std::max(count, 0), 0.0f);
}

} // namespace zok
