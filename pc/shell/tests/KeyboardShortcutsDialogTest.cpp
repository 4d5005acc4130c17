/*
 * Drives the keyboard shortcuts dialog through its real form with clicks and key events, and
 * checks the tree, the assign panel, the actions and the stored mapping. The fixture builds a
 * small menu bar; open() records the built-in shortcuts, applies the stored ones and shows the
 * dialog. From there edits live in the dialog's rows until OK copies them to the actions and the
 * mapping, while Cancel drops them. Helpers find rows by their path of texts, so tests read as
 * menu paths. Questions the dialog asks are caught and answered by a MessageBoxes object, which
 * has to exist before the step that asks.
 */
#include "shell/KeyboardShortcutsDialog.h"

#include "core/WorkspaceSettings.h"
#include "gui/LoadedFormDialog.h"
#include "resources/Resources.h"
#include "shell/KeyboardShortcutStore.h"
#include "shell/tests/DocumentWindowFixture.h"
#include "testing/QtTextPrinters.h"
#include "testing/ShotFolder.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using zok::testing::MessageBoxes;

constexpr const char* formPath = ":/sonoplexisUiFiles/dialogs/keyboardShortcutsDialog/keyboardShortcutsDialog.ui";

QStringList portable(const QList<QKeySequence>& shortcuts)
{
    QStringList texts;
    for (const QKeySequence& shortcut : shortcuts)
        texts << shortcut.toString(QKeySequence::PortableText);
    return texts;
}

// A menu bar of a few commands, its built-in shortcuts recorded as at start-up, and
// the dialog over its real form.
class ShortcutsDialog : public ::testing::Test
{
protected:
    // The form is loaded by a member initializer, which runs before SetUp; registering the
    // resources there would be too late for the form's ":/" path.
    static void SetUpTestSuite() { initSonoplexisResources(); }

    void SetUp() override
    {
        WorkspaceSettings::instance()->settings->clear();
        mapping()->clear();
        QMenu* file = menuBar->addMenu(QStringLiteral("File"));
        // Given out of order on purpose: a row reading "Ctrl+O,Ctrl+S" then proves that the list
        // was sorted and not just copied.
        save = command(file, "actionSave", "Save", {QKeySequence(QStringLiteral("Ctrl+S")),
                                                    QKeySequence(QStringLiteral("Ctrl+O"))});
        newFile = command(file, "actionNew", "New", {QKeySequence(QStringLiteral("Ctrl+N"))});
        file->addSeparator();
        // Nothing of it can be listed: no object names, or no text.
        QMenu* recent = file->addMenu(QStringLiteral("Recent Files"));
        recent->addAction(QStringLiteral("first.zok"));
        // Has an object name but no text, while the entry above has a text but no object name; a
        // command needs both to get a row.
        command(recent, "actionRecentUntitled", "", {});
        QMenu* exports = file->addMenu(QStringLiteral("Export"));
        command(exports, "actionExportPdf", "PDF", {});
        QMenu* edit = menuBar->addMenu(QStringLiteral("Edit"));
        undo = command(edit, "actionUndo", "Undo", {QKeySequence(QStringLiteral("Ctrl+Z"))});
        debug = command(edit, "actionDebug", "Debug", {QKeySequence(QStringLiteral("F12"))});
        menuBar->addMenu(QStringLiteral("Help"));
    }

    // TearDown runs before the fixture's members are destroyed, so the menu's actions still exist
    // at this point.
    void TearDown() override { deleteDefaultShortcuts(); }

    static QSettings* mapping() { return WorkspaceSettings::instance()->keyMapping; }

    QAction* command(QMenu* menu, const char* name, const char* text, const QList<QKeySequence>& shortcuts)
    {
        QAction* action = menu->addAction(QLatin1String(text));
        action->setObjectName(QLatin1String(name));
        action->setShortcuts(shortcuts);
        return action;
    }

    // Start-up's part: the built-in shortcuts recorded and the stored ones applied.
    void open()
    {
        // Loading comes first: the dialog lists the shortcuts the actions hold when it is shown,
        // and its Restore Defaults goes back to the built-in ones recorded here. A test that wants
        // stored shortcuts has to write them to the mapping before open().
        loadKeyboardShortcuts(menuBar);
        dialog.showForMenuBar(menuBar);
        // A failed ASSERT in a helper leaves just the helper; the test body goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        // Rows under a collapsed parent have no rectangle in the view, and select() needs one to
        // click on.
        tree()->expandAll();
    }

