/*
 * Keeps a tree of rows in step with the manager's list of threads and turns clicks on rows,
 * buttons and menu entries into calls on the manager. Changes travel one way: a handler alters the
 * manager, its signal arrives in onCalcThreadsChanged, and that matches the rows to the list. A
 * row holds a plain pointer to its thread, and this object listens to a thread for as long as the
 * row exists. A thread therefore has to outlive its row.
 */
#include "results/SplCalcThreadDockWidget.h"

#include "acoustics/SplCalcThreadManager.h"
#include "acoustics/calc/SplCalcThread.h"
#include "core/WorkspaceSettings.h"
#include "gui/Theme.h"
#include "results/SplItemsWidget.h"
#include "results/SplModelRows.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QHeaderView>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

namespace zok {

namespace {

const QString enableKey = QStringLiteral("enableCalculations");
const QString memberSoloMarker = QStringLiteral("S");

bool calculationsEnabled()
{
    // Calculations count as enabled while the key has not been stored.
    return WorkspaceSettings::instance()->settings->value(enableKey, true).toBool();
}

} // namespace

SplCalcThreadDockWidget::SplCalcThreadDockWidget(QWidget* root, SplCalcThreadManager* manager)
    : root_(root)
    , manager_(manager)
{
    // Comes first, because filling the rows needs the tree and the buttons that it sets up.
    setupWidgets();
    WorkspaceSettings::instance()->addChangeListener(this);
    onCalcThreadsChanged();
}

SplCalcThreadDockWidget::~SplCalcThreadDockWidget()
{
    if (WorkspaceSettings* settings = WorkspaceSettings::existingInstance())
        settings->removeChangeListener(this);
    // The rows are the record of which threads are being listened to. The tree is read here, so it
    // must still exist when this object is destroyed.
    QTreeWidget* tree = items_->tree();
    for (int index = 0; index < tree->topLevelItemCount(); ++index)
        if (auto* thread = static_cast<SplCalcThread*>(treeItemPointer(tree->topLevelItem(index))))
            thread->removeListener(this);
}

void SplCalcThreadDockWidget::setupWidgets()
{
    auto* tree = new SplItemsTreeWidget();
    tree->setColumnCount(2);
    tree->setHeaderHidden(true);
    tree->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    tree->clear();
    // The tree goes at the top of the dock's layout; without that layout it becomes a plain child
    // of the contents, or of the root if those are not found either.
    auto* contents = root_->findChild<QWidget*>(QStringLiteral("dockWidgetSPLModelsContents"));
    if (auto* layout = contents ? qobject_cast<QBoxLayout*>(contents->layout()) : nullptr)
        layout->insertWidget(0, tree);
    else
        tree->setParent(contents ? contents : root_);

    items_ = new SplItemsWidget(tree, this);
    tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    tree->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    tree->header()->setStretchLastSection(false);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);

    // Signals take two hops, from the tree to items_ and from there to this object, whose slots
    // receive SplWidgetItem rows.
    connect(tree, &QTreeWidget::customContextMenuRequested, items_, &SplItemsWidget::customContextMenuRequested);
    connect(tree, &QTreeWidget::itemSelectionChanged, items_, &SplItemsWidget::itemSelectionChanged);
    connect(tree, &QTreeWidget::itemChanged, items_, &SplItemsWidget::onItemChanged);
    connect(tree, &QTreeWidget::itemDoubleClicked, items_, &SplItemsWidget::onItemDoubleClicked);

    connect(items_, &SplItemsWidget::customContextMenuRequested, this, &SplCalcThreadDockWidget::onContextMenuRequested);
    connect(items_, &SplItemsWidget::itemChanged, this, &SplCalcThreadDockWidget::onItemChanged);
    connect(items_, &SplItemsWidget::itemDoubleClicked, this, &SplCalcThreadDockWidget::onItemDoubleClicked);
    connect(items_, &SplItemsWidget::itemSelectionChanged, this, &SplCalcThreadDockWidget::onSelectionChanged);

