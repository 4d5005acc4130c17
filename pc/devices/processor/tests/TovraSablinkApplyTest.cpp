#include "assistant/services/CrossoverType.h"
#include "assistant/services/EQData.h"
#include "devices/processor/SablinkBoundedFilter.h"
#include "devices/processor/TovraLog.h"
#include "devices/processor/tests/SablinkApplierFixture.h"
#include "devices/processor/tests/TovraMapFixture.h"
#include "testing/MessageCapture.h"

#include <QRegularExpression>

#include <cmath>

namespace zok::testing::sablinkApply {
namespace {

using eq_data::FilterT;

// Gain and Q are the same for every band, so the tests can tell bands apart by frequency and see
// in the gain whether a file band was taken.
CEqBandTag band(std::int32_t type, float frequency, bool enabled = true)
{
    CEqBandTag tag;
    tag.type = type;
    tag.frequency = frequency;
    tag.enabled = enabled;
    tag.gain = -2.0f;
    tag.q = 3.0f;
    return tag;
}

// The debug lines of the Tovra maps while it lives.
struct TovraDebugLines : MessageCapture
{
    // The category accessor returns a const reference, while switching a message type on needs a
    // non-const one, hence the cast.
    TovraDebugLines() { const_cast<QLoggingCategory&>(tovraLog()).setEnabled(QtDebugMsg, true); }
};

TEST_F(SablinkApplying, OneLegTakesTheFileValuesAndLocksItsControls)
{
    CSablinkLegTag leg = fileLeg("LowFrequency", -4.5f, 2.25f);
    leg.tmaxOn = true;
    leg.tmaxAttack = 250.0f;
    leg.tmaxRelease = 4.0f;
    leg.tmaxThreshold = 12.0f;
    leg.xmaxOn = true;
    leg.xmaxThreshold = 3.0f;
    leg.vxOn = true;
    leg.vxThresholdVolts = 40.0f;
    leg.vxOvershoot = 6.0f;
    leg.fir.enable = true;
    leg.fir.coefficients = {0x01020304, -2};
    // One leg on output index 1. The "B" is the input the leg is fed from, and it turns up below
    // as source value 2.
    CSablink record = sablinkRecord({leg}, {1}, QStringLiteral("B"));
    record.legSetups[0].ampGain = 26.0;

    // The same record runs twice, with the processor's internal flag on and then off. nodeIndex
    // moves from -1 to 0 for the second pass, and the Sablink count has to be 1 after each.
    for (bool internal : {true, false}) {
        SCOPED_TRACE(internal ? "internal" : "not internal");
        setInternal(internal);
        record.nodeIndex = internal ? -1 : 0;
        applier().apply(record);
        ASSERT_EQ(processor->sablinkCount(), 1);
        const TovraChanMap& out = processor->out(1);

        // The leg name has twelve characters and is cut to the first nine.
        EXPECT_EQ(named(out, "OutputInfoBandName").stringValue(), "LowFreque");
        int source = 0;
        ASSERT_TRUE(out.paramByKey(ProcParamI::InputSourceSelector, &source));
        EXPECT_EQ(out.params().at(source).value().toUInt(), 2u);
        EXPECT_FALSE(out.params().at(source).isEnabled());
        EXPECT_TRUE(flagOf(out, "SourceSelectSourceHide"));
        EXPECT_TRUE(out.isSablinkLoaded());

        // The file's attack of 250 becomes 0.25 in the parameter, a division by 1000, while the
        // threshold is taken over unchanged.
        EXPECT_FLOAT_EQ(floatOf(out, "VxLimiterTmaxAttack"), 0.25f);
        EXPECT_FLOAT_EQ(floatOf(out, "VxLimiterTmaxThreshold"), 12.0f);
        EXPECT_TRUE(flagOf(out, "VxLimiterTmaxReleaseHide"));
        EXPECT_TRUE(named(out, "VxLimiterTmaxRelease").isHidden());
        EXPECT_FLOAT_EQ(floatOf(out, "AmpAmplifierGain"), 26.0f);
        EXPECT_TRUE(flagOf(out, "AmpAmplifierGainHide"));

        if (internal) {
            EXPECT_FLOAT_EQ(floatOf(out, "VxLimiterXmaxThreshold"), 3.0f);
            // The voltage is turned into a level and the amplifier's gain is taken off: 40 /
            // 0.7746 is about 51.64, which is 34.26 dB, and less 26 dB leaves about 8.26.
            EXPECT_NEAR(floatOf(out, "VxLimiterVxThreshold"), 20.0 * std::log10(40.0 / 0.7746) - 26.0, 1e-4);
            EXPECT_FLOAT_EQ(floatOf(out, "VxLimiterVxOvershoot"), 6.0f);
        } else {
            // These four must show their defaults although the first pass used the same record, so
            // nothing of the internal case may remain.
            for (const char* name : {"VxLimiterXmaxThreshold", "VxLimiterVxThreshold", "VxLimiterVxOvershoot",
                                     "VxLimiterVxThresholdVolts"})
                EXPECT_EQ(named(out, name).value(), named(out, name).defaultValue()) << name;
        }

        // Each coefficient is stored as four bytes with the highest first, and -2 appears in two's
        // complement as fffffffe.
        EXPECT_EQ(named(out, "FIRData").bytes(), QByteArray::fromHex("01020304fffffffe"));
        EXPECT_TRUE(flagOf(out, "FIREnable"));

        // A single leg has no other leg to share with, so no overrides are made; two legs give two
        // in the shared gain test below.
        EXPECT_TRUE(processor->nodes[0]->overrides.empty());
        // The file's gain and delay go into the base roles, and the ordinary gain stays at 0, so
        // what a user adjusts is kept apart from what the file prescribes.
        EXPECT_FLOAT_EQ(keyed(out, ProcParamI::BaseGainRole).value().toFloat(), -4.5f);
        EXPECT_FLOAT_EQ(keyed(out, ProcParamI::BaseDelayRole).value().toFloat(), 2.25f);
        EXPECT_FLOAT_EQ(keyed(out, ProcParamI::GainRole).value().toFloat(), 0.0f);
        // No saved delay: 0, which the delay's least value takes.
        EXPECT_FLOAT_EQ(keyed(out, ProcParamI::DelayRole).value().toFloat(), 0.5f);
        EXPECT_TRUE(flagOf(out, "GainGainHide"));
        EXPECT_TRUE(flagOf(out, "DelayDelayHide"));
    }

    // A saved state goes into the ordinary gain and delay rather than the base ones, so the third
    // run puts a user's -12 and 3 back on top of the file's values.
    SablinkSavedState saved;
    saved.setValue(SablinkSavedState::SharedGain, -12.0f);
    saved.setValue(SablinkSavedState::SharedDelay, 3.0f);
    applier({{0, saved}}).apply(record);
    EXPECT_FLOAT_EQ(keyed(processor->out(1), ProcParamI::GainRole).value().toFloat(), -12.0f);
    EXPECT_FLOAT_EQ(keyed(processor->out(1), ProcParamI::DelayRole).value().toFloat(), 3.0f);
    ASSERT_TRUE(processor->nodes[0]->savedState);
}

TEST_F(SablinkApplying, AnAmplifierKeepsItsOwnGainStage)
{
    processor->amplifier = true;
    CSablinkLegTag leg = fileLeg("LF");
    leg.tmaxOn = true;
    applier().apply(sablinkRecord({leg}, {0}));
    // The record can't replace the gain of a processor that is an amplifier itself: the value
    // stays at 32 and its control stays visible, unlike in the test above.
    EXPECT_FLOAT_EQ(floatOf(processor->out(0), "AmpAmplifierGain"), 32.0f);
    EXPECT_FALSE(flagOf(processor->out(0), "AmpAmplifierGainHide"));
}

TEST_F(SablinkApplying, TheLegEqTakesTheFileBandsAndHidesTheRest)
{
    CSablinkLegTag leg = fileLeg("HF");
    // Eight parametric bands between the others, then a ninth.
    leg.eqBands = {band(2, 100.0f), band(0, 150.0f),        band(7, 200.0f),  band(3, 80.0f),
                   band(8, 300.0f), band(11, 400.0f, false), band(1, 450.0f),  band(5, 90.0f),
                   band(2, 500.0f), band(2, 600.0f),        band(4, 9000.0f), band(9, 650.0f),
                   band(2, 700.0f), band(6, 10000.0f),      band(10, 750.0f), band(2, 800.0f),
                   band(2, 900.0f), band(-3, 950.0f),       band(99, 1000.0f)};
    // The band type decides the place: 2, 7, 8 and 11 fill the parametric bands in file order, and
    // 3 to 6 go to the shelves. Types 0, 1, 9, 10, -3 and 99 are passed over without using up a
    // band. The parametric one at 900 Hz is the ninth and no longer fits.
    applier().apply(sablinkRecord({leg}, {3}));
    TovraChanMap& out = processor->out(3);
    const EQData& eq = *out.eqData();

    const float parametric[] = {100.0f, 200.0f, 300.0f, 400.0f, 500.0f, 600.0f, 700.0f, 800.0f};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(eq.peqFreq(i), parametric[i]);
        EXPECT_FLOAT_EQ(eq.peqGain(i), -2.0f);
        EXPECT_TRUE(eq.isPEQHidden(i));
        // The band at index 3 is the 400 Hz one, which the file has switched off; it still takes
        // its frequency and is hidden like the others.
        EXPECT_EQ(eq.isPEQEnabled(i), i != 3);
    }
    EXPECT_FALSE(eq.isPEQEnabled(8));
    EXPECT_TRUE(eq.isPEQHidden(8));
    EXPECT_FLOAT_EQ(eq.peqFreq(8), 1000.0f) << "the ninth band keeps its default";

