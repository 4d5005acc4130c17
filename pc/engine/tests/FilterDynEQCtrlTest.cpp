/*
 * Pins down how a dynamic equaliser band is exported, computed and stored. The tests write the
 * band's public fields directly and then call NotifyChanged, which derives the section frequency,
 * section Q and shelf mix that Response works from. A band loaded from an archive has these
 * derived already, so the loading tests go straight to the comparison. Expected records are built
 * byte by byte with ByteBuilder and compared whole, so the order and width of stored fields are
 * fixed here.
 */
#include "ByteBuilder.h"
#include "ElementNames.h"
#include "FilterFixtures.h"

#include "engine/FilterDynEQCtrl.h"
#include "engine/PEQFunctors.h"

#include <boost/archive/polymorphic_xml_oarchive.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The band's level in dB at a grid frequency of the sweep.
double LevelAt(const XferFxn& response, double f)
{
    // The match is relative because logarithmic grid points carry rounding: for 1000 Hz a point
    // within 0.001 Hz counts. f must be above 0, since at 0 the strict comparison can't succeed.
    for (int i = 0; i < response.GetNumPts(); ++i) {
        if (std::abs(response.FrequencyAt(i) - f) < 1e-6 * f)
            return 20.0 * std::log10(response.At(i).Magnitude());
    }
    // A fatal assertion can't be used in a function that returns a value. The recorded failure is
    // what counts, so a caller that expects 0 dB still fails.
    ADD_FAILURE() << "no point at " << f;
    return 0.0;
}

}

TEST(FilterControlDynEQ, DefaultsAndTheirLine)
{
    CFilterDynEQCtrl band;
    EXPECT_EQ(band.m_nDlgID, CFilterCtrl::classDynamicEQ);
    // The numbers run boost, frequency, Q, threshold, attack, release and, after a flag, ratio.
    // The ID is joined to the keyword without a blank.
    EXPECT_EQ(band.ExportSettings(CFilterCtrl::exportSettingsLine),
        "DYNAMICEQ0 TRUE PEQ 0.000000 1000.000000 2.000000 20.000000 1.000000 200.000000 TRUE 8.000000 RMS TRUE");
    EXPECT_EQ(band.GetParamCount(), 0);
    EXPECT_EQ(band.m_sdFreq, SweepDef(10.0, 40000.0, 24.0, SweepDef::Logarithmic));
    // A linear grid takes its step from the fifth argument: -99 to 20 in steps of 0.5 is 238
    // steps.
    EXPECT_EQ(band.m_sdThreshold, SweepDef(-99.0, 20.0, 0.0, SweepDef::Linear, 0.5));
    EXPECT_EQ(band.m_sdTime, SweepDef(0.04, 400.0, 6.0, SweepDef::Logarithmic));
    EXPECT_EQ(band.m_sdRatio, SweepDef(1.0, 64.0, 2.0, SweepDef::Logarithmic));

    band.m_nID = 3;
    band.m_bEnable = false;
    band.m_nEQType = CFilterDynEQCtrl::HighShelf;
    band.m_dBoostDB = -4.5;
    // This flag is written inverted: 1 gives the FALSE before the ratio, and the default 0 gives
    // TRUE. In the same line m_bPeakMode false gives the word PEAK, while the default band writes
    // RMS.
    band.m_nActiveAboveThresh = 1;
    band.m_bPeakMode = false;
    band.m_bFreqSelective = false;
    EXPECT_EQ(band.ExportSettings(CFilterCtrl::exportProcessorLines),
        "DYNAMICEQ3 FALSE HISHELF -4.500000 1000.000000 2.000000 20.000000 1.000000 200.000000 FALSE 8.000000 PEAK "
        "FALSE");
    band.m_nEQType = CFilterDynEQCtrl::LowShelf;
    EXPECT_NE(band.ExportSettings(CFilterCtrl::exportSettingsLine).find(" LOSHELF "), std::string::npos);
    band.m_nEQType = 7;
    // A type without a word leaves its place empty, so two blanks stand between FALSE and the
    // boost. Readers that split at single blanks still find the later fields in their places.
    EXPECT_NE(band.ExportSettings(CFilterCtrl::exportSettingsLine).find("DYNAMICEQ3 FALSE  -4.5"), std::string::npos);

    // Pasting recognises the line and reads nothing from it.
    const std::string line = band.ExportSettings(CFilterCtrl::exportSettingsLine);
    CFilterDynEQCtrl pasted;
    EXPECT_EQ(pasted.ImportSettings(line), CFilterCtrl::importTaken);
    // The line carried -4.5, so a boost still at 0 shows that a taken line need not change the
    // band.
    EXPECT_EQ(pasted.m_dBoostDB, 0.0);
    EXPECT_EQ(pasted.ImportSettings("PEQ1\t1000\t3\t2\tParametric"), CFilterCtrl::importRefused);
}

