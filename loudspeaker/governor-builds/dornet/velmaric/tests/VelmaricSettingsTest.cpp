/*
 * Calls the array function directly and compares its result, printed text, stored state and queued
 * DSP messages with what each set of settings should cause. apply() makes the call under output
 * capture and then drains the port queues, so a Taken describes one call, provided the queues were
 * empty before; restart() sees to that. Expected delays come from the same
 * Velmaric_ComputeSteering the build offers, so the tests mainly check which value goes to which
 * parameter, and when. The array record and the parameter store outlive a single call, which is
 * why several tests first store known snapshots or restart the record.
 */
#include "governor-builds/dornet/panel/tests/PanelHarness.h"
#include "governor-builds/dornet/velmaric/VelmaricManager.h"
#include "mandolin/MandolinBuild.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

// Settings handed to the array function in the test process, against the
// display build's parameter store and front panel: how they are told apart,
// when they are taken, and the DSP parameters they write, as the messages
// queued for the three DSP links show them.

namespace {

// Parameter number and raw 32-bit word, in the order queued. Being a vector, it makes order and
// repeats part of a comparison.
typedef std::vector<std::pair<uint32_t, uint32_t>> VelmaricSettingsTestSets;

// The arguments of the array function in their order, with lengths in metres. position counts from
// 0, so a column of two has positions 0 and 1.
struct VelmaricSettingsTestGiven {
    uint8_t preset;
    uint8_t voicing;
    uint8_t input;
    uint8_t count;
    uint8_t position;
    float baseHeight;
    float start;
    float end;
    uint8_t earHeight;
};

// One cabinet hung 3 m high over seated listeners from 5 m to 25 m, input 2.
const VelmaricSettingsTestGiven velmaricSettingsTest_reference = {
    0, 0, 2, 1, 0, 3.0f, 5.0f, 25.0f, VELMARIC_EAR_SEATED};

// A parameter used to tell which snapshot was loaded: the tests store -7 in a preset's snapshot
// and -11 in the base snapshot, so the value read back names its source.
const uint32_t velmaricSettingsTest_level = 4;
const float velmaricSettingsTest_presetLevel = -7.0f;
const float velmaricSettingsTest_baseLevel = -11.0f;
const char velmaricSettingsTest_full[] = "IRDAMGR_SetVelmaricSettingsInternal: VELMARIC SETTINGS\n";
const char velmaricSettingsTest_presetOnly[] = "IRDAMGR_SetVelmaricSettingsInternal: PRESET ONLY\n";
const char velmaricSettingsTest_inputOnly[] = "IRDAMGR_SetVelmaricSettingsInternal: INPUT ONLY\n";
const char velmaricSettingsTest_clear[] = "IRDAMGR_SetVelmaricSettingsInternal: CLEAR SETTINGS\n";

// The geometry of one kind of driver within a cabinet. The highs and the lows cover the same
// length: 30 x 0.03175 and 6 x 0.15875 are both 0.9525.
struct VelmaricSettingsTestSection {
    int32_t drivers;
    float pitch;
    float endAllowance;
    uint32_t firstDelay;
};
const VelmaricSettingsTestSection velmaricSettingsTest_highs = {30, 0.03175f, 0.06925f, 1835};
const VelmaricSettingsTestSection velmaricSettingsTest_lows = {6, 0.15875f, 0.196225f, 1331};

// The steering the settings ask for, computed with the lengths as given.
std::vector<double> velmaricSettingsTest_Delays(const VelmaricSettingsTestGiven& given,
                                                const VelmaricSettingsTestSection& section,
                                                SteeringEqBand* eq = nullptr)
{
    // One delay per driver of the whole column, not of one cabinet. The cabinet at position p has
    // its share from p x drivers on: with two cabinets the highs of the second are elements 30 to
    // 59.
    std::vector<double> delays(size_t(given.count) * size_t(section.drivers));
    // The steering works from the height above the listeners' ears, so the ear height is taken off
    // first.
    const float baseAboveEar = given.baseHeight - Velmaric_EarHeightMetres(given.earHeight);
    const SteeringRequest request{given.count,          section.drivers, given.voicing, section.pitch,
                                  section.endAllowance, baseAboveEar,    given.start,   given.end};
    // An EXPECT, because a fatal assertion needs a function returning void.
    EXPECT_TRUE(Velmaric_ComputeSteering(request, delays.data(), eq));
    return delays;
}

// The steering yields doubles while a parameter word holds a float, so expected values are
// narrowed before their bits are compared.
uint32_t velmaricSettingsTest_Bits(double value)
{
    return prm_FloatToWord(float(value));
}

} // namespace

