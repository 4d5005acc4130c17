/*
 * Checks CFilterAirlossCtrl, which turns a distance in metres and the model's air conditions into
 * the frequency where absorption reaches 9 dB, and answers with a second-order low-pass there. The
 * frequency is tested against an absorption formula written out separately, and the response
 * against the filter design class. Without a positive distance or a model the frequency is 0, and
 * the response is then flat. The last test covers the processor lines, pasted settings and the
 * optimiser parameter.
 */
#include "FilterFixtures.h"

#include "engine/FilterAirlossCtrl.h"
#include "engine/services/PassSections.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The classical and oxygen absorption over d metres at F, in the units the 9 dB
// frequency solves for: 900 / d at the frequency.
double Absorption(double f, double celsius, double humidity)
{
    const double t = celsius + 273.15;
    // Water vapour content from the saturation pressure and the relative humidity in percent. At
    // 20 degrees and 50 % it is about 1.15, which puts the relaxation frequency fr below near 35
    // kHz.
    const double h = std::pow(10.0, 4.6151 - 6.8346 * std::pow(273.16 / t, 1.261)) * humidity;
    const double fr = 24.0 + 40400.0 * h * (0.02 + h) / (0.391 + h);
    const double c = 1.6e-8 * std::sqrt(t / 293.15);
    // The result is in dB per 100 m, as 9 dB over d metres is 900 / d per 100 m: 9 at 100 m, 18 at
    // 50 m.
    return c * f * f + 11.07975 * std::exp(-2239.1 / t) * fr * f * f / (fr * fr + f * f);
}

}

TEST(FilterControlAirloss, NineDecibelFrequency)
{
    TaggedChain tagged("[1:3] Main");
    auto& air = tagged.Add<CFilterAirlossCtrl>();
    const struct {
        double distance;
        double frequency;
    } cases[] = {{100.0, 7493.8}, {50.0, 10816.0}};
    for (const auto& c : cases) {
        air.m_dDistM = c.distance;
        const double f = air.AirLossFrequency9dB();
        EXPECT_NEAR(f, c.frequency, 0.1) << c.distance;
        // Putting the frequency back into the formula checks the solution far more tightly than
        // the rounded numbers in the table do.
        EXPECT_NEAR(Absorption(f, 20.0, 50.0), 900.0 / c.distance, 1e-9 * 900.0 / c.distance) << c.distance;
    }
    air.m_dDistM = 100.0;
    const double f100 = air.AirLossFrequency9dB();
    // The humidity changes after a frequency was already computed, so a control that kept its
    // first result would fail here.
    tagged.model->SetHumidity(80.0);
    EXPECT_NEAR(Absorption(air.AirLossFrequency9dB(), 20.0, 80.0), 9.0, 1e-9 * 9.0);
    EXPECT_NE(air.AirLossFrequency9dB(), f100);

    // A NaN compares false with everything, so a test for distance <= 0 alone would let it
    // through.
    for (double distance : {0.0, -5.0, std::nan("")}) {
        air.m_dDistM = distance;
        EXPECT_EQ(air.AirLossFrequency9dB(), 0.0) << distance;
    }
    CFilterAirlossCtrl loose;
    loose.m_dDistM = 100.0;
    EXPECT_EQ(loose.AirLossFrequency9dB(), 0.0);
    // Being in a chain is not enough: this chain has no model, so there are no air conditions to
    // compute with.
    const std::unique_ptr<XF_Filter> modelless(EmptyChain());
    auto* adopted = new CFilterAirlossCtrl(modelless.get());
    modelless->Append(adopted);
    adopted->m_dDistM = 100.0;
    EXPECT_EQ(adopted->AirLossFrequency9dB(), 0.0);
}

