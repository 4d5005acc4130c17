/*
 * Tests how steered columns and subwoofer arrays are built from a design into a tree of groups,
 * from one column up to the whole acoustic model. Designs name their products by key, and AddKits
 * or the test itself puts the matching kits into the object's m_ProductModels before building. The
 * tree is then walked by key: array group, container, and the steered array at key 1 of its
 * container. ArrayGroup makes such a tree by hand for the template tests, with curve values that
 * reveal which curve of which array was copied. The last tests save and reload a built model and
 * cancel the build at many stages.
 */
#include "GLObjectFixtures.h"
#include "TemplateKits.h"

#include "engine/FilterPEQCtrl.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace kit_fixtures;

namespace {

constexpr const char* columnKit = "Column kit";
constexpr const char* subKit = "Sub kit";

// The odd values serve the checks in the first test: 1.234 and -0.005 show the rounding of venue
// points, and the frequencies in the thousands show the change of unit. With zero speakers it
// gives a column that must fail to build.
ColumnSpec SteeredColumn(int speakers)
{
    ColumnSpec column;
    column.name = "Col";
    column.idText = "C1";
    column.steered = true;
    column.position = XFGL::vector(0.0, 2.0, 4.0);
    column.speakers = ColumnOf(columnKit, speakers);
    column.venuePoints = {XFGL::vector(1.234, -0.005, -3.0), XFGL::vector(20.0, 0.0, -3.0), XFGL::vector(30.0, 0.0, 6.0)};
    column.buildSettings = {3000.0f, 6000.0f, 0.5f, 1500.0f, 2500.0f, 6.0f, 7.0f, 8.0f};
    return column;
}

// Two speakers 0.6 apart and one coverage target, which the build test finds again as an element
// count of 2 and one entry in m_vTargets.
ArraySpec SubArrayDesign()
{
    ArraySpec array;
    array.name = "Subs";
    array.idText = "S";
    array.singleUnit = true;
    ColumnSpec column;
    column.idText = "A";
    column.steered = true;
    column.speakers = {KitSpeaker(subKit, XFGL::vector()), KitSpeaker(subKit, XFGL::vector(0.0, 0.6, 0.0))};
    column.venuePoints = {XFGL::vector(10.0, 0.0, 0.0), XFGL::vector(30.0, 0.0, 0.0)};
    array.columns = {column};
    CoverageTarget target;
    target.point = XFGL::vector(20.0, 0.0, 0.0);
    array.coverageTargets = {target};
    return array;
}

// An object holding both kits.
void AddKits(CGLObject& object)
{
    SteeredKit kit;
    kit.hf = 2;
    // The key is the product name that the speakers of a design carry. A speaker whose name has no
    // entry here makes the build fail.
    object.m_ProductModels[columnKit] = kit.Build();
    object.m_ProductModels[subKit] = SubKit();
}

XferFxnDisplay* Constant(double value)
{
    auto* curve = Plain("limit");
    for (ecomplex& v : curve->m_XferFxn.m_xValue)
        v = ecomplex(value, 0.0);
    return curve;
}

// The curves measured here are flat, so the middle point stands for the whole curve. It reads the
// displayed response, so a value set through a formula shows as well.
double Level(XferFxnDisplay* curve)
{
    const XferFxn* shown = curve->GetDisplayResponse();
    return shown->ValueAtIndex(shown->GetNumPts() / 2, false).Magnitude();
}

// An array group of steered arrays in containers, the curves of each array's
// model at the keys holding the value plus the array's number.
struct ArrayGroup {
    XF_Group group;
    std::vector<XF_Group*> containers;

