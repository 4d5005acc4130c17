/*
 * Gives the array item tests a view that passes synthetic input on to its items, a menu builder
 * that records and operates context menus, and a fixture that builds products, arrays and venue
 * surfaces. Input goes through Qt's normal event delivery to the view, which finds the item by
 * picking for the wheel and by selection for keys. Menus block while open, so the builder
 * schedules its reading and choosing before the menu appears. makeView() must run before a test
 * uses the view, and TearDown() clears the state that outlives a test.
 */
#include "ArrayItemFixture.h"

#include "designview/AssImpMeshCache.h"

#include "core/SelectionManager.h"
#include "definitions/AcousticData.h"
#include "definitions/NetworkData.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace zok::testing {

ArrayTestView::ArrayTestView(bool arrayPreview)
{
    preview = arrayPreview;
}

void ArrayTestView::sendWheel(const QPoint& at, const QPoint& angleDelta)
{
    QWheelEvent event(QPointF(at), QPointF(mapToGlobal(at)), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent() delivers at once, so the event can live on the stack and its effects are there
    // when this returns.
    QApplication::sendEvent(this, &event);
}

void ArrayTestView::sendKey(int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(this, &event);
}

void ArrayTestView::sendMouse(QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons,
                              Qt::KeyboardModifiers modifiers)
{
    // Qt reports no causing button for a move. Otherwise it is derived from buttons: right if that
    // is among them, else left, so a release sent with no buttons counts as a left one.
    const Qt::MouseButton button =
        type == QEvent::MouseMove ? Qt::NoButton : (buttons & Qt::RightButton ? Qt::RightButton : Qt::LeftButton);
    QMouseEvent event(type, QPointF(at), QPointF(mapToGlobal(at)), button, buttons, modifiers);
    QApplication::sendEvent(this, &event);
}

QPoint ArrayTestView::pixelOf(const Point3D& world) const
{
    const Point3D window = camera().projectPoint(world, height());
    return {qRound(window.x), qRound(window.y)};
}

void ArrayTestView::wheelEvent(QWheelEvent* event)
{
    // Outside preview the event stays ignored. In preview it ends up accepted even with no item,
    // or a locked one, under the pointer, whatever the item did with it.
    event->ignore();
    if (!preview)
        return;
    Line3D hit;
    DesignViewItem* item = itemAt(int(event->position().x()), int(event->position().y()), hit);
    if (item && !item->isLocked())
        item->wheelEvent(event, hit);
    event->accept();
}

void ArrayTestView::keyPressEvent(QKeyEvent* event)
{
    // Key events start out accepted, so this is cleared first and again before each item;
    // otherwise an item that does nothing would seem to have used the key.
    event->ignore();
    for (node::BaseNode* node : SelectionManager::instance()->selection())
        for (DesignViewItem* item : items())
            if (item->modelNode() == node) {
                event->ignore();
                item->keyPressEvent(event);
                // Leaves just the inner loop: further selected nodes still get the key, and
                // lastAccepted then follows the last item asked.
                if (event->isAccepted())
                    break;
            }
    lastAccepted = event->isAccepted();
}

RecordingMenuBuilder::RecordingMenuBuilder()
    : own_(std::make_unique<QAction>(QStringLiteral("Inspect"))), viewAnchor_(std::make_unique<QAction>())
{
    // An invisible marker for a position in the menu; the recording below skips hidden actions, so
    // it never shows up in the list.
    viewAnchor_->setVisible(false);
}

void RecordingMenuBuilder::install()
{
    builtFor = nullptr;
    shown.clear();
    choose.clear();
    ownExecuted = false;
    // The factory makes a new builder on each call, so the record is kept in members shared by all
    // builders and reset here.
    setContextMenuBuilderFactory([](QWidget*) { return std::make_unique<RecordingMenuBuilder>(); });
}

std::vector<std::string> RecordingMenuBuilder::showMenu(DesignViewItem& item, const QString& choice)
{
    // Must be set before the event is sent, because the menu is built, read and closed inside
    // contextMenuEvent(). An empty choice just records the entries.
    choose = choice;
    const QPoint middle(item.view()->width() / 2, item.view()->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, middle, item.view()->mapToGlobal(middle));
    item.contextMenuEvent(&event, Line3D());
    EXPECT_TRUE(event.isAccepted());
    return shown;
}

void RecordingMenuBuilder::buildContextMenu(QMenu* menu, node::BaseNode* node)
{
    builtFor = node;
    menu->addAction(own_.get());
    menu->addAction(viewAnchor_.get());
    QPointer<QMenu> guarded(menu);
    // Fires once the menu's own event loop runs, when the item has added its entries too. The
    // guarded pointer covers a menu that is gone by then.
    QTimer::singleShot(0, [guarded] {
        if (!guarded)
            return;
        shown.clear();
        QAction* wanted = nullptr;
        for (QAction* action : guarded->actions()) {
            if (!action->isVisible())
                continue;
            if (action->isSeparator()) {
                shown.push_back("-");
                continue;
            }
            // A checked action is marked with a star, so a checked Inspect would be recorded as
            // "*Inspect".
            shown.push_back((action->isChecked() ? "*" : "") + action->text().toStdString());
            if (!choose.isEmpty() && action->text() == choose)
                wanted = action;
        }
        // Without a match the menu has to be closed here, or its event loop would keep the test
        // waiting.
        if (!wanted) {
            guarded->close();
            return;
        }
        guarded->setActiveAction(wanted);
        QTest::keyClick(guarded, Qt::Key_Return);
    });
}

QAction* RecordingMenuBuilder::anchor(Anchor which) const
{
    return which == ViewAnchor ? viewAnchor_.get() : nullptr;
}

// True means the action was the builder's own and has been dealt with; false leaves it to the
// caller.
bool RecordingMenuBuilder::executeAction(QAction* action)
{
    if (action != own_.get())
        return false;
    ownExecuted = true;
    return true;
}

ZokDefinitionFile ArrayItemTest::cabinetProduct(const Cabinet& cabinet)
{
    ZokDefinitionFile product = RiggingFixture::product(cabinet.ident, cabinet.weight, Box{-300, 300, -500, 500, -400, 0});
    if (cabinet.speaker) {
        // Has to come first, as the two lines after it write through acousticData.
        makeSpeaker(product, cabinet.subwoofer);
        product.acousticData->positive_horizontal = 0.5;
        product.acousticData->negative_horizontal = -0.5;
    }
    if (cabinet.network)
        product.networkData = std::make_unique<NetworkData>();
    HangMode hang = hangMode("hang", false, cabinet.holesUsed, {}, cabinet.tiltMin, cabinet.tiltMax);
    for (const HangMode::Hole& h : cabinet.holes)
        hang.holes.append(h);
    product.hangModes.append(hang);
    product.hangModes.append(hangMode("stack", true, 0, {}, cabinet.tiltMin, cabinet.tiltMax));
    const double half = -M_PI / 2;
    // Three connections to a cabinet of the same ident, at angles 0, 0.05 and 0.1. The distance of
    // 400 equals the box's height, from -400 to 0.
    connect(product, {below(cabinet.ident, 0, 0.0, 0.0, half, 400.0), below(cabinet.ident, 1, 0.0, 0.05, half, 400.0),
                      below(cabinet.ident, 2, 0.0, 0.1, half, 400.0)});
    if (cabinet.maxHang > 0)
        addStresses(product, {}, cabinet.maxHang);
    return product;
}

void ArrayItemTest::TearDown()
{
    // The selection manager outlives the test, so it must let go of the nodes before they are
    // destroyed. The view goes before the document, as its items refer to model nodes.
    SelectionManager::instance()->select(nullptr, false);
    setContextMenuBuilderFactory({});
    view.reset();
    document.reset();
    // Scenes stay cached by product ident, which the next test may use for another model.
    AssImpMeshCache::deleteInstance();
    RiggingFixture::TearDown();
}

LineArray* ArrayItemTest::addArray(std::initializer_list<const char*> products, const Point3D& hang)
{
    auto* array = new LineArray(&model);
    // Filled and placed before it joins the model, so whoever watches the model meets a complete
    // array.
    fill(*array, products);
    array->setHangPoint(hang);
    model.addArray(array);
    return array;
}

LineArrayGroup* ArrayItemTest::addGroup(std::initializer_list<const char*> products, const Point3D& hang)
{
    auto* group = new LineArrayGroup(&model);
    auto* column = new LineArray(group);
    fill(*column, products);
    column->setHangPoint(hang);
    group->addColumn(column);
    model.addArray(group);
    return group;
}

QuadSurface* ArrayItemTest::addWall(float x, float y0, float y1)
{
    auto* wall = new QuadSurface();
    // An upright rectangle in the plane of constant x, from z = 0 to 20000, with its corners
    // listed in order round the edge.
    wall->setCorners(Plane3D({x, y0, 0.0f}, {x, y1, 0.0f}, {x, y1, 20000.0f}, {x, y0, 20000.0f}));
    model.venue()->addSurface(wall);
    return wall;
}

ArrayTestView& ArrayItemTest::makeView(bool arrayPreview, int mode)
{
    // Replaces and destroys any earlier view, so references from a former call are no longer
    // valid.
    view = std::make_unique<ArrayTestView>(arrayPreview);
    view->model = &model;
    view->venueView = !arrayPreview;
    view->setViewMode(mode);
    return *view;
}

QuadSurface* ArrayItemTest::addFloor(float z)
{
    auto* floor = new QuadSurface();
    floor->setCorners(Plane3D({-50000.0f, -50000.0f, z}, {-50000.0f, 50000.0f, z}, {50000.0f, 50000.0f, z},
                              {50000.0f, -50000.0f, z}));
    model.venue()->addSurface(floor);
    return floor;
}

} // namespace zok::testing
