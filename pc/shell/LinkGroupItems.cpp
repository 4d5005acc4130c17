#include "shell/LinkGroupItems.h"

#include "assistant/BlandMessageItem.h"
#include "assistant/EqualizerView.h"
// The view keeps guarded pointers to its badge and message, which need their classes.
#include "assistant/LinkLabelItem.h"
#include "model/Equalizer.h"
#include "model/LinkGroup.h"
#include "model/ProcessorLinkGroup.h"

#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStringList>
#include <QTreeWidget>

#include <algorithm>

namespace {

struct LinkedKind
{
    int flag;
    const char* label;
};

// In the order the details list them.
constexpr LinkedKind linkedKinds[] = {{zok::ProcessorLinkGroup::Peq, "Eq"},
                                      {zok::ProcessorLinkGroup::Gain, "Gain"},
                                      {zok::ProcessorLinkGroup::Delay, "Dly"},
                                      {zok::ProcessorLinkGroup::Invert, "Inv"},
                                      {zok::ProcessorLinkGroup::Mute, "Mute"}};

QString numbered(const zok::LinkGroup& group, const QString& text)
{
    return QStringLiteral("%1: %2").arg(QString::number(group.number()), text);
}

} // namespace

bool listsMember(const zok::LinkGroup& group, const zok::node::BaseNode* node)
{
    const std::vector<zok::node::BaseNode*> members = group.otherMembers(nullptr);
    return node && std::find(members.begin(), members.end(), node) != members.end();
}

LinkGroupItem::LinkGroupItem(QObject* dockWidget, QTreeWidget* treeWidget, zok::LinkGroup* group)
    : QTreeWidgetItem(treeWidget), dockWidget_(dockWidget), treeWidget_(treeWidget), group_(group)
{
    group_->addListener(this);
    refresh();
}

LinkGroupItem::~LinkGroupItem()
{
    group_->removeListener(this);
}

QString LinkGroupItem::linkedKindsText(int options)
{
    using zok::ProcessorLinkGroup;
    if ((options & ProcessorLinkGroup::AllOptions) == ProcessorLinkGroup::AllOptions)
        return QStringLiteral("[ALL]");
    QStringList labels;
    for (const LinkedKind& kind : linkedKinds)
        if (options & kind.flag)
            labels << QLatin1String(kind.label);
    return QLatin1Char('[') + labels.join(QLatin1Char(',')) + QLatin1Char(']');
}

void LinkGroupItem::refresh()
{
    if (const auto* processors = dynamic_cast<const zok::ProcessorLinkGroup*>(group_))
        setText(DetailsColumn, numbered(*group_, linkedKindsText(processors->options())));
    // The bare name goes first: the tree reports every change of the row, and a
    // report that still found the old name would rename the group back.
    const QString name = QString::fromStdString(group_->name());
    setData(NameColumn, nameRole, name);
    setText(NameColumn, numbered(*group_, name));
    setFlags(flags() | Qt::ItemIsEditable);

    const std::vector<zok::node::BaseNode*> members = group_->otherMembers(nullptr);
    for (zok::node::BaseNode* member : members) {
        bool shown = false;
        for (int index = 0; index < childCount() && !shown; ++index)
            shown = static_cast<LinkGroupNodeItem*>(child(index))->node() == member;
        if (!shown)
            new LinkGroupNodeItem(this, dockWidget_, treeWidget_, group_, member);
    }
    for (int index = childCount() - 1; index >= 0; --index) {
        auto* row = static_cast<LinkGroupNodeItem*>(child(index));
        if (std::find(members.begin(), members.end(), row->node()) == members.end())
            delete row;
    }
}

void LinkGroupItem::nodeChanged(const zok::node::BaseNode::Notice& notice)
{
    // A group being deleted is left to the dock, which deletes this row.
    if (notice.kind != zok::node::BaseNode::Notice::Removed && !group_->isDestroying())
        refresh();
}

LinkGroupNodeItem::LinkGroupNodeItem(LinkGroupItem* groupRow, QObject* dockWidget, QTreeWidget* treeWidget,
                                     zok::LinkGroup* group, zok::node::BaseNode* node)
    : QTreeWidgetItem(groupRow), dockWidget_(dockWidget), treeWidget_(treeWidget), group_(group), node_(node)
{
    group_->addListener(this);
    refresh();
}

LinkGroupNodeItem::~LinkGroupNodeItem()
{
    group_->removeListener(this);
    // The tree deletes the picture later; it lets go of a scene that went first.
    delete scene_.data();
}

zok::EqualizerView* LinkGroupNodeItem::picture() const
{
    QWidget* holder = treeWidget_->itemWidget(const_cast<LinkGroupNodeItem*>(this), LinkGroupItem::DetailsColumn);
    return holder ? holder->findChild<zok::EqualizerView*>() : nullptr;
}

void LinkGroupNodeItem::refresh()
{
    // The group's own row drops this one once the node has left.
    if (!listsMember(*group_, node_))
        return;
    setText(LinkGroupItem::NameColumn, group_->memberLabel(node_));
    if (picture())
        return;
    // The tree bounds a column's width by the size limits of any row's widget, so
    // that a fixed-size picture would cut the details of the group rows: it stands
    // in a holder without limits.
    auto* holder = new QWidget(treeWidget_);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    scene_ = new QGraphicsScene(treeWidget_);
    auto* view = new zok::EqualizerView(scene_, true, holder);
    view->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    view->setEQData(dynamic_cast<zok::Equalizer*>(node_));
    // A view's mouse presses reach its viewport, not the view.
    view->viewport()->installEventFilter(dockWidget_);
    view->setFixedSize(pictureWidth, pictureHeight);
    layout->addWidget(view);
    layout->addStretch();
    treeWidget_->setItemWidget(this, LinkGroupItem::DetailsColumn, holder);
}

void LinkGroupNodeItem::nodeChanged(const zok::node::BaseNode::Notice& notice)
{
    if (notice.kind != zok::node::BaseNode::Notice::Removed && !group_->isDestroying())
        refresh();
}

void LinkGroupEditDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setText(index.data(LinkGroupItem::nameRole).toString());
}

void LinkGroupEditDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        model->setData(index, line->text(), LinkGroupItem::nameRole);
}

QWidget* LinkGroupNoEditDelegate::createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const
{
    return nullptr;
}