class VelmaricSettingsEntry : public PanelHarness {
protected:
    void SetUp() override
    {
        // The harness has to be up before the array function is restarted. The ready phase is set
        // explicitly because initialisation leaves the record in neighbour discovery, where
        // settings are refused.
        PanelHarness::SetUp();
        restart(VELMARIC_PHASE_READY);
    }

    // The array function as at start, in the phase given, on the idle screen,
    // with no DSP message queued.
    void restart(uint8_t phase)
    {
        // Initialising resets the phase, so the wanted one is written afterwards. The queues are
        // drained last, so that messages caused by these steps are not credited to the next
        // apply().
        IRDAMGR_VelmaricInit();
        IRDAMGR_VelmaricArray()->phase = phase;
        manager().GoHome();
        setsQueued();
    }

    static VelmaricArrayState& array() { return *IRDAMGR_VelmaricArray(); }

    struct Taken {
        int result;
        std::string printed;
        VelmaricSettingsTestSets sets;
    };
    // Runs one call and gathers its effects. Draining the queues here also leaves them empty for
    // the next call, so consecutive calls in a test can be told apart.
    Taken apply(const VelmaricSettingsTestGiven& given)
    {
        Taken taken{};
        taken.printed = printedBy([&] {
            taken.result = IRDAMGR_SetVelmaricSettingsInternal(given.preset, given.voicing, given.input, given.count,
                                                               given.position, given.baseHeight, given.start, given.end,
                                                               given.earHeight);
        });
        taken.sets = setsQueued();
        return taken;
    }

    // The parameter sets queued alike for the three DSPs, as (number, value).
    VelmaricSettingsTestSets setsQueued()
    {
        std::vector<VelmaricSettingsTestSets> ports;
        for (PortDesc* port : {&g_PortSharc1, &g_PortSharc2, &g_PortSharc3}) {
            VelmaricSettingsTestSets sets;
            // A set of one parameter has three words: number, mode with target, value. Messages of
            // another kind, target or length are left out, so a test sees single snapshot writes
            // only.
            for (const Sent& sent : allSentOn(port)) {
                if (sent.id == MANDOLIN_MSG_SET_APPLICATION_PARAMETER && sent.words.size() == 3
                    && sent.words[1] == (MANDOLIN_SET_PAIR_MODE | PRM_TARGET_SNAPSHOT << 8))
                    sets.emplace_back(sent.words[0], sent.words[2]);
            }
            ports.push_back(sets);
        }
        // This port's messages are discarded without being compared; draining it keeps them from
        // piling up between calls.
        allSentOn(&g_PortBrooklyn);
        // Once the three lists are known to agree, the first can stand for all of them.
        EXPECT_EQ(ports[1], ports[0]);
        EXPECT_EQ(ports[2], ports[0]);
        return ports[0];
    }

    // Every message the port has queued, however many batches they take.
    static std::vector<Sent> allSentOn(PortDesc* port)
    {
        std::vector<Sent> all;
        // One call of sentOn may return just part of the queue, so it is repeated until a batch
        // comes back empty.
        for (std::vector<Sent> batch = sentOn(port); !batch.empty(); batch = sentOn(port))
            all.insert(all.end(), batch.begin(), batch.end());
        return all;
    }

    // Snapshot n holding these values; the live parameters keep theirs.
    void storeSnapshot(uint32_t snapshot, const VelmaricSettingsTestSets& values)
    {
        // The store writes a snapshot from the live parameters, so the values are made live,
        // written, and then replaced by the ones noted here. A number should occur once in the
        // list: given twice, it would be left holding the first of its two given values.
        VelmaricSettingsTestSets before;
        printedBy([&] {
            for (const auto& value : values) {
                before.emplace_back(value.first, PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, value.first));
                ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_SNAPSHOT, value.first, value.second), 1);
            }
            ASSERT_EQ(prm_SnapshotStoreWrite(PRM_TARGET_SNAPSHOT, snapshot), 1);
            for (const auto& value : before)
                PRM_SetTargetParameterQuiet(PRM_TARGET_SNAPSHOT, value.first, value.second);
        });
    }

    static float level() { return prm_WordToFloat(snapshot(velmaricSettingsTest_level)); }
    static float held(uint16_t half) { return Velmaric_HalfToFloat(half); }
};