    // Key plus array number makes the values traceable: curve 23 holds 24 in the first array and
    // 26 in the third. The array goes into its container first, which is why Array finds it at key
    // 1 and a curve added later comes at key 2.
    ArrayGroup(int arrays, const std::vector<int>& keys)
    {
        for (int j = 1; j <= arrays; ++j) {
            auto* container = new XF_Group(group.m_pThisModel);
            group.m_pThisModel->AddCurve(container);
            auto* array = new XF_Dsa;
            container->m_pThisModel->AddCurve(array);
            for (int key : keys)
                array->m_pThisModel->AddCurve(Constant(key + j), nullptr, key);
            containers.push_back(container);
        }
    }
    // Arrays count from 1, as the keys do, while the vector counts from 0; j must lie between 1
    // and the number given to the constructor.
    XF_Dsa& Array(int j) const { return *KitMember<XF_Dsa>(containers[j - 1], 1); }
    double At(int j, int key) const { return Level(Array(j).m_pThisModel->GetCurve(key)); }
};

// Every curve of the model and of the models below it, by description.
std::vector<std::string> CurveNames(const XF_Model& model)
{
    std::vector<std::string> names;
    // The stack and the key carry the position of the walk from one call to the next, so both have
    // to outlive the loop. A null curve ends it.
    XF_Model::CurveStack stack;
    int key = 0;
    while (XferFxnDisplay* curve = model.NextCurveDeep(stack, &key, XF_Model::anyCurve))
        names.push_back(curve->description);
    return names;
}

} // namespace

TEST(SteeredColumn, IsOneArrayInAContainerConfiguredFromTheDesign)
{
    CGLObject object;
    AddKits(object);
    XF_Group arrayGroup;
    // A build returns 0 on success and -1 on failure.
    ASSERT_EQ(object.BuildSteeredColumn(&arrayGroup, SteeredColumn(3), nullptr), 0);

    auto* container = KitMember<XF_Group>(&arrayGroup, 1);
    ASSERT_TRUE(container);
    EXPECT_EQ(container->description, "Col Container");
    EXPECT_EQ(container->ConciseID, "C1");
    EXPECT_EQ(container->GetFormula(), "1");
    auto* array = KitMember<XF_Dsa>(container, 1);
    ASSERT_TRUE(array);
    EXPECT_EQ(container->m_pThisModel->GetCurve(2)->description, "EditMe");
    EXPECT_EQ(array->GetFormula(), "#2");
    EXPECT_EQ(array->description, "Col");
    EXPECT_EQ(array->m_sSectionName, "LINE SEC");
    EXPECT_EQ(array->m_sClusterType, columnKit);
    EXPECT_TRUE(array->m_sClusterFilename.empty());
    EXPECT_EQ(array->m_nBeamMode, 0);
    // The column's centre, 0.5 m down, moved to the column's place.
    EXPECT_EQ(array->loc, XFGL::vector(0.0, 2.0, 3.5));
    // Entries 0, 1, 3 and 4 come out divided by 1000, so 3000 becomes 3.0 and 1500 becomes 1.5.
    // The other four are taken over as they are.
    const double settings[] = {3.0, 6.0, 0.5, 1.5, 2.5, 6.0, 7.0, 8.0};
    for (int i = 0; i < 8; ++i)
        EXPECT_DOUBLE_EQ(array->m_dBuildSettings[i], settings[i]) << i;
    bool rounded = false;
    // The first venue point has to appear as (1.23, 0). Searching all points avoids relying on
    // their order, and the other two cannot match because their x values are 20 and 30.
    for (const XFGL::vector& p : array->m_vectVenuePoints)
        rounded = rounded || (p.x == 1.23 && p.y == 0.0);
    EXPECT_TRUE(rounded);
    // The chain's curves are the array's: one section of two speakers' cells each.
    EXPECT_EQ(array->m_nSections, 1);
    EXPECT_EQ(array->m_Sections[0].m_vCells.size(), 6u);
    EXPECT_TRUE(Find(array, "HF Spks Cavg"));
}

TEST(SteeredColumn, FailsWithoutVenuePointsOrAKitAndLeavesNothing)
{
    CGLObject object;
    AddKits(object);
    object.m_ProductModels["Box"] = std::unique_ptr<XF_Group>(SourceGroup("Plain box"));
    XF_Group arrayGroup;
    ColumnSpec noVenue = SteeredColumn(2);
    noVenue.venuePoints.clear();
    ColumnSpec plain = SteeredColumn(2);
    plain.speakers = ColumnOf("Box", 2);
    ColumnSpec unsteered = SteeredColumn(2);
    unsteered.steered = false;
    ColumnSpec empty = SteeredColumn(0);
    // The four designs share one array group, so anything a failed build left behind would still
    // be there for the single check after the loop.
    for (const ColumnSpec& column : {noVenue, plain, unsteered, empty})
        EXPECT_EQ(object.BuildSteeredColumn(&arrayGroup, column, nullptr), -1);
    EXPECT_TRUE(arrayGroup.m_pThisModel->Curves().empty());
}

