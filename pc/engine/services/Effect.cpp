#include "engine/services/Effect.h"

#include "engine/services/CrossoverBiquads.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zok {

void CEffect::storeParameters(const float* values, int count)
{
    m_parameterCount = std::clamp(count, 0, MaxParameters);
    std::copy(values, values + m_parameterCount, m_parameters);
}

int CEffect::SetParameters(const float* values, int count, float sampleRate)
{
    m_sampleRate = sampleRate;
    storeParameters(values, count);
    std::copy(values, values + m_parameterCount, m_coefficients);
    m_coefficientCount = m_parameterCount;
    return m_coefficientCount;
}

int CEffect::storeDesign(const float* values, int count, float sampleRate, const BiquadCoeffs& section)
{
    m_sampleRate = sampleRate;
    storeParameters(values, count);
    setSection(0, section);
    return m_coefficientCount;
}

void CEffect::setIdentitySections(int sections)
{
    m_coefficientCount = std::clamp(sections, 0, MaxCoefficients / SectionSize) * SectionSize;
    for (int s = 0; s < m_coefficientCount / SectionSize; ++s)
        setSection(s, 1.0, 0.0, 0.0, 0.0, 0.0);
}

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

void CEffect::ResponseAt(const float* frequencies, int count, float* dbOut) const
{
    if (count <= 0)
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
            numerator[size_t(i)] *= std::sqrt(numRe * numRe + numIm * numIm);
            denominator[size_t(i)] *= std::sqrt(denRe * denRe + denIm * denIm);
        }
    }
    for (int i = 0; i < count; ++i)
        dbOut[i] = float(20.0 * std::log10(double(numerator[size_t(i)]) / double(denominator[size_t(i)])));
}

void CEffect::PhaseAt(const float* frequencies, int count, float* radiansOut) const
{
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
        radiansOut[i] = float(std::atan2(std::sin(phase), std::cos(phase)));
    }
}

void CGain::SetGain(float gainDb)
{
    SetParameters(&gainDb, 1, GetSampleRate());
}

void CGain::ResponseAt(const float*, int count, float* dbOut) const
{
    const float gain = GetParameterCount() > 0 ? GetParameters()[0] : 0.0f;
    std::fill(dbOut, dbOut + std::max(count, 0), gain);
}

void CGain::PhaseAt(const float*, int count, float* radiansOut) const
{
    std::fill(radiansOut, radiansOut + std::max(count, 0), 0.0f);
}

} // namespace zok
