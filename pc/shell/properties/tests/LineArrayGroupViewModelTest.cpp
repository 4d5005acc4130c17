/*
 * Checks which rows the property editor shows for groups of line arrays, and what a write to them
 * does to the group's settings and to the undo steps. The tests build groups of two columns with
 * pair, show them, and then act through clicks or through the view model. Application settings
 * such as internal and globalLock also decide what is shown or enabled, and the rows are read
 * after a refresh that follows the change.
 */
#include "shell/properties/tests/ArrayRowsFixture.h"

#include "shell/properties/LineArrayGroupViewModelObject.h"
#include "shell/properties/LineArrayViewModelObject.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

class GroupRows : public ArrayRowsFixture
{
protected:
    LineArrayGroupViewModelObject* rows() const { return qobject_cast<LineArrayGroupViewModelObject*>(viewModel()); }

    // A group of two columns of the product side by side.
    LineArrayGroup* pair(const char* product, float y = 0.0f, bool stacked = false)
    {
        LineArrayGroup* group = addGroup();
        // The columns hang 1000 mm apart along y at a height of 6000. A test with two groups gives
        // the second a y of 5000, which keeps its columns at 5000 and 6000, clear of the first
        // group's 0 and 1000. Stacking comes after a column has joined the group.
        for (const float offset : {0.0f, 1000.0f}) {
            LineArray* column = addColumn(*group, {product, product}, {0.0f, y + offset, 6000.0f}, 0.0f);
            if (stacked)
                stack(*column);
        }
        return group;
    }
};

TEST_F(GroupRows, TwoGroupsWithoutBetaShowOnlySoloAndLocked)
{
    LineArrayGroup* first = pair("COL");
    LineArrayGroup* second = pair("COL", 5000.0f);
    show({first, second});
    ASSERT_NE(rows(), nullptr);
    EXPECT_EQ(shownTopLevelLabels(), (QStringList{"Solo", "Locked"}));
    EXPECT_TRUE(enabled("Locked"));
    picture("property-editor-two-groups");
    settings->setValue("globalLock", true);
    refresh();
    EXPECT_FALSE(enabled("Locked"));

    // A column of a group is shown on its own here, so the rows are now those of an array and lose
    // the ones the group answers for.
    show({first->columns().front()});
    EXPECT_FALSE(shown("Solo")) << "the group solos its columns";
    EXPECT_FALSE(shown("Max Hang"));
    EXPECT_TRUE(shown("Coverage Bounds Method"));
}

TEST_F(GroupRows, ABlockOfSubwoofersHasACoverageGoalAndColumnsTheirDrive)
{
    LineArrayGroup* block = pair("SUBCOL", 0.0f, true);
    block->settings().coverageRejectionGoal = 0.6f;
    show({block});
    for (const char* label : {"Coverage", "Rejection Goal"})
        EXPECT_TRUE(shown(label)) << label;
    for (const char* label : {"Columns driven uniformly", "Columns driven Velmaricly", "Bottom Height"})
        EXPECT_FALSE(shown(label)) << label;
    // A stored goal need not be one of the options: 0.6 is shown as 50%, and one step down the
    // list from there stores 0.75.
    EXPECT_EQ(value("Rejection Goal"), "50%");
    picture("property-editor-subwoofer-group");
    NoticeRecorder notices(*block);
    auto* combo = clickValue<QComboBox>("Rejection Goal");
    ASSERT_NE(combo, nullptr);
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(block->settings().coverageRejectionGoal, 0.75f);
    EXPECT_EQ(notices.undoable(), 1);
    // An index past either end is held to the nearest option, so 9 stores 1.0 and -1 stores 0.0.
    // The mix position differs: it ignores such an index.
    rows()->setRejectionGoal(AbstractViewModelObject::ComboOption(9));
    EXPECT_EQ(block->settings().coverageRejectionGoal, 1.0f);
    rows()->setRejectionGoal(AbstractViewModelObject::ComboOption(-1));
    EXPECT_EQ(block->settings().coverageRejectionGoal, 0.0f);

    rows()->setProperty("z", 0.5);
    EXPECT_FLOAT_EQ(block->hangPoint(true).z, 500.0f) << "a stacked group moves too";

    LineArrayGroup* columns = pair("COL", 5000.0f);
    show({columns});
    for (const char* label : {"Coverage", "Rejection Goal", "Standard Velmaric Performance", "Mix Position"})
        EXPECT_FALSE(shown(label)) << label;
    clickValue("Columns driven Velmaricly");
    EXPECT_TRUE(columns->settings().matchSPL);
    // Setting matchSPL also ends the uniform drive, so the two drive rows exclude each other.
    EXPECT_FALSE(rows()->isDrivenUniformly());
}