    // The shelf's subtype is the file's band type less 3: type 3 at 80 Hz gives 0 and type 6 at
    // 10000 Hz gives 3. Odd types are low shelves and even ones high shelves, each filled in file
    // order.
    const struct
    {
        std::uint8_t kind;
        int n;
        float frequency;
        int subtype;
    } shelves[] = {{eq_data::LSF, 0, 80.0f, 0}, {eq_data::LSF, 1, 90.0f, 2}, {eq_data::HSF, 0, 9000.0f, 1},
                   {eq_data::HSF, 1, 10000.0f, 3}};
    for (const auto& shelf : shelves) {
        SCOPED_TRACE(shelf.frequency);
        const FilterT key = filterKey(out, shelf.kind, shelf.n);
        EXPECT_FLOAT_EQ(eq.filterFreq(key), shelf.frequency);
        EXPECT_EQ(eq.filterSubtype(key), shelf.subtype);
        EXPECT_TRUE(eq.filterEnabled(key));
    }
    // The leg brings no crossover, so both pass filters are off, yet hidden all the same so that
    // nobody can add one to the leg.
    for (std::uint8_t kind : {eq_data::LPF, eq_data::HPF}) {
        const FilterT key = filterKey(out, kind);
        EXPECT_FALSE(eq.filterEnabled(key));
        EXPECT_TRUE(eq.bandForFilter(key)->hidden.toBool());
    }
    EXPECT_FALSE(eq.isPolarityEnabled());
    EXPECT_TRUE(eq.isPolarityHidden());
    EXPECT_TRUE(flagOf(out, "GainPolarityHide"));