    enableBox_ = root_->findChild<QCheckBox*>(QStringLiteral("checkBoxSplModelsEnable"));
    if (enableBox_) {
        // Set before the signal is connected, so showing the stored value does not write it back.
        enableBox_->setCheckState(calculationsEnabled() ? Qt::Checked : Qt::Unchecked);
        connect(enableBox_, &QCheckBox::stateChanged, this, &SplCalcThreadDockWidget::onCheckBoxEnableChanged);
    }
    upButton_ = root_->findChild<QToolButton*>(QStringLiteral("toolButtonSPLModelsUp"));
    downButton_ = root_->findChild<QToolButton*>(QStringLiteral("toolButtonSPLModelsDown"));
    if (upButton_)
        connect(upButton_, &QToolButton::clicked, this, &SplCalcThreadDockWidget::onToolButtonUpClicked);
    if (downButton_)
        connect(downButton_, &QToolButton::clicked, this, &SplCalcThreadDockWidget::onToolButtonDownClicked);

    // A change of the current thread takes the same path as a change of the list, because each
    // pass also refreshes every row.
    connect(manager_, &SplCalcThreadManager::calcThreadsChanged, this, &SplCalcThreadDockWidget::onCalcThreadsChanged);
    connect(manager_, &SplCalcThreadManager::currentCalcThreadChanged, this,
            &SplCalcThreadDockWidget::onCalcThreadsChanged);
    onSelectionChanged();
}

// Builds a row outside the tree, so setting its check mark emits no itemChanged and does not make
// the thread current. The caller inserts it and registers the listener.
SplWidgetItem* SplCalcThreadDockWidget::createItem(SplCalcThread* thread)
{
    auto* row = new SplWidgetItem(QStringList{QStringLiteral("Group")}, 0);
    updateSplModelItemEditable(row);
    row->setText(0, thread->name());
    // Stored from exactly this pointer type and cast back to the same one; a void pointer made
    // from a base class could hold another address.
    row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(thread)));
    row->setCheckState(0, thread->running ? Qt::Checked : Qt::Unchecked);
    const std::vector<AbstractLineArray*>& arrays = thread->arrays();
    // A thread with a single array gets no child rows, and the context menu offers Rename only for
    // rows that have children.
    if (arrays.size() < 2)
        return row;
    for (AbstractLineArray* array : arrays) {
        // Children are plain QTreeWidgetItems whose pointer is an array, not a thread. The context
        // menu's cast to SplWidgetItem turns them away.
        auto* child = new QTreeWidgetItem(row);
        child->setText(0, QString::fromStdString(array->name()));
        child->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(array)));
        child->setText(1, array->isSolo() ? memberSoloMarker : QString());
        updateSplModelItemEditable(row);
    }
    return row;
}

// Matches the rows to the manager's list in place. After each pass the rows up to i hold the first
// threads of the list in order, so leftovers collect at the end. With rows M, A, B and the list M,
// B, the row B is found at 2 and moved to 1, and A, now last, is dropped.
void SplCalcThreadDockWidget::onCalcThreadsChanged()
{
    QTreeWidget* tree = items_->tree();
    int i = 0;
    for (SplCalcThread* thread : manager_->calcThreads()) {
        const int found = items_->indexOfThread(thread);
        QTreeWidgetItem* row = nullptr;
        if (found < 0) {
            row = createItem(thread);
            // Blocked because a changed check mark would reach onItemChanged, which sets the
            // current thread and so leads back here.
            const QSignalBlocker blocker(tree);
            if (i < tree->topLevelItemCount())
                tree->insertTopLevelItem(i, row);
            else
                tree->addTopLevelItem(row);
            // Paired with the removeListener in dropRow and in the destructor.
            thread->addListener(this);
        } else if (found > i) {
            const QSignalBlocker blocker(tree);
            row = tree->takeTopLevelItem(found);
            if (i < tree->topLevelItemCount())
                tree->insertTopLevelItem(i, row);
            else
                tree->addTopLevelItem(row);
        } else {
            row = tree->topLevelItem(i);
        }
        {
            const QSignalBlocker blocker(tree);
            refreshSplModelItem(row);
        }
        ++i;
    }
    while (tree->topLevelItemCount() > i)
        dropRow(tree->topLevelItemCount() - 1);
    // Selection changes made under the blockers were not reported, so the buttons are brought up
    // to date here.
    onSelectionChanged();
}

