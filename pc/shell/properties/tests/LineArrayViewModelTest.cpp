/*
 * Checks the rows for whole line arrays: what is shown for one or several, how position, roll,
 * weight, hang style and coverage are converted and limited, and how locks, the speaker count and
 * the pullback angle behave. Rows show metres or feet and degrees, while the arrays hold
 * millimetres and radians, so many expectations pair a written value with its converted one.
 * Notice recorders count undo steps, and probes look at the array in the middle of a write. The
 * pullback tests come last and use a fixture of their own, because one write there can send a
 * whole series of steps.
 */
#include "shell/properties/tests/ArrayRowsFixture.h"

#include "shell/properties/LineArrayViewModelObject.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

namespace zok::testing {
namespace {

class LineArrayRows : public ArrayRowsFixture
{
protected:
    LineArrayViewModelObject* rows() const { return qobject_cast<LineArrayViewModelObject*>(viewModel()); }

    // A name the object does not have gives an invalid variant, which converts to Unchecked. A
    // misspelt name therefore goes unnoticed where Unchecked is expected.
    static Qt::CheckState checkState(const QObject& object, const char* name)
    {
        return object.property(name).value<Qt::CheckState>();
    }
};

TEST_F(LineArrayRows, TwoArraysShowOnlyTheRowsThatActOnBoth)
{
    // The selection keeps its nodes in no order of the test's: both alike.
    LineArray* stacked = addArray({"STEER", "STEERSUB"});
    stack(*stacked);
    LineArray* other = addArray({"STEER", "STEERSUB"}, {4000.0f, 0.0f, 6000.0f});
    stack(*other);
    show({stacked});
    EXPECT_TRUE(shown("Name"));
    EXPECT_TRUE(enabled("Extend Front Coverage"));
    picture("property-editor-array");

    model.soloArray(other);
    show({stacked, other});
    ASSERT_NE(rows(), nullptr);
    EXPECT_EQ(shownTopLevelLabels(),
              (QStringList{"Speaker Min Height", "Extend Front Coverage", "Extend Rear Coverage", "Solo", "Locked"}));
    EXPECT_FALSE(enabled("Extend Front Coverage"));
    EXPECT_FALSE(enabled("Extend Rear Coverage"));
    // The height follows from the geometry, so only the form of the text is checked: the product,
    // then metres with one decimal.
    EXPECT_TRUE(QRegularExpression("^STEERSUB @ -?\\d+\\.\\dm$").match(value("Speaker Min Height")).hasMatch())
        << value("Speaker Min Height").toStdString();
    // One of the two arrays is soloed, which gives the mixed state.
    EXPECT_EQ(checkState(*rows(), "Solo"), Qt::PartiallyChecked);
    picture("property-editor-two-arrays");

    // Writing the mixed state back counts as switching on: the array not yet soloed joins in, and
    // both end up checked.
    rows()->setSolo(Qt::PartiallyChecked);
    EXPECT_TRUE(stacked->isSolo());
    EXPECT_EQ(checkState(*rows(), "Solo"), Qt::Checked);
    rows()->setSolo(Qt::Unchecked);
    EXPECT_FALSE(stacked->isSolo() || other->isSolo());
}

TEST_F(LineArrayRows, PositionRowsMoveTheHangPointOrTheStage)
{
    LineArray* flown = addArray({"FULL"});
    flown->setHangMin(0.0f);
    flown->setHangPoint({0.0f, 0.0f, 1900.0f});
    show({flown});
    // The hang point is at 1900 and the array reaches 400 below it, which leaves 1.5 m. Typing 2
    // therefore has to put the hang point at 2000 + 400.
    EXPECT_EQ(value("Bottom Height"), "1.5m");
    auto* box = clickValue<QDoubleSpinBox>("Bottom Height");
    ASSERT_NE(box, nullptr);
    typeInto(box, "2");
    EXPECT_FLOAT_EQ(flown->hangPoint(true).z, 2400.0f);
    rows()->setProperty("x", 2.5);
    EXPECT_FLOAT_EQ(flown->hangPoint(true).x, 2500.0f);
    // NaN is dropped, so the height typed before stays.
    rows()->setProperty("z", qQNaN());
    EXPECT_FLOAT_EQ(flown->hangPoint(true).z, 2400.0f);

    LineArray* ground = addArray({"FULL"});
    stack(*ground);
    show({ground});
    EXPECT_FALSE(shown("Bottom Height"));
    EXPECT_TRUE(shown("Stage Height"));
    // For a stacked array the same z property writes the stage height, not the hang point.
    rows()->setProperty("z", 1.2);
    EXPECT_FLOAT_EQ(ground->stageHeight(), 1200.0f);
    // Back in the hanging style the array shows the height it was created with, which the write to
    // the stage must not have changed.
    ground->firstItem()->hangStyle()->setStyle("hang");
    EXPECT_FLOAT_EQ(ground->hangPoint(true).z, 6000.0f) << "the hang point stays";
}

TEST_F(LineArrayRows, RollFollowsTheHangModeAndOtherValuesTheirLimits)
{
    LineArray* centred = addArray({"CG", "CG"});
    centred->firstItem()->hangStyle()->setStyle(QLatin1String(cgHang));
    ASSERT_TRUE(centred->isCgHang());
    show({centred});
    EXPECT_TRUE(shown("Roll"));
    EXPECT_TRUE(enabled("Roll"));
    NoticeRecorder notices(*centred);
    rows()->setProperty("Roll", 200.0);
    // 200 degrees is held to 180, stored as pi in float.
    EXPECT_EQ(centred->rollAngle(), 3.1415927f);
    EXPECT_DOUBLE_EQ(rows()->property("Roll").toDouble(), double(toDisplayAngle(3.1415927f)));
    rows()->setProperty("Roll", 200.0);
    rows()->setProperty("Roll", qQNaN());
    // Only the first write counts. The second 200 is held to the value already stored, and NaN is
    // dropped.
    EXPECT_EQ(notices.undoable(), 1);

    // Zero is raised to the smallest span of 1.0, while infinity is refused and leaves that value
    // alone.
    rows()->setProperty("Chain_Span", 0.0);
    EXPECT_EQ(centred->chainMotorSpan(), 1.0f);
    rows()->setProperty("Chain_Span", qInf());
    EXPECT_EQ(centred->chainMotorSpan(), 1.0f);

    EXPECT_FALSE(shown("Formula"));
    rows()->setProperty("Formula", "2*x");
    rows()->setProperty("Formula", "2*x");
    EXPECT_EQ(centred->formula(), "2*x");
    // One step each for the roll, the chain span and the formula. The repeated formula adds none,
    // and a write works even while its row is hidden.
    EXPECT_EQ(notices.undoable(), 3);
    settings->setValue("internal", true);
    refresh();
    EXPECT_TRUE(shown("Formula"));

    LineArray* sideways = addArray({"HORIZ"});
    sideways->firstItem()->hangStyle()->setStyle("ccw");
    show({sideways});
    EXPECT_FALSE(enabled("Roll"));
    // This hang mode fixes the roll at a quarter turn to the negative side, so whatever is
    // written, -pi/2 is read back.
    for (const double degrees : {0.0, 45.0, -170.0}) {
        rows()->setProperty("Roll", degrees);
        EXPECT_EQ(sideways->rollAngle(), -1.5707964f) << degrees;
    }
}

TEST_F(LineArrayRows, WeightsAndHangModesAsTheUserSeesThem)
{
    LineArray* array = addArray({"FULL", "FULL", "FULL", "FULL", "FULL"});
    show({array});
    EXPECT_EQ(value("Weight"), "100.0kg");
    settings->setValue("metric", false);
    // The row changes to the new unit through the event loop without a call to refresh, so the
    // test waits for the text. 100 kg times 2.2046 is 220.5 lbs.
    ASSERT_TRUE(runEventLoopUntil([this] { return value("Weight") == "220.5lbs"; }, 2000))
        << value("Weight").toStdString();

    EXPECT_EQ(rows()->hangStyleNames(), (QStringList{"hang", "stack"}));
    auto* combo = clickValue<QComboBox>("Hang Style");
    ASSERT_NE(combo, nullptr);
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_TRUE(array->isGroundStacked());
    // With two styles offered, 2 is the first index past the end. The array has to stay in the
    // style chosen through the combo.
    for (const int index : {-1, 2, 7}) {
        rows()->setHangStyle(AbstractViewModelObject::ComboOption(index));
        EXPECT_EQ(array->firstItem()->hangStyle()->currentMode().name, "stack") << index;
    }

    LineArray* hangsOnly = addArray({"SPLAYED", "SPLAYED"});
    show({hangsOnly});
    EXPECT_EQ(rows()->hangStyleNames(), (QStringList{"hang"})) << "stacked they do not join";
    EXPECT_EQ(rows()->hangStyle(), 0);
}

TEST_F(LineArrayRows, CoverageExtensionsAndSubwooferLimits)
{
    LineArray* steered = addArray({"STEER", "STEER"});
    steered->setExtendTargetCoverageTypeFront(7);
    show({steered});
    EXPECT_EQ(value("Extend Front Coverage"), "Medium (-3dB)");
    // The index in the list is not the stored type: type 7 is the entry at index 1, and choosing
    // index 0 below stores type 3. The view model translates both ways.
    EXPECT_EQ(rows()->extendFront(), 1);
    NoticeRecorder notices(*steered);
    rows()->setExtendRear(AbstractViewModelObject::ComboOption(0));
    EXPECT_EQ(steered->extendTargetCoverageTypeRear(), 3);
    // The list has four entries, so -1 and 4 are the nearest indices outside it. Neither changes
    // the type nor adds an undo step.
    for (const int index : {-1, 4})
        rows()->setExtendRear(AbstractViewModelObject::ComboOption(index));
    EXPECT_EQ(steered->extendTargetCoverageTypeRear(), 3);
    EXPECT_EQ(notices.undoable(), 1);
    EXPECT_TRUE(shown("Horizontal Coverage"));
    EXPECT_FALSE(enabled("Horizontal Coverage")) << "shown, never edited";
    EXPECT_FALSE(shown("Positive Horizontal Coverage"));

    LineArray* subs = addArray({"STEERSUB", "STEERSUB"});
    show({subs});
    for (const char* label : {"Positive Horizontal Coverage", "Negative Horizontal Coverage"})
        EXPECT_TRUE(shown(label)) << label;
    for (const char* label : {"Horizontal Coverage", "Extend Front Coverage", "Extend Rear Coverage"})
        EXPECT_FALSE(shown(label)) << label;
    EXPECT_EQ(rows()->extendFront(), 3) << "No Extension";
    rows()->setExtendFront(AbstractViewModelObject::ComboOption(0));
    // A subwoofer array ignores this write. The same index on the steered array's rear stored 3,
    // while here the type stays 0.
    EXPECT_EQ(subs->extendTargetCoverageTypeFront(), 0);
    // Turned off before the angle is written, so that the 30 degrees read back are the array's
    // own.
    subs->setCoverageFollowsFloors(false);
    rows()->setProperty("Positive_Horizontal_Coverage", 30.0);
    EXPECT_FLOAT_EQ(subs->horizontalCoveragePositive(), fromDisplayAngle(30.0f));
    picture("property-editor-subwoofer-array");
}

TEST_F(LineArrayRows, ALockMakesNoUndoStepAndTheGlobalLockHoldsIt)
{
    LineArray* array = addArray({"FULL"});
    show({array});
    clickValue("Locked");
    EXPECT_TRUE(array->isMovementLocked());
    // Created after the click, so the two quiet notices counted below come from the two direct
    // writes.
    NoticeRecorder notices(*array);
    rows()->setLocked(Qt::Unchecked);
    EXPECT_FALSE(array->isMovementLocked());
    rows()->setLocked(Qt::Checked);
    EXPECT_EQ(notices.undoable(), 0);
    EXPECT_EQ(notices.quiet(), 2);
    refresh();
    for (const char* label : {"Name", "x", "Aim", "Speakers"})
        EXPECT_FALSE(enabled(label)) << label;
    EXPECT_TRUE(enabled("Locked"));

    settings->setValue("globalLock", true);
    // The array's own lock leaves its Locked row usable so that it can be undone. The global lock
    // takes that away as well.
    refresh();
    EXPECT_FALSE(enabled("Locked"));
}

TEST_F(LineArrayRows, TheSpeakerCountChangesOneProductOnlyWithTheSelectionHeld)
{
    LineArray* array = addArray({"FULL", "FULL"});
    show({array});
    std::vector<bool> held;
    // Samples the selection lock at each notice, that is, while the items are still being changed.
    // The lock has to hold the whole time and be released once the write returns.
    NoticeProbe probe(*array, [&held](const node::BaseNode::Notice&) {
        held.push_back(SelectionManager::instance()->isLocked());
    });
    rows()->setProperty("Speakers", 4);
    EXPECT_EQ(array->itemCount(), 4);
    // Needed because all_of is true for an empty list, so a write that sent no notice would
    // otherwise pass.
    ASSERT_FALSE(held.empty());
    EXPECT_TRUE(std::all_of(held.begin(), held.end(), [](bool locked) { return locked; }));
    EXPECT_FALSE(SelectionManager::instance()->isLocked());

    LineArray* mixed = addArray({"FULL", "SUBW"});
    show({mixed});
    EXPECT_FALSE(enabled("Speakers"));
    // The count changes only for an array of a single product. With the row disabled, a direct
    // write is ignored too and both items stay.
    rows()->setProperty("Speakers", 3);
    EXPECT_EQ(mixed->itemCount(), 2);
}

// An array that balances on its pullback from about 8.5 degrees on, below the 17
// degrees its hole allows.
class PullbackRows : public LineArrayRows
{
protected:
    void SetUp() override
    {
        LineArrayRows::SetUp();
        // PB has to be in the inventory before the tests build their arrays and switch the
        // pullback on.
        settings->setValue("inventory", QStringList{"PB"});
    }

