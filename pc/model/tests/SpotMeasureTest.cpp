/*
 * Checks spot measures: their colour and position rules, the notices they send, and above all
 * their lock to another node. A locked point listens to its node and keeps a relative place on it,
 * from which its position is worked out again when the node changes. Deleting the node ends the
 * lock and leaves the point where it was. After a model is loaded or copied, the lock has to refer
 * to the new model's own surface.
 */
#include "model/LineArray.h"
#include "model/Mesh.h"
#include "model/Model.h"
#include "model/QuadSurface.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"

#include "VenueTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using zok::LoadErrors;
using zok::Model;
using zok::Point3D;
using zok::QuadSurface;
using zok::SpotMeasure;
using zok::Venue;
using zok::testing::expectNear;
using zok::testing::NoticeRecorder;
using Notice = zok::node::BaseNode::Notice;

SpotMeasure* addPoint(Venue& venue, const QString& name = QString())
{
    auto* point = new SpotMeasure(&venue, name);
    venue.addSpotMeasure(point);
    return point;
}

// A venue with one default quad and a spot measure locked in its middle.
class LockedSpotMeasure : public ::testing::Test
{
protected:
    // The position is set before the lock, because the relative place is taken from it: x 5000 on
    // the default length of 10000 gives 0.5.
    void SetUp() override
    {
        surface = new QuadSurface();
        surface->setName("Floor");
        venue().addSurface(surface);
        point = addPoint(venue(), "mic");
        point->setPosition({5000, 0, 0});
        point->setLockNode(surface);
    }
    Venue& venue() { return *model.venue(); }

    Model model;
    QuadSurface* surface = nullptr;
    SpotMeasure* point = nullptr;
};

TEST(SpotMeasure, ColoursCycleThroughThePalette)
{
    Venue venue(nullptr);
    std::vector<SpotMeasure*> points;
    // One point more than the palette has colours: the ninth takes the first colour again, as does
    // a point outside a venue.
    for (int i = 0; i < 9; ++i)
        points.push_back(addPoint(venue));
    EXPECT_EQ(points[0]->color(), QColor(128, 64, 0));
    EXPECT_EQ(points[1]->color(), QColor(255, 0, 0));
    EXPECT_EQ(points[7]->color(), QColor(128, 128, 128));
    EXPECT_EQ(points[8]->color(), QColor(128, 64, 0));
    EXPECT_EQ(SpotMeasure(nullptr, "loose").color(), QColor(128, 64, 0));
}

TEST(SpotMeasure, PositionIsClampedAndUnchangedPointsSendNothing)
{
    SpotMeasure point(nullptr, "");
    EXPECT_EQ(point.typeName(), "mic");
    NoticeRecorder recorder(&point);
    point.setPosition({0, 0, 0});
    EXPECT_TRUE(recorder.notices.empty());
    point.setPosition({6e7f, -6e7f, 10});
    EXPECT_EQ(point.position(), Point3D(5e7f, -5e7f, 10));
    ASSERT_EQ(recorder.notices.size(), 1u);
    EXPECT_EQ(recorder.notices[0].flags, Notice::UndoableEdit);

    // One bad coordinate refuses the whole position. In the second call x is a plain 0, yet it
    // stays at 5e7.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    point.setPosition({nan, 0, 0});
    point.setPosition({0, std::numeric_limits<float>::infinity(), 0});
    EXPECT_EQ(point.position(), Point3D(5e7f, -5e7f, 10)) << "no number is refused";
    EXPECT_EQ(recorder.notices.size(), 1u);
}

TEST(SpotMeasure, AComputedLevelIsAnnouncedForDisplayOnly)
{
    SpotMeasure point(nullptr, "");
    NoticeRecorder recorder(&point);
    point.setSplValue(93.5f);
    point.setSplValue(93.5f);
    ASSERT_EQ(recorder.notices.size(), 1u) << "an unchanged level sends nothing";
    // The document's owner refuses display-only notices, so a prediction never marks it modified.
    EXPECT_EQ(recorder.notices[0].flags, Notice::DisplayOnly);
    EXPECT_EQ(point.splValue(), 93.5f);
}

TEST_F(LockedSpotMeasure, FollowsTheMiddleWhenTheSurfaceLengthens)
{
    expectNear(point->relative(), {0.5f, 0.5f, 0.0f});
    surface->setLength(20000);
    expectNear(point->position(), {10000, 0, 0});
}

TEST_F(LockedSpotMeasure, RisesWithTheEarHeight)
{
    surface->setEarHeight(1200);
    // The point learns of changes through its surface's notices, so one is sent by hand after the
    // height is set; z moves from 0 to 1200 while x and y stay.
    surface->notifyChanged(false, true);
    expectNear(point->position(), {5000, 0, 1200});
}

