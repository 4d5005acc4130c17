/*
 * Checks CFilterAllpassCtrl, which turns phase around a frequency while leaving the level alone.
 * Its response is built from the two second-order sections of zok::CLinearPhaseFilter and lies on
 * the standard sweep of the model, whatever sweep the caller passes. The other tests cover the
 * processor lines, the two optimiser parameters, a comparison that ignores frequency and phase,
 * and the stored forms. In those, the base class flags come before the control's own values.
 */
#include "ByteBuilder.h"
#include "ElementNames.h"
#include "FilterFixtures.h"

#include "engine/FilterAllpassCtrl.h"
#include "engine/XferFxnOperations.h"
#include "engine/services/LinearPhaseFilter.h"

#include <boost/archive/polymorphic_xml_oarchive.hpp>

#include <gtest/gtest.h>

#include <cmath>

TEST(FilterControlAllpass, ResponseLiesOnTheModelsStandardSweep)
{
    TaggedChain tagged("[1:7] Main");
    auto& allpass = tagged.Add<CFilterAllpassCtrl>();
    EXPECT_EQ(allpass.m_nDlgID, CFilterCtrl::classAllpass);
    allpass.m_dFreqHz = 100.0;
    allpass.m_dPhaseAngleDeg = 60.0;
    const SweepDef standard = tagged.model->StdSweep;
    // The sweep passed here differs from the standard one on purpose: the answer must come on the
    // latter.
    const XferFxn response = allpass.Response(SweepDef(20.0, 20000.0, 24.0));
    ASSERT_EQ(response.Sweep(), standard);
    EXPECT_EQ(response.t0, 0.0);

    zok::CLinearPhaseFilter corrector;
    // Frequency and phase stand between a fixed 1 and 3, in the same order as ENABLE, FREQ, PHASE
    // and ORDER of the processor lines.
    const float parameters[] = {1.0f, 100.0f, 60.0f, 3.0f};
    corrector.SetParameters(parameters, 4, 48000.0f);
    // The coefficients are two sections of five values each. The sections run in series, so their
    // responses multiply.
    const XferFxn expected = SectionResponse(corrector.GetCoefficients(), standard)
        * SectionResponse(corrector.GetCoefficients() + 5, standard);
    bool turned = false;
    for (int i = 0; i < response.GetNumPts(); ++i) {
        EXPECT_NEAR(response.At(i).R, expected.At(i).R, 1e-12);
        EXPECT_NEAR(response.At(i).X, expected.At(i).X, 1e-12);
        // The tolerance is wider than above because single-precision coefficients keep the level
        // at 1 only approximately.
        EXPECT_NEAR(response.At(i).Magnitude(), 1.0, 1e-4);
        turned = turned || std::abs(response.At(i).Phase()) > 0.1;
    }
    // A plain response of 1 would pass the level check too, so at least one point must show a
    // clear phase turn.
    EXPECT_TRUE(turned);

    // Values beyond single precision still give a response on the sweep.
    allpass.m_dFreqHz = 1e300;
    allpass.m_dPhaseAngleDeg = -1e300;
    EXPECT_EQ(allpass.Response(standard).GetNumPts(), standard.NumPts);

    const SweepDef finer(50.0, 5000.0, 12.0);
    // The standard sweep is looked up at each call, so a change in the model shows in the next
    // response.
    tagged.model->SetStdSweep(finer);
    EXPECT_EQ(allpass.Response(standard).Sweep(), finer);

    // Outside any model there is no sweep to answer on.
    CFilterAllpassCtrl loose;
    // The answer is a bare 1 without the requested sweep, unlike the air loss control, which stays
    // flat on the sweep it was given.
    EXPECT_EQ(loose.Response(standard), XferFxn(1.0, 0.0));
    const std::unique_ptr<XF_Filter> modelless(EmptyChain());
    auto* adopted = new CFilterAllpassCtrl(modelless.get());
    modelless->Append(adopted);
    EXPECT_EQ(adopted->Response(standard), XferFxn(1.0, 0.0));
}

TEST(FilterControlAllpass, ProcessorLinesAndNoSettingsLine)
{
    TaggedChain tagged("[1:7] Main");
    auto& allpass = tagged.Add<CFilterAllpassCtrl>();
    EXPECT_EQ(allpass.ExportSettings(CFilterCtrl::exportSettingsLine), "");
    EXPECT_EQ(allpass.ExportSettings(CFilterCtrl::exportSettingsLineAgain), "");
    // A new control writes its defaults, 5 Hz and 0 degrees.
    EXPECT_EQ(allpass.ExportSettings(CFilterCtrl::exportProcessorLines),
        "SPEAKER: 1\r\n"
        "ePID_SNAPSHOT_OUTPUT7_LINEARPHASEFILTER_ENABLE 1\r\n"
        "ePID_SNAPSHOT_OUTPUT7_LINEARPHASEFILTER_FREQ 5\r\n"
        "ePID_SNAPSHOT_OUTPUT7_LINEARPHASEFILTER_PHASE 0\r\n"
        "ePID_SNAPSHOT_OUTPUT7_LINEARPHASEFILTER_ORDER 3");
    allpass.m_dFreqHz = 62.5;
    allpass.m_dPhaseAngleDeg = -1e-7;
    // Small numbers take a capital E and an exponent without padding: -1E-7, not the -1e-07 that
    // printf would give.
    EXPECT_EQ(allpass.ExportSettings(CFilterCtrl::exportProcessorLines),
        "SPEAKER: 1\r\n"
        "ePID_SNAPSHOT_OUTPUT7_LINEARPHASEFILTER_ENABLE 1\r\n"
        "ePID_SNAPSHOT_OUTPUT7_LINEARPHASEFILTER_FREQ 62.5\r\n"
        "ePID_SNAPSHOT_OUTPUT7_LINEARPHASEFILTER_PHASE -1E-7\r\n"
        "ePID_SNAPSHOT_OUTPUT7_LINEARPHASEFILTER_ORDER 3");

    // The control has no line of its own: nothing pasted changes it.
    for (const char* line : {"GAIN 12", "ALLPASS 50 90", ""}) {
        // GAIN is refused here although the air loss control accepts that keyword, and so is an
        // empty line.
        EXPECT_EQ(allpass.ImportSettings(line), CFilterCtrl::importRefused) << line;
        EXPECT_EQ(allpass.m_dFreqHz, 62.5) << line;
        EXPECT_EQ(allpass.m_dPhaseAngleDeg, -1e-7) << line;
    }
}