    template <class Widget>
    Widget* child(const char* name) const
    {
        return form->findChild<Widget*>(QLatin1String(name));
    }
    QTreeWidget* tree() const { return child<QTreeWidget>("treeWidgetKeyboardShortcuts"); }
    QLineEdit* edit() const { return child<QLineEdit>("lineEditAssignShortcut"); }
    QComboBox* shortcutBox() const { return child<QComboBox>("comboBoxKeyboardShortcuts"); }
    // isHidden() tells whether the label itself was hidden, whatever the state of the widgets
    // around it.
    bool ownerShown() const { return !child<QLabel>("labelShortcutAssignedToLabel")->isHidden(); }
    QString owner() const { return child<QLabel>("labelShortcutAssignedTo")->text(); }

    // The row of the path of texts from the top level down; null when there is none.
    QTreeWidgetItem* row(const QStringList& path) const
    {
        // Null stands for the level above the top rows, so the first text is looked up among the
        // top-level items and later ones among the children of the row found so far. An empty path
        // therefore gives null as well.
        QTreeWidgetItem* found = nullptr;
        for (const QString& text : path) {
            QTreeWidgetItem* next = nullptr;
            const int count = found ? found->childCount() : tree()->topLevelItemCount();
            for (int i = 0; i < count && !next; ++i) {
                QTreeWidgetItem* candidate = found ? found->child(i) : tree()->topLevelItem(i);
                if (candidate->text(0) == text)
                    next = candidate;
            }
            if (!next)
                return nullptr;
            found = next;
        }
        return found;
    }
    QString shortcutsShown(const QStringList& path) const
    {
        QTreeWidgetItem* item = row(path);
        // "(no row)" differs from the empty text of a row whose command has no shortcuts.
        return item ? item->text(1) : QStringLiteral("(no row)");
    }

    void select(const QStringList& path)
    {
        QTreeWidgetItem* item = row(path);
        ASSERT_TRUE(item) << path.join('/').toStdString();
        // A click lands on viewport coordinates, so the row has to be scrolled into sight before
        // its rectangle is taken.
        tree()->scrollToItem(item);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, tree()->visualItemRect(item).center());
        ASSERT_EQ(tree()->currentItem(), item);
    }

    // A key press and release on the edit; sent as events, since QTest knows no text
    // for some of the keys a keyboard or a macro sends.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, modifiers);
            // Sent straight to the edit, so the keys reach it wherever the focus is, and they are
            // handled before the call returns.
            QApplication::sendEvent(edit(), &event);
        }
    }

    void click(const char* button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    void clickBox(QDialogButtonBox::StandardButton which)
    {
        QTest::mouseClick(child<QDialogButtonBox>("buttonBoxKeyboardShortcuts")->button(which), Qt::LeftButton);
    }

    // The order of these members matters. The menu bar and the form are children of the window,
    // which deletes them, so it has to be created first. The dialog works on the form and is
    // declared after it, so it is destroyed while the form still exists.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QMenuBar* menuBar = new QMenuBar(window.get());
    QWidget* form = loadForm(QLatin1String(formPath), window.get());
    KeyboardShortcutsDialog dialog{form, nullptr};
    QAction* save = nullptr;
    QAction* newFile = nullptr;
    QAction* undo = nullptr;
    QAction* debug = nullptr;
};

TEST_F(ShortcutsDialog, TheTreeListsEveryNamedCommandWithItsSortedShortcuts)
{
    open();
    ASSERT_EQ(tree()->topLevelItemCount(), 3);
    EXPECT_EQ(shortcutsShown({"File", "Save"}), "Ctrl+O,Ctrl+S") << "sorted, joined by a comma alone";
    EXPECT_EQ(shortcutsShown({"File", "New"}), "Ctrl+N");
    EXPECT_EQ(shortcutsShown({"File", "Export", "PDF"}), "");
    EXPECT_EQ(row({"File", "Recent Files"}), nullptr) << "a submenu with nothing listable gets no row";
    // Save, New and Export; the separator and "Recent Files" add no row.
    EXPECT_EQ(row({"File"})->childCount(), 3);
    ASSERT_TRUE(row({"Help"})) << "an empty top-level menu keeps its row";
    EXPECT_EQ(row({"Help"})->childCount(), 0);
    EXPECT_EQ(shortcutsShown({"Edit", "Debug"}), "F12");

    auto* panel = child<QGroupBox>("groupBoxAxnKeyboardShortcuts");
    EXPECT_EQ(panel->title(), "Command: <No Selection>");
    EXPECT_FALSE(panel->isEnabled());
    select({"File", "Save"});
    EXPECT_EQ(panel->title(), "Command: Save");
    EXPECT_TRUE(panel->isEnabled());
    ASSERT_EQ(shortcutBox()->count(), 2);
    EXPECT_EQ(shortcutBox()->itemText(0), "Ctrl+O");
    EXPECT_TRUE(shortcutBox()->isEnabled());
    select({"File", "Export", "PDF"});
    EXPECT_FALSE(shortcutBox()->isEnabled()) << "nothing to remove";
    // A submenu's row can be selected but is no command, so the panel falls back to its state
    // without a selection.
    select({"File", "Export"});
    EXPECT_EQ(panel->title(), "Command: <No Selection>");
    EXPECT_FALSE(panel->isEnabled());
    select({"File", "Save"});
    saveShot(form, QStringLiteral("KeyboardShortcutsDialog"));
}

