/*
 * Checks the equaliser band from its filter mathematics up to its text forms. The functors are
 * compared with known gains and limits, first directly and then through the band's Response. The
 * export tests hang a band in a tagged chain, because the chain's description supplies the
 * processor names and the model's flags choose how Q is written. The import tests read lines back
 * and check that extreme or unreadable numbers end up within the frequency, gain and Q ranges. The
 * last test covers the numbered parameters through which the optimiser moves a band.
 */
#include "ByteBuilder.h"
#include "FilterFixtures.h"

#include "engine/FilterPEQCtrl.h"
#include "engine/PEQFunctors.h"

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/format.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Builds the processor text expected of one band. The bypass line belongs to the whole bank and so
// comes ready-made, without the band prefix. Gain, frequency and Q are fixed at 0, 1000 and 2, so
// a caller may vary the type, the names and the band number but must leave those three at their
// defaults.
std::string Block(const std::string& prefix, const std::string& bypass, int type)
{
    return bypass + "\r\n" + prefix + "ENABLE 1\r\n" + prefix + "TYPE " + std::to_string(type) + "\r\n" + prefix
        + "GAIN 0\r\n" + prefix + "FREQ 1000\r\n" + prefix + "Q 2\r\n";
}

}

TEST(FilterControlPEQ, PeakingBand)
{
    CFilterPEQCtrl band;
    const SweepDef sweep(20.0, 20000.0, 24.0);
    for (const ecomplex& v : band.Response(sweep).m_xValue)
        EXPECT_EQ(v, ecomplex(1.0, 0.0));
    for (double db : {6.0, -9.0, 15.0, -15.0}) {
        // PEQFunctor takes a linear gain, so decibels are converted first: 6 dB becomes 1.9953 and
        // -9 dB becomes 0.3548. At the centre the response must equal that gain with no phase, and
        // two decades away on either side it must be back near one.
        const double a = std::pow(10.0, db / 20.0);
        const PEQFunctor peak(2000.0, a, 2.0);
        EXPECT_NEAR(peak(2000.0).Magnitude(), a, 1e-9 * a) << db;
        EXPECT_NEAR(peak(2000.0).Phase(), 0.0, 1e-6) << db;
        EXPECT_NEAR(peak(20.0).Magnitude(), 1.0, 1e-3) << db;
        EXPECT_NEAR(peak(200000.0).Magnitude(), 1.0, 1e-2) << db;
        band.m_dBoostDB = db;
        band.m_dFHz = 1000.0;
        const XferFxn r = band.Response(SweepDef(1000.0, 1000.0, 24.0));
        // The gain equals a only exactly at the centre, so the one-point sweep must really land on
        // 1000 Hz before the value is compared.
        ASSERT_EQ(r.FrequencyAt(0), 1000.0);
        EXPECT_NEAR(r.At(0).Magnitude(), a, 1e-9 * a) << db;
    }
}

