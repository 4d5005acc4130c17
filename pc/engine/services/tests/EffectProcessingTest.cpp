/*
 * Runs short signals through the base effect, the gain and a biquad and compares the samples with
 * values worked out directly. Channel owns the samples and the one-entry pointer lists that
 * SetBuffers receives; after attach, Process overwrites the output and Mix adds to it. The biquad
 * tests take a plain difference equation as their reference and also check that filter state
 * survives a change of buffers between blocks.
 */
#include "engine/services/Biquad.h"
#include "engine/services/Effect.h"
#include "engine/services/EqSections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zok {
namespace {

// One channel in and out, with the buffer lists the effect keeps.
struct Channel {
    // The fill of -7 is a value the processing tests do not expect, so a sample that was not
    // written stands out.
    explicit Channel(std::vector<float> samples)
        : input(std::move(samples)), output(input.size(), -7.0f)
    {
    }
    // Hands over the addresses of the members in and out, so the object must stay alive and in
    // place while the effect uses them. The caller keeps offset + blockLength within the sample
    // count.
    void attach(CEffect& effect, int blockLength, int offset = 0)
    {
        in = input.data() + offset;
        out = output.data() + offset;
        effect.SetBuffers(&out, &in, blockLength);
    }
    // Must stay declared before output: members are initialised in this order, and output takes
    // its size from input because samples has been moved from by then.
    std::vector<float> input;
    std::vector<float> output;
    float* in = nullptr;
    float* out = nullptr;
};

const std::vector<float> Signal = {1.0f, -0.5f, 0.25f, 2.0f, 0.0f, -1.5f, 0.75f, 0.125f};

TEST(EffectProcessing, BaseScalesByTheFirstCoefficient)
{
    CEffect effect;
    int inputs = 0, outputs = 0;
    EXPECT_EQ(effect.GetChannelCounts(inputs, outputs), 0);
    EXPECT_EQ(inputs, 1);
    EXPECT_EQ(outputs, 1);
    EXPECT_EQ(effect.GetBlockLength(), 1);

    const float values[] = {0.5f};
    effect.SetParameters(values, 1, 48000.0f);
    Channel channel(Signal);
    channel.attach(effect, 8);
    effect.Process();
    for (size_t i = 0; i < Signal.size(); ++i)
        EXPECT_FLOAT_EQ(channel.output[i], Signal[i] * 0.5f) << i;

    // Mix adds to what is there.
    effect.Mix();
    // Process left half of each sample in the output, and Mix adds the other half: 2.0 became 1.0
    // and is now 2.0 again.
    for (size_t i = 0; i < Signal.size(); ++i)
        EXPECT_FLOAT_EQ(channel.output[i], Signal[i]) << i;
}

TEST(EffectProcessing, NothingIsTouchedWithoutBuffers)
{
    CEffect effect;
    effect.Process();
    effect.Mix();

    Channel channel(Signal);
    channel.attach(effect, 8);
    // A refused call changes nothing, so the length of 8 from attach is still in force afterwards.
    EXPECT_EQ(effect.SetBuffers(nullptr, nullptr, -1), -1) << "a negative block length is refused";
    EXPECT_EQ(effect.GetBlockLength(), 8);
    // Null lists with a valid length are accepted and replace the channel. It was attached but not
    // yet processed, so its fill survives only if Process now does nothing.
    EXPECT_EQ(effect.SetBuffers(nullptr, nullptr, 8), 0);
    effect.Process();
    for (float sample : channel.output)
        EXPECT_FLOAT_EQ(sample, -7.0f);

    // A list whose channel pointer is null is no buffer either.
    float* none = nullptr;
    // Here the lists exist and their only entry is null, so a check of the list pointers alone
    // would not do. There is nothing to compare; the calls just have to return.
    effect.SetBuffers(&none, &none, 8);
    effect.Process();
    CBiquad biquad;
    biquad.SetBuffers(&none, &none, 8);
    biquad.Process();
}

TEST(EffectProcessing, GainProcessesItsLinearFactor)
{
    const struct {
        float gainDb;
        float factor;
    } cases[] = {{0.0f, 1.0f}, {6.0f, 1.9952623f}, {-20.0f, 0.1f}};
    // The factor is 10 to the power of dB / 20, so 6 dB gives 1.9952623 and -20 dB gives 0.1.
    for (const auto& c : cases) {
        CGain gain;
        gain.SetGain(c.gainDb);
        Channel channel(Signal);
        channel.attach(gain, 8);
        gain.Process();
        for (size_t i = 0; i < Signal.size(); ++i)
            EXPECT_FLOAT_EQ(channel.output[i], Signal[i] * c.factor) << c.gainDb << " dB at " << i;
    }
}

// Designs one section and keeps its five coefficients for the reference. The tests process copies
// of peq and not peq itself, so no run inherits filter state from an earlier one.
class BiquadProcessing : public ::testing::Test {
protected:
    void SetUp() override
    {
        const float values[] = {2000.0f, 6.0f, 1.5f};
        peq.SetParameters(values, 3, 48000.0f);
        const float* c = peq.GetCoefficients();
        b0 = c[0], b1 = c[1], b2 = c[2], a1 = c[3], a2 = c[4];
    }