// With G = 10^(dB/20), a peaking band's Q is multiplied by sqrt(G) near 0 dB, by G / sqrt(G² - 2)
// above G = 2 and by G / sqrt(1 - 2G²) below G = 0.5.
TEST(FilterControlDynEQ, SectionsFollowTypeAndBoost)
{
    const auto sections = [](int type, double boost) {
        CFilterDynEQCtrl band;
        band.m_nEQType = type;
        band.m_dBoostDB = boost;
        band.m_dFHz = 2000.0;
        band.m_dQ = 1.5;
        // The derived values follow the fields only after this call; without it the expectations
        // would read the sections of a default band.
        band.NotifyChanged();
        return band;
    };
    const double g6 = std::pow(10.0, 6.0 / 20.0);
    const double g12 = std::pow(10.0, 12.0 / 20.0);
    // 6 dB is G = 1.9953, still just under 2, so the square root applies: 1.5 * 1.4125 = 2.119.
    EXPECT_NEAR(sections(CFilterDynEQCtrl::Peaking, 6.0).m_dSectionQ, 1.5 * std::sqrt(g6), 1e-12);
    // 12 dB is G = 3.981, which gives 1.5 * 3.981 / sqrt(13.849) = 1.605.
    EXPECT_NEAR(sections(CFilterDynEQCtrl::Peaking, 12.0).m_dSectionQ, 1.5 * g12 / std::sqrt(g12 * g12 - 2.0), 1e-12);
    const double cut = std::pow(10.0, -12.0 / 20.0);
    EXPECT_NEAR(sections(CFilterDynEQCtrl::Peaking, -12.0).m_dSectionQ, 1.5 * cut / std::sqrt(1.0 - 2.0 * cut * cut),
        1e-12);
    EXPECT_EQ(sections(CFilterDynEQCtrl::Peaking, 6.0).m_dSectionFHz, 2000.0);
    EXPECT_EQ(sections(CFilterDynEQCtrl::Peaking, 6.0).m_dShelfMix, 0.0);
    // The formulas meet where they change: at G = 2 and G = 0.5.
    const double at2 = 20.0 * std::log10(2.0);
    // At G = 2 both sides give 1.5 * 1.4142 = 2.121, and at G = 0.5 both give 1.5 * 0.7071 =
    // 1.061. A jump here would make the curve leap as the boost is moved through 6.02 dB.
    EXPECT_NEAR(sections(CFilterDynEQCtrl::Peaking, at2).m_dSectionQ,
        sections(CFilterDynEQCtrl::Peaking, at2 + 1e-9).m_dSectionQ, 1e-6);
    EXPECT_NEAR(sections(CFilterDynEQCtrl::Peaking, -at2).m_dSectionQ,
        sections(CFilterDynEQCtrl::Peaking, -at2 - 1e-9).m_dSectionQ, 1e-6);

    const double g = std::pow(10.0, -6.0 / 20.0);
    const CFilterDynEQCtrl low = sections(CFilterDynEQCtrl::LowShelf, -6.0);
    // A cutting low shelf moves its section up: G = 0.5012, so 2000 / 0.7079 = 2825 Hz. The high
    // shelf moves down by the same factor, to about 1416 Hz.
    EXPECT_NEAR(low.m_dSectionFHz, 2000.0 / std::sqrt(g), 1e-9);
    EXPECT_NEAR(low.m_dSectionFHz / 2000.0, 1.41, 0.005);
    EXPECT_EQ(low.m_dSectionQ, 1.5);
    // For -6 dB this is -0.2921 / -0.4988 = 0.5855. The quotient would be 0 / 0 at a boost of 0
    // dB.
    EXPECT_NEAR(low.m_dShelfMix, (std::sqrt(g) - 1.0) / (g - 1.0), 1e-12);
    const CFilterDynEQCtrl high = sections(CFilterDynEQCtrl::HighShelf, -6.0);
    EXPECT_NEAR(high.m_dSectionFHz / 2000.0, 0.71, 0.005);
    // A boosting shelf keeps its section at the band's own frequency; the shift belongs to cuts.
    EXPECT_EQ(sections(CFilterDynEQCtrl::LowShelf, 6.0).m_dSectionFHz, 2000.0);
    EXPECT_EQ(sections(CFilterDynEQCtrl::HighShelf, 6.0).m_dSectionFHz, 2000.0);

    // A type outside the three keeps what the sections were.
    CFilterDynEQCtrl other = sections(CFilterDynEQCtrl::LowShelf, -6.0);
    other.m_nEQType = 3;
    other.m_dFHz = 50.0;
    other.NotifyChanged();
    EXPECT_EQ(other.m_dSectionFHz, low.m_dSectionFHz);
}

