/*
 * Runs the dialog in which the user looks up, assigns and removes the shortcuts of the menu
 * commands. showForMenuBar copies the actions' shortcuts into tree rows, and all editing then
 * works on those rows; the actions change only when the dialog is accepted and
 * saveKeyboardShortcutSettings writes the rows back. Beside the rows, shortcutIndex maps a
 * shortcut's portable text to its command, to find conflicts quickly, and must follow each change
 * to a row. Key presses reach capturedSequence through the event filter on the line edit, and
 * assignShortcutToCurrentAction takes them from there.
 */
#include "shell/KeyboardShortcutsDialog.h"

#include "core/WorkspaceSettings.h"
#include "gui/ThemedMessageBox.h"
#include "shell/KeyboardShortcutStore.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVariant>

#include <functional>

namespace {

// The category starts at info level, so the debug messages below appear only when a logging rule
// turns them on.
Q_LOGGING_CATEGORY(shortcutCaptureLog, "sonoplexis.shortcuts", QtInfoMsg)

QString portableText(const QKeySequence& sequence)
{
    return sequence.toString(QKeySequence::PortableText);
}

// Native text is for display alone; index keys use the portable text, which does not vary with
// platform or language.
QString nativeText(const QKeySequence& sequence)
{
    return sequence.toString(QKeySequence::NativeText);
}

// The command of a row, null for a menu row.
QAction* commandOf(const QModelIndex& row)
{
    // Going to column 0 first lets a cell of either column be passed. An invalid index gives an
    // invalid value and so a null pointer.
    return row.siblingAtColumn(0).data(Qt::UserRole).value<QAction*>();
}

// The row's shortcut list; invalid for a row without one.
QVariant shortcutDataOf(const QModelIndex& row)
{
    return row.siblingAtColumn(1).data(Qt::UserRole);
}

QList<QKeySequence> sequencesOf(const QVariant& data)
{
    // An invalid value converts to an empty list, so a row without shortcut data gives no
    // sequences.
    QList<QKeySequence> sequences;
    for (const QVariant& value : data.toList())
        sequences << value.value<QKeySequence>();
    return sequences;
}

// Holding down a combination sends these as key presses of their own, before the key that
// completes it.
bool isModifierKey(int key)
{
    return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta;
}

// Keys that clear the edit: they could never be typed as a shortcut here.
bool isClearingKey(int key)
{
    return key == Qt::Key_Delete || key == Qt::Key_Backspace || key == Qt::Key_Clear;
}

} // namespace

KeyboardShortcutsDialog::KeyboardShortcutsDialog(QWidget* form, QObject* parent) : LoadedFormDialog(form, parent)
{
    bindForm();
}

// Finds the form's widgets by object name and connects them. The six parts of the panel are needed
// together; the buttons are optional, and one that is missing only loses its function.
void KeyboardShortcutsDialog::bindForm()
{
    treeWidgetKeyboardShortcuts = formChild<QTreeWidget>("treeWidgetKeyboardShortcuts");
    groupBoxAxnKeyboardShortcuts = formChild<QGroupBox>("groupBoxAxnKeyboardShortcuts");
    comboBoxKeyboardShortcuts = formChild<QComboBox>("comboBoxKeyboardShortcuts");
    labelShortcutAssignedTo = formChild<QLabel>("labelShortcutAssignedTo");
    labelShortcutAssignedToLabel = formChild<QLabel>("labelShortcutAssignedToLabel");
    lineEditAssignShortcut = formChild<QLineEdit>("lineEditAssignShortcut");
    // A form that lacks a part of the panel gets no behaviour at all.
    if (!treeWidgetKeyboardShortcuts || !groupBoxAxnKeyboardShortcuts || !comboBoxKeyboardShortcuts
        || !labelShortcutAssignedTo || !labelShortcutAssignedToLabel || !lineEditAssignShortcut) {
        // The tree pointer doubles as the sign that the form is usable; the slots, the event
        // filter and showForMenuBar test it before they touch another widget.
        treeWidgetKeyboardShortcuts = nullptr;
        return;
    }

    connect(treeWidgetKeyboardShortcuts->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &KeyboardShortcutsDialog::actionSelected);
    if (auto* buttons = formChild<QDialogButtonBox>("buttonBoxKeyboardShortcuts"))
        if (QPushButton* restore = buttons->button(QDialogButtonBox::RestoreDefaults))
            connect(restore, &QAbstractButton::clicked, this,
                    &KeyboardShortcutsDialog::restoreDefaultKeyboardShortcutSettings);
    if (auto* assign = formChild<QPushButton>("pushButtonAssignShortcut"))
        connect(assign, &QAbstractButton::clicked, this, &KeyboardShortcutsDialog::assignShortcutToCurrentAction);
    if (auto* remove = formChild<QPushButton>("pushButtonRemoveShortcut"))
        connect(remove, &QAbstractButton::clicked, this, &KeyboardShortcutsDialog::removeShortcutFromCurrentAction);
    // Only acceptance writes anything back; a dialog that is cancelled leaves actions and settings
    // as they were.
    if (auto* dialog = qobject_cast<QDialog*>(form()))
        connect(dialog, &QDialog::accepted, this, &KeyboardShortcutsDialog::saveKeyboardShortcutSettings);
    // The context menu would let text be pasted in past the key capture.
    lineEditAssignShortcut->setContextMenuPolicy(Qt::NoContextMenu);
    lineEditAssignShortcut->installEventFilter(this);
}

