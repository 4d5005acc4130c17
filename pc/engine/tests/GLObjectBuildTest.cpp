/*
 * Checks how an array design is turned into a tree of nested acoustic models and how later changes
 * are applied to that tree without rebuilding it. SetArrayData hands over the design,
 * BuildAcousticModel creates the groups and reports progress to an optional tracker, and
 * ApplyArrayParameters and SetAirConditions then work on the finished tree. The helpers walk down
 * by numbers starting at 1: array, column, container, clone. The tests cover structure, formulas,
 * model sharing, sweeps, progress, failure, cancelling and release.
 */
#include "GLObjectFixtures.h"

#include "engine/XferFxnOperations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Reports = std::vector<std::pair<float, std::string>>;

// The groups of the built model: array, column, container and product clone.
XF_Group* Array(const CGLObject& object, int a)
{
    // Numbers start at 1. A level that was not built gives null, and the deeper helpers pass that
    // null on, so a test can assert on the result of the whole walk.
    return object.m_pRoot ? GroupAt(object.m_pRoot->m_pThisModel, a) : nullptr;
}

XF_Group* Column(const CGLObject& object, int a, int c)
{
    XF_Group* array = Array(object, a);
    return array ? GroupAt(array->m_pThisModel, c) : nullptr;
}

XF_Group* Container(const CGLObject& object, int a, int c, int s)
{
    XF_Group* column = Column(object, a, c);
    return column ? GroupAt(column->m_pThisModel, s) : nullptr;
}

XF_Group* Clone(const CGLObject& object, int a, int c, int s)
{
    XF_Group* container = Container(object, a, c, s);
    // The clone is the first curve in its container and the processing curve the second, which is
    // the one the clone's formula names as "#2".
    return container ? GroupAt(container->m_pThisModel, 1) : nullptr;
}

XferFxnDisplay* ProcessingOf(const XF_Group& container)
{
    // Unlike the helpers above, this takes an existing container and does no null check.
    return container.m_pThisModel->GetCurve(2);
}

// A design built with a recording tracker; the design's product bytes must outlive it.
struct Built {
    CGLObject object;
    RecordingTracker tracker;
    int result = 0;

    // The design is taken by value, so a test can go on editing its own copy after the build and
    // hand it over again with SetArrayData.
    explicit Built(std::vector<ArraySpec> design, bool share = true)
    {
        object.SetArrayData(design, share, 1.0 / 3, 0);
        // The result is kept rather than asserted, since several tests expect a failed build.
        result = object.BuildAcousticModel(&tracker);
    }
};

} // namespace

TEST(GLObjectBuild, AnEmptyDesignFinishesWithTheStatusTextsAndAnEmptyRoot)
{
    CGLObject object;
    RecordingTracker tracker;
    EXPECT_EQ(object.BuildAcousticModel(&tracker), 0);
    // Compared as a whole, so texts, fractions and order all count. With no columns to build, the
    // first report is already 0.96.
    const Reports expected = {{0.96f, "Finishing Acoustic Model Build"}, {0.97f, ""}, {0.98f, "!BuildEnd=success"},
        {0.99f, ""}, {1.0f, "!notdone"}, {1.0f, ""}};
    EXPECT_EQ(tracker.reports, expected);
    ASSERT_TRUE(object.m_pRoot);
    EXPECT_TRUE(object.m_pRoot->m_pThisModel->Curves().empty());
    // Without a tracker the build runs just as well.
    EXPECT_EQ(object.BuildAcousticModel(nullptr), 0);
}

