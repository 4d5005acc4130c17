/*
 * Plays the Dante module sending sweep commands and checks the reply, the requests passed on to
 * each DSP, the sweep state and the channel table. Every command goes through sweep(), which
 * returns the traffic it caused; table() issues command 2 itself to read the channels back. Sweep
 * state outlasts a command, so the order of commands within a test matters, and SetUp initialises
 * it anew for each test.
 */
#include "governor-builds/dornet/DornetMicSweep.h"
#include "governor-builds/dornet/tests/DornetRoadHarness.h"
#include "governor/MicSweepMachine.h"

#include <cstring>

// The display build's sweep commands from the Dante module and the DSP
// requests they send to the three DSPs.

namespace {

// Copies the bit pattern, since a cast would convert 85.75 to the integer 85.
uint32_t sweepFloatBits(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

// A channel's word of the detailed progress.
uint32_t sweepEntry(int32_t selection, int32_t progress, int32_t percent, int32_t pass)
{
    // Each field is masked to its byte so that a negative one cannot spill into its neighbours. An
    // unselected channel (-1, 0, 0, 0) gives 0xFF000000, and (2, 2, 20, 1) gives 0x02021401.
    return (uint32_t(selection) & 0xFF) << 24 | (uint32_t(progress) & 0xFF) << 16 | (uint32_t(percent) & 0xFF) << 8
           | (uint32_t(pass) & 0xFF);
}

class DornetMicSweep : public DornetRoadHarness {
protected:
    void SetUp() override
    {
        DornetRoadHarness::SetUp();
        linksUp();
        printedBy([] { MICSWEEP_Init(); });
    }

    Traffic sweep(Words words)
    {
        words.insert(words.begin(), MANDOLIN_CUSTOM_MICSWEEP);
        return fromDante(sequence_++, MANDOLIN_MSG_CUSTOM, 0, words);
    }
    // Returns the first reply only, or no words when none came, so a missing reply fails the
    // comparison.
    static Words answerOf(const Traffic& traffic)
    {
        for (const Sent& sent : traffic.dante)
            if (sent.flags & MANDOLIN_FLAG_REPLY)
                return sent.words;
        return {};
    }
    // The 26 words of detail are 4 leading words and one for each of the 22 channels. Another size
    // yields an empty table, which matches no expected one.
    Words table()
    {
        Words detail = answerOf(sweep({2}));
        return detail.size() == DORNET_MICSWEEP_DETAIL_WORDS ? Words(detail.begin() + 4, detail.end()) : Words{};
    }

    uint8_t sequence_ = 1;
};

TEST_F(DornetMicSweep, ASingleStartSweepsItsChannelOnTheThreeDsps)
{
    // The DSPs are asked for 85.0: the fraction is cut off, as rounding would have given 86.
    const uint32_t level = sweepFloatBits(85.75f);
    Traffic started = sweep({4, 5, level, 1600});
    EXPECT_EQ(answerOf(started), (Words{7, 4, 1}));
    for (int dsp = 0; dsp < 3; ++dsp) {
        std::vector<Sent> asked = requests(started.dsp[dsp]);
        ASSERT_EQ(asked.size(), 1u) << "DSP" << dsp + 1;
        EXPECT_EQ(asked[0].id, MANDOLIN_MSG_CUSTOM);
        EXPECT_EQ(asked[0].words, (Words{7, 7, 5, sweepFloatBits(85.0f), 1600})) << "DSP" << dsp + 1;
    }
    EXPECT_EQ(micsweep_State(), MICSWEEP_STATE_DSP_START);

    Words expected(DORNET_MICSWEEP_CHANNELS, sweepEntry(-1, 0, 0, 0));
    // Channels count from 1 and the table from 0, so channel 5 stands at index 4.
    expected[4] = sweepEntry(2, 2, 20, 1);
    EXPECT_EQ(table(), expected);
    EXPECT_EQ(answerOf(sweep({5})), (Words{7, 5, 2, 2}));
    Words detail = answerOf(sweep({2}));
    ASSERT_EQ(detail.size(), 26u);
    EXPECT_EQ(Words(detail.begin(), detail.begin() + 4), (Words{7, 2, 2, 2}));

    // Nothing in the build moves the sweep on.
    passes(5000, 1000);
    EXPECT_EQ(micsweep_State(), MICSWEEP_STATE_DSP_START);
}

TEST_F(DornetMicSweep, ChannelZeroSelectsEveryChannelAndSweepsChannelOne)
{
    sweep({4, 0, sweepFloatBits(80.0f), 2000});
    // The other channels are selected too but wait at progress 1, with no percentage and no pass
    // yet.
    Words expected(DORNET_MICSWEEP_CHANNELS, sweepEntry(2, 1, 0, 0));
    expected[0] = sweepEntry(2, 2, 20, 1);
    EXPECT_EQ(table(), expected);
    EXPECT_EQ(answerOf(sweep({5})), (Words{7, 5, 2, 1}));
}

TEST_F(DornetMicSweep, ACalibrateStartStopsTheRunningSweepAndCalibrateStopLeavesItRunning)
{
    sweep({4, 3, sweepFloatBits(80.0f), 2000});
    // The stop is acknowledged with 1 even though no calibration is running.
    EXPECT_EQ(answerOf(sweep({3})), (Words{7, 3, 1}));
    EXPECT_EQ(micsweep_State(), MICSWEEP_STATE_DSP_START);

    Traffic calibrate = sweep({1, 7, sweepFloatBits(80.0f), 2000});
    EXPECT_EQ(answerOf(calibrate), (Words{7, 1, 1}));
    EXPECT_TRUE(contains(calibrate.printed, "micsweep_StateSet: nState=0(none), nTimeout=0\n")) << calibrate.printed;
    for (int dsp = 0; dsp < 3; ++dsp) {
        // One request each: the DSPs hear of the stopped sweep but get no start for the
        // calibration.
        std::vector<Sent> asked = requests(calibrate.dsp[dsp]);
        ASSERT_EQ(asked.size(), 1u) << "DSP" << dsp + 1;
        EXPECT_EQ(asked[0].words, (Words{7, 9})) << "DSP" << dsp + 1;
    }
    EXPECT_EQ(micsweep_State(), MICSWEEP_STATE_NONE);
    EXPECT_TRUE(DORNET_MicSweepCalibrating());
    Words expected(DORNET_MICSWEEP_CHANNELS, sweepEntry(-1, 0, 0, 0));
    // Channel 7 is selected without being swept, and the entry of channel 3 has gone back to
    // unselected.
    expected[6] = sweepEntry(2, 1, 0, 0);
    EXPECT_EQ(table(), expected);

    // A stop with nothing running sends nothing.
    Traffic stop = sweep({6});
    EXPECT_EQ(answerOf(stop), (Words{7, 6, 1}));
    for (int dsp = 0; dsp < 3; ++dsp)
        EXPECT_TRUE(requests(stop.dsp[dsp]).empty());
    EXPECT_FALSE(DORNET_MicSweepCalibrating());
}

TEST_F(DornetMicSweep, NothingSelectedReportsStatusZeroAndAChannelAbove22ChangesNothing)
{
    EXPECT_EQ(answerOf(sweep({5})), (Words{7, 5, 0}));
    Words detail = answerOf(sweep({2}));
    ASSERT_EQ(detail.size(), 26u);
    EXPECT_EQ(Words(detail.begin(), detail.begin() + 4), (Words{7, 2, 0, 0}));

    // A running sweep gives the table something to lose, so a refused command that cleared it
    // would show.
    sweep({4, 9, sweepFloatBits(80.0f), 2000});
    const Words before = table();
    for (uint32_t command : {1u, 4u}) {
        // 23 is the first number past the last channel; 0xFFFFFFFF is -1 when read as signed and
        // would slip under a plain upper limit.
        for (uint32_t channel : {23u, 0xFFFFFFFFu}) {
            Traffic refused = sweep({command, channel, sweepFloatBits(80.0f), 2000});
            EXPECT_EQ(answerOf(refused), (Words{7, command, 0})) << channel;
            for (int dsp = 0; dsp < 3; ++dsp)
                EXPECT_TRUE(requests(refused.dsp[dsp]).empty());
        }
    }
    EXPECT_EQ(table(), before);
    EXPECT_EQ(micsweep_State(), MICSWEEP_STATE_DSP_START);
    // A start without its operands sweeps channel 0 at level 0.
    EXPECT_EQ(answerOf(sweep({4})), (Words{7, 4, 1}));
}

} // namespace
