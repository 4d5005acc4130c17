#pragma once

#include "gui/LoadedFormDialog.h"

#include <QKeySequence>
#include <QMap>
#include <QModelIndex>
#include <QString>

class QAction;
class QComboBox;
class QEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

// The keyboard shortcuts of the menu bar's commands, edited in a tree of menus and
// commands built from the live actions at each opening. The rows hold the edited
// state; the actions and the stored mapping change only on OK, through the
// shortcut store.
class KeyboardShortcutsDialog : public LoadedFormDialog
{
    Q_OBJECT

public:
    // The form was loaded with the main window as its parent widget.
    KeyboardShortcutsDialog(QWidget* form, QObject* parent);

    // Rebuilds the tree from the menu bar's actions and shows the dialog.
    void showForMenuBar(QWidget* menuBar);

    // The one chord taken from the key-capture edit; empty when none is.
    const QKeySequence& capturedKeySequence() const { return capturedSequence; }

    // The key capture of the line edit.
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void actionSelected(const QModelIndex& index);
    void assignShortcutToCurrentAction();
    void removeShortcutFromCurrentAction();
    void saveKeyboardShortcutSettings();
    void restoreDefaultKeyboardShortcutSettings();

private:
    void bindForm();
    // The number of rows added directly under the parent.
    int addMenuItems(QMenu* menu, QTreeWidgetItem* parent, bool visibleOnly);
    bool addShortcutToRow(const QModelIndex& row, const QKeySequence& sequence);
    bool removeShortcutFromRow(const QModelIndex& row, const QKeySequence& sequence);
    void resetCapturePanel();
    void showNoSelection();
    // The row's shortcuts written to its second column, display text and data.
    void writeShortcuts(const QModelIndex& row, const QList<QKeySequence>& shortcuts);
    void fillShortcutBox(const QModelIndex& row);
    // Every row of the tree, in tree order.
    QModelIndexList allRows() const;
    // The shortcut index made anew from what the rows hold.
    void rebuildShortcutIndex();

    QTreeWidget* treeWidgetKeyboardShortcuts = nullptr;
    QGroupBox* groupBoxAxnKeyboardShortcuts = nullptr;
    QComboBox* comboBoxKeyboardShortcuts = nullptr;
    QLabel* labelShortcutAssignedTo = nullptr;
    QLabel* labelShortcutAssignedToLabel = nullptr;
    QLineEdit* lineEditAssignShortcut = nullptr;
    QKeySequence capturedSequence;
    // Every shortcut of the tree by its portable text, with the command that has it.
    QMap<QString, QAction*> shortcutIndex;
};