// capturedSequence keeps its value here. The emptied line edit is what stops
// assignShortcutToCurrentAction from using it again.
void KeyboardShortcutsDialog::resetCapturePanel()
{
    lineEditAssignShortcut->clear();
    labelShortcutAssignedTo->clear();
    labelShortcutAssignedToLabel->hide();
}

void KeyboardShortcutsDialog::showNoSelection()
{
    groupBoxAxnKeyboardShortcuts->setTitle(tr("Command: <No Selection>"));
    groupBoxAxnKeyboardShortcuts->setEnabled(false);
}

// Rows and index are built anew from the actions at each call, so edits left over from a cancelled
// showing disappear.
void KeyboardShortcutsDialog::showForMenuBar(QWidget* menuBar)
{
    if (!treeWidgetKeyboardShortcuts || !form())
        return;
    // Monitor-only mode hides commands; those it hides are not offered.
    const bool visibleOnly = WorkspaceSettings::instance()->value(QStringLiteral("monitorMode")).toBool();
    QTreeWidget* tree = treeWidgetKeyboardShortcuts;
    tree->clear();
    tree->setColumnCount(2);
    tree->header()->setSectionResizeMode(QHeaderView::Stretch);
    tree->setAllColumnsShowFocus(true);
    showNoSelection();
    resetCapturePanel();
    // addMenuItems only adds to the index, so it has to be emptied before the rows are built.
    shortcutIndex.clear();
    if (menuBar) {
        for (QAction* action : menuBar->actions()) {
            if (visibleOnly && !action->isVisible())
                continue;
            // A top-level action without a menu gets no row. The count returned is not used here,
            // so a top-level menu keeps its row even when it is empty.
            if (QMenu* menu = action->menu())
                addMenuItems(menu, new QTreeWidgetItem(tree, QStringList{menu->title()}), visibleOnly);
        }
    }
    show();
}

// Returns the number of rows added directly below the parent, which tells the calling level
// whether a submenu turned out empty.
int KeyboardShortcutsDialog::addMenuItems(QMenu* menu, QTreeWidgetItem* parent, bool visibleOnly)
{
    int added = 0;
    for (QAction* action : menu->actions()) {
        if (visibleOnly && !action->isVisible())
            continue;
        if (QMenu* submenu = action->menu()) {
            auto* row = new QTreeWidgetItem(parent, QStringList{submenu->title()});
            // The submenu's row must exist before its children can be attached, so it is made
            // first and deleted again if none came. Deleting a tree item also takes it out of its
            // parent.
            if (addMenuItems(submenu, row, visibleOnly) == 0)
                delete row;
            else
                ++added;
            continue;
        }
        // The store keys the shortcuts by object name, and a row needs a text.
        if (action->objectName().isEmpty() || action->text().isEmpty())
            continue;
        QList<QKeySequence> shortcuts = action->shortcuts();
        sortByPortableText(shortcuts);
        QStringList display;
        QVariantList data;
        for (const QKeySequence& shortcut : shortcuts) {
            display << nativeText(shortcut);
            data << QVariant::fromValue(shortcut);
            shortcutIndex.insert(portableText(shortcut), action);
        }
        auto* row = new QTreeWidgetItem(parent, QStringList{action->text(), display.join(QLatin1Char(','))});
        row->setData(0, Qt::UserRole, QVariant::fromValue(action));
        // The list is stored even when empty. It is then still a valid value, which is how
        // addShortcutToRow knows that the row can take a first shortcut.
        row->setData(1, Qt::UserRole, data);
        ++added;
    }
    return added;
}

