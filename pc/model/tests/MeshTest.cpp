#include "model/Mesh.h"
#include "model/Model.h"
#include "model/QuadSurface.h"
#include "model/Venue.h"

#include "VenueTestSupport.h"

#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(back->lockNode(), read.venue()->surfaces()[0]);
    EXPECT_TRUE(back->isMovementLocked());
    EXPECT_EQ(back->viewMetadata("colour").toString(), "grey");
    EXPECT_EQ(back->path(), "stage.obj");
    EXPECT_EQ(back->position(), Point3D(5000, -2000, 0));
}

TEST(Mesh, ElementWithoutNameReadsAnEmptyName)
{
    Mesh mesh(nullptr, "", "");
    LoadErrors errors;
    ASSERT_TRUE(mesh.fromXml(zok::testing::parseXml(R"(<mesh scale="2"/>)").get(), "2", errors));
    EXPECT_TRUE(mesh.name().isEmpty());
    EXPECT_FLOAT_EQ(mesh.scale(), 2.0f);
}

} // namespace