TEST(GLObjectBuild, ArraysHoldColumnsWhichHoldAContainerPerLoudspeakerAroundItsClone)
{
    const ProductBytes product = FixtureProductBytes("Box");
    // The base design gets one exception of each kind: a column formula, a muted column, a
    // distance and a loudspeaker formula. Each sits in a different place, so a value landing in
    // the wrong group is noticed.
    std::vector<ArraySpec> design = FixtureDesign(product, 2, 2, 3);
    design[1].columns[0].formula = "0.5";
    design[1].columns[1].muted = true;
    design[0].columns[0].speakers[1].distance = 1.5;
    design[0].columns[0].speakers[2].formula = "2";
    CGLObject object;
    object.SetArrayData(design, true, 1.0 / 3, 0);
    ASSERT_EQ(object.BuildAcousticModel(nullptr), 0);

    ASSERT_EQ(object.m_pRoot->m_pThisModel->Curves().size(), 2u);
    for (int a = 1; a <= 2; ++a) {
        XF_Group* array = Array(object, a);
        ASSERT_TRUE(array);
        EXPECT_EQ(array->description, "A" + std::to_string(a));
        EXPECT_EQ(array->ConciseID, "A" + std::to_string(a));
        EXPECT_EQ(array->loc, design[a - 1].position);
        for (int c = 1; c <= 2; ++c) {
            XF_Group* column = Column(object, a, c);
            ASSERT_TRUE(column);
            EXPECT_EQ(column->ConciseID, design[a - 1].columns[c - 1].idText);
            EXPECT_EQ(column->loc, design[a - 1].columns[c - 1].position);
            ASSERT_EQ(column->m_pThisModel->Curves().size(), 3u);
            for (int s = 1; s <= 3; ++s) {
                XF_Group* container = Container(object, a, c, s);
                ASSERT_TRUE(container);
                EXPECT_EQ(container->description, "Box Container");
                XF_Group* clone = Clone(object, a, c, s);
                ASSERT_TRUE(clone);
                // The expected place differs for each loudspeaker, so a clone put into the wrong
                // container would show.
                EXPECT_EQ(clone->loc, XFGL::vector(0.0, 0.0, s));
                EXPECT_EQ(clone->m_pThisModel->description, "Box model");
                EXPECT_EQ(ProcessingOf(*container)->description, "EditMe2");
                // Only the second loudspeaker of A1C1 has a distance. It appears in the clone's
                // formula as an extra air loss factor, written with six decimals and the unit m;
                // the others keep the bare "#2".
                const bool far = a == 1 && c == 1 && s == 2;
                EXPECT_EQ(clone->GetFormula(), far ? "#2 * alpe(1.500000m )" : "#2");
            }
        }
    }
    EXPECT_EQ(Column(object, 1, 1)->GetFormula(), "1");
    EXPECT_EQ(Column(object, 2, 1)->GetFormula(), "0.5");
    // Muting is expressed as the formula "0", so a muted column still exists in the tree and can
    // be found by number.
    EXPECT_EQ(Column(object, 2, 2)->GetFormula(), "0");
    EXPECT_EQ(Container(object, 1, 1, 1)->GetFormula(), "1");
    EXPECT_EQ(Container(object, 1, 1, 3)->GetFormula(), "2");
}

TEST(GLObjectBuild, AProductWithoutProcessingCurveGetsAZeroOne)
{
    // The second argument leaves the processing curve out of the product, so the build has to
    // supply one for slot 2.
    const ProductBytes product = FixtureProductBytes("Bare", false);
    CGLObject object;
    object.SetArrayData(FixtureDesign(product, 1, 1, 1), true, 1.0 / 3, 0);
    ASSERT_EQ(object.BuildAcousticModel(nullptr), 0);
    const XferFxnDisplay* edit = ProcessingOf(*Container(object, 1, 1, 1));
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->description, "EditMe2");
    const SweepDef& sweep = edit->m_XferFxn.Sweep();
    // 23713.7 is 10 * 10^3.375, so the sweep spans 3.375 decades. Its 541 points make 540 steps,
    // or 160 a decade, which is close to 48 an octave.
    EXPECT_EQ(sweep, SweepDef(10.0, 23713.7, 48.0, SweepDef::Logarithmic, 10.0));
    EXPECT_NEAR(sweep.GetStartF(), 10.0, 1e-9);
    EXPECT_NEAR(sweep.GetStopF(), 23713.7, 0.1);
    EXPECT_EQ(sweep.GetPointsPerOctave(), 48.0);
    EXPECT_EQ(edit->m_XferFxn.GetNumPts(), 541);
    for (const ecomplex& v : edit->m_XferFxn.m_xValue)
        EXPECT_EQ(v.Magnitude(), 0.0);
}