TEST_F(GroupRows, AnObstructionClearsTheOthersAndChoosesItsSteering)
{
    LineArrayGroup* group = pair("COL");
    // Set before the click so that there is an obstruction for the new one to clear.
    group->settings().tradGrnd = true;
    show({group});
    EXPECT_FALSE(shown("Inverted Velmaric Performance"));
    settings->setValue("internal", true);
    refresh();
    ASSERT_TRUE(shown("Inverted Velmaric Performance"));
    ASSERT_NE(row("Ground Stack "), nullptr);
    // The trailing space is part of the label and is what tells these two rows apart, so a lookup
    // must spell it exactly.
    EXPECT_NE(row("Ground Stack "), row("Ground Stack"));
    EXPECT_EQ(row("Near Ceiling ")->toolTip(0), "Select when array has obstruction above. Mutes upper cells.");
    picture("property-editor-group-steering");

    struct State
    {
        bool standard, tradGrnd, invtCeil;
    };
    std::vector<State> states;
    // The settings are copied at the moment of each notice. This makes the order of the steps
    // visible, where a look at the end would show only the final state.
    NoticeProbe probe(*group, [&](const node::BaseNode::Notice& notice) {
        EXPECT_EQ(notice.flags, node::BaseNode::Notice::UndoableEdit);
        const GroupSettings& s = group->settings();
        states.push_back({s.steeringType, s.tradGrnd, s.invtCeil});
    });
    clickValue("Near Ceiling ");
    // One click makes three undo steps in a fixed order: the steering turns to inverted while the
    // ground obstruction still stands, then that obstruction is cleared, and only then is the
    // ceiling one set. The two are therefore not set together in any recorded step.
    ASSERT_EQ(states.size(), 3u);
    EXPECT_FALSE(states[0].standard);
    EXPECT_TRUE(states[0].tradGrnd);
    EXPECT_FALSE(states[1].tradGrnd);
    EXPECT_FALSE(states[1].invtCeil);
    EXPECT_TRUE(states[2].invtCeil);
    EXPECT_FALSE(rows()->isStandardSteering());
    EXPECT_TRUE(rows()->isInvertedSteering());

    states.clear();
    rows()->setInvertedCeiling(false);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_FALSE(group->settings().invtCeil);
    EXPECT_FALSE(group->settings().steeringType) << "the steering stays";
    rows()->setStandardGround(true);
    // Steering can also be written by itself: inverted steering then stands beside the standard
    // ground obstruction, which stays set.
    rows()->setStandardSteering(false);
    EXPECT_TRUE(group->settings().tradGrnd) << "the steering leaves the obstructions";
    EXPECT_TRUE(rows()->isInvertedSteering());

    rows()->setMixPosition(AbstractViewModelObject::ComboOption(0));
    // Index 3 is ignored, so the position stays at the 0 written just before.
    rows()->setMixPosition(AbstractViewModelObject::ComboOption(3));
    EXPECT_EQ(group->settings().mixPosition, 0);
}

TEST_F(GroupRows, ASoloedGroupSolosEveryColumnInOneStep)
{
    LineArrayGroup* group = pair("SUBCOL");
    show({group});
    NoticeRecorder notices(*group);
    clickValue("Solo");
    for (const LineArray* column : group->columns())
        EXPECT_TRUE(model.isArraySoloed(column));
    // Two columns are soloed, yet the group sends one undoable notice, so a single undo step
    // covers both.
    EXPECT_EQ(notices.undoable(), 1);
    EXPECT_EQ(rows()->solo(), Qt::Checked);
    rows()->setSolo(Qt::Unchecked);
    EXPECT_TRUE(model.markedArrays().empty());
}

} // namespace
} // namespace zok::testing