    // Every band is remembered as the settings left it.
    const std::vector<RememberedEqState>& remembered = processor->nodes[0]->legs[0].rememberedEq;
    // The remembered states follow bandAt(), one for each parametric and filter band, so an index
    // here means the same band as it does there.
    ASSERT_EQ(int(remembered.size()), eq.peqBandCount() + eq.filterBandCount());
    for (std::size_t i = 0; i < remembered.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(remembered[i].hidden);
        EXPECT_EQ(remembered[i].enabled, eq.bandAt(int(i))->enabled.toBool());
    }
    EXPECT_TRUE(remembered[0].enabled);
    EXPECT_FALSE(remembered[8].enabled);

    // Output 3 is the partner of output 2; output 2's own partner is not.
    EXPECT_TRUE(flagOf(processor->out(2), "AmpBridgeHide"));
    applier().apply(sablinkRecord({fileLeg("LF")}, {2}));
    EXPECT_FALSE(flagOf(processor->out(3), "AmpBridgeHide"));
    EXPECT_FALSE(flagOf(processor->out(1), "AmpBridgeHide"));
}

TEST(SablinkFilterTypes, FamilyAndSlopeGiveTheFilterType)
{
    // Rows are the families and columns the slopes, from 6 to 48 in steps of 6, so column 3 stands
    // for 24. A 0 means there is no such type: the second family exists just at multiples of 12,
    // and the third has nothing at 6.
    const int expected[3][8] = {
        {Butterworth6, Butterworth12, Butterworth18, Butterworth24, Butterworth30, Butterworth36, Butterworth42,
         Butterworth48},
        {0, LinkwitzRiley12, 0, LinkwitzRiley24, 0, LinkwitzRiley36, 0, LinkwitzRiley48},
        {0, Bessel12, Bessel18, Bessel24, Bessel30, Bessel36, Bessel42, Bessel48},
    };
    for (int family = 0; family < 3; ++family)
        for (int column = 0; column < 8; ++column)
            EXPECT_EQ(TovraSablinkApplier::filterTypeFor(family, 6.0f * float(column + 1)), expected[family][column])
                << family << " " << column;
    EXPECT_EQ(TovraSablinkApplier::filterTypeFor(3, 24.0f), 0);
    EXPECT_EQ(TovraSablinkApplier::filterTypeFor(-1, 24.0f), 0);
    // The slope must match a step exactly. Neither 10 nor 24.5 is rounded to a neighbour; both
    // give 0, as an unknown family does.
    EXPECT_EQ(TovraSablinkApplier::filterTypeFor(0, 10.0f), 0);
    EXPECT_EQ(TovraSablinkApplier::filterTypeFor(0, 24.5f), 0);
}

TEST_F(SablinkApplying, AKvProcessorTakesItsBesselFiltersInTheLForm)
{
    CSablinkLegTag leg = fileLeg("LF");
    // The high-pass is at 45 Hz with family 2 and slope 24, a Bessel; the low-pass is at 1200 Hz
    // with family 1 and slope 48, a Linkwitz-Riley.
    leg.crossover = {0, true, true, 45.0f, 2, 24.0f, true, 1200.0f, 1, 48.0f};
    const CSablink record = sablinkRecord({leg}, {0});
    for (const char* product : {"KV72", "ZPT72", "kv72"}) {
        SCOPED_TRACE(product);
        // One processor serves all three products, so whatever type a pass leaves on the output is
        // where the next one starts. The lower-case name is there to show that it doesn't get the
        // L form.
        processor->product = QLatin1String(product);
        TovraDebugLines lines;
        applier().apply(record);
        TovraChanMap& out = processor->out(0);
        const bool kv = processor->product == "KV72";
        EXPECT_FLOAT_EQ(floatOf(out, "HighPassFilterFrequency"), 45.0f);
        EXPECT_FLOAT_EQ(floatOf(out, "LowPassFilterFrequency"), 1200.0f);
        EXPECT_EQ(typeCodeOf(out, "LowPassFilterType"), LinkwitzRiley48);
        // The device has no plain Bessel: the type stays where it was.
        EXPECT_EQ(typeCodeOf(out, "HighPassFilterType"), kv ? Bessel24L : Butterworth24);
        const FilterT highPass = filterKey(out, eq_data::HPF);
        EXPECT_TRUE(out.eqData()->filterEnabled(highPass));
        EXPECT_TRUE(flagOf(out, "HighPassFilterFrequencyHide"));
        EXPECT_TRUE(flagOf(out, "LowPassFilterTypeHide"));

        QStringList crossovers = lines.lines.filter(QRegularExpression("^SABLINK XOVER  "));
        ASSERT_EQ(crossovers.size(), 2);
        // The low-pass is logged first and the high-pass second. The line gives the type that was
        // asked for, so for the other products it says Bessel24 even though the parameter never
        // takes it.
        EXPECT_TRUE(crossovers[0].endsWith(QStringLiteral("subtype %1").arg(LinkwitzRiley48)))
            << crossovers[0].toStdString();
        EXPECT_TRUE(crossovers[1].endsWith(QStringLiteral("subtype %1").arg(kv ? Bessel24L : Bessel24)))
            << crossovers[1].toStdString();
        EXPECT_TRUE(crossovers[1].contains(highPass.toString()));
        // Back to a plain type for the next product.
        setNamed(out, "HighPassFilterType", 1u);
    }
}

class BoundedSablink : public SablinkApplying
{
protected:
    // Two legs on outputs 0 and 1 under common filter bounds. The A family and slope hold at the
    // bound itself and the B pair away from it. For the high-pass, 80 Hz gives Butterworth24 and
    // anything above gives LinkwitzRiley24; for the low-pass, 5000 Hz gives LinkwitzRiley48 and
    // anything below gives Butterworth12. The file's low-pass frequency of 6000 lies beyond its
    // bound on purpose.
    CSablink twoLegs()
    {
        CSablink record = sablinkRecord({fileLeg("LF", 0.0f, 1.0f), fileLeg("HF", -6.0f, 2.0f)}, {0, 1});
        CSablinkboundedFilterTag& bounds = record.tag.boundedFilters;
        bounds.filters.on = true;
        bounds.filters.hpfOn = true;
        bounds.filters.lpfOn = true;
        bounds.filters.lpfFreq = 6000.0f;
        bounds.hpfBound = 80.0f;
        bounds.hpfFamilyA = 0;
        bounds.hpfSlopeA = 24.0f;
        bounds.hpfFamilyB = 1;
        bounds.hpfSlopeB = 24.0f;
        bounds.lpfBound = 5000.0f;
        bounds.lpfFamilyA = 1;
        bounds.lpfSlopeA = 48.0f;
        bounds.lpfFamilyB = 0;
        bounds.lpfSlopeB = 12.0f;
        return record;
    }
};

TEST_F(BoundedSablink, TheInputHighPassStaysAboveItsBoundAndTheOutputsFollow)
{
    applier().apply(twoLegs());
    const Sablink& node = *processor->nodes[0];
    ASSERT_TRUE(node.boundedHpf);
    // Both outputs are followers of the one filter on the input, so a change there must reach the
    // two of them.
    ASSERT_EQ(node.boundedHpf->followers().size(), 2u);
    TovraChanMap& in = processor->in(0);
    EXPECT_FALSE(named(processor->out(0), "HighPassFilterType").isEnabled());
    EXPECT_TRUE(flagOf(in, "HighPassFilterFrequencyHide"));
    EXPECT_TRUE(in.eqData()->bandForFilter(filterKey(in, eq_data::HPF))->hidden.toBool());
    // The input's band is hidden while the output's band is not, so the filter remains visible on
    // the channels that follow it.
    EXPECT_FALSE(processor->out(1).eqData()->bandForFilter(filterKey(processor->out(1), eq_data::HPF))->hidden.toBool());

    const struct
    {
        float given;
        float stored;
        int type;
    } cases[] = {{60.0f, 80.0f, Butterworth24}, {120.0f, 120.0f, LinkwitzRiley24}};
    // 60 is below the bound, so it is raised to 80 and takes the type of the bound; 120 is stored
    // as it is and switches to the other type.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        setNamed(in, "HighPassFilterFrequency", c.given);
        EXPECT_FLOAT_EQ(floatOf(in, "HighPassFilterFrequency"), c.stored);
        EXPECT_EQ(typeCodeOf(in, "HighPassFilterType"), c.type);
        for (int channel : {0, 1}) {
            EXPECT_FLOAT_EQ(read(processor->out(channel), "HighPassFilterFrequency").toFloat(), c.stored);
            // The EQ data is checked as well as the parameter, because a display drawn from it
            // would otherwise show an old frequency.
            EXPECT_FLOAT_EQ(processor->out(channel).eqData()->filterFreq(filterKey(processor->out(channel),
                                                                                    eq_data::HPF)),
                            c.stored);
        }
    }
}