void SplCalcThreadDockWidget::dropRow(int index)
{
    QTreeWidget* tree = items_->tree();
    // Taking the row out hands it to the caller, hence the delete below, which also deletes its
    // children.
    QTreeWidgetItem* row = tree->takeTopLevelItem(index);
    // Calls into the thread, so a thread must not be deleted before its row is dropped.
    if (auto* thread = static_cast<SplCalcThread*>(treeItemPointer(row)))
        thread->removeListener(this);
    delete row;
}

void SplCalcThreadDockWidget::onItemChanged(SplWidgetItem* item, int)
{
    // Clearing a check mark changes nothing in the manager; only checking a row makes its thread
    // current.
    if (item->checkState(0) != Qt::Checked)
        return;
    if (auto* thread = static_cast<SplCalcThread*>(treeItemPointer(item)))
        manager_->setCurrentCalcThread(thread);
}

void SplCalcThreadDockWidget::onItemDoubleClicked(SplWidgetItem* item, int)
{
    if (item->checkState(0) == Qt::Unchecked)
        item->setCheckState(0, Qt::Checked);
}

void SplCalcThreadDockWidget::onToolButtonUpClicked()
{
    QTreeWidget* tree = items_->tree();
    // The main row stays first, so with two rows there is nothing to exchange.
    if (tree->topLevelItemCount() <= 2)
        return;
    for (SplWidgetItem* row : items_->selectedSplItems()) {
        if (tree->indexOfTopLevelItem(row) <= 1)
            continue;
        auto* thread = static_cast<SplCalcThread*>(treeItemPointer(row));
        const std::vector<SplCalcThread*>& threads = manager_->calcThreads();
        const auto found = std::find(threads.begin(), threads.end(), thread);
        // The place is worked out from the manager's list and before that list is altered.
        const int j = int(found - threads.begin());
        if (!thread || found == threads.end() || j < 2)
            return;
        manager_->removeCalcThreadFromList(thread);
        // Removal leaves the places above unchanged, so j - 1 is right: from 3 the thread goes to
        // 2 and the one that was there moves to 3.
        manager_->insertCalcThreadAt(j - 1, thread);
        // Emitted after both steps, so the rows are matched to the finished order. One click moves
        // one thread.
        emit manager_->calcThreadsChanged();
        return;
    }
}

void SplCalcThreadDockWidget::onToolButtonDownClicked()
{
    QTreeWidget* tree = items_->tree();
    if (tree->topLevelItemCount() <= 2)
        return;
    for (SplWidgetItem* row : items_->selectedSplItems()) {
        if (tree->indexOfTopLevelItem(row) <= 0)
            continue;
        auto* thread = static_cast<SplCalcThread*>(treeItemPointer(row));
        const std::vector<SplCalcThread*>& threads = manager_->calcThreads();
        const auto found = std::find(threads.begin(), threads.end(), thread);
        const int j = int(found - threads.begin());
        const int count = int(threads.size());
        if (!thread || found == threads.end() || j <= 0 || j >= count - 1)
            return;
        manager_->removeCalcThreadFromList(thread);
        // Removal moves the later threads up by one, so j + 1 lies behind the next one: with j = 1
        // the old 2 becomes 1 and the thread goes in at 2.
        manager_->insertCalcThreadAt(j + 1, thread);
        emit manager_->calcThreadsChanged();
        return;
    }
}

void SplCalcThreadDockWidget::onSelectionChanged()
{
    QTreeWidget* tree = items_->tree();
    const int rows = tree->topLevelItemCount();
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    bool up = false;
    bool down = false;
    // With four rows, row 0 enables neither button, row 1 only down, row 2 both and row 3 only up.
    // A selected child row has index -1 and enables neither.
    if (rows > 1 && selected.size() == 1) {
        const int k = tree->indexOfTopLevelItem(selected.front());
        up = k > 1;
        down = k > 0 && k < rows - 1;
    }
    if (upButton_)
        upButton_->setEnabled(up);
    if (downButton_)
        downButton_->setEnabled(down);
}

