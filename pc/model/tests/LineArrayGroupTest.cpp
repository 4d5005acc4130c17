/*
 * Exercises a line array group as a live node: moving and turning it, its limits, names,
 * equalizer, bindings and copies, and the notices its changes send. Most tests work on a group
 * that stands alone, while those about solo, locked meshes and the venue put it into a Model,
 * which those features need. Columns are made for a group first and join it through addColumn() or
 * by way of a copy or a load. Where notices matter, a NoticeRecorder is attached after the setup,
 * so that it holds just the changes under test.
 */
#include "model/Equalizer.h"
#include "model/Mesh.h"
#include "model/NetworkDanteDevice.h"
#include "model/tests/GroupFixture.h"
#include "model/tests/VenueTestSupport.h"

#include <cmath>

namespace zok::testing {
namespace {

using Notice = node::BaseNode::Notice;

// A float, so that comparisons with the group's float angles do not differ through precision
// alone.
constexpr float pi = 3.1415927f;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class LineArrayGroupNode : public GroupFixture
{
};

// A recorder on a group can also hold notices whose source is another node, such as a column. This
// keeps those of one source in the order they came, which the tests rely on when they index the
// result. The source is compared by address.
std::vector<Notice> noticesOf(const NoticeRecorder& recorder, const node::BaseNode* source)
{
    std::vector<Notice> own;
    for (const Notice& notice : recorder.notices)
        if (notice.source == source)
            own.push_back(notice);
    return own;
}

TEST_F(LineArrayGroupNode, TurningAndMovingTheGroupCarriesItsColumnsAboutItsReferencePoint)
{
    LineArrayGroup group;
    LineArray* left = makeColumn(group, "COL");
    LineArray* right = makeColumn(group, "COL");
    left->setHangPoint({1000.0f, 0.0f, 6000.0f});
    right->setHangPoint({1000.0f, 2000.0f, 6000.0f});
    ASSERT_TRUE(group.addColumn(left));
    ASSERT_TRUE(group.addColumn(right));
    // The group takes the place of its first column as its reference point.
    expectNear(group.hangPoint(true), {1000.0f, 0.0f, 6000.0f});
    // With false the reference point moves alone and the columns stay where they are. This puts it
    // at x = 0, away from both columns, so that the turn below has something to swing.
    group.setPosition({0.0f, 0.0f, 6000.0f}, false);
    expectNear(left->hangPoint(true), {1000.0f, 0.0f, 6000.0f});

    group.setAimAngle(3.0f * pi / 2.0f);
    // Angles are brought into half a turn either side of zero: 3 pi / 2 becomes -pi / 2.
    EXPECT_NEAR(group.aimAngle(), -pi / 2.0f, 1e-6f);
    EXPECT_NEAR(left->aimAngle(), -pi / 2.0f, 1e-6f);
    EXPECT_NEAR(right->aimAngle(), -pi / 2.0f, 1e-6f);
    // A turn by -pi / 2 takes an offset (x, y) to (y, -x). Seen from the reference point at (0,
    // 0), the left column goes from (1000, 0) to (0, -1000) and the right one from (1000, 2000) to
    // (2000, -1000).
    expectNear(left->hangPoint(true), {0.0f, -1000.0f, 6000.0f});
    expectNear(right->hangPoint(true), {2000.0f, -1000.0f, 6000.0f});

    NoticeRecorder recorder(&group);
    group.setPosition({500.0f, 0.0f, 60000.0f}, true);
    // The height of 60000 is beyond the limit and is held at hangMax(). With true the columns go
    // along, by 500 in x and up to the same height.
    expectNear(group.hangPoint(true), {500.0f, 0.0f, group.hangMax()});
    expectNear(left->hangPoint(true), {500.0f, -1000.0f, group.hangMax()});
    ASSERT_EQ(noticesOf(recorder, &group).size(), 1u);
    EXPECT_EQ(noticesOf(recorder, &group)[0].flags, Notice::UndoableEdit);
    recorder.notices.clear();
    // Setting a position or spacing that changes nothing must send no notice, and so leave no
    // empty step to undo.
    group.setPosition(group.hangPoint(true), true);
    group.setSpacing({1, 1, 1});
    EXPECT_TRUE(recorder.notices.empty());
    group.setSpacing({1, 1, 3});
    EXPECT_EQ(group.spacing(), (AbstractLineArray::Spacing{1, 1, 3}));
    // The whole list is counted here, not just the group's part: a new spacing sends one notice in
    // total.
    ASSERT_EQ(recorder.notices.size(), 1u);
    EXPECT_EQ(recorder.notices[0].flags, Notice::UndoableEdit);
}

TEST_F(LineArrayGroupNode, HangLimitsKeepRoomForTheColumnsAndHoldTheReferencePoint)
{
    LineArrayGroup group;
    ASSERT_TRUE(group.addColumn(makeColumn(group, "COL")));
    // One box 400 mm high.
    EXPECT_NEAR(group.columnsHeight(), 400.0f, 1e-3f);
    group.setPosition({0.0f, 0.0f, 6000.0f}, true);

    NoticeRecorder recorder(&group);
    group.setHangMin(20000.0f);
    // The minimum cannot pass the maximum. From 10000 it must leave 250 and the 400 of the column,
    // so 20000 is cut to 9350.
    EXPECT_FLOAT_EQ(group.hangMin(), 10000.0f - 250.0f - 400.0f);
    const std::vector<Notice> own = noticesOf(recorder, &group);
    // The new limit and the reference point it pushes up are announced apart; the plain change
    // comes first.
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0].flags, Notice::PlainChange);
    // The reference point is held up to the lowest height the columns allow.
    EXPECT_FLOAT_EQ(group.hangPoint(true).z, group.hangMin() + 400.0f);