TEST_F(BoundedSablink, TheOutputLowPassStartsAtItsBoundWithTheTypeOfTheBound)
{
    HeardValues heard;
    PParam& lowPass = namedForChange(processor->out(1), "LowPassFilterFrequency");
    // Attached before the record is applied, since the change of range that it should hear happens
    // during that call. It is removed at the end because the parameter belongs to the fixture and
    // outlives this local listener.
    lowPass.addListener(&heard);
    applier().apply(twoLegs());
    ASSERT_TRUE(processor->nodes[0]->lpfOverride);
    for (int channel : {0, 1}) {
        SCOPED_TRACE(channel);
        const TovraChanMap& out = processor->out(channel);
        EXPECT_FLOAT_EQ(floatOf(out, "LowPassFilterFrequency"), 5000.0f);
        EXPECT_EQ(typeCodeOf(out, "LowPassFilterType"), LinkwitzRiley48);
        EXPECT_FALSE(named(out, "LowPassFilterType").isEnabled());
        EXPECT_TRUE(named(out, "LowPassFilterFrequency").sablink.rangeOverride);
        // The 6000 of the file has been pulled down to 5000, and the parameter's upper limit is
        // narrowed to the same value, so the frequency can't be raised past the bound later.
        EXPECT_FLOAT_EQ(named(out, "LowPassFilterFrequency").sablink.rangeOverrideMax, 5000.0f);
    }
    ASSERT_FALSE(heard.ranges.isEmpty());
    EXPECT_EQ(heard.ranges.last(), lowPass.id());

    // Changing one leg moves the other too. 4000 lies below the bound, so the type changes from
    // that of the bound to Butterworth12.
    setNamed(processor->out(0), "LowPassFilterFrequency", 4000.0f);
    EXPECT_FLOAT_EQ(floatOf(processor->out(1), "LowPassFilterFrequency"), 4000.0f);
    EXPECT_EQ(typeCodeOf(processor->out(1), "LowPassFilterType"), Butterworth12);
    lowPass.removeListener(&heard);
}