void KeyboardShortcutsDialog::fillShortcutBox(const QModelIndex& row)
{
    comboBoxKeyboardShortcuts->clear();
    // Each entry carries the sequence itself, so that removal does not have to read it back from
    // the native text.
    for (const QKeySequence& shortcut : sequencesOf(shortcutDataOf(row)))
        comboBoxKeyboardShortcuts->addItem(nativeText(shortcut), QVariant::fromValue(shortcut));
    comboBoxKeyboardShortcuts->setEnabled(comboBoxKeyboardShortcuts->count() > 0);
}

// Brings the panel in line with the row: a command's row enables it and lists its shortcuts, while
// a menu row or no row disables it. Also called directly after the defaults are restored, when the
// row has stayed but its contents have changed.
void KeyboardShortcutsDialog::actionSelected(const QModelIndex& index)
{
    if (!treeWidgetKeyboardShortcuts)
        return;
    comboBoxKeyboardShortcuts->clear();
    lineEditAssignShortcut->clear();
    if (QAction* command = commandOf(index)) {
        groupBoxAxnKeyboardShortcuts->setTitle(tr("Command: ") + command->text());
        groupBoxAxnKeyboardShortcuts->setEnabled(true);
        fillShortcutBox(index);
    } else {
        showNoSelection();
    }
    labelShortcutAssignedTo->clear();
    labelShortcutAssignedToLabel->hide();
}

// Returning true keeps the key press from the line edit, so its text is set only from here. Other
// events, and those of other objects, pass through with false.
bool KeyboardShortcutsDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (!treeWidgetKeyboardShortcuts || watched != lineEditAssignShortcut || event->type() != QEvent::KeyPress)
        return false;
    const auto* press = static_cast<QKeyEvent*>(event);
    const int key = press->key();
    // Return assigns; the keypad's Enter is a key like any other.
    if (key == Qt::Key_Return) {
        assignShortcutToCurrentAction();
        return true;
    }
    // Forgotten before the key is looked at, so a key that gives no shortcut leaves nothing from
    // an earlier press to assign.
    capturedSequence = QKeySequence();
    if (key == Qt::Key_unknown) {
        qCDebug(shortcutCaptureLog) << "Unknown key from a macro probably";
        resetCapturePanel();
    } else if (isClearingKey(key)) {
        resetCapturePanel();
    } else if (isModifierKey(key)) {
        qCDebug(shortcutCaptureLog) << "Single click of special key: Ctrl, Shift, Alt or Meta";
        qCDebug(shortcutCaptureLog) << "New KeySequence:" << press->text();
        resetCapturePanel();
    } else {
        qCDebug(shortcutCaptureLog) << "Pressed Key:" << press->text();
        // The mask drops the keypad flag, so a digit from the keypad gives the same sequence as
        // one from the main keys. Ctrl, Shift and K together give "Ctrl+Shift+K".
        const Qt::KeyboardModifiers modifiers =
            press->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        capturedSequence = QKeySequence(key | int(modifiers));
        const QString text = nativeText(capturedSequence);
        qCDebug(shortcutCaptureLog) << "New KeySequence:" << text;
        lineEditAssignShortcut->setText(text);
        // A sequence without an owner gives a null pointer, which empties and hides the hint. The
        // index reflects the edited rows, so a shortcut reassigned a moment ago already shows its
        // new command.
        QAction* owner = shortcutIndex.value(portableText(capturedSequence));
        labelShortcutAssignedTo->setText(owner ? owner->text() : QString());
        labelShortcutAssignedToLabel->setVisible(owner != nullptr);
    }
    return true;
}

