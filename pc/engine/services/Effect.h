#pragma once

namespace zok {

struct BiquadCoeffs;

// Base of the filter-response objects: a sample rate and a cascade of up to four
// second-order sections, five coefficients each (b0, b1, b2, a1, a2 with a0 = 1).
// A new object is flat. The owner designs it whenever a parameter changes and
// then asks for its response.
class CEffect {
public:
    static constexpr int MaxParameters = 5;
    static constexpr int MaxCoefficients = 20;
    static constexpr int SectionSize = 5;

    CEffect() = default;
    CEffect(const CEffect&) = default;
    CEffect& operator=(const CEffect&) = default;
    virtual ~CEffect() = default;

    // Stores the sample rate and designs from the values; returns the number of
    // coefficients in use. The base keeps at most five values, as parameters and
    // as coefficients.
    virtual int SetParameters(const float* values, int count, float sampleRate);

    // Level in dB of the cascade at each frequency (Hz).
    virtual void ResponseAt(const float* frequencies, int count, float* dbOut) const;
    // Phase in radians, wrapped into (-pi, pi], of the cascade at each frequency.
    virtual void PhaseAt(const float* frequencies, int count, float* radiansOut) const;

    const float* GetCoefficients() const { return m_coefficients; }
    const float* GetParameters() const { return m_parameters; }
    int GetCoefficientCount() const { return m_coefficientCount; }
    int GetParameterCount() const { return m_parameterCount; }
    float GetSampleRate() const { return m_sampleRate; }

protected:
    void setIdentitySections(int sections);
    // Writes one section; section counts from 0.
    void setSection(int section, double b0, double b1, double b2, double a1, double a2);
    void setSection(int section, const BiquadCoeffs& coefficients);
    void setSampleRate(float sampleRate) { m_sampleRate = sampleRate; }
    void storeParameters(const float* values, int count);
    // The whole of a one-section design: the rate, the values and the section made
    // from them; returns the coefficient count.
    int storeDesign(const float* values, int count, float sampleRate, const BiquadCoeffs& section);

private:
    float m_parameters[MaxParameters] = {};
    int m_parameterCount = 0;
    float m_coefficients[MaxCoefficients] = {1.0f};
    int m_coefficientCount = 0;
    float m_sampleRate = 48000.0f;
};

// A constant level: every frequency reports the gain in dB.
class CGain : public CEffect {
public:
    void SetGain(float gainDb);
    void ResponseAt(const float* frequencies, int count, float* dbOut) const override;
    void PhaseAt(const float* frequencies, int count, float* radiansOut) const override;
};

} // namespace zok