TEST(GLObjectBuild, SharingGivesEveryCloneOfAProductTheFirstClonesNestedModel)
{
    const ProductBytes product = FixtureProductBytes("Box");
    CGLObject object;
    object.SetArrayData(FixtureDesign(product, 2, 1, 2), true, 1.0 / 3, 0);
    ASSERT_EQ(object.BuildAcousticModel(nullptr), 0);
    XF_Model* shared = Clone(object, 1, 1, 1)->m_pThisModel;
    const std::vector<XF_Group*> owners = {
        Clone(object, 1, 1, 1), Clone(object, 1, 1, 2), Clone(object, 2, 1, 1), Clone(object, 2, 1, 2)};
    for (XF_Group* clone : owners)
        EXPECT_EQ(clone->m_pThisModel, shared);
    // The owners are listed in build order: both loudspeakers of the first array, then those of
    // the second.
    EXPECT_EQ(shared->Owners(), owners);
    // The build's pointers go with the build.
    EXPECT_TRUE(object.m_BuildCache.empty());

    // The same object is built again without sharing. The pointers in shared and owners belong to
    // the first tree, so the groups are looked up afresh from here on.
    object.SetArrayData(FixtureDesign(product, 2, 1, 2), false, 1.0 / 3, 0);
    ASSERT_EQ(object.BuildAcousticModel(nullptr), 0);
    EXPECT_NE(Clone(object, 1, 1, 1)->m_pThisModel, Clone(object, 1, 1, 2)->m_pThisModel);
    EXPECT_EQ(Clone(object, 1, 1, 2)->m_pThisModel->Owners().size(), 1u);
}

TEST(GLObjectBuild, TheProcessingResponseLandsInTheContainerAndTakesItsTwentyHertzValueBelow)
{
    const ProductBytes product = FixtureProductBytes("Box");
    std::vector<ArraySpec> design = FixtureDesign(product, 1, 1, 2);
    SpeakerSpec& processed = design[0].columns[0].speakers[0];
    processed.noProcessing = false;
    // The response starts at 20 Hz while the container's curve reaches lower, so the points below
    // have nothing to be interpolated from.
    processed.processingResponse = XferFxn(SweepDef(20.0, 20000.0, 12.0));
    // The real part grows with frequency, which gives each point its own value: 0.02 at 20 Hz, 1
    // at 1000 Hz. A shifted or wrongly held point cannot pass unnoticed.
    for (int i = 0; i < processed.processingResponse.GetNumPts(); ++i)
        processed.processingResponse.At(i) = ecomplex(processed.processingResponse.FrequencyAt(i) / 1000.0, 0.5);
    processed.processingResponse.t0 = 0.002;
    CGLObject object;
    object.SetArrayData(design, true, 1.0 / 3, 0);
    ASSERT_EQ(object.BuildAcousticModel(nullptr), 0);

    const XferFxn& landed = ProcessingOf(*Container(object, 1, 1, 1))->m_XferFxn;
    // Resampling onto the landed sweep gives the expected values from 20 Hz upwards; below that,
    // the value at 20 Hz is held.
    const XferFxn expected(processed.processingResponse, landed.Sweep());
    const ecomplex atTwenty = processed.processingResponse.ValueAt(20.0, false);
    int below = 0;
    for (int i = 0; i < landed.GetNumPts(); ++i) {
        const bool low = landed.FrequencyAt(i) < 20.0;
        below += low ? 1 : 0;
        EXPECT_EQ(landed.At(i), low ? atTwenty : expected.At(i)) << landed.FrequencyAt(i);
    }
    // Without a point under 20 Hz the loop would never have tested the held value.
    EXPECT_GT(below, 0);
    EXPECT_EQ(landed.t0, 0.002);
    // A loudspeaker without processing keeps the product's curve.
    const XferFxn& kept = ProcessingOf(*Container(object, 1, 1, 2))->m_XferFxn;
    // The pointer takes ownership of a fresh copy of the curve, which serves only for the
    // comparison.
    const std::unique_ptr<XferFxnDisplay> productCurve(ProcessingCurve("EditMe"));
    EXPECT_EQ(kept, productCurve->m_XferFxn);
}

