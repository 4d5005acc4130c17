/*
 * Checks the gain and delay controls through their responses, text lines, archive records and
 * optimiser parameters. The gain is held in decibels and the delay in seconds, while a delay is
 * written as milliseconds in text and as thousands of seconds in the archive. Pasting limits a
 * number as it is read; a field set directly keeps its number, and Response does the limiting. The
 * processor lines also need a chain, whose description names the speaker and channel.
 */
#include "ByteBuilder.h"
#include "FilterFixtures.h"

#include "engine/FilterGainDelayCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(FilterControlGainDelay, Responses)
{
    CFilterGainCtrl gain;
    EXPECT_EQ(gain.Response(SweepDef()), XferFxn(1.0, 0.0));
    gain.m_dGain = -6.0206;
    const XferFxn half = gain.Response(SweepDef());
    // A gain is the same at every frequency, so one point is enough whatever sweep is asked for.
    EXPECT_EQ(half.Sweep().m_SweepType, SweepDef::Single);
    EXPECT_NEAR(half.At(0).R, 0.5, 1e-5);
    EXPECT_EQ(half.At(0).X, 0.0);

    CFilterDelayCtrl delay;
    delay.m_dDelay = 0.001;
    // The second argument is a time in seconds: the delay is carried beside the value 1 and not as
    // phase in it.
    EXPECT_EQ(delay.Response(SweepDef()), XferFxn(1.0, 0.001));
}

TEST(FilterControlGainDelay, SettingsAndProcessorLines)
{
    TaggedChain tagged("[1:7] Main");
    auto& gain = tagged.Add<CFilterGainCtrl>();
    auto& delay = tagged.Add<CFilterDelayCtrl>();
    gain.m_dGain = -3.5;
    delay.m_dDelay = 0.001;
    EXPECT_EQ(gain.ExportSettings(CFilterCtrl::exportSettingsLine), "GAIN\t-3.500000");
    EXPECT_EQ(delay.ExportSettings(CFilterCtrl::exportSettingsLine), "DELAY\t1.000000");
    EXPECT_EQ(delay.ExportSettings(CFilterCtrl::exportSettingsLineAgain), "DELAY\t1.000000");
    // The processor form writes the number in short, -3.5, where the settings line has six
    // decimals. It ends without a line break.
    EXPECT_EQ(gain.ExportSettings(CFilterCtrl::exportProcessorLines), "SPEAKER: 1\r\nePID_SNAPSHOT_OUTPUT7_GAIN -3.5");

    // The part after the colon picks the channel: 7 gives OUTPUT7, A1 gives INPUT1 and mfx gives
    // XOVER2. An input says DELAY where the other two say SUBDELAY. The time is in milliseconds,
    // so 0.001 s is written as 1.
    const struct {
        const char* description;
        const char* lines;
    } cases[] = {
        {"[1:7] Main",
            "SPEAKER: 1\r\nePID_SNAPSHOT_OUTPUT7_SUBDELAY_ENABLE 1\r\nePID_SNAPSHOT_OUTPUT7_SUBDELAY_TIME 1"},
        {"[2:A1] Input", "SPEAKER: 2\r\nePID_SNAPSHOT_INPUT1_DELAY_ENABLE 1\r\nePID_SNAPSHOT_INPUT1_DELAY_TIME 1"},
        {"[3:mfx] Mid", "SPEAKER: 3\r\nePID_SNAPSHOT_XOVER2_SUBDELAY_ENABLE 1\r\nePID_SNAPSHOT_XOVER2_SUBDELAY_TIME 1"},
    };
    for (const auto& c : cases) {
        // The description is read at each export, so changing it on the chain is enough.
        tagged.chain->description = c.description;
        EXPECT_EQ(delay.ExportSettings(CFilterCtrl::exportProcessorLines), c.lines);
    }
}

TEST(FilterControlGainDelay, PastedLines)
{
    // A result of 0 means taken and -1 refused. In "PREGAIN" the sixth character is the I, and
    // "IN" reads as 0; in "12345 7 GAIN" it is the blank before the 7.
    const struct {
        const char* line;
        int result;
        double value;
    } gains[] = {
        {"GAIN\t-3.5", 0, -3.5},
        {"GAIN 12", 0, 12.0},
        // The number starts at the sixth character, wherever "GAIN" stands.
        {"PREGAIN\t2", 0, 0.0},
        {"12345 7 GAIN", 0, 7.0},
        {"GAIN\t", 0, 0.0},
        {"GAIN", -1, 9.0},
        {"GAI", -1, 9.0},
        {"DELAY\t3", -1, 9.0},
    };
    for (const auto& c : gains) {
        CFilterGainCtrl gain;
        // 9 is no row's number, so it shows that a refused line left the gain alone.
        gain.m_dGain = 9.0;
        EXPECT_EQ(gain.ImportSettings(c.line), c.result) << c.line;
        EXPECT_EQ(gain.m_dGain, c.value) << c.line;
    }
    const struct {
        const char* line;
        int result;
        double value;
    } delays[] = {
        {"DELAY\t2.5", 0, 0.0025},
        // Held to the grid, 0 to 1 s.
        {"DELAY\t-1", 0, 0.0},
        {"DELAY\t5000", 0, 1.0},
        {"DELAY 1E3", 0, 1.0},
        // A line of the keyword alone has no number, which reads 0.
        {"DELAY", 0, 0.0},
        {"DELA", -1, 9.0},
        {"GAIN\t3", -1, 9.0},
    };
    for (const auto& c : delays) {
        CFilterDelayCtrl delay;
        delay.m_dDelay = 9.0;
        EXPECT_EQ(delay.ImportSettings(c.line), c.result) << c.line;
        // The value went through a division by 1000, so it is compared with a tolerance for
        // rounding.
        EXPECT_DOUBLE_EQ(delay.m_dDelay, c.value) << c.line;
    }
}