TEST(SpotMeasure, RemovingTheLockNodeUnlocksInPlace)
{
    Venue venue(nullptr);
    // The venue isn't given this surface, so the test can delete it while the point lives on.
    auto surface = std::make_unique<QuadSurface>();
    SpotMeasure* point = addPoint(venue);
    point->setPosition({2500, 1000, 0});
    point->setLockNode(surface.get());
    EXPECT_EQ(surface->listeners().size(), 1u);
    surface.reset();
    EXPECT_EQ(point->lockNode(), nullptr);
    expectNear(point->position(), {2500, 1000, 0});
}

// Notes whether anything still listens to it when it is deleted.
class WatchedArray : public zok::LineArray
{
public:
    WatchedArray(zok::node::BaseNode* parent, bool& heardAtDeletion)
        : LineArray(parent)
        , heardAtDeletion_(heardAtDeletion)
    {
    }
    // This body runs before the LineArray destructor, so the listener list is still intact and
    // shows who has not let go by then.
    ~WatchedArray() override { heardAtDeletion_ = !listeners().empty(); }

private:
    // A reference to the test's flag, since the array is gone by the time the result is read.
    bool& heardAtDeletion_;
};

// The document deletes its arrays before its venue; a point still listening to one
// would reach a deleted node when it is itself destroyed.
TEST(SpotMeasure, LockedToAnArrayLetsGoWhenTheDocumentCloses)
{
    // Starts as true, so the test also fails if the array is never deleted.
    bool heardAtDeletion = true;
    auto model = std::make_unique<Model>();
    auto* array = new WatchedArray(model.get(), heardAtDeletion);
    model->addArray(array);
    SpotMeasure* point = addPoint(*model->venue(), "mic");
    point->setLockNode(array);
    ASSERT_EQ(array->listeners().size(), 1u);
    model.reset();
    EXPECT_FALSE(heardAtDeletion);
}

// Only surfaces and arrays announce their removal; a point or a mesh held by any other
// node would be left with a deleted one.
TEST(SpotMeasure, StoredLocksToNodesThatAreNoSurfaceOrArrayAreDropped)
{
    // Id 900 belongs to the first point, so both stored locks name a node that exists but is of
    // the wrong kind. They are dropped and the load still succeeds.
    const auto element = zok::testing::parseXml(
        R"(<model><venue><spotmeasure name="a"><node id="900"/></spotmeasure><spotmeasure name="b" locknode="900"/>)"
        R"(<mesh name="m" locknode="900"/></venue></model>)");
    Model model;
    LoadErrors errors;
    ASSERT_TRUE(model.fromXml(element.get(), "2", errors));
    const auto points = model.venue()->spotMeasures();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1]->lockNode(), nullptr);
    ASSERT_EQ(model.venue()->meshes().size(), 1u);
    EXPECT_EQ(model.venue()->meshes()[0]->lockNode(), nullptr);
    EXPECT_TRUE(points[0]->listeners().empty());
}

TEST_F(LockedSpotMeasure, SavedAndReloadedIsLockedAgainAfterTheReferencePass)
{
    // Stays unlocked, to show that loading adds no lock of its own.
    addPoint(venue(), "second");
    const auto element = zok::testing::throughFile(*model.toXml());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->getChildByName("venue")->getChildByName("spotmeasure")->getStringAttribute("locknode"),
              juce::String(surface->getId(false)));

    Model read;
    LoadErrors errors;
    ASSERT_TRUE(read.fromXml(element.get(), "2", errors));
    const auto points = read.venue()->spotMeasures();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0]->lockNode(), read.venue()->surfaces()[0]);
    EXPECT_EQ(points[1]->lockNode(), nullptr);
    EXPECT_EQ(points[1]->color(), QColor(255, 0, 0));
    // Half of 16000 is 8000: the relative place came back, and the lock to the new surface is
    // live.
    static_cast<QuadSurface*>(read.venue()->surfaces()[0])->setLength(16000);
    expectNear(points[0]->position(), {8000, 0, 0});
}

TEST_F(LockedSpotMeasure, DocumentCopyLocksToTheCopiedSurface)
{
    // A lock copied as a plain pointer would tie the copy to the first model's surface; each point
    // must hold the surface of its own model.
    Model copy(model);
    const auto points = copy.venue()->spotMeasures();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0]->lockNode(), copy.venue()->surfaces()[0]);
    EXPECT_EQ(point->lockNode(), surface);
}

} // namespace