// Tells the kinds apart by preset, input and lengths. Different start and end mean full settings;
// with start equal to end, a preset without an input means preset only, an input without a preset
// means input only, and neither with a zero base height means clear. The remaining combinations
// change nothing and return 0, yet the status screen still appears.
TEST_F(VelmaricSettingsEntry, EachKindOfSettingsIsToldApartAndEveryOneShowsTheStatusScreen)
{
    // Preset 3 loads snapshot 3, while full settings and a clear load snapshot 1000. The different
    // levels show which of them was taken.
    storeSnapshot(3, {{velmaricSettingsTest_level, floatBits(velmaricSettingsTest_presetLevel)}});
    storeSnapshot(1000, {{velmaricSettingsTest_level, floatBits(velmaricSettingsTest_baseLevel)}});
    // A null line means that none of the four kinds may be announced. The row with input 200 and
    // height -0.0 shows that other numbers beyond the inputs also count as no input, and that
    // negative zero counts as zero.
    const struct {
        VelmaricSettingsTestGiven given;
        const char* line;
        int result;
        uint8_t applied;
        float level;
        bool delays;
    } table[] = {
        {velmaricSettingsTest_reference, velmaricSettingsTest_full, 1, 1, velmaricSettingsTest_baseLevel, true},
        {{3, 0, 15, 1, 0, 3.0f, 5.0f, 5.0f, 1},
         velmaricSettingsTest_presetOnly,
         1,
         1,
         velmaricSettingsTest_presetLevel,
         false},
        {{0, 2, 4, 1, 0, 0.0f, 0.0f, 0.0f, 0}, velmaricSettingsTest_inputOnly, 1, 1, 0.0f, false},
        {{0, 0, 15, 1, 0, 0.0f, 0.0f, 0.0f, 0},
         velmaricSettingsTest_clear,
         1,
         0,
         velmaricSettingsTest_baseLevel,
         false},
        {{0, 0, 200, 1, 0, -0.0f, 0.0f, 0.0f, 2},
         velmaricSettingsTest_clear,
         1,
         0,
         velmaricSettingsTest_baseLevel,
         false},
        // An input and a preset with start = end, or neither with a base
        // height: nothing to apply.
        {{2, 0, 3, 1, 0, 3.0f, 5.0f, 5.0f, 1}, nullptr, 0, 0, 0.0f, false},
        {{0, 0, 255, 1, 0, 3.0f, 0.0f, 0.0f, 1}, nullptr, 0, 0, 0.0f, false},
    };
    for (const auto& row : table) {
        // Each row starts from a fresh record; otherwise settings applied by one row would still
        // show in the applied flag of the next.
        restart(VELMARIC_PHASE_READY);
        // A level of 0 matches neither snapshot, so a row expecting 0 proves that nothing was
        // loaded.
        ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_SNAPSHOT, velmaricSettingsTest_level, floatBits(0.0f)), 1);
        // The status screen must not be showing yet, or finding it afterwards would prove nothing.
        ASSERT_NE(manager().GetCurrentId(), SCREEN_VELMARIC_STATUS);
        const Taken taken = apply(row.given);
        const std::string name = row.line ? row.line : "nothing";
        if (row.line) {
            // rfind with position 0 matches at the very beginning, so the line must be the first
            // thing printed.
            EXPECT_EQ(taken.printed.rfind(row.line, 0), 0u) << taken.printed;
        }
        for (const char* line : {velmaricSettingsTest_full, velmaricSettingsTest_presetOnly,
                                 velmaricSettingsTest_inputOnly, velmaricSettingsTest_clear}) {
            // This compares addresses, not text. It works because the table points at these same
            // arrays.
            if (line != row.line) {
                EXPECT_FALSE(contains(taken.printed, line)) << name;
            }
        }
        EXPECT_EQ(taken.result, row.result) << name;
        EXPECT_EQ(array().applied, row.applied) << name;
        EXPECT_EQ(level(), row.level) << name;
        EXPECT_EQ(contains(taken.printed, "Delay 0: "), row.delays) << name;
        EXPECT_EQ(!taken.sets.empty(), row.delays) << name;
        EXPECT_EQ(manager().GetCurrentId(), SCREEN_VELMARIC_STATUS) << name;
    }
}