TEST(FilterControlPEQ, ShelvesAndPasses)
{
    const double f0 = 1000.0;
    // The shelves take decibels and count 6 dB as a factor of exactly 2. The tolerance tells this
    // from the peaking band's rule, since 10^(6/20) is 1.9953 and misses 2.0 by 0.0047, more than
    // the 0.002 allowed.
    EXPECT_NEAR(HiShelf6dBFunctor(f0, 6.0)(1e6).Magnitude(), 2.0, 2e-3);
    EXPECT_NEAR(HiShelf6dBFunctor(f0, 6.0)(1.0).Magnitude(), 1.0, 1e-3);
    EXPECT_NEAR(HiShelf6dBFunctor(f0, -6.0)(1e6).Magnitude(), 0.5, 1e-3);
    EXPECT_NEAR(LoShelf6dBFunctor(f0, 6.0)(1.0).Magnitude(), 2.0, 2e-3);
    EXPECT_NEAR(LoShelf6dBFunctor(f0, 6.0)(1e6).Magnitude(), 1.0, 1e-3);
    EXPECT_NEAR(HiShelf12dBFunctor(f0, 6.0)(1e6).Magnitude(), 2.0, 1e-3);
    EXPECT_NEAR(LoShelf12dBFunctor(f0, -6.0)(1.0).Magnitude(), 0.5, 1e-3);
    EXPECT_NEAR(LoShelf12dBFunctor(f0, 6.0)(1e6).Magnitude(), 1.0, 1e-3);

    // The second-order Butterworth, 1 / (s^2 + sqrt(2) s + 1).
    for (double f : {50.0, 700.0, 1000.0, 1400.0, 9000.0}) {
        const ecomplex s(0.0, f / f0);
        // With s = j f/f0 the damping term is s/Q, and a Q of 1/sqrt(2) makes it sqrt(2) s. The
        // functor gets the rounded 0.7071, hence a tolerance of 1e-4 instead of equality.
        const ecomplex butterworth = ecomplex(1.0, 0.0) / (s * s + ecomplex(0.0, std::sqrt(2.0) * f / f0) + 1.0);
        const ecomplex low = VarQLoPassFunctor(f0, 0.7071)(f);
        EXPECT_NEAR(low.R, butterworth.R, 1e-4) << f;
        EXPECT_NEAR(low.X, butterworth.X, 1e-4) << f;
        // The high pass mirrors the low pass about f0, so it is read at f0 * f0 / f: 50 Hz is
        // compared with 20000 Hz. Mirroring reverses the sign of the phase, which is why only the
        // magnitudes are compared.
        const ecomplex high = VarQHiPassFunctor(f0, 0.7071)(f0 * f0 / f);
        EXPECT_NEAR(high.Magnitude(), butterworth.Magnitude(), 1e-4) << f;
    }
}

TEST(FilterControlPEQ, ZeroHertzTakesTheLimitOfTheBand)
{
    // The forms in 1 / s have their limit there, not the value of 1 / 0.
    EXPECT_EQ(VarQHiPassFunctor(1000.0, 2.0)(0.0), ecomplex());
    // The limits are compared for equality, without a tolerance: the low pass gives exactly one at
    // 0 Hz, and the low shelves give their full gain, 2 or 0.5.
    EXPECT_EQ(VarQLoPassFunctor(1000.0, 2.0)(0.0), ecomplex(1.0, 0.0));
    EXPECT_EQ(LoShelf6dBFunctor(1000.0, 6.0)(0.0), ecomplex(2.0, 0.0));
    EXPECT_EQ(LoShelf6dBFunctor(1000.0, -6.0)(0.0), ecomplex(0.5, 0.0));
    EXPECT_EQ(LoShelf12dBFunctor(1000.0, 6.0)(0.0), ecomplex(2.0, 0.0));
    EXPECT_EQ(LoShelf12dBFunctor(1000.0, -6.0)(0.0), ecomplex(0.5, 0.0));
    EXPECT_EQ(HiShelf6dBFunctor(1000.0, 6.0)(0.0), ecomplex(1.0, 0.0));
    // Just above 0 Hz the bands are already at their limits.
    EXPECT_NEAR(VarQHiPassFunctor(1000.0, 2.0)(1e-3).Magnitude(), 0.0, 1e-11);
    // 1e-3 Hz is a millionth of the corner frequency. The second-order high pass has by then
    // fallen to about 1e-12, and this shelf is within 1e-5 of its full gain.
    EXPECT_NEAR(LoShelf6dBFunctor(1000.0, 6.0)(1e-3).Magnitude(), 2.0, 1e-5);
}