TEST(FilterControlDynEQ, ResponseAtAnActivation)
{
    const SweepDef sweep(100.0, 10000.0, 3.0);
    CFilterDynEQCtrl band;
    // A boost of 0 dB answers with the constant response, not with a curve over the sweep.
    EXPECT_EQ(band.Response(sweep), XferFxn(1.0, 0.0));
    band.m_dBoostDB = 9.0;
    band.NotifyChanged();
    const XferFxn full = band.Response(sweep);
    EXPECT_EQ(full.Sweep(), sweep);
    EXPECT_EQ(full.t0, 0.0);
    EXPECT_NEAR(LevelAt(full, 1000.0), 9.0, 1e-9);
    // The activation is a percentage of the boost in decibels: 50 of 9 dB is 4.5 dB, where halving
    // the added linear gain would give about 5.6 dB. Response reads it directly, so no
    // NotifyChanged is needed after changing it.
    band.m_nActivate = 50;
    EXPECT_NEAR(LevelAt(band.Response(sweep), 1000.0), 4.5, 1e-9);
    band.m_nActivate = 0;
    const XferFxn idle = band.Response(sweep);
    for (int i = 0; i < idle.GetNumPts(); ++i)
        EXPECT_EQ(idle.At(i), ecomplex(1.0, 0.0));

    // A shelf reaches its boost far from the corner on its own side.
    band.m_nActivate = 100;
    band.m_nEQType = CFilterDynEQCtrl::LowShelf;
    band.m_dBoostDB = -6.0;
    band.NotifyChanged();
    // The sweep reaches two decades to each side of the 1000 Hz corner, far enough for the shelf
    // to settle within 0.01 dB.
    const XferFxn shelf = band.Response(SweepDef(10.0, 100000.0, 3.0));
    EXPECT_NEAR(LevelAt(shelf, 10.0), -6.0, 0.01);
    EXPECT_NEAR(LevelAt(shelf, 100000.0), 0.0, 0.01);

    // -1 and 3 lie next to the ends of the valid range 0 to 2. The band still holds -6 dB at full
    // activation, so the flat answer comes from the type alone, and Response has to check it
    // without NotifyChanged.
    for (std::int32_t wrong : {-1, 3, 1000}) {
        band.m_nEQType = wrong;
        EXPECT_EQ(band.Response(sweep), XferFxn(1.0, 0.0)) << wrong;
    }
}

TEST(FilterControlDynEQ, SectionFunctors)
{
    const BandPass2ndOrderFunctor bandPass(1000.0, 2.0);
    const LoPass12dBFunctor lowPass(1000.0, 2.0);
    const HiPass12dBFunctor highPass(1000.0, 2.0);
    // s is the frequency over the corner on the imaginary axis, 500 / 1000. Then d = 0.75 + 0.25j,
    // and the band-pass, low-pass and high-pass are 0.1 + 0.3j, 1.2 - 0.4j and -0.3 + 0.1j, which
    // add up to 1.
    const ecomplex s(0.0, 0.5);
    const ecomplex d = s * s + s / 2.0 + 1.0;
    const auto near = [](const ecomplex& a, const ecomplex& b) {
        return std::abs(a.R - b.R) < 1e-12 && std::abs(a.X - b.X) < 1e-12;
    };
    EXPECT_TRUE(near(bandPass(500.0), (s / 2.0) / d));
    EXPECT_TRUE(near(lowPass(500.0), ecomplex(1.0, 0.0) / d));
    EXPECT_TRUE(near(highPass(500.0), (s * s) / d));
    EXPECT_TRUE(near(bandPass(1000.0), ecomplex(1.0, 0.0)));
}