TEST(FilterControlAirloss, ResponseIsTheQ2LowPassAtTheNineDecibelFrequency)
{
    TaggedChain tagged("[1:3] Main");
    auto& air = tagged.Add<CFilterAirlossCtrl>();
    air.m_dDistM = 100.0;
    const SweepDef sweep(20.0, 20000.0, 12.0);
    const XferFxn r = air.Response(sweep);

    zok::CLowPass12dB lowPass;
    lowPass.DesignSecondOrder(static_cast<float>(air.AirLossFrequency9dB()), 2.0f, 48000.0f);
    const float* c = lowPass.GetCoefficients();
    const double b[] = {c[0], c[1], c[2]};
    // The coefficients come as b0, b1, b2, a1, a2, so the leading 1 of the denominator is added
    // here. Frequency and design stay in single precision, as exact equality is expected below.
    double a[] = {1.0, c[3], c[4]};
    XferFxn expected;
    expected.SetFromFilterCoefficients(b, 2, a, 2, sweep);
    EXPECT_EQ(r, expected);
    EXPECT_EQ(r.Sweep(), sweep);
    // A resonant low-pass: above 1 just below the corner, well below it an octave up.
    EXPECT_GT(r.ValueAt(7000.0, false).Magnitude(), 1.0);
    EXPECT_LT(r.ValueAt(15000.0, false).Magnitude(), 0.5);

    // With distance 0 the frequency is 0, for which no low-pass is designed: the response is 1 at
    // each point of the requested sweep.
    air.m_dDistM = 0.0;
    const XferFxn flat = air.Response(sweep);
    EXPECT_EQ(flat.Sweep(), sweep);
    for (const ecomplex& v : flat.m_xValue)
        EXPECT_EQ(v, ecomplex(1.0, 0.0));
    EXPECT_EQ(air.Response(SweepDef(0.0, 0.0, 0.0, SweepDef::Single)), XferFxn(1.0, 0.0));
    CFilterAirlossCtrl loose;
    loose.m_dDistM = 100.0;
    EXPECT_EQ(loose.Response(sweep), flat);
}

TEST(FilterControlAirloss, ProcessorLinesAndSettings)
{
    TaggedChain tagged("[1:3] Main");
    auto& air = tagged.Add<CFilterAirlossCtrl>();
    air.m_dDistM = 100.0;
    EXPECT_EQ(air.ExportSettings(CFilterCtrl::exportSettingsLine), "");
    EXPECT_EQ(air.ExportSettings(CFilterCtrl::exportSettingsLineAgain), "");
    // The 3 of the tag "[1:3]" names the output in the processor lines.
    const std::string id = "ePID_SNAPSHOT_OUTPUT3_AIRLOSS_";
    const auto block = [&](const std::string& distance, const std::string& frequency) {
        return "SPEAKER: 1\r\n" + id + "ENABLE 1\r\n" + id + "DIST " + distance + "\r\n" + id + "FREQ " + frequency
            + "\r\n" + id + "Q 2\r\n" + id + "GAIN 0\r\n" + id + "TYPE 0";
    };
    EXPECT_EQ(air.ExportSettings(CFilterCtrl::exportProcessorLines), block("100", "7493.79"));
    // A distance of 0 still writes the whole block, with ENABLE 1 and a frequency of 0.
    air.m_dDistM = 0.0;
    EXPECT_EQ(air.ExportSettings(CFilterCtrl::exportProcessorLines), block("0", "0"));

    // The distance is read from a line with the keyword GAIN. A line starting with AIRLOSS is
    // refused with -1 and keeps the distance.
    EXPECT_EQ(air.ImportSettings("GAIN\t12.5"), 0);
    EXPECT_EQ(air.m_dDistM, 12.5);
    EXPECT_EQ(air.ImportSettings("AIRLOSS\t20"), -1);
    EXPECT_EQ(air.m_dDistM, 12.5);

    EXPECT_EQ(air.GetParamCount(), 1);
    EXPECT_EQ(air.SetParam(0, 30.0), 30.0);
    EXPECT_EQ(air.GetParam(0), 30.0);
    EXPECT_EQ(air.GetParamDefault(0), 0.0);
    const SweepDef grid = air.GetParamSweep(0);
    EXPECT_EQ(grid.m_SweepType, SweepDef::Linear);
    EXPECT_EQ(grid.m_StartF, 0.0);
    EXPECT_EQ(grid.m_StopF, 2000.0);
    EXPECT_EQ(grid.m_LinSpc, 0.0625);
}
