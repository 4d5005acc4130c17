/*
 * Tests how a mesh limits and reads its placement and how it follows the node it is locked to. One
 * fixture locks a mesh to a surface, where it keeps its relative place, the other to a rigged line
 * array, where it turns about the hang point. Both set the position before the lock, so that
 * following starts from a known offset. The save tests write the whole model, read it into a
 * second one and look for the lock among the objects of that second model.
 */
#include "model/Mesh.h"
#include "model/Model.h"
#include "model/QuadSurface.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"

#include "RiggingFixture.h"
#include "VenueTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using zok::HangStyle;
using zok::LineArray;
using zok::LoadErrors;
using zok::Mesh;
using zok::Model;
using zok::Point3D;
using zok::QuadSurface;
using zok::testing::expectNear;
using zok::testing::NoticeRecorder;
using Notice = zok::node::BaseNode::Notice;

TEST(Mesh, PositionIsLimitedAndTurningMakesNoUndoStep)
{
    Mesh mesh(nullptr, "room.obj", "");
    EXPECT_EQ(mesh.name(), "3D Model");
    NoticeRecorder recorder(&mesh);
    mesh.setPosition({6e7f, 0, -6e7f});
    EXPECT_EQ(mesh.position(), Point3D(5e7f, 0, -5e7f));
    // The first call was cut to 5e7 either way, so this repeat leaves the stored value unchanged
    // and sends nothing. The two notices counted below are the first move, which is undoable, and
    // the rotation, which is not.
    mesh.setPosition({6e7f, 0, -6e7f});
    mesh.setRotation({0, 0, 0.5f});
    ASSERT_EQ(recorder.notices.size(), 2u);
    EXPECT_EQ(recorder.notices[0].flags, Notice::UndoableEdit);
    EXPECT_EQ(recorder.notices[1].flags, Notice::PlainChange);
}

class MeshOnSurface : public ::testing::Test
{
protected:
    void SetUp() override
    {
        surface = new QuadSurface();
        model.venue()->addSurface(surface);
        mesh = new Mesh(model.venue(), "stage.obj", "Stage");
        model.venue()->addMesh(mesh);
        mesh->setPosition({5000, -2000, 0});
        mesh->setLockNode(surface);
    }

    Model model;
    QuadSurface* surface = nullptr;
    Mesh* mesh = nullptr;
};

TEST_F(MeshOnSurface, KeepsItsFractionsWhenTheSurfaceLengthens)
{
    // The mesh's x goes from 5000 to 10000, half of the new length, while y stays because the
    // width is untouched.
    surface->setLength(20000);
    expectNear(mesh->position(), {10000, -2000, 0});
}

TEST_F(MeshOnSurface, SavedAndReadBackIsLockedToTheSameSurface)
{
    mesh->setMovementLocked(true);
    mesh->setViewMetadata("colour", QString("grey"));
    const auto element = zok::testing::throughFile(*model.toXml());
    ASSERT_NE(element, nullptr);
    Model read;
    LoadErrors errors;
    ASSERT_TRUE(read.fromXml(element.get(), "2", errors));
    ASSERT_EQ(read.venue()->meshes().size(), 1u);
    const Mesh* back = read.venue()->meshes()[0];
    // The lock has to resolve to the surface of the model just read, not to the fixture's surface
    // it was saved from.
    EXPECT_EQ(back->lockNode(), read.venue()->surfaces()[0]);
    EXPECT_TRUE(back->isMovementLocked());
    EXPECT_EQ(back->viewMetadata("colour").toString(), "grey");
    EXPECT_EQ(back->path(), "stage.obj");
    EXPECT_EQ(back->position(), Point3D(5000, -2000, 0));
}

// A missing name attribute gives an empty name, not the "3D Model" that the constructor puts in
// for an empty argument.
TEST(Mesh, ElementWithoutNameReadsAnEmptyName)
{
    Mesh mesh(nullptr, "", "");
    LoadErrors errors;
    ASSERT_TRUE(mesh.fromXml(zok::testing::parseXml(R"(<mesh scale="2"/>)").get(), "2", errors));
    EXPECT_TRUE(mesh.name().isEmpty());
    EXPECT_FLOAT_EQ(mesh.scale(), 2.0f);
}

TEST(Mesh, NumbersThatAreNoFiniteFloatReadAsTheirDefaults)
{
    Mesh mesh(nullptr, "", "");
    LoadErrors errors;
    // The value 1e300 is a valid double but overflows a float, so it counts as not finite too.
    // Each attribute falls back on its own: ry keeps its 2 between two rejected neighbours, and
    // scale falls back to 1, not 0.
    ASSERT_TRUE(mesh.fromXml(
        zok::testing::parseXml(R"(<mesh x="nan" y="inf" z="1e300" rx="-inf" ry="2" rz="nan" scale="nan"/>)").get(),
        "2", errors));
    EXPECT_EQ(mesh.position(), Point3D(0, 0, 0));
    EXPECT_EQ(mesh.rotation(), Point3D(0, 2, 0));
    EXPECT_FLOAT_EQ(mesh.scale(), 1.0f);
    mesh.setPosition({1000, 0, 0});
    // A position that is not a number is refused as a whole and the earlier one stays, unlike in
    // reading, where the default takes its place.
    mesh.setPosition({std::nanf(""), 0, 0});
    EXPECT_EQ(mesh.position(), Point3D(1000, 0, 0));
}

