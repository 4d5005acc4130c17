/*
 * Checks that an open design view follows its model: adding, removing or changing nodes must add,
 * drop or update view items without the model being set again. The tests edit the model or its
 * venue, then compare the tail of view->items() with the expected types, nodes and order. Surfaces
 * are also followed into the calculation thread, whose item list must match the view's. Items come
 * and go at once, while the state of the actions is updated later, so those tests settle before
 * they look.
 */
#include "DesignViewInputFixture.h"

#include "designview/DesignViewCoverage.h"
#include "designview/DesignViewDragger.h"
#include "designview/DesignViewLineArray.h"
#include "designview/DesignViewLineArrayGroup.h"
#include "designview/DesignViewLineArrayItem.h"
#include "designview/DesignViewMesh.h"
#include "designview/DesignViewQuadSurface.h"
#include "designview/DesignViewSurface.h"
#include "designview/DesignViewTrim.h"

#include "core/SelectionManager.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/Mesh.h"
#include "model/QuadSurface.h"
#include "model/SimpleSurface.h"
#include "model/SplPosition.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <typeinfo>

namespace zok::testing {
namespace {

class DesignViewNotices : public DesignViewInputTest
{
protected:
    // The cabinets are filled in before the array joins the model, so the view meets a complete
    // array in a single step.
    LineArray* newArray(node::BaseNode* parent, std::initializer_list<const char*> products)
    {
        auto* array = new LineArray(parent);
        fill(*array, products);
        return array;
    }

    // The items added after the scene of the fixture's venue.
    std::vector<DesignViewItem*> itemsFrom(size_t first) const
    {
        // Relies on new items being appended: callers note the count before a change and pass it
        // as first. Both iterators must come from one vector, hence the local copy.
        const std::vector<DesignViewItem*> all = view->items();
        return std::vector<DesignViewItem*>(all.begin() + long(first), all.end());
    }

    QAction* viewAction(const QString& text) const
    {
        for (QAction* action : view->actions())
            if (action->text() == text)
                return action;
        // A text that matches no action gives null, so callers assert before they use the result.
        return nullptr;
    }

    // Lets the deferred update run.
    void settle() { runEventLoopFor(20); }

    // The thread knows its items by their calculation base only, so the cast picks out those of
    // quad surfaces and keeps the thread's order.
    static std::vector<SplCalcItem*> surfacesOf(const SplCalcThread& thread)
    {
        std::vector<SplCalcItem*> surfaces;
        for (SplCalcItem* item : thread.items())
            if (dynamic_cast<DesignViewQuadSurface*>(item))
                surfaces.push_back(item);
        return surfaces;
    }

    // What the thread held once the venue's surfaces were gone, before any came back.
    struct AfterRemoval : node::BaseNode::Listener
    {
        void nodeChanged(const node::BaseNode::Notice& notice) override
        {
            // Removals are counted until the first notice of another kind arrives; that notice
            // takes the snapshot, and seen keeps later ones from overwriting it. Looking only
            // after copyFrom() would miss the moment when no surface was left.
            if (notice.kind == node::BaseNode::Notice::Removed)
                removals++;
            else if (removals > 0 && !seen) {
                seen = true;
                restart = thread->restartRequested;
                timer = thread->timerActive();
                items = surfacesOf(*thread).size();
            }
        }
        // Must be set before the listener is added, as the snapshot reads through it.
        SplCalcThread* thread = nullptr;
        int removals = 0;
        bool seen = false;
        bool restart = false;
        bool timer = false;
        size_t items = 0;
    };

    // The venue made equal to one with only the first surface, as undo does it: the
    // surfaces go, then copies come.
    AfterRemoval keepFirstSurfaceOnly()
    {
        Model other;
        auto* floor = new QuadSurface();
        // Same corners as the first surface but another node, so the venue has to replace even the
        // surface that looks unchanged.
        floor->setCorners(model->venue()->surfaces().front()->polygon());
        other.venue()->addSurface(floor);
        AfterRemoval after;
        after.thread = thread.get();
        model->venue()->addListener(&after);
        model->venue()->copyFrom(*other.venue());
        // The listener is a local object, so it is taken off the venue before it goes out of
        // scope.
        model->venue()->removeListener(&after);
        return after;
    }