// Each target takes the source at the same place in its list. For LINEONESPK, curve 34 starts at
// 35 and must end at 24, the value of curve 23 in array 1.
TEST(ProductTemplate, WithoutTheArrayWideLimitEachArrayTakesItsOwnLimits)
{
    struct Case {
        const char* family;
        std::vector<int> sources;
        std::vector<int> targets;
    };
    for (const Case& c : {Case{"LINEONESPK", {23, 28, 33}, {34, 35, 36}}, Case{"DTHPONESPK", {15, 20}, {21, 22}},
             Case{"DTSTDONESPK", {15, 20}, {21, 22}}, Case{"SUBONEMDL", {12}, {13}}}) {
        SCOPED_TRACE(c.family);
        CGLObject object;
        object.m_ProductModels[columnKit] = std::unique_ptr<XF_Group>(SourceGroup(c.family));
        std::vector<int> keys = c.sources;
        keys.insert(keys.end(), c.targets.begin(), c.targets.end());
        ArrayGroup arrays(1, keys);
        ColumnSpec column = SteeredColumn(1);
        ASSERT_TRUE(object.ApplyProductTemplate(arrays.containers[0], &column));
        for (std::size_t i = 0; i < c.targets.size(); ++i)
            EXPECT_EQ(arrays.At(1, c.targets[i]), c.sources[i] + 1.0);

        // A missing key changes nothing, and is no failure.
        ArrayGroup partial(1, std::vector<int>(keys.begin() + 1, keys.end()));
        EXPECT_TRUE(object.ApplyProductTemplate(partial.containers[0], &column));
        EXPECT_EQ(partial.At(1, c.targets.back()), c.targets.back() + 1.0);
    }
}

TEST(ProductTemplate, TheArrayWideLimitIsTheLeastOfEveryColumnsLimits)
{
    ArrayGroup arrays(3, {23, 28, 33, 34, 35, 36});
    // In each reference the third number is the container, the fourth the array's key within it
    // and the last the source curve. Asking from array 2 still lists all three arrays, its own
    // included.
    EXPECT_EQ(CGLObject::ArrayLimitFormula(arrays.Array(2), "LINEONESPK"),
        "min(#0:0:1:1:23,#0:0:1:1:28,#0:0:1:1:33,#0:0:2:1:23,#0:0:2:1:28,#0:0:2:1:33,"
        "#0:0:3:1:23,#0:0:3:1:28,#0:0:3:1:33)");
    EXPECT_EQ(CGLObject::ArrayLimitFormula(arrays.Array(1), "DTHPONESPK"),
        "min(#0:0:1:1:15,#0:0:1:1:20,#0:0:2:1:15,#0:0:2:1:20,#0:0:3:1:15,#0:0:3:1:20)");
    // An array outside any group has no neighbours to list, so its references shrink to its own
    // curves.
    XF_Dsa alone;
    EXPECT_EQ(CGLObject::ArrayLimitFormula(alone, "LINEONESPK"), "min(#23,#28,#33)");
    EXPECT_EQ(CGLObject::ArrayLimitFormula(alone, "DTSTDONESPK"), "min(#15, pavg(#20))");

    CGLObject object;
    object.m_ProductModels[columnKit] = std::unique_ptr<XF_Group>(SourceGroup("LINEONESPK"));
    ColumnSpec column = SteeredColumn(1);
    column.arrayWideLimit = true;
    ASSERT_TRUE(object.ApplyProductTemplate(arrays.containers[2], &column));
    // The least source is curve 23 of the first array.
    for (int target : {34, 35, 36}) {
        // Curve 23 of array 1 holds 23 + 1 = 24, below every other source. The three targets of
        // array 3 take it, while array 1, which was not passed to the template, keeps its values.
        EXPECT_NEAR(arrays.At(3, target), 24.0, 1e-9);
        EXPECT_EQ(arrays.At(1, target), target + 1.0);
    }
    // A subwoofer product takes its own limit whatever the setting.
    object.m_ProductModels[columnKit] = std::unique_ptr<XF_Group>(SourceGroup("SUBONEMDL"));
    // The column still asks for the array-wide limit. Target 13 starts at 14 and must become 13,
    // the value of its own source 12.
    ArrayGroup subs(1, {12, 13});
    EXPECT_TRUE(object.ApplyProductTemplate(subs.containers[0], &column));
    EXPECT_EQ(subs.At(1, 13), 13.0);
}

