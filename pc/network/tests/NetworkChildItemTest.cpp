/*
 * Checks how items in the network view take colour, are dragged and selected, serve as drop
 * targets, and follow the window palette. A plain box that paints its own item colour stands in
 * for real items, so a pixel or a colour getter shows what the shared base decided. Mouse tests
 * work in scene coordinates, while drop areas are measured in those of the owning item. The drop
 * tests build on one owner with two modules.
 */
#include "network/NetworkChildItem.h"

#include "network/NetworkDropTargets.h"
#include "network/NetworkLabelledMeter.h"
#include "network/NetworkMute.h"
#include "network/tests/NetworkSceneFixture.h"

#include <QPainter>

namespace {

using namespace zok;
using namespace zok::testing;

// A plain box in its item colour.
class Box : public NetworkChildItem
{
public:
    Box(const QRectF& rect, QGraphicsItem* parent = nullptr) : NetworkChildItem(parent), rect(rect)
    {
        // Without these flags Qt neither selects the item on a click nor moves it on a drag, and
        // the mouse tests would have nothing to observe.
        setFlags(ItemIsSelectable | ItemIsMovable);
    }
    QRectF boundingRect() const override { return rect; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->fillRect(rect, color());
    }
    // Left unchanged after construction: it is the bounding rectangle, and Qt wants
    // prepareGeometryChange() before that changes.
    QRectF rect;
};

using ChildItem = SceneView;

TEST_F(ChildItem, AnItemBuiltWithoutColourPaintsADarkerGreen)
{
    auto* box = new Box(QRectF(0, 0, 40, 30));
    box->setPos(50, 50);
    scene.addItem(box);
    // The middle of the box, 20 and 15 from its corner at (50, 50). Darkening by 125 divides the
    // brightness by 1.25, so green 255 becomes 204.
    EXPECT_EQ(pixel(QPointF(70, 65)), QColor(Qt::green).darker(125));
    box->setColor(Qt::blue);
    box->update();
    EXPECT_EQ(pixel(QPointF(70, 65)), QColor(Qt::blue));
    // An invalid colour means no colour of its own, so the item falls back to the default instead
    // of painting nothing.
    box->setColor(QColor());
    box->update();
    EXPECT_EQ(pixel(QPointF(70, 65)), QColor(Qt::green).darker(125));
}

TEST_F(ChildItem, DraggingAMeterMovesItsWholeItem)
{
    auto* owner = new Box(QRectF(0, 0, 200, 220));
    owner->setPos(30, 20);
    scene.addItem(owner);
    auto* meter = new NetworkLabelledMeter(nullptr, NetworkMeterFlag::ProcessorInput, QRectF(0, 0, 45, 180), owner);
    meter->setPos(60, 30);
    // A point on the meter away from the mute button, since a press on that button must not start
    // a drag.
    const QPointF grip = meter->mapToScene(QPointF(10, 60));
    drag(grip, grip + QPointF(37, 21));
    // The owner moved by the drag, from (30, 20) by (37, 21). The meter's position is relative to
    // its owner and so stays as it was.
    EXPECT_EQ(owner->pos(), QPointF(67, 41));
    EXPECT_EQ(meter->pos(), QPointF(60, 30));

    // Dragging on the meter's mute button moves nothing.
    NetworkMute* mute = meter->muteButton();
    const QPointF button = mute->mapToScene(mute->rect().center());
    drag(button, button + QPointF(40, 40));
    EXPECT_EQ(owner->pos(), QPointF(67, 41));
    EXPECT_EQ(mute->parentItem(), meter);
}

TEST_F(ChildItem, ASelectedChildRisesOverItsSiblingsAndItsItemOverAllOthers)
{
    auto* first = new Box(QRectF(0, 0, 150, 100));
    scene.addItem(first);
    std::vector<Box*> children;
    for (int i = 0; i < 3; ++i) {
        children.push_back(new Box(QRectF(0, 0, 60, 60), first));
        children.back()->setPos(10 + 20 * i, 10);
    }
    auto* second = new Box(QRectF(0, 0, 150, 100));
    second->setPos(40, 40);
    scene.addItem(second);
    auto* third = new Box(QRectF(0, 0, 150, 100));
    third->setPos(200, 20);
    scene.addItem(third);

    // The first child shows where no sibling and no other item covers it.
    click(QPointF(15, 15));
    ASSERT_TRUE(children[0]->isSelected());
    // Qt lists children in stacking order, so the last one is the topmost. The scene's list below
    // is asked for in descending order, where the topmost comes first.
    EXPECT_EQ(first->childItems().last(), children[0]);
    QList<QGraphicsItem*> topLevel;
    for (QGraphicsItem* item : scene.items(Qt::DescendingOrder)) {
        if (!item->parentItem())
            topLevel << item;
    }
    EXPECT_EQ(topLevel.first(), first);
    // Drawn on top where the second item covered it before.
    EXPECT_EQ(scene.itemAt(QPointF(45, 45), QTransform()), children[0]);
}

class DropTarget : public SceneView
{
protected:
    void SetUp() override
    {
        SceneView::SetUp();
        owner = new Box(QRectF(0, 0, 300, 200));
        owner->setPos(20, 20);
        scene.addItem(owner);
        for (int i = 0; i < 2; ++i) {
            // In the owner's coordinates the modules cover (10, 10) and (10, 60), each 80 by 40,
            // with a gap of 10 between them.
            modules.push_back(new Box(QRectF(0, 0, 80, 40), owner));
            modules.back()->setPos(10, 10 + 50 * i);
        }
    }