TEST_F(BoundedSablink, TheLegsShareGainAndDelayWithinTheTightestBounds)
{
    // The second output gets a lower maximum before the record is applied, so that the limits of
    // the two legs differ and the tighter one can be recognised.
    namedForChange(processor->out(1), "GainGain").setRecord(PParam::MaximumRecord, PParam::ParamValue::real(6.0f));
    applier().apply(twoLegs());
    EXPECT_EQ(processor->nodes[0]->overrides.size(), 2u);
    EXPECT_FLOAT_EQ(keyed(processor->out(1), ProcParamI::BaseGainRole).value().toFloat(), -6.0f);

    const struct
    {
        float given;
        float stored;
    } cases[] = {{-78.0f, -74.0f}, {10.0f, 6.0f}, {-20.0f, -20.0f}};
    // The gain is set on output 0, yet 10 stops at the 6 given to output 1, and -78 stops at -74.
    // Both outputs end up with the same limited value, and -20, which is within the limits, passes
    // unchanged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        setNamed(processor->out(0), "GainGain", c.given);
        for (int channel : {0, 1})
            EXPECT_FLOAT_EQ(floatOf(processor->out(channel), "GainGain"), c.stored);
    }
    // Sharing works from either side: here the second leg is changed and the first follows.
    setNamed(processor->out(1), "DelayDelay", 7.0f);
    EXPECT_FLOAT_EQ(floatOf(processor->out(0), "DelayDelay"), 7.0f);
}