// Gives the captured shortcut to the selected command. When another command has it, the user is
// asked first, and a refusal changes nothing but the panel. Both the sequence and the line edit's
// text must be present, because clearing the panel empties only the text.
void KeyboardShortcutsDialog::assignShortcutToCurrentAction()
{
    if (!treeWidgetKeyboardShortcuts || capturedSequence.isEmpty() || lineEditAssignShortcut->text().isEmpty())
        return;
    const QModelIndex current = treeWidgetKeyboardShortcuts->currentIndex();
    QAction* command = commandOf(current);
    if (!command)
        return;
    if (QAction* owner = shortcutIndex.value(portableText(capturedSequence))) {
        const QString sequence = nativeText(capturedSequence);
        const QString assigned =
            tr("The keyboard shortcut '<strong>%1</strong>' is already assigned to the command '<strong>%2</strong>'.")
                .arg(sequence, owner->text());
        // Only a message is needed here; going on would ask the user to move the shortcut from the
        // command to itself.
        if (owner == command) {
            showThemedMessageBox(QMessageBox::Information, tr("Keyboard Shortcut Already Exists"), assigned,
                                 QMessageBox::Ok, form());
            resetCapturePanel();
            return;
        }
        const QString question =
            tr("The keyboard shortcut '<strong>%1</strong>' is already assigned to the command '<strong>%2</strong>'."
               "<br/><br/>Do you want to reassign the shortcut to the command '<strong>%3</strong>'?")
                .arg(sequence, owner->text(), command->text());
        if (showThemedMessageBox(QMessageBox::Question, tr("Reassign Keyboard Shortcut?"), question,
                                 QMessageBox::Yes | QMessageBox::No, form())
            != QMessageBox::Yes) {
            resetCapturePanel();
            return;
        }
        QAbstractItemModel* model = treeWidgetKeyboardShortcuts->model();
        // Starts at the first top-level row and goes down into the submenus, comparing the command
        // pointer in column 0 and stopping at the first hit.
        const QModelIndexList found = model->match(model->index(0, 0), Qt::UserRole, QVariant::fromValue(owner), 1,
                                                   Qt::MatchRecursive | Qt::MatchWrap);
        // The old owner must lose the shortcut before the new one gets it: removal deletes the
        // index entry by its text, so in the other order it would delete the entry just made for
        // the new owner.
        if (!found.isEmpty())
            removeShortcutFromRow(found.first(), capturedSequence);
    }
    // On failure the panel keeps its text, as nothing was added.
    if (addShortcutToRow(current, capturedSequence)) {
        fillShortcutBox(current);
        resetCapturePanel();
    }
}

// Writes the visible text and the stored list together, so that the two cannot drift apart. The
// index is not touched; callers that change the set of shortcuts have to update it themselves.
void KeyboardShortcutsDialog::writeShortcuts(const QModelIndex& row, const QList<QKeySequence>& shortcuts)
{
    QStringList display;
    QVariantList data;
    for (const QKeySequence& shortcut : shortcuts) {
        display << nativeText(shortcut);
        data << QVariant::fromValue(shortcut);
    }
    QAbstractItemModel* model = treeWidgetKeyboardShortcuts->model();
    const QModelIndex cell = row.siblingAtColumn(1);
    model->setData(cell, display.join(QLatin1Char(',')), Qt::DisplayRole);
    model->setData(cell, data, Qt::UserRole);
}

// False for a menu row and for a shortcut the row already has; neither the row nor the index is
// changed then.
bool KeyboardShortcutsDialog::addShortcutToRow(const QModelIndex& row, const QKeySequence& sequence)
{
    QAction* command = commandOf(row);
    const QVariant data = shortcutDataOf(row);
    if (!command || !data.isValid())
        return false;
    QList<QKeySequence> shortcuts = sequencesOf(data);
    for (const QKeySequence& shortcut : shortcuts)
        if (shortcut.matches(sequence) == QKeySequence::ExactMatch)
            return false;
    shortcuts << sequence;
    // Sorted again after the addition, so the cell keeps the order it was built with: Ctrl+S with
    // Ctrl+A added shows Ctrl+A first.
    sortByPortableText(shortcuts);
    shortcutIndex.insert(portableText(sequence), command);
    writeShortcuts(row, shortcuts);
    return true;
}