TEST_F(VelmaricSettingsEntry, OnlyTheReadyPhaseTakesSettingsAndTheSameOnesAreNotComputedAgain)
{
    const Taken first = apply(velmaricSettingsTest_reference);
    ASSERT_EQ(first.result, 1);
    ASSERT_FALSE(first.sets.empty());
    // A repeat is still accepted and announced, but neither computes delays nor queues writes.
    const Taken again = apply(velmaricSettingsTest_reference);
    EXPECT_EQ(again.result, 1);
    EXPECT_TRUE(again.sets.empty());
    EXPECT_TRUE(contains(again.printed, velmaricSettingsTest_full));
    EXPECT_FALSE(contains(again.printed, "Delay 0: ")) << again.printed;

    // Synchronising, settings that differ only in the voicing are those this
    // cabinet spread coming back: the synchronisation ends, nothing changes.
    array().phase = VELMARIC_PHASE_SYNCHRONISING;
    VelmaricSettingsTestGiven voiced = velmaricSettingsTest_reference;
    voiced.voicing = 3;
    const uint32_t refreshes = IRDAMGR_StatusRefreshCount();
    const Taken back = apply(voiced);
    // The result is 0 although the call ended the synchronisation: 1 is kept for settings that
    // were taken.
    EXPECT_EQ(back.result, 0);
    EXPECT_EQ(array().phase, VELMARIC_PHASE_READY);
    EXPECT_EQ(array().settings.voicing, 0);
    EXPECT_TRUE(back.sets.empty());
    EXPECT_EQ(IRDAMGR_StatusRefreshCount(), refreshes + 1);
    array().phase = VELMARIC_PHASE_SYNCHRONISING;
    VelmaricSettingsTestGiven other = velmaricSettingsTest_reference;
    // An end of 30 instead of 25 makes these different settings, so the cabinet goes on waiting.
    other.end = 30.0f;
    EXPECT_EQ(apply(other).result, 0);
    EXPECT_EQ(array().phase, VELMARIC_PHASE_SYNCHRONISING);

    // In each phase but ready the call is refused and leaves the phase alone. Synchronising is
    // included with an empty record, which the reference settings cannot match, so it does not end
    // either.
    for (uint8_t phase : {VELMARIC_PHASE_NEIGHBOURS, VELMARIC_PHASE_ARRAY_DISCOVERY, VELMARIC_PHASE_ARRAY_COUNTING,
                          VELMARIC_PHASE_SYNCHRONISING}) {
        restart(phase);
        const Taken refused = apply(velmaricSettingsTest_reference);
        EXPECT_EQ(refused.result, 0) << int(phase);
        EXPECT_TRUE(refused.sets.empty()) << int(phase);
        EXPECT_EQ(array().applied, 0) << int(phase);
        EXPECT_EQ(array().settings.count, 0) << int(phase);
        EXPECT_EQ(array().phase, phase);
        EXPECT_EQ(manager().GetCurrentId(), SCREEN_VELMARIC_STATUS) << int(phase);
    }
}