TEST_F(SablinkApplying, AHeadroomBeyondTheGainRangeLeavesTheFileGain)
{
    CSablinkLegTag leg = fileLeg("LF", -3.0f);
    leg.excursionOn = true;
    leg.excursion[0] = 4.0f;
    CSablink record = sablinkRecord({leg, leg}, {0, 1});
    for (SablinkLegSetup& setup : record.legSetups) {
        setup.excursionOn = true;
        computeLegHeadroom(setup, setup.ampGainMax, setup.ampVoltage);
    }
    // Set after the loop, because computing the headroom may overwrite it. The first leg keeps its
    // computed value, which is too large to use, while the second gets 5, and -3 + 5 gives the
    // expected 2.
    record.legSetups[1].headroomGain = 5.0;
    MessageCapture lines;
    applier().apply(record);
    EXPECT_FLOAT_EQ(keyed(processor->out(0), ProcParamI::BaseGainRole).value().toFloat(), -3.0f);
    EXPECT_FLOAT_EQ(keyed(processor->out(1), ProcParamI::BaseGainRole).value().toFloat(), 2.0f);
    // One message in all, from the leg whose headroom was turned down; the other leg is applied
    // without one.
    EXPECT_EQ(lines.lines.filter("headroom").size(), 1) << lines.lines.join('\n').toStdString();
}