TEST(FilterControlPEQ, ProcessorTypeCodesAndIds)
{
    TaggedChain tagged("[1:7] Main");
    auto& band = tagged.Add<CFilterPEQCtrl>();
    band.m_nID = 3;
    // Indexed by m_nEQType, in the same order as PEQTypeNames. The loop below runs to
    // PEQTypeCount, so a new type needs its code added here or the read goes past the end.
    const int codes[] = {2, 5, 6, 3, 4, 12, 11};
    const std::string out = "ePID_SNAPSHOT_OUTPUT7_4PEQ_";
    for (int type = 0; type < PEQTypeCount; ++type) {
        band.m_nEQType = type;
        EXPECT_EQ(band.ExportSettings(CFilterCtrl::exportProcessorLines),
            "SPEAKER: 1\r\n" + Block(out + "BAND3_", out + "BYPASS 0", codes[type]))
            << PEQTypeNames[type];
    }
    // A type outside the table is still written out, with code 0 for the processor and an empty
    // name after the last tab of the settings line. Its response is flat.
    for (int type : {-1, 7, 100}) {
        band.m_nEQType = type;
        EXPECT_EQ(band.ExportSettings(CFilterCtrl::exportProcessorLines),
            "SPEAKER: 1\r\n" + Block(out + "BAND3_", out + "BYPASS 0", 0));
        for (const ecomplex& v : band.Response(SweepDef(20.0, 20000.0, 3.0)).m_xValue)
            EXPECT_EQ(v, ecomplex(1.0, 0.0)) << type;
        EXPECT_EQ(band.ExportSettings(CFilterCtrl::exportSettingsLine), "PEQ3\t1000.000000\t0.000000\t2.000000\t");
    }

    // The loop above leaves the type at 100, so a valid one is set again; it accounts for the code
    // 11 expected for each bank.
    band.m_nEQType = CFilterPEQCtrl::VarQLoPass;
    const struct {
        const char* description;
        std::string prefix;
    } banks[] = {
        // Blocks other than outputs have banks, named by the tag's set digit.
        {"[1:LFX2] Low", "ePID_SNAPSHOT_XOVER1_PEQ2_"},
        {"[1:hfx] High", "ePID_SNAPSHOT_XOVER3_PEQ1_"},
        {"[1:A] Input", "ePID_SNAPSHOT_INPUT1_PEQ1_"},
        // The dual-block products give outputs banks too; an output names none.
        {"[1:7] DTSTD", "ePID_SNAPSHOT_OUTPUT7_PEQ_"},
        {"[1:hfx2] DTHP", "ePID_SNAPSHOT_XOVER2_PEQ2_"},
    };
    // The same band is exported under each description, so the names must be worked out from the
    // chain at every export. A tag without a digit means bank 1, and the letters count in either
    // case. The words after the tag matter too: hfx gives XOVER3 in a plain chain but XOVER2 under
    // DTHP.
    for (const auto& b : banks) {
        tagged.chain->description = b.description;
        EXPECT_EQ(band.ExportSettings(CFilterCtrl::exportProcessorLines),
            "SPEAKER: 1\r\n" + Block(b.prefix + "BAND3_", b.prefix + "BYPASS 0", 11))
            << b.description;
    }
}