// Takes the sequence out of both the row and the index. False means that the row is not a
// command's and nothing was changed.
bool KeyboardShortcutsDialog::removeShortcutFromRow(const QModelIndex& row, const QKeySequence& sequence)
{
    const QVariant data = shortcutDataOf(row);
    if (!commandOf(row) || !data.isValid())
        return false;
    QList<QKeySequence> shortcuts = sequencesOf(data);
    shortcuts.removeOne(sequence);
    shortcutIndex.remove(portableText(sequence));
    writeShortcuts(row, shortcuts);
    return true;
}

// Removes the shortcut chosen in the combo box from the selected row. The action itself keeps it
// until the dialog is accepted.
void KeyboardShortcutsDialog::removeShortcutFromCurrentAction()
{
    if (!treeWidgetKeyboardShortcuts)
        return;
    const int item = comboBoxKeyboardShortcuts->currentIndex();
    // The index is -1 when the box is empty.
    if (item < 0)
        return;
    const QVariant data = comboBoxKeyboardShortcuts->itemData(item);
    if (data.userType() != qMetaTypeId<QKeySequence>())
        return;
    if (!removeShortcutFromRow(treeWidgetKeyboardShortcuts->currentIndex(), data.value<QKeySequence>()))
        return;
    // The entry leaves the box only after the row has given up the shortcut, so the two lists
    // still agree if the removal is refused.
    comboBoxKeyboardShortcuts->removeItem(item);
    comboBoxKeyboardShortcuts->setEnabled(comboBoxKeyboardShortcuts->count() > 0);
    lineEditAssignShortcut->clear();
}

// Returns the column 0 index of each row, menu rows included; callers tell those apart by the null
// command. The list is complete before a caller starts writing, and setting cell data does not
// invalidate its indexes.
QModelIndexList KeyboardShortcutsDialog::allRows() const
{
    QModelIndexList rows;
    const QAbstractItemModel* model = treeWidgetKeyboardShortcuts->model();
    // Depth first, in the order the rows were built.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            rows << index;
            walk(index);
        }
    };
    walk(QModelIndex());
    return rows;
}

// Derives the index from the rows alone. It is needed where many rows change at once and the index
// is not updated row by row.
void KeyboardShortcutsDialog::rebuildShortcutIndex()
{
    shortcutIndex.clear();
    for (const QModelIndex& row : allRows())
        if (QAction* command = commandOf(row))
            for (const QKeySequence& shortcut : sequencesOf(shortcutDataOf(row)))
                shortcutIndex.insert(portableText(shortcut), command);
}

// Puts the built-in shortcuts into the rows only; like other edits they reach the actions when the
// dialog is accepted. Commands without a row are not affected.
void KeyboardShortcutsDialog::restoreDefaultKeyboardShortcutSettings()
{
    if (!treeWidgetKeyboardShortcuts)
        return;
    for (const QModelIndex& row : allRows()) {
        if (QAction* command = commandOf(row)) {
            QList<QKeySequence> defaults = defaultShortcutsOf(command);
            // The table holds the built-in order, while the rows are kept sorted.
            sortByPortableText(defaults);
            writeShortcuts(row, defaults);
        }
    }
    // Conflicts and the owner hint follow the restored shortcuts, not the replaced ones.
    rebuildShortcutIndex();
    // The current row has not changed, so no signal would refresh the combo box, which still lists
    // the replaced shortcuts.
    actionSelected(treeWidgetKeyboardShortcuts->currentIndex());
}

// Hands each command's row to the store, which sets the action's shortcuts and updates its
// settings entry. A command hidden in monitor-only mode has no row and so keeps what it had.
void KeyboardShortcutsDialog::saveKeyboardShortcutSettings()
{
    if (!treeWidgetKeyboardShortcuts)
        return;
    for (const QModelIndex& row : allRows()) {
        if (QAction* command = commandOf(row)) {
            QList<QKeySequence> shortcuts = sequencesOf(shortcutDataOf(row));
            // saveKeyboardShortcuts recognises the built-in shortcuts only in sorted order.
            sortByPortableText(shortcuts);
            saveKeyboardShortcuts(command, shortcuts);
        }
    }
    // With the text gone, the sequence captured last can no longer be assigned.
    lineEditAssignShortcut->clear();
}
