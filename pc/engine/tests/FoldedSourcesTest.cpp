#include "ModelFixtures.h"

#include "engine/AcouSource.h"
#include "engine/DirSource.h"
#include "engine/FoldedSources.h"
#include "engine/Group.h"
#include "engine/Model.h"
#include "engine/XferFxn.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// A response that rises over the sweep and turns its phase, on a sweep of its own.
XferFxn Varying(const SweepDef& sweep, double delay)
{
    XferFxn response(sweep);
    for (int i = 0; i < sweep.GetNumPts(); ++i)
        response.At(i) = ecomplex(1.0 + 0.01 * i, 0.3 * std::sin(0.1 * i));
    response.t0 = delay;
    return response;
}

XF_AcouSource* PlainAt(const XFGL::vector& position)
{
    auto* source = new XF_AcouSource;
    source->SetPosition(position);
    return source;
}

// Sources of every kind the folding takes, at the top and in groups two deep,
// placed and aimed apart, with own responses that are constants with delays and
// responses on sweeps other than the model's.
std::unique_ptr<XF_Model> Scene(bool air)
{
    auto model = std::make_unique<XF_Model>(20.0, 50.0, 101325.0, SweepDef(20.0, 20000.0, 12.0));
    model->SetAirLoss(air);
    auto* plain = PlainAt(XFGL::vector(0.0, -2.0, 3.0));
    plain->m_XferFxn = XferFxn(2.0, 0.0015);
    model->AddCurve(plain);

    auto* array = new XF_Group(model.get());
    model->AddCurve(array);
    array->SetPosition(XFGL::vector(0.0, 1.0, 6.0));
    array->SetOrientation(XFGL::vector(1.0, 0.1, -0.2));
    array->m_XferFxn = XferFxn(ecomplex(0.5, 0.25), 0.002);
    array->m_pThisModel->AddCurve(DirSourceAt(XFGL::vector(0.0, 0.0, -0.3), XF_DirSource::sourcePiston, 0.1));
    array->m_pThisModel->AddCurve(DirSourceAt(XFGL::vector(0.0, 0.0, -0.6), 2, 0.15));
    auto* resampled = PlainAt(XFGL::vector(0.0, 0.2, -0.9));
    resampled->m_XferFxn = Varying(SweepDef(10.0, 23713.7, 48.0, SweepDef::Logarithmic, 10.0), 0.0004);
    array->m_pThisModel->AddCurve(resampled);

    auto* inner = new XF_Group(array->m_pThisModel);
    array->m_pThisModel->AddCurve(inner);
    inner->SetPosition(XFGL::vector(0.0, 0.0, -1.5));
    inner->SetOrientation(XFGL::vector(1.0, -0.3, 0.1));
    inner->m_XferFxn = Varying(SweepDef(50.0, 5000.0, 6.0), 0.0);
    inner->m_pThisModel->AddCurve(PlainAt(XFGL::vector(0.1, 0.0, -0.2)));
    inner->m_pThisModel->AddCurve(DirSourceAt(XFGL::vector(0.0, 0.3, 0.0), XF_DirSource::sourcePiston, 0.0));
    return model;
}

// Equal with their delays applied, to rounding: the two carry the delay apart.
void ExpectSameResponse(const XferFxn& folded, const XferFxn& general)
{
    ASSERT_EQ(folded.Sweep(), general.Sweep());
    ASSERT_EQ(folded.m_xValue.size(), general.m_xValue.size());
    double largest = 0.0;
    for (int i = 0; i < general.GetNumPts(); ++i)
        largest = std::max(largest, general.ValueAtIndex(i, true).Magnitude());
    for (int i = 0; i < general.GetNumPts(); ++i) {
        const ecomplex difference = folded.ValueAtIndex(i, true) - general.ValueAtIndex(i, true);
        EXPECT_LE(difference.Magnitude(), 1e-11 * largest) << general.FrequencyAt(i);
    }
}

TEST(FoldedSources, ThePointsResponseIsTheModelsSumWithAndWithoutAir)
{
    // Far, near, below the array, and on the top source itself, which gives no
    // share at all.
    const XFGL::vector points[] = {
        XFGL::vector(25.0, 3.0, 1.2), XFGL::vector(2.0, -1.0, 4.0), XFGL::vector(0.4, 1.1, 2.0),
        XFGL::vector(0.0, -2.0, 3.0)};
    for (const bool air : {false, true}) {
        SCOPED_TRACE(air);
        const std::unique_ptr<XF_Model> model = Scene(air);
        const std::unique_ptr<const FoldedSources> folded = FoldedSources::Fold(*model, model->StdSweep);
        ASSERT_TRUE(folded);
        EXPECT_EQ(folded->SourceCount(), 6);
        for (const XFGL::vector& point : points) {
            XferFxn fast;
            XferFxn general;
            folded->ResponseAt(fast, point);
            model->ResponseAt(general, point, true, model->StdSweep);
            ExpectSameResponse(fast, general);
        }
    }
}

class OwnKindOfSource : public XF_AcouSource
{
};

TEST(FoldedSources, WhatTheFoldingDoesNotKnowKeepsTheGeneralSum)
{
    const SweepDef list(0.0, 0.0, 0.0, SweepDef::List);
    EXPECT_FALSE(FoldedSources::Fold(*Scene(false), list));

    const std::unique_ptr<XF_Model> blended = Scene(false);
    blended->SetInterferenceWidth(0.5);
    EXPECT_FALSE(FoldedSources::Fold(*blended, blended->StdSweep));

    const std::unique_ptr<XF_Model> own = Scene(false);
    own->AddCurve(new OwnKindOfSource);
    EXPECT_FALSE(FoldedSources::Fold(*own, own->StdSweep));

    // Nothing that sounds: no folding either.
    const std::unique_ptr<XF_Model> silent = RoomDocument();
    auto* quiet = PlainAt(XFGL::vector(1.0, 0.0, 0.0));
    quiet->m_XferFxn = XferFxn(0.0, 0.0);
    silent->AddCurve(quiet);
    EXPECT_FALSE(FoldedSources::Fold(*silent, silent->StdSweep));
}

// On its own every point is recorded; inside a parallel region only the first
// worker's.
TEST(FoldedSources, TheSourcesRecordThePointsTheirOwnResponsesWould)
{
    const std::unique_ptr<XF_Model> model = Scene(false);
    const std::unique_ptr<const FoldedSources> folded = FoldedSources::Fold(*model, model->StdSweep);
    ASSERT_TRUE(folded);
    const auto* plain = dynamic_cast<const XF_AcouSource*>(model->Curves().begin()->second);
    ASSERT_TRUE(plain);
    const XFGL::vector first(12.0, 4.0, 1.0);
    XferFxn out;
    folded->ResponseAt(out, first);
    EXPECT_EQ(plain->LastMicLoc, first);
    EXPECT_DOUBLE_EQ(plain->distance, (first - plain->loc).Length());

    const XFGL::vector second(8.0, -3.0, 1.5);
#pragma omp parallel num_threads(2)
    {
        XferFxn response;
        folded->ResponseAt(response, omp_get_thread_num() == 0 ? second : first);
    }
    EXPECT_EQ(plain->LastMicLoc, second);
}

} // namespace