// Checks the complete list of writes after the base snapshot is loaded: the input, 30 high delays,
// nine bands of five parameters, parameter 74, then six low delays. That is 1 + 30 + 45 + 1 + 6 =
// 83 sets.
TEST_F(VelmaricSettingsEntry, ASetOfSettingsWritesTheSnapshotInputDelaysAndEqInTheirOrder)
{
    // The base state holds other values in every parameter written, so each
    // write after its load shows as a change.
    const uint32_t marker = floatBits(77.0f);
    VelmaricSettingsTestSets base = {{1, 5}, {74, floatBits(1.0f)}, {velmaricSettingsTest_level, floatBits(-11.0f)}};
    for (uint32_t k = 0; k < 30; ++k)
        base.emplace_back(1835 + 84 * k, marker);
    // Parameters 75 to 124 make ten bands of five. The settings write nine, 75 to 119, so the
    // tenth must keep the marker, which the check of 124 below confirms.
    for (uint32_t number = 75; number <= 124; ++number)
        base.emplace_back(number, marker);
    for (uint32_t k = 0; k < 6; ++k)
        base.emplace_back(1331 + 84 * k, marker);
    storeSnapshot(1000, base);

    SteeringEqBand eq[VELMARIC_EQ_BANDS] = {};
    const std::vector<double> highs =
        velmaricSettingsTest_Delays(velmaricSettingsTest_reference, velmaricSettingsTest_highs, eq);
    const std::vector<double> lows =
        velmaricSettingsTest_Delays(velmaricSettingsTest_reference, velmaricSettingsTest_lows);
    VelmaricSettingsTestSets expected = {{1, 2}};
    for (uint32_t k = 0; k < 30; ++k)
        expected.emplace_back(1835 + 84 * k, velmaricSettingsTest_Bits(highs[k]));
    // Indexed by the band's kind, giving the number the DSP uses for that filter type.
    const uint32_t dspType[] = {2, 5, 6, 3, 4};
    for (uint32_t b = 0; b < 9; ++b) {
        // Band b starts at 75 + 5b, so the ninth, b = 8, takes 115 to 119. Within a band the gain,
        // at offset 2, is written last, and the comparison below holds the code to that.
        const uint32_t at = 75 + 5 * b;
        expected.emplace_back(at, floatBits(1.0f));
        expected.emplace_back(at + 1, floatBits(float(dspType[eq[b].kind])));
        expected.emplace_back(at + 3, velmaricSettingsTest_Bits(eq[b].frequency));
        expected.emplace_back(at + 4, velmaricSettingsTest_Bits(eq[b].q));
        expected.emplace_back(at + 2, velmaricSettingsTest_Bits(eq[b].gain));
    }
    // Parameter 74 was 1.0 in the base snapshot and becomes 0 once the nine bands are in place,
    // before the low delays.
    expected.emplace_back(74, 0);
    for (uint32_t k = 0; k < 6; ++k)
        expected.emplace_back(1331 + 84 * k, velmaricSettingsTest_Bits(lows[k]));

    const Taken taken = apply(velmaricSettingsTest_reference);
    ASSERT_EQ(taken.result, 1);
    EXPECT_EQ(taken.sets, expected);
    EXPECT_EQ(level(), -11.0f);
    EXPECT_EQ(snapshot(1835 + 84 * 29), velmaricSettingsTest_Bits(highs[29]));
    EXPECT_EQ(snapshot(124), marker);

    char delayLine[64];
    std::snprintf(delayLine, sizeof delayLine, "Delay 29: %f\n", highs[29]);
    char bottomLine[64];
    // This line is printed from the stored float, so the double is narrowed first; the "Delay"
    // line above prints the double itself.
    std::snprintf(bottomLine, sizeof bottomLine, "%d = %f\n", 1835 + 84 * 29, double(float(highs[29])));
    const std::string printed = taken.printed;
    const size_t delays = printed.find("Delay 0: 0.000000\n");
    // The leading line break ties the number to the start of a line, so it cannot match the tail
    // of a longer one.
    const size_t firstHigh = printed.find("\n1835 = 0.000000\n");
    const size_t bottom = printed.find(bottomLine);
    const size_t firstBand = printed.find("PEQ 1: TYPE: 6, FREQ 2000.000000, GAIN 3.196721, Q 2.000000\n");
    const size_t lastBand = printed.find("PEQ 9: TYPE: 2, FREQ 1000.000000, GAIN 0.000000, Q 2.000000\n");
    const size_t firstLow = printed.find("\n1331 = 0.000000\n");
    // A text that is missing gives npos, the largest value, and fails the comparison in which it
    // is the smaller side. The last text has no such comparison, hence its own check at the end.
    ASSERT_NE(delays, std::string::npos) << printed;
    EXPECT_LT(delays, printed.find(delayLine));
    EXPECT_LT(printed.find(delayLine), firstHigh);
    EXPECT_LT(firstHigh, bottom);
    EXPECT_LT(bottom, firstBand);
    EXPECT_LT(firstBand, lastBand);
    EXPECT_LT(lastBand, firstLow);
    EXPECT_EQ(firstLow == std::string::npos, false) << printed;
    EXPECT_FALSE(contains(printed, "PEQ 10:"));
    EXPECT_FALSE(contains(printed, "Delay 30:"));
}