TEST(FilterControlPEQ, SettingsLineNotations)
{
    TaggedChain tagged("[1:7] Main");
    auto& band = tagged.Add<CFilterPEQCtrl>();
    band.m_nID = 1;
    band.m_dBoostDB = 3.0;
    EXPECT_EQ(band.ExportSettings(CFilterCtrl::exportSettingsLine), "PEQ1\t1000.000000\t3.000000\t2.000000\tParametric");
    // From here the third number is a bandwidth, marked (BW). A Q of 2 at 3 dB gives 1/2 = 0.5.
    tagged.model->m_bPEQQAsBandwidth = true;
    EXPECT_EQ(band.ExportSettings(CFilterCtrl::exportSettingsLine),
        "PEQ1\t1000.000000\t3.000000\t0.500000(BW)\tParametric");
    // The bandwidth depends on the gain as well: the same Q of 2 is written as 0.705432 for this
    // cut.
    band.m_dBoostDB = -12.0;
    EXPECT_EQ(band.ExportSettings(CFilterCtrl::exportSettingsLine),
        "PEQ1\t1000.000000\t-12.000000\t0.705432(BW)\tParametric");
    // The bandwidth flag is still set, so this line also shows that the IQ notation wins when both
    // are on.
    tagged.model->m_bPEQQAsIQ = true;
    band.m_dBoostDB = 3.0;
    EXPECT_EQ(band.ExportSettings(CFilterCtrl::exportSettingsLineAgain),
        "PEQ1\t1000.000000\t3.000000\t2.817620(IQ Q)\tParametric");
    const struct {
        double db;
        double factor;
    } iq[] = {{-9.0, 0.00406 * 81 - 0.14029 * 9 + 1.34921}, {-6.0, 0.7095 - 0.02826}, {0.0, 1.426},
        {6.0, 0.36 - 1.38972 + 2.4245}};
    // The written value is the band's Q of 2 times a factor that depends on the gain. At -9 dB the
    // factor is 0.41546, giving 0.83092; at 0 dB it is 1.426, giving 2.852.
    for (const auto& c : iq) {
        band.m_dBoostDB = c.db;
        EXPECT_EQ(band.ExportSettings(CFilterCtrl::exportSettingsLine),
            (boost::format("PEQ1\t1000.000000\t%f\t%f(IQ Q)\tParametric") % c.db % (2.0 * c.factor)).str());
    }

    // A band outside any chain has no model flags to consult and writes the plain Q. Its number is
    // the default 0.
    CFilterPEQCtrl loose;
    loose.m_nEQType = CFilterPEQCtrl::HiShelf12dB;
    EXPECT_EQ(loose.ExportSettings(CFilterCtrl::exportSettingsLine), "PEQ0\t1000.000000\t0.000000\t2.000000\t12dB HiShelf");
}

TEST(FilterControlPEQ, PastedLines)
{
    const struct {
        const char* line;
        int result;
        int type;
        double f;
        double db;
        double q;
    } cases[] = {
        // A peaking band's own line has five words.
        {"PEQ1\t250.000000\t-4.500000\t3.000000\tPARAMETRIC", 0, 0, 250.0, -4.5, 3.0},
        {"PEQ2\t250.000000\t-4.500000\t0.500000(BW)\tPARAMETRIC", 0, 0, 250.0, -4.5, 0.5},
        {"PEQ2\t8000.000000\t6.000000\t0.700000\t12DB HISHELF", 0, 4, 8000.0, 6.0, 0.7},
        {"PEQ2\t80.000000\t0.000000\t1.000000\tVAR-Q HIPASS", 0, 5, 80.0, 0.0, 1.0},
        {"PEQ2\t80\t3\t2.81(IQ Q)\tPARAMETRIC", 0, 0, 80.0, 3.0, 2.81},
        {"PEQ2\t80.000000\t0.000000\t1.000000\tNOTCH", 0, 0, 80.0, 0.0, 1.0},
        // Other word counts change nothing.
        {"PEQ2\t80\t3\t1", 0, 6, 1000.0, 0.0, 2.0},
        {"PEQ2\t80\t3\t2.8(IQ Q)\t12DB LOSHELF", 0, 6, 1000.0, 0.0, 2.0},
        {"GAIN\t3", -1, 6, 1000.0, 0.0, 2.0},
    };
    // Lines of five or six words are read: a type name of two words, or the space inside (IQ Q),
    // makes the sixth. Both together make seven, and such a line returns 0 yet changes nothing.
    // Starting from VarQLoPass shows that an unknown name such as NOTCH resets the type to 0.
    for (const auto& c : cases) {
        CFilterPEQCtrl band;
        band.m_nEQType = CFilterPEQCtrl::VarQLoPass;
        EXPECT_EQ(band.ImportSettings(c.line), c.result) << c.line;
        EXPECT_EQ(band.m_nEQType, c.type) << c.line;
        EXPECT_EQ(band.m_dFHz, c.f) << c.line;
        EXPECT_EQ(band.m_dBoostDB, c.db) << c.line;
        EXPECT_EQ(band.m_dQ, c.q) << c.line;
    }

    // A band's own line, upper-cased as the dialog pastes it, reads back.
    for (int type = 0; type < PEQTypeCount; ++type) {
        CFilterPEQCtrl band;
        band.m_nEQType = type;
        // These values survive six printed decimals exactly. They also show that a number inside
        // the allowed range comes back as written, without being rounded to a grid point.
        band.m_dFHz = 3150.0;
        band.m_dBoostDB = -2.5;
        band.m_dQ = 1.25;
        std::string line = band.ExportSettings(CFilterCtrl::exportSettingsLine);
        boost::algorithm::to_upper(line);
        CFilterPEQCtrl pasted;
        pasted.m_nEQType = CFilterPEQCtrl::VarQLoPass;
        EXPECT_EQ(pasted.ImportSettings(line), 0) << line;
        EXPECT_EQ(pasted.m_nEQType, type) << line;
        EXPECT_EQ(pasted.m_dFHz, 3150.0) << line;
        EXPECT_EQ(pasted.m_dBoostDB, -2.5) << line;
        EXPECT_EQ(pasted.m_dQ, 1.25) << line;
    }
}