    group.setHangMax(0.0f);
    // The maximum cannot be pushed down either: 9350 + 400 + 250 = 10000 is the least it can be,
    // so 0 leaves it there.
    EXPECT_FLOAT_EQ(group.hangMax(), 10000.0f);
    // Takes both limits in one call, so they are judged against each other and not against the old
    // pair.
    group.setHangRange(1000.0f, 30000.0f);
    EXPECT_FLOAT_EQ(group.hangMin(), 1000.0f);
    EXPECT_FLOAT_EQ(group.hangMax(), 30000.0f);
    group.setStageHeight(500.0f);
    // The 500 asked for is too low and is raised to 1400, which is the minimum of 1000 plus the
    // 400 of the column.
    EXPECT_FLOAT_EQ(group.stageHeight(), 1400.0f);
}

TEST_F(LineArrayGroupNode, TheCoverageRangeSpansTheColumns)
{
    LineArrayGroup group;
    group.setCoverageEnd(12000.0f, false);
    // Without columns the group's own coverage end is the answer.
    EXPECT_FLOAT_EQ(group.coverageRangeEnd(), 12000.0f);
    // The columns cover 2000 to 20000 and 3000 to 30000. Following the floors is turned off so
    // that these distances stay as set.
    for (float end : {20000.0f, 30000.0f}) {
        LineArray* column = makeColumn(group, "COL");
        column->setCoverageFollowsFloors(false);
        column->setCoverageStart(end / 10.0f, false);
        column->setCoverageEnd(end, false);
        ASSERT_TRUE(group.addColumn(column));
    }
    // From here the columns decide: the furthest end and the nearest start count, and the group's
    // own 12000 no longer does.
    EXPECT_FLOAT_EQ(group.coverageRangeEnd(), 30000.0f);
    EXPECT_FLOAT_EQ(group.coverageRangeStart(), 2000.0f);

    // The limits are taken within a turn, the negative one below the positive.
    group.setHorizontalCoverage(-0.5f, 0.5f);
    EXPECT_FLOAT_EQ(group.horizontalCoveragePositive(), -0.5f);
    // The positive limit is -0.5, so 0.5 would lie above it. One full turn less gives about -5.78,
    // the same direction but below.
    EXPECT_NEAR(group.horizontalCoverageNegative(), 0.5f - 2.0f * pi, 1e-5f);
    group.setHorizontalCoverage(7.0f, 0.0f);
    EXPECT_NEAR(group.horizontalCoveragePositive(), 7.0f - 2.0f * pi, 1e-5f);
    // Turned off first so that turning it on is a real change. That change replaces the limits set
    // by hand with a quarter turn either side.
    group.setCoverageFollowsFloors(false);
    group.setCoverageFollowsFloors(true);
    EXPECT_FLOAT_EQ(group.horizontalCoveragePositive(), pi / 2.0f);
    EXPECT_FLOAT_EQ(group.horizontalCoverageNegative(), -pi / 2.0f);
}