TEST(GLObjectBuild, AMissingProductDiscardsItsArrayAndFailsTheBuild)
{
    const ProductBytes product = FixtureProductBytes("Box");
    std::vector<ArraySpec> design = FixtureDesign(product, 2, 2, 2);
    // The fault sits in the very last loudspeaker, so a complete array and most of the second
    // exist by the time the build meets it.
    design[1].columns[1].speakers[1].product = "Unknown";
    design[1].columns[1].speakers[1].modelBytes = nullptr;
    Built built(design);
    EXPECT_EQ(built.result, -1);
    ASSERT_FALSE(built.tracker.reports.empty());
    // Even a failed build ends its reports at 1, so a progress display is not left hanging.
    EXPECT_EQ(built.tracker.reports.back().first, 1.0f);
    // The array built before stays; the failing one and its columns are gone.
    ASSERT_EQ(built.object.m_pRoot->m_pThisModel->Curves().size(), 1u);
    EXPECT_EQ(Array(built.object, 1)->description, "A1");
    // The cache holds raw pointers into the build, so it must be emptied on failure as well as on
    // success.
    EXPECT_TRUE(built.object.m_BuildCache.empty());
}

TEST(GLObjectBuild, ACancelledBuildKeepsWhatItBuiltAndEndsAtTheWhole)
{
    CGLObject object;
    const ProductBytes product = FixtureProductBytes("Box");
    object.SetArrayData(FixtureDesign(product, 3, 2, 1), true, 1.0 / 3, 0);
    RecordingTracker tracker;
    // The cancel comes with the report for the first array's second column. That column is still
    // finished, so A1 keeps both columns and the arrays A2 and A3 are never started.
    tracker.cancelAt = "Building Acoustic Model for A1C2";
    EXPECT_EQ(object.BuildAcousticModel(&tracker), -1);
    EXPECT_EQ(tracker.reports.back().first, 1.0f);
    ASSERT_EQ(object.m_pRoot->m_pThisModel->Curves().size(), 1u);
    EXPECT_EQ(Array(object, 1)->m_pThisModel->Curves().size(), 2u);
}

TEST(GLObjectBuild, ASetSourceSweepBecomesTheCalculationAndDefaultSweepUntilTheModelGoes)
{
    const ProductBytes product = FixtureProductBytes("Box");
    // The default sweep is shared beyond the object, so its value is saved here to prove that
    // ReleaseModel puts it back; a leftover would reach other tests.
    const SweepDef before = SweepDef::GetDefault();
    const SweepDef source(50.0, 5000.0, 6.0);
    const SweepDef kept(100.0, 2000.0, 3.0);
    struct Case {
        bool keep;
        SweepDef expected;
    };
    // With keep off, the source sweep replaces the calculation sweep and becomes the default. With
    // keep on, the calculation sweep stays as set and the default is not touched.
    for (const Case& sweepCase : {Case{false, source}, Case{true, kept}}) {
        SCOPED_TRACE(sweepCase.keep);
        CGLObject object;
        // The sweep members have to be set before the build, which reads them and settles
        // m_CalcSweep.
        object.m_bSweepSet = true;
        object.m_bSweepKept = sweepCase.keep;
        object.m_SourceSweep = source;
        object.m_CalcSweep = kept;
        object.SetArrayData(FixtureDesign(product, 1, 1, 2), true, 1.0 / 3, 0);
        ASSERT_EQ(object.BuildAcousticModel(nullptr), 0);
        EXPECT_EQ(object.m_CalcSweep, sweepCase.expected);
        EXPECT_EQ(SweepDef::GetDefault(), sweepCase.keep ? before : source);
        for (int s = 1; s <= 2; ++s) {
            // Both the container's processing curve and the curve inside the product clone must be
            // on the chosen sweep.
            EXPECT_EQ(ProcessingOf(*Container(object, 1, 1, s))->m_XferFxn.Sweep(), sweepCase.expected);
            EXPECT_EQ(Clone(object, 1, 1, s)->m_pThisModel->GetCurve(2)->m_XferFxn.Sweep(), sweepCase.expected);
        }
        object.ReleaseModel();
        EXPECT_EQ(SweepDef::GetDefault(), before);
    }
}