    Box* owner = nullptr;
    std::vector<Box*> modules;
};

TEST_F(DropTarget, AnItemCountsOnceAndOnlyWithAnArea)
{
    CNetworkDropTarget target(owner);
    const QVariant data(7);
    // The result is the number of items after adding, or 0 when the item was refused: a duplicate,
    // one without area, or null. A refusal leaves the area as it was.
    EXPECT_EQ(target.addItem(modules[0], &data), 1);
    EXPECT_EQ(target.area(), QRectF(10, 10, 80, 40));
    EXPECT_EQ(target.addItem(modules[0], nullptr), 0);
    auto* empty = new Box(QRectF(0, 0, 0, 30), owner);
    EXPECT_EQ(target.addItem(empty, nullptr), 0);
    EXPECT_EQ(target.addItem(nullptr, nullptr), 0);
    EXPECT_EQ(target.area(), QRectF(10, 10, 80, 40));
    EXPECT_EQ(target.addItem(modules[1], nullptr), 2);
    // The area is the union of both modules, including the gap: from y 10 to 100, hence 90 high.
    EXPECT_EQ(target.area(), QRectF(10, 10, 80, 90));
    // An item added without data still gets an invalid entry, which keeps data and items in step
    // by index.
    EXPECT_EQ(target.itemData(), (QList<QVariant>{7, QVariant()}));
    // The owner is measured in its own coordinates.
    EXPECT_EQ(target.addItem(owner, nullptr), 3);
    EXPECT_EQ(target.area(), QRectF(0, 0, 300, 200));
}

TEST_F(DropTarget, ASingleTargetIsTheOneUnderTheCursorWhereverItIs)
{
    CNetworkDropTargets targets;
    auto* target = new CNetworkDropTarget(owner);
    target->addItem(owner, nullptr);
    for (Box* module : modules)
        target->addItem(module, nullptr);
    targets.append(target);
    // With one target any position will do, even one far from the owner. A null position still
    // finds nothing.
    const QPointF outside(1000, 1000);
    EXPECT_EQ(targets.targetAt(&outside), target);
    EXPECT_EQ(targets.targetAt(nullptr), nullptr);

    targets.highlight(true, &outside);
    for (Box* module : modules) {
        EXPECT_EQ(module->color(), QColor(Qt::green));
        EXPECT_TRUE(module->dropHighlight());
    }
    EXPECT_EQ(pixel(modules[0]->mapToScene(QPointF(40, 20))), QColor(Qt::green));
    // The owner takes the colour, not the highlight.
    EXPECT_FALSE(owner->dropHighlight());
    EXPECT_EQ(owner->color(), QColor(Qt::green));
}

TEST_F(DropTarget, SwitchingOffRestoresTheColoursAndClearsAllButTheOwnersHighlights)
{
    CNetworkDropTargets targets;
    std::vector<CNetworkDropTarget*> list;
    for (Box* module : modules) {
        auto* target = new CNetworkDropTarget(owner);
        target->addItem(module, nullptr);
        targets.append(target);
        list.push_back(target);
    }
    // The owner belongs to the second target too, and its highlight is its own.
    list[1]->addItem(owner, nullptr);
    owner->setDropHighlight(true);
    // Read in the owner's coordinates, this point lies in the first module and also in the second
    // target, whose area includes the whole owner. The target added first is expected.
    const QPointF onFirst(20, 20);
    EXPECT_EQ(targets.targetAt(&onFirst), list[0]);
    targets.highlight(true, &onFirst);
    EXPECT_EQ(modules[0]->color(), QColor(Qt::green));
    EXPECT_TRUE(modules[0]->dropHighlight() && modules[1]->dropHighlight());
    const QPointF outside(1000, 1000);
    // With two targets a point outside hits neither, unlike the single target above, so both
    // modules drop to the darker green.
    targets.highlight(true, &outside);
    EXPECT_EQ(modules[0]->color(), QColor(Qt::green).darker(125));
    EXPECT_EQ(modules[1]->color(), QColor(Qt::green).darker(125));

    targets.highlight(false, &onFirst);
    for (Box* module : modules) {
        EXPECT_EQ(module->color(), NetworkChildItem::defaultColour());
        EXPECT_FALSE(module->dropHighlight());
    }
    EXPECT_EQ(owner->color(), NetworkChildItem::defaultColour());
    // Switching off resets the owner's colour but leaves the highlight the test gave it, as that
    // was not set by the targets.
    EXPECT_TRUE(owner->dropHighlight());
    targets.clear();
    EXPECT_TRUE(targets.list().isEmpty());
    EXPECT_TRUE(targets.key.isEmpty());
}

TEST(NetworkItemColours, FollowTheLightOrDarkWindow)
{
    networkItemColours(lightPalette());
    EXPECT_EQ(networkItemColourSet().groupFill, QColor(128, 128, 128));
    EXPECT_EQ(networkItemColourSet().arrayFill, QColor(160, 160, 160));
    EXPECT_EQ(networkItemColourSet().moduleFill, QColor(192, 192, 192));
    EXPECT_EQ(networkItemColourSet().text, QColor(Qt::black));

    QPalette dark = darkPalette();
    // The highlight colour is given an alpha of 100 to check that the selection colour comes out
    // opaque, with only red, green and blue kept.
    dark.setColor(QPalette::Highlight, QColor(10, 20, 200, 100));
    networkItemColours(dark);
    const QColor window = dark.color(QPalette::Window);
    // Adds without a limit, so the window colour must be dark enough: a component above 195 would
    // pass 255 with the largest step, 60, and give an invalid colour.
    const auto plus = [&](int amount) {
        return QColor(window.red() + amount, window.green() + amount, window.blue() + amount);
    };
    EXPECT_EQ(networkItemColourSet().groupFill, plus(20));
    EXPECT_EQ(networkItemColourSet().arrayFill, plus(40));
    EXPECT_EQ(networkItemColourSet().moduleFill, plus(60));
    EXPECT_EQ(networkItemColourSet().text, dark.color(QPalette::WindowText));
    EXPECT_EQ(networkItemColourSet().selection, QColor(10, 20, 200));
    // The colour set is shared beyond this test, so the light one is put back for whatever runs
    // next.
    networkItemColours(lightPalette());
}

} // namespace
