#include "shell/LinkGroupsDockWidget.h"

#include "assistant/AcousticViewDialog.h"
#include "assistant/BlandMessageItem.h"
#include "assistant/EqualizerView.h"
// The view keeps guarded pointers to its badge and message, which need their classes.
#include "assistant/LinkLabelItem.h"
#include "model/Equalizer.h"
#include "model/LinkGroup.h"
#include "model/LinkGroupManager.h"
#include "model/Model.h"
#include "shell/LinkGroupItems.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>

#include <algorithm>

namespace {

// The member picture whose viewport the watched object is.
zok::EqualizerView* pictureOf(QObject* watched)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    auto* view = widget ? qobject_cast<zok::EqualizerView*>(widget->parentWidget()) : nullptr;
    return view && view->viewport() == widget ? view : nullptr;
}

} // namespace

bool LinkGroupsDockWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The tree's viewport still sends events while the tree deletes its children,
    // when it is no longer a tree: only the pointer's state may be read then.
    if (treeWidget_.isNull())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        mousePressed(watched, static_cast<QMouseEvent*>(event));
        return false;
    case QEvent::MouseMove:
        mouseMoved(watched, static_cast<QMouseEvent*>(event));
        return false;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete)
            deletePressed();
        return false;
    case QEvent::DragEnter:
        static_cast<QDragEnterEvent*>(event)->acceptProposedAction();
        return true;
    case QEvent::DragMove:
        return dragMoved(watched, static_cast<QDropEvent*>(event));
    case QEvent::Drop:
        dropped(watched, static_cast<QDropEvent*>(event));
        return true;
    case QEvent::DragLeave:
        return true;
    default:
        return false;
    }
}

QPoint LinkGroupsDockWidget::viewportPosition(QObject* watched, const QPoint& position) const
{
    QWidget* viewport = treeWidget_->viewport();
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget == viewport)
        return position;
    return viewport->mapFromGlobal(widget->mapToGlobal(position));
}

LinkGroupItem* LinkGroupsDockWidget::groupRowAt(const QPoint& viewportPoint) const
{
    return dynamic_cast<LinkGroupItem*>(treeWidget_->itemAt(viewportPoint));
}

void LinkGroupsDockWidget::mousePressed(QObject* watched, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    zok::EqualizerView* picture = pictureOf(watched);
    if (!picture) {
        pressPosition_ = viewportPosition(watched, event->pos());
        return;
    }
    auto* equalizer = dynamic_cast<zok::Equalizer*>(picture->eqData());
    if (!equalizer)
        return;
    // Owned by the main window rather than the picture, which goes with every
    // rebuild of the rows (an undo, say) while the dialog stays open.
    zok::AcousticViewDialog* dialog =
        zok::openProcessingDialog(equalizer->zok::node::BaseNode::parent(), treeWidget_->window());
    if (!dialog)
        return;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void LinkGroupsDockWidget::mouseMoved(QObject* watched, QMouseEvent* event)
{
    if (pictureOf(watched) || !(event->buttons() & Qt::LeftButton))
        return;
    if ((viewportPosition(watched, event->pos()) - pressPosition_).manhattanLength()
        < QApplication::startDragDistance())
        return;
    auto* row = dynamic_cast<LinkGroupNodeItem*>(treeWidget_->itemAt(pressPosition_));
    if (!row)
        return;
    auto* drag = new QDrag(treeWidget_);
    drag->setMimeData(new LinkGroupMimeData(row->group(), row->node()));
    drag->exec(Qt::MoveAction);
}

void LinkGroupsDockWidget::deletePressed()
{
    QTreeWidgetItem* current = treeWidget_->currentItem();
    if (auto* groupRow = dynamic_cast<LinkGroupItem*>(current)) {
        if (model_ && model_->linkGroups())
            model_->linkGroups()->removeGroup(groupRow->group());
    } else if (auto* memberRow = dynamic_cast<LinkGroupNodeItem*>(current)) {
        memberRow->group()->removeNode(memberRow->node());
    }
}

bool LinkGroupsDockWidget::canMoveTo(const LinkGroupMimeData& dragged, const LinkGroupItem* target) const
{
    if (!target || !model_ || !model_->linkGroups() || target->group() == dragged.group)
        return false;
    // The drag ran a loop of its own, in which the document may have changed.
    const std::vector<zok::LinkGroup*>& groups = model_->linkGroups()->groups();
    if (std::find(groups.begin(), groups.end(), dragged.group) == groups.end()
        || !listsMember(*dragged.group, dragged.node))
        return false;
    // Taken out of its group first, a member the other group refused would end in none.
    return target->group()->canLink(dragged.node);
}

bool LinkGroupsDockWidget::dragMoved(QObject* watched, QDropEvent* event)
{
    const auto* dragged = dynamic_cast<const LinkGroupMimeData*>(event->mimeData());
    if (!dragged) {
        event->ignore();
        return false;
    }
    if (!canMoveTo(*dragged, groupRowAt(viewportPosition(watched, event->pos()))))
        return false;
    event->acceptProposedAction();
    return true;
}

void LinkGroupsDockWidget::dropped(QObject* watched, QDropEvent* event)
{
    const auto* dragged = dynamic_cast<const LinkGroupMimeData*>(event->mimeData());
    LinkGroupItem* target = dragged ? groupRowAt(viewportPosition(watched, event->pos())) : nullptr;
    if (!dragged || !canMoveTo(*dragged, target)) {
        event->ignore();
        return;
    }
    zok::LinkGroup* to = target->group();
    dragged->group->removeNode(dragged->node);
    to->addNode(dragged->node);
    event->acceptProposedAction();
}