TEST_F(LineArrayGroupNode, ASteerableGroupFollowingTheFloorsCoversHalfAColumnStepEitherSide)
{
    LineArrayGroup group;
    ASSERT_TRUE(group.addColumn(makeColumn(group, "STEER")));
    group.setCoverageFollowsFloors(false);
    group.setCoverageFollowsFloors(true);
    // Columns of COL give pi / 2 here; for the steerable product half a column step replaces it.
    EXPECT_FLOAT_EQ(group.horizontalCoveragePositive(), 0.3f);
    EXPECT_FLOAT_EQ(group.horizontalCoverageNegative(), -0.3f);
}

TEST_F(LineArrayGroupNode, ColumnsTakeUniqueNamesAndTheGroupsName)
{
    LineArrayGroup group;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(group.addColumn(makeColumn(group, "COL")));
    EXPECT_EQ(names(group), (std::vector<std::string>{"Array", "Array 2", "Array 3"}));
    // A null pointer and a column already in the group are both refused with false, and neither
    // changes the group.
    EXPECT_FALSE(group.addColumn(nullptr));
    EXPECT_FALSE(group.addColumn(group.columns()[0]));

    NoticeRecorder recorder(&group);
    group.setName("Main");
    EXPECT_EQ(names(group), (std::vector<std::string>{"Main [col 1]", "Main [col 2]", "Main [col 3]"}));
    const std::vector<Notice> own = noticesOf(recorder, &group);
    // Three columns were renamed along with the group, yet the group itself announces the change
    // once.
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].flags, Notice::PlainChange);
    recorder.notices.clear();
    group.setName("Main");
    EXPECT_TRUE(recorder.notices.empty());
}

TEST_F(LineArrayGroupNode, NamesStayUtf8ThroughColumnsFilesAndCopies)
{
    // Holds a two-byte and a three-byte UTF-8 sequence, so code that cuts or converts names byte
    // by byte would damage it.
    const std::string stage = "B\xC3\xBChne \xE2\x98\x82";
    LineArrayGroup group;
    for (int i = 0; i < 2; ++i) {
        LineArray* column = makeColumn(group, "COL");
        column->setName(stage);
        ASSERT_TRUE(group.addColumn(column));
    }
    // The literal is split because a hex escape takes in every hex digit that follows, and the d
    // would be read as part of it.
    group.setName("S\xC3\xBC" "d");
    ASSERT_EQ(names(group), (std::vector<std::string>{"S\xC3\xBC" "d [col 1]", "S\xC3\xBC" "d [col 2]"}));
    // Naming the group replaced the columns' own names, so one is set again afterwards. The file
    // and the copy then have to carry both kinds.
    group.columns()[1]->setName(stage);
    ASSERT_EQ(group.columns()[1]->name(), stage);

    const auto written = throughFile(*group.toXml());
    ASSERT_NE(written, nullptr);
    LineArrayGroup read;
    LoadErrors errors;
    ASSERT_TRUE(read.fromXml(written.get(), "2", errors));
    EXPECT_EQ(read.name(), group.name());
    EXPECT_EQ(names(read), names(group));

    // The caller owns the clone. It is handed out as the base type, and the cast below holds
    // because the source is a group.
    const std::unique_ptr<AbstractLineArray> copy(group.clone());
    EXPECT_EQ(copy->name(), group.name());
    EXPECT_EQ(names(*static_cast<LineArrayGroup*>(copy.get())), names(group));
}