void SplCalcThreadDockWidget::onContextMenuRequested(const QPoint& position)
{
    QTreeWidget* tree = items_->tree();
    auto* row = dynamic_cast<SplWidgetItem*>(tree->itemAt(position));
    if (!row || tree->indexOfTopLevelItem(row) <= 0)
        return;
    // The actions carry the row as a QVariant, from which actionRow reads it back.
    registerSplWidgetItemMetaType();
    QMenu menu(tree);
    const QVariant data = QVariant::fromValue(row);
    if (row->childCount() > 0) {
        QAction* rename = menu.addAction(theme::icon(QStringLiteral("pencil")),
                                         tr("&Rename"), this, &SplCalcThreadDockWidget::onContextRenameItem);
        rename->setData(data);
    }
    QAction* remove = menu.addAction(theme::icon(QStringLiteral("delete")), tr("&Remove"), this,
                                     &SplCalcThreadDockWidget::onContextRemoveItem);
    remove->setData(data);
    menu.exec(tree->viewport()->mapToGlobal(position));
}

SplWidgetItem* SplCalcThreadDockWidget::actionRow() const
{
    auto* action = qobject_cast<QAction*>(sender());
    return action ? action->data().value<SplWidgetItem*>() : nullptr;
}

void SplCalcThreadDockWidget::onContextRenameItem()
{
    SplWidgetItem* row = actionRow();
    QTreeWidget* tree = items_->tree();
    // The row is looked up in the tree before use, since it may have been dropped while the menu
    // was open.
    if (!row || tree->indexOfTopLevelItem(row) < 0)
        return;
    tree->editItem(row, 0);
}

void SplCalcThreadDockWidget::onContextRemoveItem()
{
    SplWidgetItem* row = actionRow();
    QTreeWidget* tree = items_->tree();
    if (!row || tree->indexOfTopLevelItem(row) <= 0)
        return;
    auto* thread = static_cast<SplCalcThread*>(treeItemPointer(row));
    const std::vector<SplCalcThread*>& threads = manager_->calcThreads();
    if (!thread || (!threads.empty() && threads.front() == thread))
        return;
    // A thread already gone from the list only has its array listeners released; it is not deleted
    // here.
    if (std::find(threads.begin(), threads.end(), thread) == threads.end()) {
        manager_->releaseArrayListeners(thread);
        return;
    }
    // The current thread is replaced before it leaves the list. The first one is there to take
    // over, since it was ruled out above as the thread to remove.
    if (manager_->currentCalcThread() == thread)
        manager_->setCurrentCalcThread(threads.front());
    manager_->removeCalcThreadFromList(thread);
    manager_->releaseArrayListeners(thread);
    // Has to come before the delete: it makes onCalcThreadsChanged drop the row, and dropRow still
    // calls the thread. The row pointer is invalid afterwards.
    emit manager_->calcThreadsChanged();
    delete thread;
}

void SplCalcThreadDockWidget::onCheckBoxEnableChanged(int state)
{
    WorkspaceSettings::instance()->settings->setValue(enableKey, state != Qt::Unchecked);
}

void SplCalcThreadDockWidget::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source != WorkspaceSettings::existingInstance() || !enableBox_)
        return;
    // The way back from the setting to the box, for changes made elsewhere. Signals are blocked so
    // the value is not stored a second time.
    const Qt::CheckState shown = calculationsEnabled() ? Qt::Checked : Qt::Unchecked;
    if (enableBox_->checkState() == shown)
        return;
    const QSignalBlocker blocker(enableBox_);
    enableBox_->setCheckState(shown);
}

void SplCalcThreadDockWidget::nodeChanged(const node::BaseNode::Notice& notice)
{
    auto* thread = dynamic_cast<SplCalcThread*>(notice.source);
    if (!thread)
        return;
    // A thread without a row is ignored, as are notices other than Removed and Changed.
    const int index = items_->indexOfThread(thread);
    if (index < 0)
        return;
    if (notice.kind == node::BaseNode::Notice::Removed)
        dropRow(index);
    else if (notice.kind == node::BaseNode::Notice::Changed)
        refreshSplModelItem(items_->tree()->topLevelItem(index));
}

} // namespace zok
