/*
 * Narrows what the SPL model tree reports down to its model rows and passes renames on to the
 * models. A dynamic_cast to SplWidgetItem tells a model row from a plain child row, and the
 * pointer stored in the row leads to its SplCalcThread. Check marks go through onItemChanged,
 * which announces a checked row and restores the last mark when it is cleared.
 */
#include "results/SplItemsWidget.h"

#include "acoustics/calc/SplCalcThread.h"
#include "results/SplModelRows.h"

#include <QAbstractItemView>
#include <QModelIndex>

namespace zok {

SplItemsTreeWidget::SplItemsTreeWidget(QWidget* parent)
    : QTreeWidget(parent)
{
}

bool SplItemsTreeWidget::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Only this trigger is refused; the base class still decides about the others from its own
    // edit triggers.
    if (trigger == QAbstractItemView::DoubleClicked)
        return false;
    return QTreeWidget::edit(index, trigger, event);
}

void registerSplWidgetItemMetaType()
{
    static const int id = qRegisterMetaType<SplWidgetItem*>("SplWidgetItem*");
    Q_UNUSED(id);
}

SplItemsWidget::SplItemsWidget(QTreeWidget* tree, QObject* parent)
    : QObject(parent)
    , tree_(tree)
{
}

int SplItemsWidget::indexOfThread(const SplCalcThread* thread) const
{
    for (int index = 0; index < tree_->topLevelItemCount(); ++index)
        if (treeItemPointer(tree_->topLevelItem(index)) == thread)
            return index;
    return -1;
}

QList<SplWidgetItem*> SplItemsWidget::selectedSplItems() const
{
    QList<SplWidgetItem*> rows;
    for (QTreeWidgetItem* item : tree_->selectedItems())
        if (auto* row = dynamic_cast<SplWidgetItem*>(item))
            rows.append(row);
    return rows;
}

void SplItemsWidget::onItemChanged(QTreeWidgetItem* item, int column)
{
    auto* row = dynamic_cast<SplWidgetItem*>(item);
    if (!row)
        return;
    // The same notification arrives for a rename and for a check mark, so the model is renamed
    // only when the text really differs.
    auto* splModel = static_cast<SplCalcThread*>(treeItemPointer(row));
    if (splModel && row->text(0) != splModel->name())
        splModel->setName(row->text(0));
    if (row->checkState(0) == Qt::Checked) {
        emit itemChanged(row, column);
        return;
    }
    // Clearing a mark passes without a signal while another top-level row is checked. Otherwise
    // the mark is put back, and the tree raises a further item change for it, which takes the
    // checked branch above.
    for (int index = 0; index < tree_->topLevelItemCount(); ++index) {
        QTreeWidgetItem* other = tree_->topLevelItem(index);
        if (other != row && other->checkState(0) == Qt::Checked)
            return;
    }
    // The last check mark cannot be taken away: some model is always current.
    row->setCheckState(0, Qt::Checked);
}

void SplItemsWidget::onItemDoubleClicked(QTreeWidgetItem* item, int column)
{
    if (auto* row = dynamic_cast<SplWidgetItem*>(item))
        emit itemDoubleClicked(row, column);
}

} // namespace zok