TEST_F(LineArrayGroupNode, SoloPutsEveryColumnIntoTheDocumentsSoloSet)
{
    // The solo set belongs to the document, so the group has to be in a model for solo to take
    // effect.
    Model model;
    auto* group = new LineArrayGroup(&model);
    model.addArray(group);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(group->addColumn(makeColumn(*group, "COL")));
    group->setSolo(true);
    EXPECT_TRUE(group->isSolo());
    for (const LineArray* column : group->columns())
        EXPECT_TRUE(column->isSolo());
    group->setSolo(false);
    for (const LineArray* column : group->columns())
        EXPECT_FALSE(column->isSolo());

    // Without a document there is no set to join, so the call changes nothing and does not fail.
    LineArrayGroup outside;
    outside.setSolo(true);
    EXPECT_FALSE(outside.isSolo());
}

TEST_F(LineArrayGroupNode, AColumnLetGoIsAnnouncedSoThatNothingHoldsOnToIt)
{
    Model model;
    auto* group = new LineArrayGroup(&model);
    model.addArray(group);
    LineArray* removed = makeColumn(*group, "COL");
    LineArray* kept = makeColumn(*group, "COL");
    ASSERT_TRUE(group->addColumn(removed));
    ASSERT_TRUE(group->addColumn(kept));
    auto* first = new Mesh(model.venue(), "room.obj", "Room");
    auto* second = new Mesh(model.venue(), "stage.obj", "Stage");
    model.venue()->addMesh(first);
    model.venue()->addMesh(second);
    // Each mesh is locked to a column by pointer. If a column went without word, the mesh would be
    // left pointing at a deleted object.
    first->setLockNode(removed);
    second->setLockNode(kept);

    // The group deletes the column here, so removed must not be used after this.
    group->removeArray(removed);
    EXPECT_EQ(first->lockNode(), nullptr);
    EXPECT_EQ(group->columns(), (std::vector<LineArray*>{kept}));
    // An array that is no column is deleted all the same.
    group->removeArray(makeColumn(*group, "COL"));
    EXPECT_EQ(group->columns().size(), 1u);

    model.removeArray(group);
    // Removing the whole group has to release its columns as well: the mesh was locked to a
    // column, not to the group.
    EXPECT_EQ(second->lockNode(), nullptr);
}

TEST_F(LineArrayGroupNode, StructuralNoticesFromTheColumnsRenewTheCentreOfGravity)
{
    LineArrayGroup group;
    EXPECT_EQ(group.centreOfGravity(true), Point3D());
    LineArray* near = makeColumn(group, "COL");
    LineArray* far = makeColumn(group, "COL");
    near->setHangPoint({0.0f, 0.0f, 6000.0f});
    far->setHangPoint({3000.0f, 0.0f, 6000.0f});
    ASSERT_TRUE(group.addColumn(near));
    ASSERT_TRUE(group.addColumn(far));
    // Two columns of one box each, 20 in weight apiece, at x = 0 and x = 3000: the centre lies
    // halfway.
    EXPECT_NEAR(group.centreOfGravity(true).x, 1500.0f, 1.0f);
    EXPECT_FLOAT_EQ(group.centreOfGravity(true).y, 0.0f);
    EXPECT_FLOAT_EQ(group.totalWeight(), 40.0f);
    // Each frame keeps its own answer.
    EXPECT_NE(group.centreOfGravity(false).z, group.centreOfGravity(true).z);

    // The centre was already asked for above, so an answer kept from then would still say 1500.
    // Adding items to a column has to discard it.
    ASSERT_TRUE(far->addItemForProduct("COL", -1, false, false));
    ASSERT_TRUE(far->addItemForProduct("COL", -1, false, false));
    // One box at 0 and three at 3000 give 9000 / 4 = 2250.
    EXPECT_NEAR(group.centreOfGravity(true).x, 2250.0f, 1.0f);
    EXPECT_FLOAT_EQ(group.totalWeight(), 80.0f);
}