    // What the view shows, to be held against surfacesOf(), which is what the thread calculates.
    std::vector<DesignViewQuadSurface*> surfaceItems() const
    {
        std::vector<DesignViewQuadSurface*> found;
        for (DesignViewItem* item : view->items())
            if (auto* surface = dynamic_cast<DesignViewQuadSurface*>(item))
                found.push_back(surface);
        return found;
    }
};

TEST_F(DesignViewNotices, AnAddedArrayBringsItsItemAndThenOneItemPerCabinetInOrder)
{
    const size_t before = view->items().size();
    LineArray* array = newArray(model.get(), {"A", "A", "A"});
    model->addArray(array);
    const std::vector<DesignViewItem*> added = itemsFrom(before);
    // Six items for the array itself, namely its own, the coverage, the dragger and three trims,
    // and then one for each of the three cabinets.
    ASSERT_EQ(added.size(), 9u);
    // typeid demands the exact class, where dynamic_cast would also accept one derived from it.
    EXPECT_EQ(typeid(*added[0]), typeid(DesignViewLineArray));
    EXPECT_EQ(added[0]->modelNode(), array);
    EXPECT_EQ(typeid(*added[1]), typeid(DesignViewCoverage));
    EXPECT_EQ(added[1]->modelNode(), array);
    EXPECT_EQ(typeid(*added[2]), typeid(DesignViewDragger));
    EXPECT_EQ(added[2]->modelNode(), array);
    for (int kind = 0; kind < 3; ++kind) {
        auto* trim = dynamic_cast<DesignViewTrim*>(added[size_t(kind) + 3]);
        ASSERT_NE(trim, nullptr);
        EXPECT_EQ(trim->modelNode(), array);
        EXPECT_EQ(trim->kind(), kind);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(typeid(*added[size_t(i) + 6]), typeid(DesignViewLineArrayItem));
        EXPECT_EQ(added[size_t(i) + 6]->modelNode(), array->itemAt(i));
    }

    // A cabinet added later gets its own item, once.
    ASSERT_TRUE(array->addItemForProduct("A", -1, false, false));
    // One more than the nine, so the array's own items are not built again when a cabinet joins.
    ASSERT_EQ(view->items().size(), before + 10);
    EXPECT_EQ(view->items().back()->modelNode(), array->itemAt(3));
}

TEST_F(DesignViewNotices, AGroupOfTwoArraysBringsEachArrayWithItsCabinetsAndThenTheGroupsItem)
{
    const size_t before = view->items().size();
    auto* group = new LineArrayGroup(model.get());
    LineArray* first = newArray(group, {"A", "A"});
    LineArray* second = newArray(group, {"A"});
    ASSERT_TRUE(group->addColumn(first));
    ASSERT_TRUE(group->addColumn(second));
    model->addArray(group);
    const std::vector<DesignViewItem*> added = itemsFrom(before);
    ASSERT_EQ(added.size(), 12u);
    // Inside a group an array brings its own item, its coverage and its cabinets, but no dragger
    // or trims: 4 items for the first and 3 for the second. The group adds 5 of its own, which
    // makes 12.
    const std::vector<ModelNode*> nodes{first, first,  first->itemAt(0), first->itemAt(1), second, second,
                                        second->itemAt(0), group, group, group, group, group};
    for (size_t i = 0; i < nodes.size(); ++i)
        EXPECT_EQ(added[i]->modelNode(), nodes[i]) << i;
    // The coverage comes second for each array but last for the group.
    for (size_t i : {1u, 5u, 11u})
        EXPECT_EQ(typeid(*added[i]), typeid(DesignViewCoverage)) << i;
    EXPECT_EQ(typeid(*added[7]), typeid(DesignViewLineArrayGroup));
    // One name label, the group's; no trims of the group's arrays: the group's two
    // hang heights only.
    EXPECT_EQ(typeid(*added[8]), typeid(DesignViewDragger));
    for (int kind = 0; kind < 2; ++kind) {
        auto* trim = dynamic_cast<DesignViewTrim*>(added[size_t(kind) + 9]);
        ASSERT_NE(trim, nullptr);
        EXPECT_EQ(trim->kind(), kind);
    }
}

TEST_F(DesignViewNotices, SurfacesAndMeshesAddedGetTheirItemsAndASurfaceJoinsTheCalculation)
{
    auto* quad = new QuadSurface();
    quad->setCorners(Plane3D({0, 6000, 0}, {0, 9000, 0}, {5000, 9000, 0}, {5000, 6000, 0}));
    model->venue()->addSurface(quad);
    auto* shown = dynamic_cast<DesignViewQuadSurface*>(view->items().back());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->modelNode(), quad);
    // Having the thread as owner is what makes the surface part of the calculation; an item in the
    // view alone would be drawn but not calculated.
    EXPECT_EQ(shown->owner(), thread.get());

