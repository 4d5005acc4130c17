#include "GLObjectFixtures.h"

#include "engine/BuildHelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A design of plain columns in which some loudspeakers are muted, some columns and
// loudspeakers have formulas of their own and some carry a processing response.
std::vector<ArraySpec> VariedDesign(const ProductBytes& product, int arrays, int columns, int speakers)
{
    std::vector<ArraySpec> design = FixtureDesign(product, arrays, columns, speakers);
    XferFxn processing(SweepDef(20.0, 20000.0, 3.0));
    for (int i = 0; i < processing.GetNumPts(); ++i)
        processing.m_xValue[i] = ecomplex(0.5 + 0.01 * i, -0.02 * i);
    int n = 0;
    for (ArraySpec& array : design) {
        for (ColumnSpec& column : array.columns) {
            column.formula = n % 2 == 0 ? "0.5" : "1";
            for (SpeakerSpec& speaker : column.speakers) {
                speaker.muted = n % 5 == 1;
                speaker.formula = n % 3 == 0 ? "2" : "1";
                if (n % 4 == 2) {
                    speaker.noProcessing = false;
                    speaker.processingResponse = processing;
                }
                ++n;
            }
        }
    }
    return design;
}

// The order the parameters were once applied in: every group updated, and with
// it everything above it, as soon as its parameters are in place.
bool ApplyGroupByGroup(CGLObject& object)
{
    const XF_Model& root = *object.m_pRoot->m_pThisModel;
    int a = 0;
    for (const ArraySpec& array : object.m_Arrays) {
        XF_Group* arrayGroup = GroupAt(&root, ++a);
        int c = 0;
        for (const ColumnSpec& column : array.columns) {
            XF_Group* group = GroupAt(arrayGroup->m_pThisModel, ++c);
            group->SetFormula(build_helpers::DesignFormula(column.muted, column.formula));
            group->Update(true);
            int s = 0;
            for (const SpeakerSpec& speaker : column.speakers) {
                XF_Group* container = GroupAt(group->m_pThisModel, ++s);
                container->SetFormula(build_helpers::DesignFormula(speaker.muted, speaker.formula));
                container->Update(true);
                if (!object.ApplyTaggedResponse(container, speaker, CGLObject::ContainerProcessingText))
                    return false;
            }
        }
    }
    object.m_pRoot->Update(true);
    return true;
}

// A built model of that many loudspeakers.
std::unique_ptr<CGLObject> BuiltDesign(const ProductBytes& product, int arrays, int columns, int speakers)
{
    auto object = std::make_unique<CGLObject>();
    object->SetArrayData(VariedDesign(product, arrays, columns, speakers), true, 1.0 / 3, 0);
    EXPECT_EQ(object->BuildAcousticModel(nullptr), 0);
    return object;
}

// A curve that counts the times a walk of the tree updates the model it is in.
class ScalingWalkCounter : public XferFxnDisplay {
public:
    explicit ScalingWalkCounter(long long* walks) : walks_(walks) {}
    int Update(bool) override
    {
        ++*walks_;
        return 0;
    }

private:
    long long* walks_;
};

// Each loudspeaker's model gets a counter: the walks that reach the
// loudspeakers while the parameters are applied, summed over all of them.
long long WalksToTheLoudspeakers(CGLObject& object, long long* walks)
{
    const XF_Model& root = *object.m_pRoot->m_pThisModel;
    int a = 0;
    for (const ArraySpec& array : object.m_Arrays) {
        const XF_Group* arrayGroup = GroupAt(&root, ++a);
        for (int c = 1; c <= static_cast<int>(array.columns.size()); ++c) {
            const XF_Group* column = GroupAt(arrayGroup->m_pThisModel, c);
            for (int s = 1; s <= static_cast<int>(array.columns[c - 1].speakers.size()); ++s)
                GroupAt(column->m_pThisModel, s)->m_pThisModel->AddCurve(new ScalingWalkCounter(walks));
        }
    }
    *walks = 0;
    EXPECT_TRUE(object.ApplyArrayParameters());
    return *walks;
}

} // namespace

TEST(GLObjectScaling, ParametersAppliedAtOnceGiveWhatGroupByGroupGave)
{
    const ProductBytes product = FixtureProductBytes("Box");
    const std::vector<ArraySpec> built = FixtureDesign(product, 2, 3, 4);
    const std::vector<ArraySpec> applied = VariedDesign(product, 2, 3, 4);
    CGLObject atOnce;
    CGLObject groupByGroup;
    for (CGLObject* object : {&atOnce, &groupByGroup}) {
        object->SetArrayData(built, true, 1.0 / 3, 0);
        ASSERT_EQ(object->BuildAcousticModel(nullptr), 0);
        object->SetArrayData(applied, true, 1.0 / 3, 0);
    }
    ASSERT_TRUE(atOnce.ApplyArrayParameters());
    ASSERT_TRUE(ApplyGroupByGroup(groupByGroup));
    for (int a = 1; a <= 2; ++a) {
        for (int c = 1; c <= 3; ++c) {
            const XF_Group* one = GroupAt(GroupAt(atOnce.m_pRoot->m_pThisModel, a)->m_pThisModel, c);
            const XF_Group* other = GroupAt(GroupAt(groupByGroup.m_pRoot->m_pThisModel, a)->m_pThisModel, c);
            EXPECT_EQ(one->m_XferFxn.m_xValue, other->m_XferFxn.m_xValue);
            for (int s = 1; s <= 4; ++s) {
                EXPECT_EQ(GroupAt(one->m_pThisModel, s)->m_XferFxn.m_xValue,
                    GroupAt(other->m_pThisModel, s)->m_XferFxn.m_xValue)
                    << a << " " << c << " " << s;
            }
        }
    }
    for (const XFGL::vector& point : {XFGL::vector(10.0, 0.0, 1.5), XFGL::vector(25.0, 7.0, 3.0)}) {
        XferFxn one;
        XferFxn other;
        atOnce.ResponseAt(one, point.x, point.y, point.z);
        groupByGroup.ResponseAt(other, point.x, point.y, point.z);
        ASSERT_FALSE(one.m_xValue.empty());
        EXPECT_EQ(one.m_xValue, other.m_xValue);
    }
}

TEST(GLObjectScaling, ApplyingParametersWalksToEachLoudspeakerAsOftenWhateverTheirNumber)
{
    const ProductBytes product = FixtureProductBytes("Box");
    // 1,000 and 4,000 loudspeakers in arrays of 5 columns of 10: 4 times the walks
    // to the loudspeakers when the work grows with their number, 16 times when it
    // grows with its square, as it did when each group updated the whole tree above
    // it (the group-by-group order walks 45 times as often for 4 times the
    // loudspeakers); this build walks 4.1 times as often.
    const std::unique_ptr<CGLObject> smaller = BuiltDesign(product, 20, 5, 10);
    const std::unique_ptr<CGLObject> larger = BuiltDesign(product, 80, 5, 10);
    long long walks = 0;
    const long long small = WalksToTheLoudspeakers(*smaller, &walks);
    const long long large = WalksToTheLoudspeakers(*larger, &walks);
    EXPECT_GE(small, 1000);
    EXPECT_LE(large, 5 * small) << "1,000: " << small << " walks, 4,000: " << large;
}