TEST(ProductTemplate, WritesTheProcessingAndRefusesWhatItCannotServe)
{
    CGLObject object;
    object.m_ProductModels[columnKit] = std::unique_ptr<XF_Group>(SourceGroup("LINEONESPK"));
    // No limit curves exist in this array, and the template must still succeed and write the
    // processing.
    ArrayGroup arrays(1, {});
    arrays.containers[0]->m_pThisModel->AddCurve(ProcessingCurve(CGLObject::ProcessingCurveText));
    ColumnSpec column = SteeredColumn(1);
    SpeakerSpec& speaker = column.speakers[0];
    speaker.noProcessing = false;
    speaker.processingResponse = XferFxn(SweepDef(20.0, 20000.0, 3.0));
    for (ecomplex& v : speaker.processingResponse.m_xValue)
        v = ecomplex(0.25, 0.0);
    EXPECT_TRUE(object.ApplyProductTemplate(arrays.containers[0], &column));
    EXPECT_NEAR(Level(arrays.containers[0]->m_pThisModel->GetCurve(2)), 0.25, 1e-12);

    // Each refusal changes one thing in a call that has just succeeded: the steered flag, the
    // product name, or the group, which here holds no array.
    ColumnSpec unsteered = column;
    unsteered.steered = false;
    EXPECT_FALSE(object.ApplyProductTemplate(arrays.containers[0], &unsteered));
    ColumnSpec unknown = column;
    unknown.speakers[0].product = "Absent";
    EXPECT_FALSE(object.ApplyProductTemplate(arrays.containers[0], &unknown));
    XF_Group empty;
    EXPECT_FALSE(object.ApplyProductTemplate(&empty, &column));
}

namespace {

std::vector<ArraySpec> SteeredDesign()
{
    ArraySpec line;
    line.name = "Line";
    line.idText = "L";
    ColumnSpec column = SteeredColumn(3);
    // The second speaker's first HF channel takes a sixth equalizer band.
    BandSetting band;
    band.gain = -4.5;
    band.frequency = 2500.0;
    column.speakers[1].settingsRecords = {ChannelBandSettings{2, 1, {band}}};
    line.columns = {column};
    ArraySpec subs = SubArrayDesign();
    // The arrays sound through their first speaker's processing.
    for (SpeakerSpec* first : {&line.columns[0].speakers[0], &subs.columns[0].speakers[0]}) {
        first->noProcessing = false;
        first->processingResponse = XferFxn(SweepDef(20.0, 20000.0, 3.0));
        for (ecomplex& v : first->processingResponse.m_xValue)
            v = ecomplex(1.0, 0.0);
    }
    return {line, subs};
}

} // namespace