    auto* strip = new SimpleSurface();
    model->venue()->addSurface(strip);
    auto* stripItem = dynamic_cast<DesignViewSurface*>(view->items().back());
    ASSERT_NE(stripItem, nullptr);
    EXPECT_EQ(stripItem->modelNode(), strip);
    EXPECT_EQ(stripItem->owner(), thread.get());

    auto* mesh = new Mesh(model->venue(), "room.obj", "Room");
    model->venue()->addMesh(mesh);
    const std::vector<DesignViewItem*> items = view->items();
    ASSERT_GE(items.size(), 2u);
    // A mesh brings two items, its own and then a dragger, so the pair is read from the end of the
    // list.
    EXPECT_EQ(typeid(*items[items.size() - 2]), typeid(DesignViewMesh));
    EXPECT_EQ(items[items.size() - 2]->modelNode(), mesh);
    EXPECT_EQ(typeid(*items.back()), typeid(DesignViewDragger));
    EXPECT_EQ(items.back()->modelNode(), mesh);
}

TEST_F(DesignViewNotices, ARemovedArrayTakesTheItemsOfItsCabinetsAlongAndTheViewStillDrawsAndPicks)
{
    const size_t before = view->items().size();
    LineArray* array = newArray(model.get(), {"A", "A"});
    model->addArray(array);
    auto* group = new LineArrayGroup(model.get());
    ASSERT_TRUE(group->addColumn(newArray(group, {"A"})));
    model->addArray(group);
    // 8 items for the array, 6 of its own and 2 cabinets, and 8 for the group, 3 from its single
    // column and 5 of its own.
    ASSERT_EQ(view->items().size(), before + 16);
    // Drawn and hovered once while the items exist, so the view may already hold on to one of them
    // when the arrays go.
    window->frame();
    moveTo({400, 300});

    model->removeArray(array);
    model->removeArray(group);
    EXPECT_EQ(view->items().size(), before);
    EXPECT_FALSE(window->frame().isNull());
    for (const QPoint& at : {QPoint(400, 300), QPoint(100, 100)}) {
        Line3D ray;
        // The result does not matter; picking and moving just have to work without the removed
        // items.
        view->itemAt(at.x(), at.y(), ray);
        moveTo(at);
    }
}

TEST_F(DesignViewNotices, AClosedDocumentLeavesAnEmptyView)
{
    model->addArray(newArray(model.get(), {"A"}));
    // The model goes first, with the view still showing it; the view has to let go by itself.
    model.reset();
    EXPECT_EQ(view->model(), nullptr);
    EXPECT_TRUE(view->items().empty());
    EXPECT_FALSE(window->frame().isNull());
}

// Undo removes all surfaces and then adds copies. A thread that is calculating must be asked to
// restart as soon as they are gone, before the copies arrive, while a suspended thread must not be
// woken by the same change.
TEST_F(DesignViewNotices, ASurfaceRemovedDuringACalculationInterruptsItUnlessTheThreadIsSuspended)
{
    for (const bool suspended : {false, true}) {
        // The first pass leaves only one surface in the venue, so the second has to put another
        // back.
        if (model->venue()->surfaces().size() < 2) {
            auto* stage = new QuadSurface();
            stage->setCorners(Plane3D({-6000, -4000, 1200}, {-6000, 4000, 1200}, {0, 4000, 1200}, {0, -4000, 1200}));
            model->venue()->addSurface(stage);
        }
        // The window goes before its thread is replaced, so that no item is left with an owner
        // that no longer exists.
        window.reset();
        thread = std::make_unique<SplCalcThread>(nullptr, suspended, nullptr);
        makeWindow();
        view->setModel(model.get());
        ASSERT_EQ(surfaceItems().size(), 2u);
        ASSERT_EQ(surfaceItems()[1]->owner(), thread.get());
        // Cleared after the model was set, so that a restart seen later can only come from the
        // removal. The next line pretends that a calculation is under way; none is really running.
        thread->restartRequested = false;
        thread->calculatingItems = true;
        const AfterRemoval after = keepFirstSurfaceOnly();
        ASSERT_TRUE(after.seen);
        EXPECT_EQ(after.restart, !suspended);
        EXPECT_EQ(after.timer, !suspended);
        EXPECT_EQ(after.items, 0u);
        // The venue's copy replaced both surfaces: one new item stands in their place.
        ASSERT_EQ(surfaceItems().size(), 1u);
        // The thread must hold the same item that the view shows, with no leftover of the two that
        // went.
        EXPECT_EQ(surfacesOf(*thread), std::vector<SplCalcItem*>{surfaceItems()[0]});
        thread->calculatingItems = false;
        // The pretended calculation is over and the model is taken off before the window closes,
        // so the next pass starts clean with its own thread.
        view->setModel(nullptr);
        window.reset();
    }
}

TEST_F(DesignViewNotices, AStructuralChangeOfTheOnlySelectedArrayMovesTheCrossSectionToItsHangPoint)
{
    LineArray* array = newArray(model.get(), {"A"});
    model->addArray(array);
    LineArray* other = newArray(model.get(), {"A"});
    model->addArray(other);
    SplPosition* marker = model->venue()->splPosition();

    // The marker may follow a selection by itself; it is placed after each.
    SelectionManager::instance()->select(array, false);
    SelectionManager::instance()->select(other, true);
    // A position that no array has, so any move of the marker shows.
    marker->setPosition({1.0f, 2.0f, 0.0f}, 0.25f);
    array->setHangPoint({4000.0f, -3000.0f, 9000.0f});
    // With two arrays selected it is not clear which one the cross-section should follow, so it
    // stays.
    EXPECT_EQ(marker->position(), Point3D(1.0f, 2.0f, 0.0f));

    SelectionManager::instance()->select(array, false);
    marker->setPosition({1.0f, 2.0f, 0.0f}, 0.25f);
    array->setHangPoint({5000.0f, -2000.0f, 9000.0f});
    EXPECT_EQ(marker->position(), array->hangPoint(true));
    // Only the position follows the array; the angle of the cross-section is kept.
    EXPECT_FLOAT_EQ(marker->rotXY(), 0.25f);
}

TEST_F(DesignViewNotices, HidingTheLastVisibleSurfaceChecksHideAllWithoutAHideRequest)
{
    QAction* hideAll = viewAction(QStringLiteral("Hide all surfaces"));
    ASSERT_NE(hideAll, nullptr);
    // Catches the action being checked as if by the user: toggled is what would ask for hiding.
    // The action has to end up checked with this count still at 0.
    QSignalSpy toggles(hideAll, &QAction::toggled);
    const std::vector<Surface*>& surfaces = model->venue()->surfaces();
    surfaces[0]->setHidden(true);
    // The notice is sent by hand after the flag is set, so the view finds the new value when it
    // looks.
    surfaces[0]->notifyChanged(true, false);
    settle();
    // One of the two surfaces is still visible, so not all are hidden.
    EXPECT_FALSE(hideAll->isChecked());
    surfaces[1]->setHidden(true);
    surfaces[1]->notifyChanged(true, false);
    settle();
    EXPECT_TRUE(hideAll->isChecked());
    EXPECT_TRUE(hideAll->isEnabled());
    EXPECT_EQ(toggles.count(), 0);

    Model bare;
    view->setModel(&bare);
    // With no surface at all, "all hidden" must not count as true; there is nothing to hide, so
    // the action is disabled as well.
    EXPECT_FALSE(hideAll->isChecked());
    EXPECT_FALSE(hideAll->isEnabled());
    // bare lives only in this test, so the view is taken off it before it goes.
    view->setModel(nullptr);
}

TEST_F(DesignViewNotices, TheActionsFollowTheMicrophonesAndTheSoloSetAndTheDeskKeepsItsMicrophones)
{
    QAction* clear = viewAction(QStringLiteral("Clear all mics"));
    QAction* unsolo = viewAction(QStringLiteral("Unsolo all arrays"));
    ASSERT_TRUE(clear && unsolo);
    EXPECT_FALSE(clear->isEnabled());
    EXPECT_FALSE(unsolo->isEnabled());

    Venue* venue = model->venue();
    auto* onDesk = new SpotMeasure(venue, QStringLiteral("desk"));
    // The lock to the front-of-house surface is what makes this a microphone of the desk; the
    // other one has no lock and must be missing from the list below.
    onDesk->setLockNode(venue->fohSurface());
    venue->addSpotMeasure(onDesk);
    venue->addSpotMeasure(new SpotMeasure(venue, QStringLiteral("free")));
    LineArray* array = newArray(model.get(), {"A"});
    model->addArray(array);
    model->soloArray(array);
    // Adding microphones and soloing an array enable the two actions only in the deferred update.
    settle();
    EXPECT_TRUE(clear->isEnabled());
    EXPECT_TRUE(unsolo->isEnabled());
    ASSERT_NE(venue->fohSurface(), nullptr);
    EXPECT_EQ(view->frontOfHouseMics(), QList<SpotMeasure*>{onDesk});
}

} // namespace
} // namespace zok::testing