// Position 1 of two must take the second half of the computed delays. The call gives input 255, so
// parameter 1 must not be written, and bands 7 to 9, from parameter 105 on, must stay untouched.
TEST_F(VelmaricSettingsEntry, TheSecondCabinetOfTwoWritesItsOwnDriversAndNoInputOrVoicingBands)
{
    VelmaricSettingsTestSets base;
    for (uint32_t k = 0; k < 30; ++k)
        base.emplace_back(1835 + 84 * k, floatBits(77.0f));
    storeSnapshot(1000, base);
    const VelmaricSettingsTestGiven lower = {0, 5, 255, 2, 1, 6.0f, 4.0f, 40.0f, VELMARIC_EAR_STANDING};
    const std::vector<double> highs = velmaricSettingsTest_Delays(lower, velmaricSettingsTest_highs);
    const std::vector<double> lows = velmaricSettingsTest_Delays(lower, velmaricSettingsTest_lows);

    const Taken taken = apply(lower);
    ASSERT_EQ(taken.result, 1);
    EXPECT_EQ(array().settings.input, VELMARIC_NO_INPUT);
    VelmaricSettingsTestSets delays;
    for (const auto& set : taken.sets) {
        EXPECT_NE(set.first, 1u);
        EXPECT_FALSE(set.first >= 75 + 5 * 6 && set.first <= 124) << set.first;
        // Delay parameters start at 1331, above the EQ's, so this keeps the delays and drops the
        // EQ writes.
        if (set.first >= 1331)
            delays.push_back(set);
    }
    VelmaricSettingsTestSets expected;
    // The offsets 30 and 6 skip the drivers of the first cabinet.
    for (uint32_t k = 0; k < 30; ++k)
        expected.emplace_back(1835 + 84 * k, velmaricSettingsTest_Bits(highs[30 + k]));
    for (uint32_t k = 0; k < 6; ++k)
        expected.emplace_back(1331 + 84 * k, velmaricSettingsTest_Bits(lows[6 + k]));
    EXPECT_EQ(delays, expected);
    // The printout covers the whole column, delays 0 to 59, although this cabinet writes only its
    // own half.
    EXPECT_TRUE(contains(taken.printed, "Delay 59: "));
    EXPECT_FALSE(contains(taken.printed, "Delay 60: "));
    EXPECT_FALSE(contains(taken.printed, "PEQ 7:"));
    EXPECT_TRUE(contains(taken.printed, "PEQ 6:"));
}

TEST_F(VelmaricSettingsEntry, LengthsAreHeldComputedAndComparedAsHalves)
{
    VelmaricSettingsTestGiven given = velmaricSettingsTest_reference;
    given.baseHeight = 13.716f;
    given.end = 12.3f;
    const Taken first = apply(given);
    ASSERT_EQ(first.result, 1);
    EXPECT_EQ(held(array().settings.baseHeight), 13.71875f);
    EXPECT_EQ(held(array().settings.end), 12.296875f);
    // The delays are those of the held lengths, not of the given ones.
    VelmaricSettingsTestGiven rounded = given;
    rounded.baseHeight = 13.71875f;
    rounded.end = 12.296875f;
    const std::vector<double> asHeld = velmaricSettingsTest_Delays(rounded, velmaricSettingsTest_highs);
    const std::vector<double> asGiven = velmaricSettingsTest_Delays(given, velmaricSettingsTest_highs);
    // Guards the next check: if both sets of lengths gave the same bits, it could not tell which
    // were used.
    ASSERT_NE(velmaricSettingsTest_Bits(asHeld[29]), velmaricSettingsTest_Bits(asGiven[29]));
    EXPECT_EQ(snapshot(1835 + 84 * 29), velmaricSettingsTest_Bits(asHeld[29]));

    // The given and the rounded lengths become the same halves, so both count as the settings
    // already applied and nothing is computed.
    for (const VelmaricSettingsTestGiven& same : {rounded, given}) {
        const Taken again = apply(same);
        EXPECT_EQ(again.result, 1);
        EXPECT_TRUE(again.sets.empty());
        EXPECT_FALSE(contains(again.printed, "Delay 0: "));
    }
    // The comparison that ends a synchronisation works on halves too, so the unrounded lengths are
    // recognised.
    array().phase = VELMARIC_PHASE_SYNCHRONISING;
    EXPECT_EQ(apply(given).result, 0);
    EXPECT_EQ(array().phase, VELMARIC_PHASE_READY);
}

