/*
 * Answers a context menu request by offering it to several takers in turn. A click on one node of
 * a multiple selection opens the builder's menu for the whole selection. Otherwise the item under
 * the cursor gets the event, and the view's own menu follows if the event stays unaccepted. That
 * menu borrows the window's actions and gives them the clicked point as data, which is cleared
 * once the menu has closed. The point is where the click's ray crosses a plane chosen by view
 * mode.
 */
#include "designview/DesignView.h"

#include "designview/DesignViewItem.h"
#include "designview/DesignViewPrivate.h"
#include "designview/Point3DMetaType.h"

#include "core/SelectionManager.h"
#include "gui/ContextMenuBuilder.h"
#include "gui/Theme.h"
#include "model/ModelNode.h"
#include "model/SplPosition.h"
#include "model/Venue.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QVariant>

#include <algorithm>
#include <memory>
#include <vector>

namespace zok {

namespace {

// The main window's entries, offered at the clicked point; all but the first only
// when the point lies in front of the camera.
const char* const addActionNames[] = {"actionAddLineArray", "actionAddFloor", "actionAdd3DModel", "actionAddMic"};

constexpr float menuPlaneSize = 1000.0f;

// The plane of the view's menu through the working point of the mode.
Plane3D menuPlane(int mode, const Point3D& p, float sliceAngle)
{
    const float s = menuPlaneSize;
    switch (mode) {
    case ViewMode::Slice: {
        // The plane starts at the working point and runs menuPlaneSize along the slice direction,
        // from the floor upwards.
        Point3D d(s, 0.0f, 0.0f);
        d.rotate(0.0f, 0.0f, sliceAngle);
        return {{p.x + d.x, p.y + d.y, 0.0f}, {p.x + d.x, p.y + d.y, s}, {p.x, p.y, s}, {p.x, p.y, 0.0f}};
    }
    case ViewMode::Front:
        // With p.x = 5 this is the plane x = 5, spanning y and z from 0 to 1000.
        return {{p.x, s, 0.0f}, {p.x, s, s}, {p.x, 0.0f, s}, {p.x, 0.0f, 0.0f}};
    case ViewMode::Side:
        return {{s, p.y, 0.0f}, {s, p.y, s}, {0.0f, p.y, s}, {0.0f, p.y, 0.0f}};
    default:
        return {{s, 0.0f, 0.0f}, {s, s, 0.0f}, {0.0f, s, 0.0f}, {0.0f, 0.0f, 0.0f}};
    }
}

} // namespace

int registerPoint3DMetaType()
{
    // The function-local static registers the type on the first call; later calls return the same
    // id.
    static const int id = qRegisterMetaType<Point3D>("Point3D");
    return id;
}

void DesignView::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu takes the release of the press that opened it.
    releaseUndo();
    Line3D ray;
    DesignViewItem* item = itemAt(event->pos().x(), event->pos().y(), ray);
    // Qt delivers the event already accepted, so it is cleared here; isAccepted() below then tells
    // whether the item took it.
    event->ignore();
    if (item) {
        const std::vector<node::BaseNode*> selection = SelectionManager::instance()->selection();
        ModelNode* node = item->modelNode();
        const bool inSelection = node && std::find(selection.begin(), selection.end(), node) != selection.end();
        if (inSelection && selection.size() >= 2) {
            event->accept();
            const std::unique_ptr<ContextMenuBuilder> builder = createContextMenuBuilder(this);
            if (!builder)
                return;
            QMenu menu(this);
            builder->buildSelectionMenu(&menu, selection);
            if (QAction* chosen = menu.exec(event->globalPos()))
                builder->executeAction(chosen);
            return;
        }
        item->contextMenuEvent(event, ray);
    }
    if (event->isAccepted())
        return;

    // Without a venue or a marker the plane goes through the default point.
    const SplPosition* marker = impl_->venue ? impl_->venue->splPosition() : nullptr;
    const Point3D working = marker ? marker->planePoint(viewMode()) : Point3D();
    const Plane3D plane = menuPlane(viewMode(), working, sliceAngle_);
    Point3D clicked;
    float distance = 0.0f;
    Point3D crossing;
    // On a miss clicked keeps its default value; crossing is never used unless the call reports a
    // hit.
    if (plane.intersectLine(ray, crossing, distance, false, true))
        clicked = crossing;
    const Point3D eye = cameraEye();
    const Point3D looking = cameraTarget() - eye;
    // The dot product is positive when the point lies on the side the camera looks to. The length
    // test comes first because a zero vector has no direction to normalise.
    const bool inFront = looking.lengthSquared() > 0.0f && (clicked - eye).dot(looking.normalized()) > 0.0f;

    // The window's actions may go while the menu runs; only those still there are reset.
    std::vector<QPointer<QAction>> offered;
    auto menu = std::make_unique<QMenu>(this);
    const QVariant at = QVariant::fromValue(clicked);
    for (const char* name : addActionNames) {
        // This compares pointers, not text, which works because name is copied from the same
        // array.
        if (name != addActionNames[0] && !inFront)
            break;
        QAction* action = window()->findChild<QAction*>(QLatin1String(name));
        if (!action)
            continue;
        // The action belongs to the window and is shared, so the point must be set before exec()
        // triggers it.
        action->setData(at);
        menu->addAction(action);
        offered.emplace_back(action);
    }
    menu->addSeparator();
    QAction* copy = menu->addAction(theme::icon(QStringLiteral("screenShot")), QCoreApplication::translate("DesignView", "Copy image to clipboard"));
    QAction* save = menu->addAction(theme::icon(QStringLiteral("file-save")), QCoreApplication::translate("DesignView", "Save As Image ..."));
    QAction* chosen = menu->exec(event->globalPos());
    // The copy and save actions die with the menu, so the choice is reduced to two flags before
    // the reset. A dismissed menu returns null and sets neither.
    const bool copyChosen = chosen && chosen == copy;
    const bool saveChosen = chosen && chosen == save;
    menu.reset();
    for (const QPointer<QAction>& action : offered)
        if (action)
            action->setData(QVariant());
    if (saveChosen)
        saveScreenShotToFile();
    else if (copyChosen)
        saveScreenShotToClipboard();
}

} // namespace zok