TEST(FilterControlGainDelay, NumbersAreHeldToTheGridAndResponsesStayFinite)
{
    // A huge finite number goes to the nearest end of the grid, but an infinity in text counts as
    // no number and gives 0. From an archive, below, minus infinity gives -200 instead.
    const struct {
        const char* line;
        double value;
    } gains[] = {{"GAIN\t7000", 200.0}, {"GAIN\t-1E300", -200.0}, {"GAIN\t200", 200.0}, {"GAIN\tNAN", 0.0},
        {"GAIN\tINF", 0.0}, {"GAIN\t-INF", 0.0}, {"GAIN\tNAN(1)", 0.0}};
    for (const auto& c : gains) {
        CFilterGainCtrl gain;
        EXPECT_EQ(gain.ImportSettings(c.line), CFilterCtrl::importTaken) << c.line;
        EXPECT_EQ(gain.m_dGain, c.value) << c.line;
    }
    for (const char* line : {"DELAY\tNAN", "DELAY\tINF", "DELAY\t-INFINITY"}) {
        CFilterDelayCtrl delay;
        delay.m_dDelay = 0.5;
        EXPECT_EQ(delay.ImportSettings(line), CFilterCtrl::importTaken) << line;
        EXPECT_EQ(delay.m_dDelay, 0.0) << line;
    }

    // What an archive holds answers at the grid's nearest end, or at 0 when it is
    // not a number.
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double stored;
        double decibels;
    } stored[] = {{7000.0, 200.0}, {1e300, 200.0}, {-inf, -200.0}, {std::nan(""), 0.0}, {-12.5, -12.5}};
    for (const auto& c : stored) {
        CFilterGainCtrl gain;
        gain.m_dGain = c.stored;
        const XferFxn r = gain.Response(SweepDef());
        EXPECT_EQ(r.At(0).R, std::pow(10.0, c.decibels / 20.0)) << c.stored;
        EXPECT_EQ(r.At(0).X, 0.0) << c.stored;
    }
    // The finite -0.001 answers unchanged although the grid starts at 0; the infinities go to its
    // ends.
    const struct {
        double stored;
        double seconds;
    } delays[] = {{std::nan(""), 0.0}, {inf, 1.0}, {-inf, 0.0}, {-0.001, -0.001}};
    for (const auto& c : delays) {
        CFilterDelayCtrl delay;
        delay.m_dDelay = c.stored;
        EXPECT_EQ(delay.Response(SweepDef()), XferFxn(1.0, c.seconds)) << c.stored;
    }
}

TEST(FilterControlGainDelay, TheArchiveHoldsTheDelayInThousandsOfSeconds)
{
    ByteBuilder record;
    // The stored 2e-6 times 1000 is 0.002 s.
    record.classRecord("CFilterDelayCtrl", 1).i32(2).u8(1).u8(1).i32(1).f64(2e-6);
    const std::unique_ptr<CFilterCtrl> loaded = LoadedObject(record.bytes);
    EXPECT_DOUBLE_EQ(static_cast<CFilterDelayCtrl&>(*loaded).m_dDelay, 0.002);

    CFilterDelayCtrl delay;
    delay.m_dDelay = 0.5;
    ByteBuilder stored;
    // Written as a division because the bytes must agree to the last bit, and multiplying by 0.001
    // may round differently.
    stored.classRecord("CFilterDelayCtrl", 1).i32(2).u8(1).u8(1).i32(1).f64(0.5 / 1000.0);
    EXPECT_EQ(StoredObject(delay), stored.bytes);
}

TEST(FilterControlGainDelay, OptimiserParameters)
{
    CFilterGainCtrl gain;
    EXPECT_EQ(gain.m_sdParam.m_StartF, -200.0);
    EXPECT_EQ(gain.m_sdParam.m_StopF, 200.0);
    EXPECT_EQ(gain.m_sdParam.m_LinSpc, 0.5);
    const SweepDef gainGrid = gain.GetParamSweep(0);
    EXPECT_EQ(gainGrid.m_SweepType, SweepDef::Linear);
    // The optimiser moves in steps eight times finer than m_sdParam, 0.0625 against 0.5 dB, over
    // the same range.
    EXPECT_EQ(gainGrid.m_LinSpc, 0.0625);
    EXPECT_EQ(gainGrid.m_StartF, -200.0);
    EXPECT_EQ(gainGrid.m_StopF, 200.0);
    EXPECT_EQ(gain.GetParamDefault(0), 0.0);
    EXPECT_EQ(gain.SetParam(0, 1.25), 1.25);
    EXPECT_EQ(gain.GetParam(0), 1.25);

    CFilterDelayCtrl delay;
    EXPECT_EQ(delay.m_sdParam.m_LinSpc, 1.0 / 480000.0);
    const SweepDef delayGrid = delay.GetParamSweep(0);
    EXPECT_EQ(delayGrid.m_SweepType, SweepDef::Linear);
    // This step is about 0.65 microseconds, against about 2.08 for m_sdParam.
    EXPECT_EQ(delayGrid.m_LinSpc, 1.0 / 1536000.0);
    EXPECT_EQ(delayGrid.m_StartF, 0.0);
    EXPECT_EQ(delayGrid.m_StopF, 1.0);
    EXPECT_EQ(delay.SetParam(0, 0.01), 0.01);
    EXPECT_EQ(delay.GetParam(0), 0.01);
    EXPECT_EQ(delay.GetParamDefault(0), 0.0);
}