TEST(GLObjectBuild, AColumnWithoutLoudspeakersMakesNoGroupAndNoStep)
{
    const ProductBytes product = FixtureProductBytes("Box");
    std::vector<ArraySpec> design = FixtureDesign(product, 1, 3, 1);
    // Emptying the middle column shows that identifiers keep the design's numbering while
    // positions in the tree close up: the second group is A1C3.
    design[0].columns[1].speakers.clear();
    Built built(design);
    EXPECT_EQ(built.result, 0);
    const XF_Model* array = Array(built.object, 1)->m_pThisModel;
    ASSERT_EQ(array->Curves().size(), 2u);
    EXPECT_EQ(GroupAt(array, 1)->ConciseID, "A1C1");
    EXPECT_EQ(GroupAt(array, 2)->ConciseID, "A1C3");
    int columnReports = 0;
    // A search limited to position 0 that returns 0 means the text begins with this prefix; other
    // reports are not counted.
    for (const auto& report : built.tracker.reports)
        columnReports += report.second.rfind("Building Acoustic Model for ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(columnReports, 2);
    // The update path passes over it as the build did.
    EXPECT_TRUE(built.object.ApplyArrayParameters());
}

TEST(GLObjectBuild, PlainColumnsAloneRiseThroughTheArraysShareOfTheProgress)
{
    const ProductBytes product = FixtureProductBytes("Box");
    Built built(FixtureDesign(product, 2, 2, 1));
    ASSERT_EQ(built.result, 0);
    std::vector<float> steps;
    // Each column ends with an empty text carrying the progress reached. The loop stops at the
    // finishing text, because the empty reports after it belong to the closing steps.
    for (const auto& report : built.tracker.reports) {
        if (report.second == "Finishing Acoustic Model Build")
            break;
        if (report.second.empty())
            steps.push_back(report.first);
    }
    ASSERT_EQ(steps.size(), 4u);
    float last = 0.0f;
    for (float step : steps) {
        EXPECT_TRUE(std::isfinite(step));
        EXPECT_GT(step, last);
        last = step;
    }
    // Four equal columns must use up the whole share, ending at the 0.96 where the finishing
    // reports begin.
    EXPECT_FLOAT_EQ(last, 0.96f);
}

TEST(GLObjectBuild, SteeredColumnsAndSingleUnitArraysOfAPlainProductFailTheBuild)
{
    const ProductBytes product = FixtureProductBytes("Box");
    std::vector<ArraySpec> steered = FixtureDesign(product, 1, 1, 1);
    steered[0].columns[0].steered = true;
    std::vector<ArraySpec> single = FixtureDesign(product, 1, 1, 1);
    single[0].singleUnit = true;
    // The two designs are tried separately, so each condition has to fail the build by itself.
    for (const auto& design : {steered, single}) {
        Built built(design);
        EXPECT_EQ(built.result, -1);
        // The root exists even after the failure; it just holds no array.
        EXPECT_TRUE(built.object.m_pRoot->m_pThisModel->Curves().empty());
        EXPECT_EQ(built.tracker.reports.back().first, 1.0f);
    }
}

TEST(GLObjectUpdate, MutesFormulasAndProcessingReachTheBuiltGroups)
{
    const ProductBytes product = FixtureProductBytes("Box");
    std::vector<ArraySpec> design = FixtureDesign(product, 1, 2, 3);
    Built built(design);
    ASSERT_EQ(built.result, 0);
    // These edits change only the test's copy; they reach the built groups once SetArrayData and
    // ApplyArrayParameters have run.
    design[0].columns[0].speakers[1].muted = true;
    design[0].columns[1].formula = "0.25";
    SpeakerSpec& processed = design[0].columns[1].speakers[2];
    processed.noProcessing = false;
    processed.processingResponse = XferFxn(SweepDef(20.0, 20000.0, 3.0));
    for (ecomplex& v : processed.processingResponse.m_xValue)
        v = ecomplex(0.5, 0.0);
    built.object.SetArrayData(design, true, 1.0 / 3, 0);
    EXPECT_TRUE(built.object.ApplyArrayParameters());
    EXPECT_EQ(Container(built.object, 1, 1, 1)->GetFormula(), "1");
    EXPECT_EQ(Container(built.object, 1, 1, 2)->GetFormula(), "0");
    EXPECT_EQ(Container(built.object, 1, 1, 3)->GetFormula(), "1");
    EXPECT_EQ(Column(built.object, 1, 2)->GetFormula(), "0.25");
    const XferFxn& landed = ProcessingOf(*Container(built.object, 1, 2, 3))->m_XferFxn;
    // The middle point lies well inside the response's 20 to 20000 Hz, away from the edges where
    // values are held rather than interpolated.
    EXPECT_EQ(landed.ValueAtIndex(landed.GetNumPts() / 2, false), ecomplex(0.5, 0.0));
    // The muted container answers nothing.
    EXPECT_TRUE(IsZero(Container(built.object, 1, 1, 2)->m_XferFxn));
}

TEST(GLObjectUpdate, AColumnItCannotFindEndsTheUpdateAndKeepsWhatWasApplied)
{
    const ProductBytes product = FixtureProductBytes("Box");
    std::vector<ArraySpec> design = FixtureDesign(product, 1, 2, 2);
    Built built(design);
    ASSERT_EQ(built.result, 0);
    // The first column's change is applied before the second column is looked up by its identifier
    // and missed. The update does not roll back, so the mute stays although the call returns
    // false.
    design[0].columns[0].speakers[0].muted = true;
    design[0].columns[1].idText = "renamed";
    built.object.SetArrayData(design, true, 1.0 / 3, 0);
    EXPECT_FALSE(built.object.ApplyArrayParameters());
    EXPECT_EQ(Container(built.object, 1, 1, 1)->GetFormula(), "0");

    // An array it cannot find is passed over.
    design[0].columns[1].idText = "A1C2";
    // Here the call succeeds without changing anything, since a missing array is skipped while a
    // missing column stops the update.
    design[0].idText = "elsewhere";
    built.object.SetArrayData(design, true, 1.0 / 3, 0);
    EXPECT_TRUE(built.object.ApplyArrayParameters());
    // A container missing under its number ends it too.
    design[0].idText = "A1";
    // The design now lists three loudspeakers, but the column was built with two, so there is no
    // container number 3.
    design[0].columns[0].speakers.push_back(design[0].columns[0].speakers[0]);
    built.object.SetArrayData(design, true, 1.0 / 3, 0);
    EXPECT_FALSE(built.object.ApplyArrayParameters());
    // Without a model there is nothing to apply.
    built.object.ReleaseModel();
    EXPECT_FALSE(built.object.ApplyArrayParameters());
}

TEST(GLObjectUpdate, AirConditionsReachEveryNestedModel)
{
    const ProductBytes product = FixtureProductBytes("Box");
    Built built(FixtureDesign(product, 2, 2, 2));
    ASSERT_EQ(built.result, 0);
    built.object.SetAirConditions(8.0, 85.0);
    EXPECT_EQ(built.object.m_dTemperature, 8.0);
    // The stack and the key carry the position of the walk from one call to the next, so they must
    // live outside the loop and start out empty and 0.
    XF_Model::CurveStack stack;
    int key = 0;
    int models = 0;
    const XF_Model* root = built.object.m_pRoot->m_pThisModel;
    EXPECT_EQ(root->m_temperature, 8.0);
    while (XferFxnDisplay* curve = root->NextCurveDeep(stack, &key, XF_Model::anyCurve)) {
        // The walk also yields plain curves, which have no nested model to check.
        if (const auto* group = dynamic_cast<const XF_Group*>(curve)) {
            ++models;
            EXPECT_EQ(group->m_pThisModel->m_temperature, 8.0);
            EXPECT_EQ(group->m_pThisModel->m_humidity, 85.0);
        }
    }
    // Arrays, columns and containers alone make 2 + 4 + 8 = 14 groups. A walk that stopped at the
    // columns would count 6 and fail here, so the checks above cannot pass by visiting too little.
    EXPECT_GT(models, 10);
    // Without a root they are only kept.
    CGLObject empty;
    empty.SetAirConditions(30.0, 20.0);
    EXPECT_EQ(empty.m_dHumidity, 20.0);
}
