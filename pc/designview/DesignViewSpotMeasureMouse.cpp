/*
 * Turns mouse, key and menu events on a microphone into selection, removal and locking.
 * Double-click and the Delete key share one removal path, which must be the last thing a handler
 * does because the item may be deleted in it. The menu goes through two callbacks, one adding the
 * lock entries and one acting on the chosen entry.
 */
#include "designview/DesignViewSpotMeasure.h"

#include "designview/DesignViewLanding.h"
#include "designview/LockMenuEntries.h"

#include "core/SelectionManager.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>

#include <map>
#include <memory>

namespace zok {

void DesignViewSpotMeasure::mousePressEvent(QMouseEvent* event, Line3D)
{
    event->accept();
    if (!spotMeasure_)
        return;
    SelectionManager* selection = SelectionManager::instance();
    // The menu that follows a right click acts on the selection it finds.
    if (event->buttons() == Qt::RightButton && selection->isSelected(spotMeasure_))
        return;
    // A right click on an unselected microphone also gets here, so the menu that follows finds it
    // selected.
    selection->select(spotMeasure_, event->modifiers().testFlag(Qt::ControlModifier));
}

void DesignViewSpotMeasure::removeMicrophone()
{
    Venue* venue = venue_;
    SpotMeasure* microphone = spotMeasure_;
    // The view may delete this item while it hears the microphone go: nothing of
    // it is touched afterwards.
    if (venue && microphone)
        venue->removeSpotMeasure(microphone);
}

void DesignViewSpotMeasure::mouseDoubleClickEvent(QMouseEvent* event, Line3D)
{
    event->accept();
    removeMicrophone();
}

void DesignViewSpotMeasure::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Delete) {
        event->ignore();
        return;
    }
    event->accept();
    removeMicrophone();
}

void DesignViewSpotMeasure::hoverEnterEvent(QMouseEvent* event, Line3D)
{
    const QString text = toolTipText();
    if (!text.isEmpty())
        QToolTip::showText(event->globalPos(), text);
    // paintGL rings a hovered microphone, so a repaint is due even without a tip.
    update();
}

void DesignViewSpotMeasure::hoverLeaveEvent(QMouseEvent*, Line3D)
{
    QToolTip::hideText();
    update();
}

void DesignViewSpotMeasure::contextMenuEvent(QContextMenuEvent* event, Line3D)
{
    if (!spotMeasure_) {
        event->accept();
        return;
    }
    // The lock entries and their targets, for the life of the menu.
    auto targets = std::make_shared<std::map<QAction*, node::BaseNode*>>();
    // Both callbacks hold the same map through the shared pointer, so chosen sees what addEntries
    // filled in.
    const auto addEntries = [this, targets](QMenu& menu, QAction* anchor) {
        *targets = addLockEntries(menu, anchor, venue_, spotMeasure_->lockNode(),
                                  QCoreApplication::translate("DesignViewItem", "Lock to"));
    };
    const auto chosen = [this, targets](QAction* action) {
        const auto found = targets->find(action);
        // An action missing from the map is no lock entry. The microphone is tested again since it
        // may have gone while the menu was open.
        if (found != targets->end() && spotMeasure_)
            toggleLock(found->second);
    };
    showNodeContextMenu(*this, spotMeasure_, event, addEntries, chosen);
}

// Choosing the node the microphone is already locked to releases the lock. The caller makes sure
// there is a microphone.
void DesignViewSpotMeasure::toggleLock(node::BaseNode* target)
{
    spotMeasure_->setLockNode(target == spotMeasure_->lockNode() ? nullptr : target);
}

} // namespace zok