TEST(FilterControlPEQ, NumbersAreHeldToTheGridsAndEveryBandIsFinite)
{
    // The ends of the grids: the first and last points of the logarithmic ones.
    const CFilterPEQCtrl grids;
    // The expected ends are taken from the band's own grids because the comparisons below are
    // exact, and the rounded figures checked here would not match.
    const double lowF = grids.m_sdFreq.GetStartF();
    const double highF = grids.m_sdFreq.GetStopF();
    const double lowQ = grids.m_sdQ.GetStartF();
    const double highQ = grids.m_sdQ.GetStopF();
    EXPECT_EQ(lowF, 10.0);
    EXPECT_NEAR(highF, 39810.7, 0.1);
    EXPECT_NEAR(lowQ, 0.2512, 1e-4);
    EXPECT_NEAR(highQ, 63.0957, 1e-4);
    const struct {
        const char* line;
        double f;
        double db;
        double q;
    } cases[] = {
        {"PEQ1\t0\t3\t0\tPARAMETRIC", lowF, 3.0, lowQ},
        {"PEQ1\t1E300\t1E300\t1E300\tPARAMETRIC", highF, 15.0, highQ},
        {"PEQ1\t-5\t-1E300\t-2\tPARAMETRIC", lowF, -15.0, lowQ},
        {"PEQ1\tNAN\tINF\tNAN(7)\tPARAMETRIC", lowF, 0.0, lowQ},
    };
    // Pasted numbers are limited as they are stored in the members. NAN and INF count as 0, which
    // the limits then treat like any other number: a frequency of 0 becomes the lowest one, while
    // a gain of 0 dB stays. INF as a gain therefore gives 0 dB and not 15.
    for (const auto& c : cases) {
        CFilterPEQCtrl band;
        EXPECT_EQ(band.ImportSettings(c.line), CFilterCtrl::importTaken) << c.line;
        EXPECT_EQ(band.m_dFHz, c.f) << c.line;
        EXPECT_EQ(band.m_dBoostDB, c.db) << c.line;
        EXPECT_EQ(band.m_dQ, c.q) << c.line;
    }

    // What an archive holds answers as the nearest value of the grids, or as the
    // default where it is not a number.
    const double inf = std::numeric_limits<double>::infinity();
    // A stored NaN is treated differently from the pasted word: it gives the defaults of 1000 Hz,
    // 0 dB and Q 2, not the low ends of the ranges. Stored infinities go to the nearest end.
    const double nan = std::nan("");
    const struct {
        double f;
        double db;
        double q;
        double heldF;
        double heldDb;
        double heldQ;
    } stored[] = {
        {0.0, 3.0, 0.0, lowF, 3.0, lowQ},
        {1000.0, 1e300, 2.0, 1000.0, 15.0, 2.0},
        {1000.0, -1e300, 2.0, 1000.0, -15.0, 2.0},
        {-inf, 6.0, inf, lowF, 6.0, highQ},
        {nan, nan, nan, 1000.0, 0.0, 2.0},
    };
    // The linear sweep starts at 0 Hz, so the forms in 1 / s are also tested at the point where
    // they would divide by zero.
    const SweepDef sweep(0.0, 48000.0, 0.0, SweepDef::Linear, 1000.0);
    // The bound is inclusive, which adds one type past the end of the table to the run.
    for (int type = 0; type <= PEQTypeCount; ++type) {
        for (const auto& c : stored) {
            CFilterPEQCtrl band;
            band.m_nEQType = type;
            band.m_dFHz = c.f;
            band.m_dBoostDB = c.db;
            band.m_dQ = c.q;
            const XferFxn r = band.Response(sweep);
            for (const ecomplex& v : r.m_xValue)
                ASSERT_TRUE(std::isfinite(v.R) && std::isfinite(v.X)) << type << " " << c.f << " " << c.db;
            // A second band is given the limited values directly. Equal responses show that
            // Response calculates with those values even though the first band's members were set
            // to the raw ones.
            CFilterPEQCtrl held;
            held.m_nEQType = type;
            held.m_dFHz = c.heldF;
            held.m_dBoostDB = c.heldDb;
            held.m_dQ = c.heldQ;
            EXPECT_EQ(r, held.Response(sweep)) << type << " " << c.f << " " << c.db;
        }
    }
}