TEST_F(LineArrayGroupNode, AGroupOfSteerableSubwoofersStartsItsLowPassAtEightyHertz)
{
    LineArrayGroup plain;
    ASSERT_TRUE(plain.addColumn(makeColumn(plain, "SUBCOL")));
    // Receives the key of the low-pass filter. It is looked up again for the second group, whose
    // equalizer is a different object.
    eq_data::FilterT key;
    ASSERT_TRUE(plain.equalizer()->findFilterKey(eq_data::FilterT(eq_data::LPF, 0, 0), 0, &key));
    EXPECT_NE(plain.equalizer()->filterFreq(key), 80.0f);

    LineArrayGroup steered;
    Equalizer* before = steered.equalizer();
    ASSERT_TRUE(steered.addColumn(makeColumn(steered, "STEERSUB")));
    // The steerable column makes the group replace its equalizer, so a pointer fetched before
    // addColumn() must not be used after it.
    EXPECT_NE(steered.equalizer(), before);
    ASSERT_TRUE(steered.equalizer()->findFilterKey(eq_data::FilterT(eq_data::LPF, 0, 0), 0, &key));
    EXPECT_FLOAT_EQ(steered.equalizer()->filterFreq(key), 80.0f);
    EXPECT_EQ(steered.equalizer()->filterSubtype(key), 15);
    // The replacement goes to the end of the children, after the column.
    EXPECT_EQ(steered.getChildren().back(), static_cast<node::BaseNode*>(steered.equalizer()));
}

TEST_F(LineArrayGroupNode, ANewDanteBindingTakesTheSourceOfTheBindingsAlreadyThere)
{
    // inputs are the input types of the bindings already present, in item order. reference is the
    // index of the binding whose source, channel and input type the new one must take.
    struct Case
    {
        std::vector<const char*> inputs;
        int reference;
    };
    // The reference is neither simply the first binding nor the first network one: "analog", "net"
    // gives 1, but "analog", "aes", "net" gives 0.
    const std::vector<Case> cases = {
        {{"net A", "none"}, 0},       {{"none", "net B"}, 1},       {{"none", "none"}, 0},
        {{"analog", "net"}, 1},       {{"analog", "none"}, 1},      {{"analog", "aes", "net"}, 0},
        {{"analog"}, 0},              {{"none", "analog", "aes"}, 1}};
    for (const Case& c : cases) {
        LineArrayGroup group;
        // The column comes with one item, so the loop below starts at 1 to end with one item for
        // each input.
        LineArray* column = makeColumn(group, "NETCOL");
        for (size_t i = 1; i < c.inputs.size(); ++i)
            ASSERT_TRUE(column->addItemForProduct("NETCOL", -1, false, false));
        ASSERT_TRUE(group.addColumn(column));
        for (size_t i = 0; i < c.inputs.size(); ++i) {
            NetworkDanteDevice* binding = column->itemAt(int(i))->networkDevice();
            ASSERT_NE(binding, nullptr);
            binding->setInputType(c.inputs[i]);
            // Source and channel carry the index, so the values found on the new binding tell
            // which one it followed. Index 1 gives "source 1" and channel 2.
            binding->setDanteSource("source " + std::to_string(i), "Source " + std::to_string(i));
            binding->setDanteChannel(int(i) + 1, "Channel " + std::to_string(i));
        }
        // The column joins the group while still empty, so the binding under test is the one that
        // comes in with its item later.
        auto* other = new LineArray(&group);
        ASSERT_TRUE(group.addColumn(other));
        // The new item's binding arrives with the item.
        ASSERT_TRUE(other->addItemForProduct("NETCOL", -1, false, false));
        const NetworkDanteDevice* added = other->itemAt(0)->networkDevice();
        const std::string expected = std::to_string(c.reference);
        EXPECT_EQ(added->danteSourceId(), "source " + expected) << c.inputs.size() << " " << c.inputs[0];
        EXPECT_EQ(added->danteChannelId(), c.reference + 1);
        EXPECT_EQ(added->inputType(), c.inputs[size_t(c.reference)]);
    }
}