TEST_F(ShortcutsDialog, MonitorModeLeavesOutAndKeepsTheHiddenCommands)
{
    WorkspaceSettings::instance()->settings->setValue(QStringLiteral("monitorMode"), true);
    loadKeyboardShortcuts(menuBar);
    debug->setVisible(false);
    // Changed after loading, so the hidden command now differs from its recorded F12. Were it
    // saved along with the listed ones, OK would leave an actionDebug entry behind or alter the
    // F11.
    debug->setShortcut(QKeySequence(QStringLiteral("F11")));
    dialog.showForMenuBar(menuBar);
    EXPECT_EQ(row({"Edit", "Debug"}), nullptr);
    EXPECT_TRUE(row({"Edit", "Undo"}));
    clickBox(QDialogButtonBox::Ok);
    EXPECT_EQ(portable(debug->shortcuts()), QStringList{"F11"});
    EXPECT_FALSE(mapping()->contains(QStringLiteral("actionDebug"))) << "a command not listed is not saved";
}

TEST_F(ShortcutsDialog, TheEditCapturesOneChordAndNeverTheClearingKeys)
{
    open();
    select({"Edit", "Undo"});
    struct Case
    {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString captured;
    };
    // An empty text means that the key clears the edit. The keypad modifier is dropped from what
    // is captured: Ctrl with keypad 5 gives "Ctrl+5", and keypad Enter gives plain "Enter".
    const Case cases[] = {
        {"Ctrl alone", Qt::Key_Control, Qt::ControlModifier, ""},
        {"Shift alone", Qt::Key_Shift, Qt::ShiftModifier, ""},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, ""},
        {"Ctrl+Backspace", Qt::Key_Backspace, Qt::ControlModifier, ""},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, ""},
        {"Shift+Alt+Delete", Qt::Key_Delete, Qt::ShiftModifier | Qt::AltModifier, ""},
        {"Clear", Qt::Key_Clear, Qt::NoModifier, ""},
        {"Ctrl+Clear", Qt::Key_Clear, Qt::ControlModifier, ""},
        {"a macro's unknown key", Qt::Key_unknown, Qt::NoModifier, ""},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "Enter"},
        {"Ctrl and keypad 5", Qt::Key_5, Qt::ControlModifier | Qt::KeypadModifier, "Ctrl+5"},
        {"Ctrl+Shift+K", Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+K"},
        {"F5", Qt::Key_F5, Qt::NoModifier, "F5"},
    };
    for (const Case& c : cases) {
        // Filling the edit first makes an empty result meaningful: it shows that the key under
        // test cleared the earlier chord, not that nothing had been captured yet.
        press(Qt::Key_K, Qt::ControlModifier);
        ASSERT_EQ(edit()->text(), "Ctrl+K");
        press(c.key, c.modifiers);
        EXPECT_EQ(edit()->text(), c.captured) << c.what;
        // The text shown and the sequence that would be assigned are compared separately, as they
        // have to agree.
        EXPECT_EQ(dialog.capturedKeySequence().toString(QKeySequence::PortableText), c.captured) << c.what;
    }

    // A sequence that another command owns names it.
    press(Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(ownerShown());
    EXPECT_EQ(owner(), "New");
    saveShot(form, QStringLiteral("KeyboardShortcutsDialogOwner"));
    // A free sequence has to take the earlier owner's name away again, otherwise "New" would stay
    // beside Ctrl+J.
    press(Qt::Key_J, Qt::ControlModifier);
    EXPECT_FALSE(ownerShown());
    EXPECT_EQ(owner(), "");

    // Return with an empty edit assigns nothing.
    MessageBoxes boxes;
    press(Qt::Key_Backspace);
    press(Qt::Key_Return);
    EXPECT_EQ(shortcutsShown({"Edit", "Undo"}), "Ctrl+Z");
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(ShortcutsDialog, AssignAsksBeforeItMovesAShortcutAndOkStoresEveryCommand)
{
    open();
    MessageBoxes boxes;
    select({"File", "Save"});

    // The command's own shortcut.
    press(Qt::Key_S, Qt::ControlModifier);
    // The button and the Return key both assign; this test uses each of them.
    click("pushButtonAssignShortcut");
    // The selected command already has the sequence, so there is nothing to choose: the box merely
    // informs, the row stays and the edit is emptied.
    ASSERT_EQ(boxes.titles(), QStringList{"Keyboard Shortcut Already Exists"});
    EXPECT_EQ(boxes.shown.front().text, "The keyboard shortcut '<strong>Ctrl+S</strong>' is already assigned to the "
                                         "command '<strong>Save</strong>'.");
    EXPECT_EQ(shortcutsShown({"File", "Save"}), "Ctrl+O,Ctrl+S");
    EXPECT_EQ(edit()->text(), "");

    // Another command's: No keeps both rows.
    boxes.answers << QMessageBox::No;
    press(Qt::Key_N, Qt::ControlModifier);
    press(Qt::Key_Return);
    // The boxes add up over the test, so this count includes the notice from before.
    ASSERT_EQ(boxes.shown.size(), 2);
    EXPECT_EQ(boxes.shown.back().title, "Reassign Keyboard Shortcut?");
    EXPECT_EQ(boxes.shown.back().text,
              "The keyboard shortcut '<strong>Ctrl+N</strong>' is already assigned to the command "
              "'<strong>New</strong>'.<br/><br/>Do you want to reassign the shortcut to the command "
              "'<strong>Save</strong>'?");
    EXPECT_EQ(shortcutsShown({"File", "Save"}), "Ctrl+O,Ctrl+S");
    EXPECT_EQ(shortcutsShown({"File", "New"}), "Ctrl+N");

    // Yes moves it, row and index.
    boxes.answers << QMessageBox::Yes;
    press(Qt::Key_N, Qt::ControlModifier);
    press(Qt::Key_Return);
    ASSERT_EQ(boxes.shown.size(), 3);
    // The moved sequence is sorted in, not appended: Ctrl+N goes ahead of Ctrl+O and Ctrl+S.
    EXPECT_EQ(shortcutsShown({"File", "Save"}), "Ctrl+N,Ctrl+O,Ctrl+S");
    EXPECT_EQ(shortcutsShown({"File", "New"}), "");
    EXPECT_EQ(shortcutBox()->count(), 3);
    // The owner lookup has to follow the move although nothing is saved yet. If it still named
    // New, a later assignment would take the shortcut from the wrong row.
    press(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(owner(), "Save");

    // Remove takes the chosen one off the row.
    shortcutBox()->setFocus();
    // The box lists the shortcuts in sorted order, so End goes to Ctrl+S, the last of the three.
    QTest::keyClick(shortcutBox(), Qt::Key_End);
    ASSERT_EQ(shortcutBox()->currentText(), "Ctrl+S");
    click("pushButtonRemoveShortcut");
    EXPECT_EQ(shortcutsShown({"File", "Save"}), "Ctrl+N,Ctrl+O");
    EXPECT_EQ(shortcutBox()->count(), 2);
    // A free sequence goes on without a question.
    press(Qt::Key_F4, Qt::AltModifier);
    click("pushButtonAssignShortcut");
    EXPECT_EQ(shortcutsShown({"File", "Save"}), "Alt+F4,Ctrl+N,Ctrl+O");
    EXPECT_EQ(boxes.shown.size(), 3);

    // Nothing reached the actions before OK.
    EXPECT_EQ(portable(save->shortcuts()), (QStringList{"Ctrl+O", "Ctrl+S"}));
    EXPECT_EQ(portable(newFile->shortcuts()), QStringList{"Ctrl+N"});
    clickBox(QDialogButtonBox::Ok);
    EXPECT_TRUE(form->isHidden());
    EXPECT_EQ(portable(save->shortcuts()), (QStringList{"Alt+F4", "Ctrl+N", "Ctrl+O"}));
    EXPECT_TRUE(newFile->shortcuts().isEmpty());
    EXPECT_EQ(mapping()->value(QStringLiteral("actionSave")).toStringList(),
              (QStringList{"Alt+F4", "Ctrl+N", "Ctrl+O"}));
    // New lost its one shortcut, and that has to be stored as an entry with an empty list. With no
    // entry at all, the next load would give it the built-in Ctrl+N back, which Save now owns.
    EXPECT_TRUE(mapping()->contains(QStringLiteral("actionNew")));
    EXPECT_TRUE(mapping()->value(QStringLiteral("actionNew")).toStringList().isEmpty());
    EXPECT_FALSE(mapping()->contains(QStringLiteral("actionUndo"))) << "the built-in list keeps no entry";
}

TEST_F(ShortcutsDialog, RestoreDefaultsWritesOnlyOnOk)
{
    // Stored before open(), so both commands start with something other than their built-in
    // shortcuts and a restore has something to change.
    mapping()->setValue(QStringLiteral("actionSave"), QStringList{"Ctrl+K"});
    mapping()->setValue(QStringLiteral("actionUndo"), QStringList{"Ctrl+U"});
    open();
    ASSERT_EQ(shortcutsShown({"File", "Save"}), "Ctrl+K");
    select({"File", "Save"});
    clickBox(QDialogButtonBox::RestoreDefaults);
    EXPECT_EQ(shortcutsShown({"File", "Save"}), "Ctrl+O,Ctrl+S");
    EXPECT_EQ(shortcutsShown({"Edit", "Undo"}), "Ctrl+Z");
    EXPECT_EQ(shortcutBox()->count(), 2) << "the selected command shows its restored shortcuts";
    clickBox(QDialogButtonBox::Cancel);
    // Restoring touched the rows alone: after Cancel the actions and the mapping both keep the
    // stored shortcuts.
    EXPECT_EQ(portable(save->shortcuts()), QStringList{"Ctrl+K"});
    EXPECT_EQ(portable(undo->shortcuts()), QStringList{"Ctrl+U"});
    EXPECT_EQ(mapping()->value(QStringLiteral("actionSave")).toStringList(), QStringList{"Ctrl+K"});
    EXPECT_EQ(mapping()->value(QStringLiteral("actionUndo")).toStringList(), QStringList{"Ctrl+U"});

    // Opened again, the cancelled edit is gone; restored and confirmed, the entries go.
    dialog.showForMenuBar(menuBar);
    // Showing the dialog again fills the rows from the actions, so nothing of the cancelled
    // restore is left over.
    EXPECT_EQ(shortcutsShown({"File", "Save"}), "Ctrl+K");
    clickBox(QDialogButtonBox::RestoreDefaults);
    clickBox(QDialogButtonBox::Ok);
    EXPECT_EQ(portable(save->shortcuts()), (QStringList{"Ctrl+O", "Ctrl+S"}));
    EXPECT_EQ(portable(undo->shortcuts()), QStringList{"Ctrl+Z"});
    // A command that is back at its built-in shortcuts needs no entry, so OK removes the stored
    // one.
    EXPECT_FALSE(mapping()->contains(QStringLiteral("actionSave")));
    EXPECT_FALSE(mapping()->contains(QStringLiteral("actionUndo")));
}

TEST_F(ShortcutsDialog, AfterRestoreDefaultsConflictsFollowTheRestoredShortcuts)
{
    // New's stored Ctrl+M gives way to its built-in Ctrl+N on restore.
    mapping()->setValue(QStringLiteral("actionNew"), QStringList{"Ctrl+M"});
    open();
    clickBox(QDialogButtonBox::RestoreDefaults);
    ASSERT_EQ(shortcutsShown({"File", "New"}), "Ctrl+N");
    select({"Edit", "Undo"});
    // The owner lookup has to be rebuilt by the restore along with the rows. With the old one,
    // Ctrl+M would still name New, and Ctrl+N would pass as free and end up on two commands.
    press(Qt::Key_M, Qt::ControlModifier);
    EXPECT_FALSE(ownerShown()) << "no command has Ctrl+M any more";
    press(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(owner(), "New");

    MessageBoxes boxes;
    boxes.answers << QMessageBox::Yes;
    press(Qt::Key_Return);
    EXPECT_EQ(boxes.titles(), QStringList{"Reassign Keyboard Shortcut?"});
    // New gives up its restored Ctrl+N, and Undo has it beside its own Ctrl+Z; OK then carries
    // both rows to the actions.
    EXPECT_EQ(shortcutsShown({"File", "New"}), "");
    EXPECT_EQ(shortcutsShown({"Edit", "Undo"}), "Ctrl+N,Ctrl+Z");
    clickBox(QDialogButtonBox::Ok);
    EXPECT_TRUE(newFile->shortcuts().isEmpty()) << "one sequence never ends on two commands";
    EXPECT_EQ(portable(undo->shortcuts()), (QStringList{"Ctrl+N", "Ctrl+Z"}));
}

} // namespace
