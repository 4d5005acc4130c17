#pragma once

#include "core/BaseNode.h"

#include <QMimeData>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTreeWidgetItem>

class QGraphicsScene;
class QTreeWidget;

namespace zok {
class EqualizerView;
class LinkGroup;
} // namespace zok

// Whether the node is one of the group's members, comparing addresses only, so that
// a node that is gone is never touched.
bool listsMember(const zok::LinkGroup& group, const zok::node::BaseNode* node);

// The row of a link group in the link-groups dock: "number: name" and, for a group
// of processor channels, the kinds of setting it keeps equal; one child row per
// member. It follows its group's notices.
class LinkGroupItem : public QTreeWidgetItem, public zok::node::BaseNode::Listener
{
public:
    // The bare name, which the in-place editor shows and writes.
    static constexpr int nameRole = Qt::UserRole + 1;
    enum Column { NameColumn = 0, DetailsColumn = 1 };

    // Appended to the tree's top level.
    LinkGroupItem(QObject* dockWidget, QTreeWidget* treeWidget, zok::LinkGroup* group);
    ~LinkGroupItem() override;

    zok::LinkGroup* group() const { return group_; }
    void refresh();
    void nodeChanged(const zok::node::BaseNode::Notice& notice) override;

    // "[ALL]" for every kind, or the kinds set in the order Eq, Gain, Dly, Inv, Mute
    // as "[Gain,Mute]".
    static QString linkedKindsText(int options);

private:
    QObject* dockWidget_;
    QTreeWidget* treeWidget_;
    zok::LinkGroup* group_;
};

// The row of one member under its group's row: the member's label and a small
// picture of its equalizer curve, which the dock watches for clicks.
class LinkGroupNodeItem : public QTreeWidgetItem, public zok::node::BaseNode::Listener
{
public:
    static constexpr int pictureWidth = 75;
    static constexpr int pictureHeight = 25;

    // Appended under the group's row.
    LinkGroupNodeItem(LinkGroupItem* groupRow, QObject* dockWidget, QTreeWidget* treeWidget, zok::LinkGroup* group,
                      zok::node::BaseNode* node);
    ~LinkGroupNodeItem() override;

    zok::LinkGroup* group() const { return group_; }
    zok::node::BaseNode* node() const { return node_; }
    zok::EqualizerView* picture() const;
    void refresh();
    void nodeChanged(const zok::node::BaseNode::Notice& notice) override;

private:
    QObject* dockWidget_;
    QTreeWidget* treeWidget_;
    zok::LinkGroup* group_;
    zok::node::BaseNode* node_;
    QPointer<QGraphicsScene> scene_;
};

// A member dragged inside the program between groups. It carries no format: the
// dock knows it by its class, so nothing from another program can pass for one.
class LinkGroupMimeData : public QMimeData
{
public:
    LinkGroupMimeData(zok::LinkGroup* group, zok::node::BaseNode* node) : group(group), node(node) {}

    zok::LinkGroup* const group;
    zok::node::BaseNode* const node;
};

// Edits a group's bare name rather than the "number: name" shown.
class LinkGroupEditDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

// Opens no editor: the details column only shows.
class LinkGroupNoEditDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