TEST(FilterControlDynEQ, ArchiveRecords)
{
    CFilterDynEQCtrl band;
    band.m_nID = 2;
    band.m_nEQType = CFilterDynEQCtrl::HighShelf;
    band.m_dBoostDB = -5.0;
    band.m_dFHz = 4000.0;
    band.m_dQ = 0.8;
    // Neighbouring numbers differ, so two fields swapped in the record would show in the byte
    // comparison.
    band.m_dThreshold = -20.0;
    band.m_dAttackTimeMS = 5.0;
    band.m_dReleaseTimeMS = 50.0;
    band.m_dRatio = 4.0;
    band.m_bPeakMode = false;
    band.m_bFreqSelective = true;
    band.m_nActivate = 70;
    band.m_nActiveAboveThresh = 1;
    band.m_bEnable = false;
    band.NotifyChanged();

    // This is the part that versions 1 and 2 share, up to the activation. It returns the builder
    // so that a caller can append what its version adds.
    const auto head = [](ByteBuilder& b, std::int32_t version) -> ByteBuilder& {
        return b.classRecord("CFilterDynEQCtrl", 1).i32(2).u8(1).u8(1).i32(version).i32(2).i32(2).f64(-5.0).f64(4000.0)
            .f64(0.8).f64(-20.0).f64(5.0).f64(50.0).f64(4.0).i32(0).i32(1).i32(70);
    };
    ByteBuilder stored;
    // Version 2 adds two integers at the end: the threshold direction, then the enable switch.
    head(stored, 2).i32(1).i32(0);
    EXPECT_EQ(StoredObject(band), stored.bytes);
    const std::unique_ptr<CFilterCtrl> loaded = LoadedObject(stored.bytes);
    auto& back = dynamic_cast<CFilterDynEQCtrl&>(*loaded);
    // Starts false, so that a true afterwards must have been set by IsEqual.
    bool exact = false;
    EXPECT_TRUE(back.IsEqual(band, exact));
    EXPECT_TRUE(exact);
    EXPECT_EQ(back.m_nActiveAboveThresh, 1);
    EXPECT_FALSE(back.m_bEnable);
    // The section values are not in the record, so loading has to derive them again from the
    // stored fields.
    EXPECT_EQ(back.m_dSectionFHz, band.m_dSectionFHz);
    EXPECT_EQ(back.m_dShelfMix, band.m_dShelfMix);

    ByteBuilder first;
    // A version 1 record ends at the activation. The two later fields then take 0 and enabled, and
    // reading on for them would run past the record.
    head(first, 1);
    const std::unique_ptr<CFilterCtrl> old = LoadedObject(first.bytes);
    auto& oldBand = dynamic_cast<CFilterDynEQCtrl&>(*old);
    EXPECT_EQ(oldBand.m_nActiveAboveThresh, 0);
    EXPECT_TRUE(oldBand.m_bEnable);
    EXPECT_EQ(oldBand.m_dSectionFHz, band.m_dSectionFHz);

    // Flags stored as anything but 1 read as off.
    ByteBuilder odd;
    odd.classRecord("CFilterDynEQCtrl", 1).i32(2).u8(1).u8(1).i32(2).i32(1).i32(0);
    for (int k = 0; k < 7; ++k)
        odd.f64(1.0);
    // 2, -1 and 7 stand where the peak, selective and enable flags are stored. A plain conversion
    // to bool would turn all three on.
    odd.i32(2).i32(-1).i32(100).i32(0).i32(7);
    const std::unique_ptr<CFilterCtrl> oddLoaded = LoadedObject(odd.bytes);
    const auto& oddBand = dynamic_cast<CFilterDynEQCtrl&>(*oddLoaded);
    EXPECT_FALSE(oddBand.m_bPeakMode);
    EXPECT_FALSE(oddBand.m_bFreqSelective);
    EXPECT_FALSE(oddBand.m_bEnable);

    // The portable form holds no enable switch.
    std::ostringstream out;
    {
        // The archive writes its closing tags when it is destroyed, so it has to leave this block
        // before the text is read.
        boost::archive::polymorphic_xml_oarchive ar(out);
        const CFilterCtrl* pointer = &band;
        ar << boost::serialization::make_nvp("control", pointer);
    }
    EXPECT_EQ(ElementNames(out.str()),
        "control CFilterCtrl m_bActive m_bOptimize m_nID m_nEQType m_dBoostDB m_dFHz m_dQ m_dThreshold "
        "m_dAttackTimeMS m_dReleaseTimeMS m_dRatio m_bPeakMode m_bFreqSelective m_nActivate m_nActiveAboveThresh ");
    const std::unique_ptr<CFilterCtrl> portable = FromPortableText(PortableText(band));
    auto& portableBand = dynamic_cast<CFilterDynEQCtrl&>(*portable);
    exact = false;
    EXPECT_TRUE(portableBand.IsEqual(band, exact));
    // The original band is disabled, yet IsEqual has just held: the enable switch takes no part in
    // that comparison.
    EXPECT_TRUE(portableBand.m_bEnable);
    EXPECT_EQ(portableBand.m_dSectionFHz, band.m_dSectionFHz);
}