TEST_F(VelmaricSettingsEntry, SettingsNoArrayCanHoldAreRefusedAndTheAppliedOnesStay)
{
    // Something valid is applied first, so that each refusal has a state to preserve.
    ASSERT_EQ(apply(velmaricSettingsTest_reference).result, 1);
    // A copy, not a reference: array() returns the live record, which would always equal itself.
    const VelmaricSettings applied = array().settings;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Refused are counts of 0 and 16, positions equal to or beyond the count, and lengths that are
    // not finite. 70000 is finite as a float but exceeds 65504, the largest half, and would be
    // held as infinity. Equal infinite ends do not pass as preset only, and preset 9 is refused
    // although its lengths are all zero.
    const VelmaricSettingsTestGiven table[] = {
        {0, 0, 2, 0, 0, 3.0f, 5.0f, 25.0f, 1},    {0, 0, 2, 16, 3, 3.0f, 5.0f, 25.0f, 1},
        {0, 0, 2, 1, 1, 3.0f, 5.0f, 25.0f, 1},    {0, 0, 2, 15, 15, 3.0f, 5.0f, 25.0f, 1},
        {0, 0, 2, 1, 0, 3.0f, nan, 25.0f, 1},     {0, 0, 2, 1, 0, inf, 5.0f, 25.0f, 1},
        {0, 0, 2, 1, 0, 3.0f, 5.0f, 70000.0f, 1}, {3, 0, 15, 1, 0, 3.0f, inf, inf, 1},
        {9, 0, 15, 1, 0, 0.0f, 0.0f, 0.0f, 0},
    };
    for (const VelmaricSettingsTestGiven& given : table) {
        const Taken taken = apply(given);
        EXPECT_EQ(taken.result, 0) << int(given.count) << " " << given.start;
        EXPECT_TRUE(taken.sets.empty());
        EXPECT_TRUE(contains(taken.printed, "IRDAMGR_SetVelmaricSettingsInternal: REFUSED")) << taken.printed;
        EXPECT_FALSE(contains(taken.printed, "Delay 0: "));
        EXPECT_EQ(array().applied, 1);
        EXPECT_EQ(array().settings.count, applied.count);
        EXPECT_EQ(array().settings.start, applied.start);
        EXPECT_EQ(array().settings.baseHeight, applied.baseHeight);
        EXPECT_EQ(array().settings.preset, applied.preset);
    }
}

TEST_F(VelmaricSettingsEntry, TakenSettingsEndATimeOutAndAMismatchAndRefreshTheStatus)
{
    const VelmaricSettingsTestGiven preset = {2, 0, 15, 1, 0, 0.0f, 0.0f, 0.0f, 0};
    // Both flags are set by hand. The first call clears them and refreshes the status twice; the
    // same settings again, with the flags already clear, refresh it once.
    array().mismatch = 1;
    array().timedOut = 1;
    uint32_t refreshes = IRDAMGR_StatusRefreshCount();
    ASSERT_EQ(apply(preset).result, 1);
    EXPECT_EQ(array().mismatch, 0);
    EXPECT_EQ(array().timedOut, 0);
    EXPECT_EQ(IRDAMGR_StatusRefreshCount(), refreshes + 2);
    refreshes = IRDAMGR_StatusRefreshCount();
    ASSERT_EQ(apply(preset).result, 1);
    EXPECT_EQ(IRDAMGR_StatusRefreshCount(), refreshes + 1);
}

TEST_F(VelmaricSettingsEntry, TheRecordStartsInNeighbourDiscoveryWithNothingApplied)
{
    // The clock is moved on before the record is initialised again, so that the start times are
    // not 0. A record merely filled with zeros would otherwise pass the tick comparisons.
    PLAT_ClockAdvanceUs(2500000);
    passes(1);
    IRDAMGR_VelmaricInit();
    const VelmaricArrayState& state = array();
    EXPECT_EQ(state.phase, VELMARIC_PHASE_NEIGHBOURS);
    EXPECT_EQ(state.phaseStart, MAIN_TickGet());
    EXPECT_EQ(state.periodStart, MAIN_TickGet());
    EXPECT_NE(state.phaseStart, 0u);
    EXPECT_EQ(state.discoveryWindow, 15000u);
    EXPECT_EQ(state.foundCount, 1);
    EXPECT_EQ(state.settings.input, VELMARIC_NO_INPUT);
    EXPECT_EQ(state.applied, 0);
    EXPECT_EQ(state.period, 0u);
    EXPECT_EQ(state.settings.count, 0);
    EXPECT_EQ(state.chipsPassed, 0u);
}
