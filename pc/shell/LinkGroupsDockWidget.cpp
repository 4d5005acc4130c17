/*
 * Shows the model's link groups as rows of a tree and keeps the two in step. setModel moves the
 * listener from the old group manager to the new one and rebuilds every row; afterwards the
 * manager's notices add or delete single group rows, while each row follows its own group. A name
 * edit travels the other way, from the row's data through itemChanged to the group. Without a tree
 * in the form, treeWidget_ stays null and no rows are made.
 */
#include "shell/LinkGroupsDockWidget.h"

#include "gui/LoadedFormDialog.h"
#include "model/LinkGroup.h"
#include "model/LinkGroupManager.h"
#include "model/Model.h"
#include "shell/ContextActionManager.h"
#include "shell/LinkGroupItems.h"

#include <QDockWidget>
#include <QHeaderView>
#include <QMenu>
#include <QTreeWidget>

namespace {

constexpr int nameColumnWidth = 150;

} // namespace

LinkGroupsDockWidget::LinkGroupsDockWidget(QWidget* mainWindow)
    : QObject(mainWindow),
      dockWidget_(qobject_cast<QDockWidget*>(
          loadForm(QStringLiteral(":/sonoplexisUiFiles/docks/linkGroupsDockWidget/linkGroupsDockWidget.ui"),
                   mainWindow))),
      editDelegate_(std::make_unique<LinkGroupEditDelegate>()),
      noEditDelegate_(std::make_unique<LinkGroupNoEditDelegate>())
{
    // The cast also gives null when the form's root is no dock. The bare dock made here holds no
    // tree, so the constructor then ends at the check below.
    if (!dockWidget_)
        dockWidget_ = new QDockWidget(tr("Link Groups"), mainWindow);
    treeWidget_ = dockWidget_->findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
    if (!treeWidget_)
        return;
    treeWidget_->setColumnWidth(LinkGroupItem::NameColumn, nameColumnWidth);
    // A stretched last column would take the dock's width, and cut its details.
    treeWidget_->header()->setStretchLastSection(false);
    treeWidget_->header()->setSectionResizeMode(LinkGroupItem::DetailsColumn, QHeaderView::ResizeToContents);
    treeWidget_->setAcceptDrops(true);
    treeWidget_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(treeWidget_, &QTreeWidget::customContextMenuRequested, this, &LinkGroupsDockWidget::treeWidgetContextMenu);
    connect(treeWidget_, &QTreeWidget::itemChanged, this, &LinkGroupsDockWidget::itemChanged);
    // Mouse and drag events arrive at the viewport, key presses at the tree itself, so eventFilter
    // has to watch both.
    treeWidget_->viewport()->installEventFilter(this);
    treeWidget_->installEventFilter(this);
    treeWidget_->setItemDelegateForColumn(LinkGroupItem::NameColumn, editDelegate_.get());
    treeWidget_->setItemDelegateForColumn(LinkGroupItem::DetailsColumn, noEditDelegate_.get());
}

LinkGroupsDockWidget::~LinkGroupsDockWidget()
{
    // The tree can outlive this object, but the delegates go with its members, so the tree has to
    // let go of them here.
    setModel(nullptr);
    if (treeWidget_) {
        treeWidget_->setItemDelegateForColumn(LinkGroupItem::NameColumn, nullptr);
        treeWidget_->setItemDelegateForColumn(LinkGroupItem::DetailsColumn, nullptr);
    }
}

void LinkGroupsDockWidget::setModel(zok::Model* model)
{
    if (model_ && model_->linkGroups())
        model_->linkGroups()->removeListener(this);
    model_ = model;
    if (model_ && model_->linkGroups())
        model_->linkGroups()->addListener(this);
    setupUI();
}

void LinkGroupsDockWidget::setupUI()
{
    if (!treeWidget_)
        return;
    // Deleting a row unregisters it from its group, so the groups of the previous model must still
    // exist here.
    treeWidget_->clear();
    if (!model_ || !model_->linkGroups())
        return;
    for (zok::LinkGroup* group : model_->linkGroups()->groups())
        addGroupRow(group);
}

void LinkGroupsDockWidget::addGroupRow(zok::LinkGroup* group)
{
    (new LinkGroupItem(this, treeWidget_, group))->setExpanded(true);
}

void LinkGroupsDockWidget::nodeChanged(const zok::node::BaseNode::Notice& notice)
{
    auto* group = dynamic_cast<zok::LinkGroup*>(notice.source);
    if (!treeWidget_ || !group)
        return;
    if (notice.kind == zok::node::BaseNode::Notice::Removed) {
        // Runs backwards because deleting a row shifts the later ones down: with row 1 of three
        // gone, the old row 2 becomes row 1, already checked.
        for (int index = treeWidget_->topLevelItemCount() - 1; index >= 0; --index) {
            auto* row = static_cast<LinkGroupItem*>(treeWidget_->topLevelItem(index));
            if (row->group() == group)
                delete row;
        }
        return;
    }
    if (notice.kind != zok::node::BaseNode::Notice::Added)
        return;
    // A group that setupUI has already listed must not get a second row.
    for (int index = 0; index < treeWidget_->topLevelItemCount(); ++index)
        if (static_cast<LinkGroupItem*>(treeWidget_->topLevelItem(index))->group() == group)
            return;
    addGroupRow(group);
}

void LinkGroupsDockWidget::itemChanged(QTreeWidgetItem* item, int column)
{
    auto* row = dynamic_cast<LinkGroupItem*>(item);
    if (!row || column != LinkGroupItem::NameColumn)
        return;
    // For group 2 named "Left" the text is "2: Left" but this role holds "Left", so the number
    // never gets into the group's name.
    const QVariant name = row->data(LinkGroupItem::NameColumn, LinkGroupItem::nameRole);
    if (name.isValid())
        row->group()->setName(name.toString().toStdString());
}

void LinkGroupsDockWidget::treeWidgetContextMenu(const QPoint& position)
{
    if (!treeWidget_)
        return;
    zok::node::BaseNode* node = nullptr;
    QTreeWidgetItem* row = treeWidget_->itemAt(position);
    if (auto* groupRow = dynamic_cast<LinkGroupItem*>(row))
        node = groupRow->group();
    else if (auto* memberRow = dynamic_cast<LinkGroupNodeItem*>(row))
        node = memberRow->node();
    if (!node)
        return;
    QMenu menu;
    ContextActionManager actions(treeWidget_);
    actions.buildContextMenu(&menu, node);
    // The position is in viewport coordinates; exec returns null when the menu is dismissed.
    if (QAction* chosen = menu.exec(treeWidget_->viewport()->mapToGlobal(position)))
        actions.executeAction(chosen);
}