TEST(SteeredBuild, BuildsSteeredColumnsAndSubArraysIntoTheRoot)
{
    CGLObject object;
    AddKits(object);
    object.SetArrayData(SteeredDesign(), true, 1.0 / 3, 0);
    ASSERT_EQ(object.BuildAcousticModel(nullptr), 0);

    XF_Group* line = KitMember<XF_Group>(object.m_pRoot.get(), 1);
    auto* column = KitMember<XF_Dsa>(KitMember<XF_Group>(line, 1), 1);
    ASSERT_TRUE(column);
    EXPECT_EQ(column->m_nSections, 1);
    auto* steering = Find<XF_Filter>(column, "[2:1] LINE HF1 {steering}");
    ASSERT_TRUE(steering);
    std::vector<CFilterPEQCtrl*> equalizers;
    for (CFilterCtrl* control : steering->CtrlList) {
        if (auto* equalizer = dynamic_cast<CFilterPEQCtrl*>(control))
            equalizers.push_back(equalizer);
    }
    // Stops the test here if the list is too short for the index 4 read next.
    ASSERT_GE(equalizers.size(), 5u);
    EXPECT_EQ(equalizers[4]->m_dBoostDB, -4.5);
    EXPECT_EQ(equalizers[4]->m_dFHz, 2500.0);

    XF_Group* subs = KitMember<XF_Group>(object.m_pRoot.get(), 2);
    auto* container = KitMember<XF_Group>(subs, 1);
    ASSERT_TRUE(container);
    EXPECT_EQ(container->description, "Subs Container");
    auto* sub = KitMember<XF_Sub>(container, 1);
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->m_nSections, 1);
    EXPECT_EQ(sub->m_nElementCount, 2);
    EXPECT_EQ(sub->m_vTargets.size(), 1u);

    XferFxn response;
    object.ResponseAt(response, 15.0, 1.0, 1.2);
    ASSERT_GT(response.GetNumPts(), 0);
    // Silence would also pass the check for finite values, so at least one point has to be above
    // zero.
    bool sounding = false;
    for (int i = 0; i < response.GetNumPts(); ++i) {
        const ecomplex v = response.ValueAtIndex(i, false);
        ASSERT_TRUE(std::isfinite(v.R) && std::isfinite(v.X)) << i;
        sounding = sounding || v.Magnitude() > 0.0;
    }
    EXPECT_TRUE(sounding);
    // The update path finds both containers again.
    EXPECT_TRUE(object.ApplyArrayParameters());
}

TEST(SteeredBuild, TheBuiltModelReadsBackFromItsPortableFile)
{
    CGLObject built;
    AddKits(built);
    built.SetArrayData(SteeredDesign(), true, 1.0 / 3, 0);
    ASSERT_EQ(built.BuildAcousticModel(nullptr), 0);
    // The folder and the saved file are removed when this object goes out of scope.
    QTemporaryDir folder;
    const std::string path = folder.filePath("built.pglo").toStdString();
    ASSERT_TRUE(built.Save(path));
    CGLObject loaded;
    // The two models are compared by the descriptions of their curves in walking order, which also
    // catches a curve that is lost, added or moved.
    ASSERT_TRUE(loaded.Load(path, true));
    // Reading an array scans and recalculates its sections, so the revisions move on.
    EXPECT_EQ(CurveNames(*loaded.m_pRoot->m_pThisModel), CurveNames(*built.m_pRoot->m_pThisModel));
}

TEST(SteeredBuild, EveryFailureAndCancellationEndsTheBuild)
{
    // This design fails in its second array and the other in its first, so a failure must be
    // reported even after an earlier array has been built.
    std::vector<ArraySpec> missingKit = SteeredDesign();
    missingKit[1].columns[0].speakers[0].product = "Absent";
    std::vector<ArraySpec> noVenue = SteeredDesign();
    noVenue[0].columns[0].venuePoints.clear();
    for (const auto& design : {missingKit, noVenue}) {
        CGLObject object;
        AddKits(object);
        object.SetArrayData(design, true, 1.0 / 3, 0);
        EXPECT_EQ(object.BuildAcousticModel(nullptr), -1);
    }

    // Cancelled at ever later questions, until the build runs through.
    int questions = 1;
    // The step grows with the count: 1, 2, 3, 4, 6, 8, 11, 14, 18, 23 and so on. Early stages are
    // tried closely and late ones without thousands of builds. Each pass uses a new object, so
    // nothing carries over from a cancelled build.
    for (;; questions += 1 + questions / 4) {
        CGLObject object;
        AddKits(object);
        object.SetArrayData(SteeredDesign(), true, 1.0 / 3, 0);
        CancelOnQuestion tracker(questions);
        if (object.BuildAcousticModel(&tracker) == 0)
            break;
        // Keeps the loop from running forever if the build never succeeds.
        ASSERT_LT(questions, 100000);
    }
    // The count goes from 18 to 23, so passing this means that a build set to cancel at question
    // 18 did not run through. A build that hardly asked its tracker would fail here.
    EXPECT_GT(questions, 20);
}