TEST(FilterControlAllpass, OptimiserParametersAndComparison)
{
    CFilterAllpassCtrl allpass;
    EXPECT_EQ(allpass.GetParamCount(), 2);
    EXPECT_EQ(allpass.SetParam(CFilterAllpassCtrl::paramFrequency, 40.0), 40.0);
    EXPECT_EQ(allpass.SetParam(CFilterAllpassCtrl::paramPhase, -90.0), -90.0);
    // Index 2 lies past the last parameter: writing it returns 0, not the 7 passed in, and reading
    // it gives 0.
    EXPECT_EQ(allpass.SetParam(2, 7.0), 0.0);
    EXPECT_EQ(allpass.GetParam(0), 40.0);
    EXPECT_EQ(allpass.GetParam(1), -90.0);
    EXPECT_EQ(allpass.GetParam(2), 0.0);
    EXPECT_EQ(allpass.GetParamSweep(0), SweepDef(5.0, 200.0, 0.0, SweepDef::Linear, 1.0));
    EXPECT_EQ(allpass.GetParamSweep(1), SweepDef(-180.0, 180.0, 0.0, SweepDef::Linear, 1.0));
    // An index out of range gives a linear sweep from 0 to 0 instead of an error.
    const SweepDef none = allpass.GetParamSweep(2);
    EXPECT_EQ(none.m_SweepType, SweepDef::Linear);
    EXPECT_EQ(none.m_StartF, 0.0);
    EXPECT_EQ(none.m_StopF, 0.0);
    EXPECT_EQ(allpass.GetParamDefault(0), 5.0);
    EXPECT_EQ(allpass.GetParamDefault(1), 0.0);
    // Either flag alone takes both parameters away from the optimiser: it must be allowed to
    // change the control, and the control must be active.
    allpass.m_bOptimize = false;
    EXPECT_EQ(allpass.GetParamCount(), 0);
    allpass.m_bOptimize = true;
    allpass.m_bActive = false;
    EXPECT_EQ(allpass.GetParamCount(), 0);
    allpass.m_bActive = true;

    // Frequency and phase take no part in the comparison.
    CFilterAllpassCtrl other;
    // Set to false first, so that the true checked below can only come from the call. At this
    // point the controls differ, 40 Hz and -90 degrees against 5 Hz and 0.
    bool exact = false;
    EXPECT_TRUE(allpass.IsEqual(other, exact));
    EXPECT_TRUE(exact);
    // The optimise flag does take part in the comparison, so this one difference makes the
    // controls unequal.
    other.m_bOptimize = false;
    exact = false;
    EXPECT_FALSE(allpass.IsEqual(other, exact));
}

TEST(FilterControlAllpass, ArchiveRecords)
{
    CFilterAllpassCtrl allpass;
    allpass.m_dFreqHz = 33.0;
    allpass.m_dPhaseAngleDeg = 135.0;
    ByteBuilder stored;
    // After the class record, a 32-bit 2 leads the two flag bytes and a 32-bit 1 leads frequency
    // and phase. Stored data depends on this order and these widths.
    stored.classRecord("CFilterAllpassCtrl", 1).i32(2).u8(1).u8(1).i32(1).f64(33.0).f64(135.0);
    EXPECT_EQ(StoredObject(allpass), stored.bytes);
    const std::unique_ptr<CFilterCtrl> loaded = LoadedObject(stored.bytes);
    EXPECT_EQ(dynamic_cast<CFilterAllpassCtrl&>(*loaded).m_dPhaseAngleDeg, 135.0);
    // The record has no bytes for m_sdFreq, so a loaded control must hold it without reading it.
    EXPECT_EQ(dynamic_cast<CFilterAllpassCtrl&>(*loaded).m_sdFreq, allpass.m_sdFreq);

    std::ostringstream out;
    {
        // The inner scope ends the archive before the text is used, since an XML archive writes
        // its closing tags on destruction.
        boost::archive::polymorphic_xml_oarchive ar(out);
        // Saving through a base class pointer makes the archive find the real class by its
        // registration, as it must for the controls of a chain.
        const CFilterCtrl* pointer = &allpass;
        ar << boost::serialization::make_nvp("control", pointer);
    }
    EXPECT_EQ(ElementNames(out.str()), "control CFilterCtrl m_bActive m_bOptimize m_dFreqHz m_dPhaseAngleDeg ");
    const std::unique_ptr<CFilterCtrl> portable = FromPortableText(PortableText(allpass));
    EXPECT_EQ(dynamic_cast<CFilterAllpassCtrl&>(*portable).m_dFreqHz, 33.0);
}
