#pragma once

#include "core/BaseNode.h"

#include <juce_events/juce_events.h>

#include <QObject>

class QCheckBox;
class QPoint;
class QToolButton;
class QWidget;

namespace zok {

class SplCalcThread;
class SplCalcThreadManager;
class SplItemsWidget;
class SplWidgetItem;

// The controller of the "SPL Models" dock: the list of the manager's SPL models, in
// its order, with the current one checked; renaming, removing and moving models,
// and the switch of all calculations. The first model, the main one, always stays
// first. The dock's widgets come from the main window's form and are found by name
// under the root widget.
class SplCalcThreadDockWidget : public QObject, public node::BaseNode::Listener, public juce::ChangeListener
{
    Q_OBJECT

public:
    SplCalcThreadDockWidget(QWidget* root, SplCalcThreadManager* manager);
    ~SplCalcThreadDockWidget() override;

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    SplItemsWidget* itemsWidget() const { return items_; }
    SplWidgetItem* createItem(SplCalcThread* thread);

public slots:
    void onItemChanged(SplWidgetItem* item, int column);
    void onItemDoubleClicked(SplWidgetItem* item, int column);
    void onToolButtonUpClicked();
    void onToolButtonDownClicked();
    void onSelectionChanged();
    void onCalcThreadsChanged();
    void onContextMenuRequested(const QPoint& position);
    void onContextRemoveItem();
    void onContextRenameItem();
    void onCheckBoxEnableChanged(int state);

private:
    void setupWidgets();
    // The row a context action of the menu carries; null when the sender is none.
    SplWidgetItem* actionRow() const;
    void dropRow(int index);

    QWidget* root_;
    SplItemsWidget* items_ = nullptr;
    QCheckBox* enableBox_ = nullptr;
    SplCalcThreadManager* manager_;
    QToolButton* upButton_ = nullptr;
    QToolButton* downButton_ = nullptr;
};

} // namespace zok
