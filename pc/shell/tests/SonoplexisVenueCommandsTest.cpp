#include "shell/tests/EditCommandsFixture.h"

#include "designview/Point3DMetaType.h"
#include "model/Drawing.h"
#include "model/Drawings.h"
#include "model/Mesh.h"
#include "model/SimpleSurface.h"
#include "model/SpotMeasure.h"

namespace {

using namespace zok;
using namespace zok::testing;

void emptyVenue(Venue& venue)
{
    while (!venue.surfaces().empty())
        venue.removeSurface(venue.surfaces().front());
}

TEST_F(EditCommands, AddingFromTheMenusPlacesTheNewObjectAndSelectsItAlone)
{
    Venue& venue = *document->venue();
    emptyVenue(venue);
    select({&venue});
    const Point3D place(4000.0f, -2000.0f, 500.0f);
    trigger("actionAddFloor", QVariant::fromValue(place));
    ASSERT_EQ(venue.surfaces().size(), 1u);
    Surface* first = venue.surfaces().front();
    const Point3D centre = first->polygon().center();
    EXPECT_NEAR(centre.x, place.x, 0.5f);
    EXPECT_NEAR(centre.y, place.y, 0.5f);
    EXPECT_NEAR(centre.z, place.z, 0.5f);
    EXPECT_TRUE(first->isFoh()) << "the first surface of a venue carries the front of house";
    EXPECT_EQ(SelectionManager::instance()->selection(), std::vector<node::BaseNode*>{first});

    // Data of another kind places nothing, and a later surface is an ordinary one.
    trigger("actionAddFloor", QStringLiteral("4000,0,0"));
    ASSERT_EQ(venue.surfaces().size(), 2u);
    EXPECT_FALSE(venue.surfaces().back()->isFoh());
    EXPECT_NE(venue.surfaces().back()->polygon().center(), first->polygon().center());

    trigger("actionAddMic", QVariant::fromValue(place));
    ASSERT_EQ(venue.spotMeasures().size(), 1u);
    EXPECT_EQ(venue.spotMeasures().front()->position(), place);
    EXPECT_EQ(SelectionManager::instance()->selection(),
              std::vector<node::BaseNode*>{venue.spotMeasures().front()});
}

TEST_F(EditCommands, AddingAModelAsksForAFileOfTheImportersFormats)
{
    Venue& venue = *document->venue();
    trigger("actionAdd3DModel", QVariant::fromValue(Point3D(1.0f, 2.0f, 3.0f)));
    ASSERT_EQ(prompts.asked.size(), 1);
    const QString filter = prompts.asked.front().filter;
    EXPECT_TRUE(filter.startsWith("3D Model Files(*.")) << filter.toStdString();
    EXPECT_TRUE(filter.endsWith(")"));
    EXPECT_TRUE(filter.contains("*.obj *.")) << "the importer's list with blanks for its semicolons";
    EXPECT_FALSE(filter.contains(';'));
    EXPECT_EQ(prompts.asked.front().caption, "Open");
    EXPECT_TRUE(venue.meshes().empty()) << "a cancelled prompt adds nothing";

    prompts.answers << path("hall.obj");
    trigger("actionAdd3DModel", QVariant::fromValue(Point3D(1.0f, 2.0f, 3.0f)));
    ASSERT_EQ(venue.meshes().size(), 1u);
    EXPECT_EQ(venue.meshes().front()->position(), Point3D(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(SelectionManager::instance()->selection(), std::vector<node::BaseNode*>{venue.meshes().front()});
}

TEST_F(EditCommands, DrawingsTurnAndMirrorOnlyFromTheirActions)
{
    Drawings& drawings = document->venue()->drawings();
    auto* a = new Drawing();
    auto* b = new Drawing();
    drawings.addDrawing(a);
    drawings.addDrawing(b);
    select({a, b});
    window->rotateDrawing();
    window->flipDrawing();
    EXPECT_EQ(a->rotation(), 0) << "a direct call without an action does nothing";
    EXPECT_EQ(a->flip(), 0);

    action("actionRotate90Clockwise")->trigger();
    EXPECT_EQ(a->rotation(), 3);
    EXPECT_EQ(b->rotation(), 3);
    action("actionRotate180")->trigger();
    EXPECT_EQ(a->rotation(), 1);
    action("actionFlipVertical")->trigger();
    EXPECT_EQ(b->flip(), Drawing::FlipVertical);

    // Removing asks about the selection as a whole.
    boxes.answers << QMessageBox::Cancel << QMessageBox::Ok;
    window->removeDrawing();
    EXPECT_EQ(drawings.drawings().size(), 2u);
    window->removeDrawing();
    EXPECT_TRUE(drawings.drawings().empty());
    EXPECT_EQ(boxes.titles(), QStringList({"Remove Drawings?", "Remove Drawings?"}));
    EXPECT_EQ(boxes.shown.front().text, "Are you sure you want to remove the selected drawings?");
}

TEST_F(EditCommands, RemovingSurfacesAsksOnceAndDropsAChainFromTheSegmentOn)
{
    Venue& venue = *document->venue();
    emptyVenue(venue);
    auto* floor = new QuadSurface();
    venue.addSurface(floor);
    auto* chain = new SimpleSurface();
    auto* second = new SimpleSurface();
    auto* third = new SimpleSurface();
    chain->setNext(second);
    second->setNext(third);
    venue.addSurface(chain);

    boxes.answers << QMessageBox::Cancel;
    window->removeSurface(floor);
    EXPECT_EQ(venue.surfaces().size(), 2u);
    EXPECT_EQ(boxes.shown.back().title, "Remove Surface?");
    EXPECT_EQ(boxes.shown.back().text, QString("Are you sure you want to remove surface \"%1\"?").arg(floor->name()));

    window->removeSurface(second);
    EXPECT_EQ(chain->next(), nullptr) << "the segment and every one behind it go";
    EXPECT_EQ(venue.surfaces().size(), 2u);
    EXPECT_EQ(SelectionManager::instance()->selection(), std::vector<node::BaseNode*>{chain});

    select({floor, chain});
    window->removeSurface();
    EXPECT_EQ(boxes.shown.back().title, "Remove Surfaces?");
    EXPECT_EQ(boxes.shown.back().text, "Are you sure you want to remove the selected surfaces?");
    EXPECT_TRUE(venue.surfaces().empty());
    EXPECT_TRUE(SelectionManager::instance()->selection().empty());
}

} // namespace