    // The hang mode is chosen before the pullback is switched on, since the mode decides which
    // angles the hole allows. Failures are reported with EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    LineArray* pulledBack(std::initializer_list<const char*> products, const char* mode = "steep")
    {
        LineArray* array = addArray(products);
        array->firstItem()->hangStyle()->setStyle(QLatin1String(mode));
        EXPECT_TRUE(array->setUsePullup(true));
        EXPECT_TRUE(array->pullupActive());
        show({array});
        return array;
    }

    // The angles in degrees after each undo step the write sent.
    std::vector<float> stepsOfWriting(LineArray& array, double degrees)
    {
        // The search runs inside setProperty, so the list is complete when that call returns. The
        // probe ends with this function, which keeps later writes out of the list.
        std::vector<float> steps;
        NoticeProbe probe(array, [&](const node::BaseNode::Notice& notice) {
            EXPECT_EQ(notice.flags, node::BaseNode::Notice::UndoableEdit);
            steps.push_back(array.pullupAngle() * degreesPerRadian);
        });
        rows()->setProperty("Pullback", degrees);
        return steps;
    }

    static constexpr float degreesPerRadian = 57.2957763671875f;
};

TEST_F(PullbackRows, AReadLowersTheAngleToTheHolesLimitWithoutANotice)
{
    LineArray* array = pulledBack({"MAIN", "PB", "MAIN", "MAIN"}, "flat");
    EXPECT_TRUE(shown("Use Pullback"));
    EXPECT_TRUE(shown("Chain Span"));
    // The limit belongs to the mode that is set when it is read, here "flat", and is in radians.
    const float limit = array->hangAngles().front();
    // The order matters: 0.25 rad, about 14.3 degrees, is set in the steeper mode and then carried
    // back to the flat one, where it lies above the limit. The assertions below confirm that this
    // starting state was reached.
    array->firstItem()->hangStyle()->setStyle("steep");
    array->setPullupAngle(0.25f);
    // Any question of the array's geometry would lower the angle too.
    array->firstItem()->hangStyle()->setStyle("flat");
    ASSERT_LT(limit, 0.25f);
    ASSERT_EQ(array->pullupAngle(), 0.25f);

    NoticeRecorder notices(model);
    const double shownAngle = rows()->property("Pullback").toDouble();
    // The limit is cut down to a tenth of a degree, not rounded, so that the result cannot exceed
    // it: 8.57 degrees would give 8.5.
    const float expected = std::floor(10.0f * limit * degreesPerRadian) / 10.0f / degreesPerRadian;
    EXPECT_FLOAT_EQ(array->pullupAngle(), expected);
    EXPECT_NEAR(shownAngle, std::floor(10.0 * limit * degreesPerRadian) / 10.0, 1e-4);
    EXPECT_TRUE(notices.notices.empty());

    // While the pullback is off the row reads 0, but the array keeps its angle, and a write
    // changes nothing.
    ASSERT_TRUE(array->setUsePullup(false));
    EXPECT_EQ(rows()->property("Pullback").toDouble(), 0.0);
    rows()->setProperty("Pullback", 5.0);
    EXPECT_EQ(array->pullupAngle(), expected) << "nothing while the pullback is not in use";
}

TEST_F(PullbackRows, AWriteClimbsByDegreesThenTenthsUntilTheArrayBalances)
{
    LineArray* array = pulledBack({"MAIN", "PB", "MAIN", "MAIN"});
    // Where it balances, to the tenth of a degree.
    float balance = 0.0f;
    // Tries 0.0 to 16.9 degrees, just below the 17 the hole allows. A balance of 0 stands for not
    // found yet, so the first angle above 0 that balances ends the loop.
    for (int tenths = 0; tenths < 170 && balance == 0.0f; ++tenths) {
        array->setPullupAngle(float(tenths) / 10.0f / degreesPerRadian);
        if (array->cgAheadOfPullback())
            balance = float(tenths) / 10.0f;
    }
    // The balance has to lie well above the 2 degrees written below, or the climb would have no
    // whole degrees to pass through.
    ASSERT_GT(balance, 3.0f);
    array->setPullupAngle(0.0f);

    const std::vector<float> steps = stepsOfWriting(*array, 2.0);
    // The write climbs by whole degrees until it is past the balance, goes back one degree, and
    // climbs again by tenths. For a balance of 8.5 the steps are 2, 3 and so on to 9, then 8, then
    // 8.1 to 8.5, which makes 14.
    const int whole = int(std::ceil(balance));
    std::vector<float> expected;
    for (int degrees = 2; degrees <= whole; ++degrees)
        expected.push_back(float(degrees));
    expected.push_back(float(whole - 1));
    // The margin of 0.01 keeps float rounding from losing the last tenth, the one at which the
    // array balances.
    for (int tenths = 1; float(whole - 1) + tenths / 10.0f <= balance + 0.01f; ++tenths)
        expected.push_back(float(whole - 1) + tenths / 10.0f);
    ASSERT_EQ(steps.size(), expected.size());
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_NEAR(steps[i], expected[i], 1e-3f) << i;
    EXPECT_TRUE(array->cgAheadOfPullback());

    // Two degrees past the balance the written angle already balances, so it is the only step.
    EXPECT_TRUE(stepsOfWriting(*array, balance + 2.0).size() == 1) << "balanced at once: no search";
}

TEST_F(PullbackRows, AWriteEndsAtTheLimitWhenTheArrayNeverBalances)
{
    struct Case
    {
        std::initializer_list<const char*> products;
        const char* mode;
        double written;
    };
    // The written angles lie above the 17 degree limit, at zero and in between, so the search
    // starts from both ends of the range and from inside it.
    const Case cases[] = {
        {{"MAIN", "PB", "MAIN"}, "steep", 20.0},
        {{"MAIN", "PB", "MAIN"}, "steep", 0.0},
        {{"MAIN", "PB", "MAIN", "MAIN"}, "level", 5.0},
    };
    for (const Case& c : cases) {
        LineArray* array = pulledBack(c.products, c.mode);
        const float limit = array->hangAngles().front();
        const std::vector<float> steps = stepsOfWriting(*array, c.written);
        EXPECT_FALSE(array->cgAheadOfPullback()) << c.mode;
        EXPECT_LE(array->pullupAngle(), limit) << c.mode;
        // The angle may end up to a tenth below the limit once that is cut to a tenth: with a
        // limit of 17 degrees, 16.9 still passes.
        EXPECT_GE(array->pullupAngle() * degreesPerRadian, std::floor(10.0f * limit * degreesPerRadian) / 10.0f - 0.1f)
            << c.mode;
        // A loose ceiling: even 0 to 17 degrees in tenths is about 170 steps, so more than that
        // means the search is repeating itself.
        EXPECT_LT(steps.size(), 250u) << c.mode;
    }
}

} // namespace
} // namespace zok::testing