// A model file may hold any numbers in a band; its response must stay finite, so
// that the engine model it is part of computes.
TEST(FilterControlDynEQ, ABandReadFromAnArchiveHasAFiniteResponseWhateverItHolds)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    // Each row aims at one way to lose a finite result: division by a zero Q or frequency, a NaN
    // carried through, or an overflowing gain. An activation of 2147483647 percent turns 15 dB
    // into about 322 million dB, far beyond a double.
    const struct {
        const char* name;
        std::int32_t type;
        double boost;
        double frequency;
        double q;
        std::int32_t activation;
    } stored[] = {
        {"no quality", CFilterDynEQCtrl::Peaking, 6.0, 1000.0, 0.0, 100},
        {"no frequency", CFilterDynEQCtrl::LowShelf, 6.0, 0.0, 2.0, 100},
        {"negative frequency", CFilterDynEQCtrl::HighShelf, -6.0, -1000.0, 2.0, 100},
        {"boost not a number", CFilterDynEQCtrl::Peaking, nan, 1000.0, 2.0, 100},
        {"boost beyond a double's gain", CFilterDynEQCtrl::Peaking, 1e300, 1000.0, 2.0, 100},
        {"cut beyond a double's gain", CFilterDynEQCtrl::LowShelf, -1e300, 1000.0, 2.0, 100},
        {"frequency infinite", CFilterDynEQCtrl::HighShelf, 6.0, inf, 2.0, 100},
        {"quality infinite", CFilterDynEQCtrl::Peaking, 6.0, 1000.0, -inf, 100},
        {"activation beyond its percent", CFilterDynEQCtrl::Peaking, 15.0, 1000.0, 2.0, most},
        {"activation below nothing", CFilterDynEQCtrl::HighShelf, -15.0, 1000.0, 2.0, -most},
    };
    const SweepDef sweep(10.0, 40000.0, 12.0);
    for (const auto& band : stored) {
        ByteBuilder record;
        record.classRecord("CFilterDynEQCtrl", 1).i32(2).u8(1).u8(1).i32(2).i32(1).i32(band.type);
        record.f64(band.boost).f64(band.frequency).f64(band.q).f64(20.0).f64(1.0).f64(200.0).f64(8.0);
        record.i32(1).i32(1).i32(band.activation).i32(0).i32(1);
        const std::unique_ptr<CFilterCtrl> loaded = LoadedObject(record.bytes);
        // Any limiting has to happen for the computation alone, because the same bytes are
        // expected back when the band is stored.
        const XferFxn response = loaded->Response(sweep);
        // An empty response would pass the loop below without a single check.
        ASSERT_FALSE(response.m_xValue.empty()) << band.name;
        int unsound = 0;
        // Counting gives one failure for a row instead of one for each point of the sweep.
        for (const ecomplex& value : response.m_xValue)
            unsound += !std::isfinite(value.R) || !std::isfinite(value.X);
        EXPECT_EQ(unsound, 0) << band.name;
        // What the file holds is stored again as it was.
        EXPECT_EQ(StoredObject(*loaded), record.bytes) << band.name;
    }

    // Within the grids a band is what it says.
    CFilterDynEQCtrl edge;
    edge.m_dBoostDB = -15.0;
    edge.m_dFHz = 10.0;
    edge.m_dQ = 0.25;
    edge.NotifyChanged();
    const XferFxn low = edge.Response(SweepDef(1.0, 100.0, 3.0));
    // At its centre a peaking band has its full boost whatever its Q, so -15 dB is expected
    // exactly even with this very wide setting.
    EXPECT_NEAR(LevelAt(low, 10.0), -15.0, 1e-9);
}