    // The section's difference equation, from rest.
    std::vector<float> reference(const std::vector<float>& x) const
    {
        std::vector<float> y(x.size());
        float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            y[i] = b0 * x[i] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            // The order matters: the older value has to move on before the newer one replaces it,
            // or both delays would hold the same sample.
            x2 = x1, x1 = x[i], y2 = y1, y1 = y[i];
        }
        return y;
    }

    // The whole signal through a fresh copy of the section in blocks of the given length.
    std::vector<float> inBlocks(const std::vector<float>& x, int blockLength) const
    {
        CPEQ section = peq;
        Channel channel(x);
        // The last block takes what is left: 8 samples in blocks of 3 run as 3, 3 and 2. Attaching
        // again for each block must not clear the section's state.
        for (int start = 0; start < int(x.size()); start += blockLength) {
            channel.attach(section, std::min(blockLength, int(x.size()) - start), start);
            section.Process();
        }
        return channel.output;
    }

    CPEQ peq;
    float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

TEST_F(BiquadProcessing, ImpulseFollowsTheDifferenceEquation)
{
    std::vector<float> impulse(8, 0.0f);
    impulse[0] = 1.0f;
    const std::vector<float> y = inBlocks(impulse, 8);
    const std::vector<float> expected = reference(impulse);
    EXPECT_FLOAT_EQ(y[0], b0);
    // At the second sample the impulse is in x1 and the first output, b0, is in y1, which leaves
    // b1 - a1 * b0.
    EXPECT_FLOAT_EQ(y[1], b1 - a1 * b0);
    for (size_t i = 0; i < y.size(); ++i)
        EXPECT_FLOAT_EQ(y[i], expected[i]) << i;
}

TEST_F(BiquadProcessing, StateCarriesOverBetweenBlocksOfAnyLength)
{
    const std::vector<float> whole = inBlocks(Signal, 8);
    const std::vector<float> expected = reference(Signal);
    // 4 divides the signal evenly, 3 leaves a remainder, and 1 is shorter than the section's
    // two-sample memory. The split runs must match the whole run exactly, while the reference is
    // compared within float rounding.
    for (int blockLength : {4, 3, 1}) {
        const std::vector<float> split = inBlocks(Signal, blockLength);
        for (size_t i = 0; i < Signal.size(); ++i) {
            EXPECT_FLOAT_EQ(whole[i], expected[i]) << i;
            EXPECT_EQ(split[i], whole[i]) << "blocks of " << blockLength << " at " << i;
        }
    }
}

TEST_F(BiquadProcessing, InPlaceGivesTheSameSamples)
{
    CPEQ section = peq;
    std::vector<float> samples = Signal;
    float* buffer = samples.data();
    // With one list for both directions each output overwrites its input, so the section has to
    // take earlier inputs from its own state and not from the buffer.
    section.SetBuffers(&buffer, &buffer, int(samples.size()));
    section.Process();
    const std::vector<float> expected = reference(Signal);
    for (size_t i = 0; i < samples.size(); ++i)
        EXPECT_FLOAT_EQ(samples[i], expected[i]) << i;
}

} // namespace
} // namespace zok