TEST(FilterControlPEQ, OptimiserParameters)
{
    CFilterPEQCtrl band;
    EXPECT_EQ(band.GetParamCount(), 3);
    for (int type = 1; type < PEQTypeCount; ++type) {
        // Only the peaking band offers all three parameters; the other types offer two.
        band.m_nEQType = type;
        EXPECT_EQ(band.GetParamCount(), 2) << type;
    }
    EXPECT_EQ(band.SetParam(0, 500.0), 500.0);
    EXPECT_EQ(band.SetParam(1, -3.0), -3.0);
    // The loop left the last type selected, whose count is 2, yet parameter 2 can still be set and
    // read: the count does not restrict the index.
    EXPECT_EQ(band.SetParam(2, 4.0), 4.0);
    // An index past the Q is answered with 0.0 whatever value is passed, and the three settings
    // keep theirs.
    EXPECT_EQ(band.SetParam(3, 9.0), 0.0);
    EXPECT_EQ(band.m_dFHz, 500.0);
    EXPECT_EQ(band.m_dBoostDB, -3.0);
    EXPECT_EQ(band.m_dQ, 4.0);
    EXPECT_EQ(band.GetParam(0), 500.0);
    EXPECT_EQ(band.GetParam(1), -3.0);
    EXPECT_EQ(band.GetParam(2), 4.0);
    EXPECT_EQ(band.GetParam(3), 0.0);
    EXPECT_EQ(band.GetParamDefault(0), 1000.0);
    EXPECT_EQ(band.GetParamDefault(1), 0.0);
    EXPECT_EQ(band.GetParamDefault(2), 2.0);

    const SweepDef frequency = band.GetParamSweep(0);
    EXPECT_EQ(frequency.m_SweepType, SweepDef::Logarithmic);
    EXPECT_EQ(frequency.m_PointsPerOctave, 96.0);
    EXPECT_EQ(frequency.m_StartF, 10.0);
    const SweepDef gain = band.GetParamSweep(1);
    EXPECT_EQ(gain.m_SweepType, SweepDef::Linear);
    EXPECT_EQ(gain.m_StartF, -15.0);
    // The optimiser's gain range ends at 12 dB, below the 15 dB that a pasted line may set.
    EXPECT_EQ(gain.m_StopF, 12.0);
    EXPECT_EQ(gain.m_LinSpc, 0.0625);
    const SweepDef q = band.GetParamSweep(2);
    EXPECT_EQ(q.m_SweepType, SweepDef::Logarithmic);
    EXPECT_EQ(q.m_PointsPerOctave, 8.0);
    // The ends of the Q sweep fall on a grid of 8 points per octave, not exactly on 0.7071 and 8.
    // Half a step is a factor of 2^(1/16) = 1.044, so the nearest point lies within 4.5 percent.
    EXPECT_NEAR(q.m_StartF, 0.7071, 0.7071 * 0.045);
    EXPECT_NEAR(q.m_StopF, 8.0, 8.0 * 0.045);
}
