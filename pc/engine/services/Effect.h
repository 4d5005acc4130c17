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

    // Writes the numbers of input and output channels; returns 0.
    virtual int GetChannelCounts(int& inputs, int& outputs) const;
    // Keeps the buffer lists, which stay the caller's and must outlive processing,
    // and the samples per block. A negative block length is refused with -1 and
    // changes nothing.
    virtual int SetBuffers(float** outputs, float** inputs, int blockLength);
    // Stores the sample rate and designs from the values; returns the number of
    // coefficients in use. The base keeps at most five values, as parameters and
    // as coefficients. A rate that is not positive, or values that are not numbers,
    // leave the effect as it was.
    virtual int SetParameters(const float* values, int count, float sampleRate);
    // Adds one block of input 0 times coefficient 0 to output 0.
    virtual void Mix();
    // Clears one block of every output, then mixes. Without buffers nothing happens.
    virtual void Process();
    virtual const float* GetCoefficients() const;
    virtual const float* GetParameters() const;
    // Level in dB of the cascade at each frequency (Hz).
    virtual void ResponseAt(const float* frequencies, int count, float* dbOut) const;
    // Phase in radians, wrapped into (-pi, pi], of the cascade at each frequency.
    virtual void PhaseAt(const float* frequencies, int count, float* radiansOut) const;

    int GetCoefficientCount() const { return m_coefficientCount; }
    int GetParameterCount() const { return m_parameterCount; }
    float GetSampleRate() const { return m_sampleRate; }
    int GetBlockLength() const { return m_blockLength; }

protected:
    // Whether a design may run on these inputs: a positive rate and values that
    // are all numbers.
    static bool acceptsDesign(const float* values, int count, float sampleRate);
    // The buffer of a channel, null when there is none.
    float* inputBuffer(int channel) const;
    float* outputBuffer(int channel) const;

    void setIdentitySections(int sections);
    // Writes one section; section counts from 0.
    void setSection(int section, double b0, double b1, double b2, double a1, double a2);
    void setSection(int section, const BiquadCoeffs& coefficients);
    void setSampleRate(float sampleRate) { m_sampleRate = sampleRate; }
    void storeParameters(const float* values, int count);
    // The whole of a one-section design: the rate, the values and the section made
    // from them; returns the coefficient count. A section that is not all numbers
    // leaves the effect as it was.
    int storeDesign(const float* values, int count, float sampleRate, const BiquadCoeffs& section);

private:
    float m_parameters[MaxParameters] = {};
    int m_parameterCount = 0;
    // Flat until designed.
    float m_coefficients[MaxCoefficients] = {1.0f};
    int m_coefficientCount = 0;
    float m_sampleRate = 48000.0f;
    int m_blockLength = 1;
    int m_inputChannelCount = 1;
    float** m_inputBuffers = nullptr;
    int m_outputChannelCount = 1;
    float** m_outputBuffers = nullptr;
};

// A constant level: every frequency reports the gain in dB, and processing
// scales by it.
class CGain : public CEffect {
public:
    void SetGain(float gainDb);
    void Mix() override;
    void ResponseAt(const float* frequencies, int count, float* dbOut) const override;
    void PhaseAt(const float* frequencies, int count, float* radiansOut) const override;

private:
    float gainDb() const;
};

} // namespace zok