TEST_F(SablinkApplying, BadRecordsSkipOnlyTheStepsTheyCannotTake)
{
    CSablinkLegTag leg = fileLeg("LF", -2.0f);
    leg.fir.coefficients = std::vector<std::int32_t>(9, 0x11223344);
    leg.crossover = {0, true, true, 50.0f, 7, 24.0f, false, 0.0f, 0, 0.0f};
    leg.eqBands = {band(-7, 123.0f)};
    CSablink record = sablinkRecord({leg, fileLeg("HF"), fileLeg("MF")}, {0, 9, 2});
    // The third setup now points to a leg 5 in a record of three, and the second leg goes to
    // output 9. The first leg has faults of its own: too many coefficients, an unknown crossover
    // family and a negative band type.
    record.legSetups[2].index = 5;
    record.tag.boundedFilters.filters = {0, true, true, 0.0f, 0, 0.0f, false, 0.0f, 0, 0.0f};
    record.tag.boundedFilters.hpfFamilyA = 9;
    MessageCapture lines;
    applier().apply(record);

    TovraChanMap& out = processor->out(0);
    // Nine coefficients are given and four are stored, sixteen bytes, so the data is cut at a
    // whole coefficient.
    EXPECT_EQ(named(out, "FIRData").bytes(), QByteArray::fromHex(QByteArray("11223344").repeated(4)));
    // The frequency is usable and is taken, although family 7 has no type; the type simply stays
    // as it was.
    EXPECT_FLOAT_EQ(floatOf(out, "HighPassFilterFrequency"), 50.0f);
    EXPECT_EQ(typeCodeOf(out, "HighPassFilterType"), Butterworth24);
    EXPECT_FALSE(out.eqData()->isPEQEnabled(0));
    // The setup that should have marked output 2 found no leg, so the output stays free, and the
    // unknown family 9 leaves the node without a shared high-pass. All three legs are still kept
    // in the node.
    EXPECT_FALSE(processor->out(2).isSablinkLoaded());
    EXPECT_FALSE(processor->nodes[0]->boundedHpf);
    EXPECT_EQ(processor->nodes[0]->legs.size(), 3u);
    EXPECT_EQ(lines.lines.filter("has no leg 5").size(), 1);
}

} // namespace
} // namespace zok::testing::sablinkApply
