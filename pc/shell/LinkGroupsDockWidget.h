#pragma once

#include "core/BaseNode.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTreeWidget>

#include <memory>

class LinkGroupEditDelegate;
class LinkGroupItem;
class LinkGroupMimeData;
class LinkGroupNoEditDelegate;
class QDockWidget;
class QDropEvent;
class QMouseEvent;

namespace zok {
class LinkGroup;
class Model;
} // namespace zok

// The link-groups dock ("Link Groups") from its form: one row per link group of the
// document, with its members below it. The user renames a group in place, drags a
// member onto another group, deletes a group or a member with Delete, opens a
// member's processing dialog by clicking its curve, and gets the node's context
// menu. The rows follow the document's link groups live and hold nothing of their
// own: every change goes through the groups and their manager.
class LinkGroupsDockWidget : public QObject, public zok::node::BaseNode::Listener
{
    Q_OBJECT

public:
    explicit LinkGroupsDockWidget(QWidget* mainWindow);
    ~LinkGroupsDockWidget() override;

    QDockWidget* dockWidget() const { return dockWidget_; }
    QTreeWidget* treeWidget() const { return treeWidget_; }
    zok::Model* model() const { return model_; }

    // Rows for the groups the document's manager adds, and away with those it deletes.
    void nodeChanged(const zok::node::BaseNode::Notice& notice) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void setModel(zok::Model* model);
    void setupUI();
    void treeWidgetContextMenu(const QPoint& position);
    void itemChanged(QTreeWidgetItem* item, int column);

private:
    void addGroupRow(zok::LinkGroup* group);
    // The point in the tree's viewport of a point of the watched widget.
    QPoint viewportPosition(QObject* watched, const QPoint& position) const;
    LinkGroupItem* groupRowAt(const QPoint& viewportPoint) const;
    // The member is still in its group, and the other group of the row takes it.
    bool canMoveTo(const LinkGroupMimeData& dragged, const LinkGroupItem* target) const;

    // The event filter's cases.
    void mousePressed(QObject* watched, QMouseEvent* event);
    void mouseMoved(QObject* watched, QMouseEvent* event);
    void deletePressed();
    bool dragMoved(QObject* watched, QDropEvent* event);
    void dropped(QObject* watched, QDropEvent* event);

    QDockWidget* dockWidget_;
    // Null once the tree is destroyed; later rebuilds then do nothing.
    QPointer<QTreeWidget> treeWidget_;
    zok::Model* model_ = nullptr;
    // Where the left button last went down, in the tree's viewport.
    QPoint pressPosition_;
    std::unique_ptr<LinkGroupEditDelegate> editDelegate_;
    std::unique_ptr<LinkGroupNoEditDelegate> noEditDelegate_;
};