TEST_F(LineArrayGroupNode, ACopyTakesTheColumnsTheSettingsAndThePosition)
{
    LineArrayGroup source;
    source.setName("Main");
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(source.addColumn(makeColumn(source, "COL")));
    // Moves the reference point away from the columns, so the copy cannot get it right by taking
    // the first column's place.
    source.setPosition({100.0f, 200.0f, 7000.0f}, false);
    source.setAimAngle(0.4f, false);
    source.settings().mixPosition = 0;
    source.settings().overshootMode = 3;
    source.setViewMetadata(networkPositionKey, 5);

    LineArrayGroup target;
    // The target starts with a column of its own, which the copy has to replace and not add to.
    ASSERT_TRUE(target.addColumn(makeColumn(target, "COL")));
    target.copyFrom(source);
    EXPECT_EQ(names(target), names(source));
    EXPECT_EQ(target.hangPoint(true), source.hangPoint(true));
    EXPECT_FLOAT_EQ(target.aimAngle(), 0.4f);
    EXPECT_EQ(target.settings().mixPosition, 0);
    EXPECT_EQ(target.settings().overshootMode, 3);

    LineArrayGroup single;
    ASSERT_TRUE(single.addColumn(makeColumn(single, "COL")));
    // Copying a smaller group must shrink the target from three columns to one and bring the
    // default name back.
    target.copyFrom(single);
    EXPECT_EQ(target.columns().size(), 1u);
    EXPECT_EQ(target.name(), "Array");

    const std::unique_ptr<AbstractLineArray> clone(source.clone());
    // The position stored under this key stays with the original; a clone starts without one and
    // without a parent.
    EXPECT_FALSE(clone->viewMetadata(networkPositionKey).isValid());
    EXPECT_EQ(clone->parent(), nullptr);
}

TEST_F(LineArrayGroupNode, AGroupInADocumentFollowsItsVenue)
{
    Model model;
    // Set before the group is in the document, so the column can get this mode only by the group
    // being added.
    model.venue()->setVenueDetection(3);
    auto* group = new LineArrayGroup();
    LineArray* column = makeColumn(*group, "COL");
    column->setCoverageFollowsFloors(true);
    ASSERT_TRUE(group->addColumn(column));
    model.addArray(group);
    EXPECT_EQ(column->venueDetectionMode(), 3);

    // A new audience surface refits the columns.
    const float before = column->coverageEnd();
    addFloor(model, 5000.0f, 25000.0f, -5000.0f, 5000.0f);
    EXPECT_NE(column->coverageEnd(), before);
    // The floor reaches to 25000, and the refitted coverage has to end within 600 of that.
    EXPECT_NEAR(column->coverageEnd(), 25000.0f, 600.0f);
}

TEST_F(LineArrayGroupNode, TheOwnEqualizerIsTheGroupsUnlessItsColumnsAreControlledOneByOne)
{
    LineArray alone;
    // An array outside any group has no one to share with and uses its own.
    EXPECT_TRUE(alone.usesOwnEqualizer());
    // group and column are the expected answers of the two usesOwnEqualizer() calls. In each case
    // exactly one is true, so the sound is neither processed twice nor left out.
    struct Case
    {
        const char* product;
        bool discrete;
        bool group;
        bool column;
    };
    const Case cases[] = {
        {"COL", false, true, false},
        {"COL", true, false, true},
        // A group of subwoofers only is processed as one whatever the setting.
        {"SUBCOL", false, true, false},
        {"SUBCOL", true, true, false},
    };
    for (const Case& c : cases) {
        LineArrayGroup group;
        LineArray* column = makeColumn(group, c.product);
        ASSERT_TRUE(group.addColumn(column));
        // Changed after the column is in the group, so the answers must follow the setting and not
        // the state at the time of adding.
        group.settings().discreteColumnControl = c.discrete;
        EXPECT_EQ(group.usesOwnEqualizer(), c.group) << c.product << " " << c.discrete;
        EXPECT_EQ(column->usesOwnEqualizer(), c.column) << c.product << " " << c.discrete;
    }
}

} // namespace
} // namespace zok::testing