// "ITEM" hangs from a hole above its centre of gravity and may be tilted either way.
class MeshOnLineArray : public zok::testing::RiggingFixture
{
protected:
    // The order matters: the product is installed before the array is filled with it, and the hang
    // point is set before it is read back, because the mesh's offset is measured from the value
    // read.
    void SetUp() override
    {
        RiggingFixture::SetUp();
        zok::ZokDefinitionFile p = product("ITEM", 10.0);
        p.hangModes.append(hangMode("hang", false, 1, {hole("h", 0, 0, 100)}, -1.0, 1.0));
        connect(p, {below("ITEM", 0, 0.0, 0.0, -M_PI / 2, 1000.0)});
        install(p);
        array = new LineArray();
        fill(*array, {"ITEM", "ITEM"});
        model.addArray(array);
        array->setHangPoint({3000, 1000, 8000});
        hang = array->hangPoint(true);
        mesh = new Mesh(model.venue(), "truss.obj", "Truss");
        model.venue()->addMesh(mesh);
        mesh->setPosition(hang + Point3D(2000, 0, -500));
        mesh->setLockNode(array);
    }

    Model model;
    LineArray* array = nullptr;
    Mesh* mesh = nullptr;
    Point3D hang;
};

TEST_F(MeshOnLineArray, TurnsAboutTheHangPointWithTheArraysAimAndTilt)
{
    ASSERT_EQ(mesh->lockNode(), array);
    ASSERT_EQ(array->tiltAngle(), 0.0f);
    ASSERT_EQ(array->rollAngle(), 0.0f);
    // A quarter turn carries the offset (2000, 0, -500) to (0, 2000, -500): x becomes y and the
    // height stays. Turning back must restore the first place without drift.
    array->setAimAngle(float(M_PI / 2));
    expectNear(mesh->position(), hang + Point3D(0, 2000, -500));
    array->setAimAngle(0.0f);
    expectNear(mesh->position(), hang + Point3D(2000, 0, -500));

    const float tilt = 0.25f;
    array->firstItem()->hangStyle()->wrapAngle(tilt);
    ASSERT_FLOAT_EQ(array->tiltAngle(), tilt);
    // A positive tilt raises what lies ahead of the array.
    const Point3D ahead = Point3D(std::cos(tilt), 0, std::sin(tilt)) * 2000.0f;
    // The mesh sits 2000 ahead of the hang point and 500 below it, so its offset is the tilted
    // forward axis times 2000 minus the tilted up axis times 500. For 0.25 rad this is about
    // (2062, 0, 10).
    const Point3D up = Point3D(-std::sin(tilt), 0, std::cos(tilt)) * 500.0f;
    expectNear(mesh->position(), hang + ahead - up);
}

TEST_F(MeshOnLineArray, RemovingTheArrayLeavesTheMeshInPlaceAndUnlocked)
{
    array->setAimAngle(float(M_PI / 2));
    // The position is taken after the turn, so the test would notice a mesh that falls back to its
    // place before the lock.
    const Point3D where = mesh->position();
    model.removeArray(array);
    EXPECT_EQ(mesh->lockNode(), nullptr);
    EXPECT_EQ(mesh->position(), where);
    EXPECT_EQ(mesh->toXml()->hasAttribute("locknode"), false);
}

// The lock to a measuring point is stored, but moving the point does not move the mesh. It also
// replaces the lock to the array, so turning the array has no effect on the mesh any more.
TEST_F(MeshOnLineArray, ANodeOfAnotherKindIsNotFollowed)
{
    auto* point = new zok::SpotMeasure(model.venue(), "mic");
    model.venue()->addSpotMeasure(point);
    mesh->setLockNode(point);
    ASSERT_EQ(mesh->lockNode(), point);
    const Point3D where = mesh->position();
    point->setPosition({100, 200, 300});
    array->setAimAngle(1.0f);
    EXPECT_EQ(mesh->position(), where);
    mesh->setPosition({1, 2, 3});
    point->setPosition({400, 500, 600});
    EXPECT_EQ(mesh->position(), Point3D(1, 2, 3));
}

TEST_F(MeshOnLineArray, SavedAndReadBackIsLockedToTheArrayByItsSixtyFourBitId)
{
    auto element = zok::testing::throughFile(*model.toXml());
    ASSERT_NE(element, nullptr);
    auto* venue = element->getChildByName("venue");
    auto* meshElement = venue->getChildByName("mesh");
    auto* arrayNode = element->getChildByName("linearray")->getChildByName("node");
    EXPECT_EQ(meshElement->getStringAttribute("locknode"), arrayNode->getStringAttribute("id"));
    // Ids beyond 32 bits are matched whole.
    const juce::String wide = "4294967301";
    // The id is 2^32 + 5. Cut to 32 bits it would be 5, the id given to the decoy array below, and
    // the mesh would be locked to the wrong array.
    arrayNode->setAttribute("id", wide);
    meshElement->setAttribute("locknode", wide);
    const auto decoy = std::make_unique<LineArray>();
    // The parent element deletes its children, so the decoy's element is released from its
    // unique_ptr before it is added.
    auto* decoyElement = decoy->toXml().release();
    decoyElement->getChildByName("node")->setAttribute("id", "5");
    element->addChildElement(decoyElement);

    Model read;
    LoadErrors errors;
    ASSERT_TRUE(read.fromXml(element.get(), "2", errors));
    ASSERT_EQ(read.venue()->meshes().size(), 1u);
    ASSERT_EQ(read.arrays().size(), 2u);
    Mesh* back = read.venue()->meshes()[0];
    auto* readArray = dynamic_cast<LineArray*>(read.arrays()[0]);
    ASSERT_EQ(back->lockNode(), readArray);
    const Point3D from = readArray->hangPoint(true);
    const Point3D offset = back->position() - from;
    readArray->setAimAngle(float(M_PI));
    // Half a turn negates x and y of the offset and leaves z, which proves that the lock read back
    // also moves the mesh.
    expectNear(back->position(), from + Point3D(-offset.x, -offset.y, offset.z));
}

} // namespace
