#pragma once

#include <QMetaType>
#include <QObject>
#include <QTreeWidget>
#include <QTreeWidgetItem>

class QPoint;

namespace zok {

class SplCalcThread;

// The list of SPL models. A double-click picks a model and never opens the editor;
// F2 and the Rename command still edit.
class SplItemsTreeWidget : public QTreeWidget
{
    Q_OBJECT

public:
    explicit SplItemsTreeWidget(QWidget* parent = nullptr);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
};

// A top-level row of the list: one SPL model, its pointer under the user role of
// column 0, checked while the model is the current one. Child rows are plain items.
class SplWidgetItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
};

// Lets a row pointer ride in a menu action's data; registers once.
void registerSplWidgetItemMetaType();

// Turns the tree's signals into signals about model rows, and keeps exactly one
// model row checked.
class SplItemsWidget : public QObject
{
    Q_OBJECT

public:
    explicit SplItemsWidget(QTreeWidget* tree, QObject* parent = nullptr);

    QTreeWidget* tree() const { return tree_; }
    // The top-level index of the row holding the model; -1 when none does.
    int indexOfThread(const SplCalcThread* thread) const;
    // The selected model rows, child rows left out.
    QList<SplWidgetItem*> selectedSplItems() const;

signals:
    void customContextMenuRequested(const QPoint& position);
    void itemSelectionChanged();
    void itemChanged(SplWidgetItem* item, int column);
    void itemDoubleClicked(SplWidgetItem* item, int column);

public slots:
    void onItemChanged(QTreeWidgetItem* item, int column);
    void onItemDoubleClicked(QTreeWidgetItem* item, int column);

private:
    QTreeWidget* tree_; // owned by the dock's contents
};

} // namespace zok

Q_DECLARE_METATYPE(zok::SplWidgetItem*)
