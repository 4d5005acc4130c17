/*
 * Checks how shortcuts kept in the workspace's key mapping reach the actions of a whole main
 * window, and how a save writes them back. The first test fills the mapping, builds the window and
 * reads what its actions ended up with. The second calls saveKeyboardShortcuts and
 * loadKeyboardShortcuts directly and looks at both action and mapping afterwards. Both share the
 * one WorkspaceSettings instance, so the mapping has to be filled before build().
 */
#include "shell/KeyboardShortcutStore.h"
#include "shell/Sonoplexis.h"

#include "core/VersionString.h"
#include "core/WorkspaceSettings.h"
#include "resources/Resources.h"
#include "shell/SonoplexisUpdater.h"
#include "shell/tests/EarlierStart.h"
#include "testing/QtTextPrinters.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

QStringList portable(const QList<QKeySequence>& shortcuts)
{
    QStringList texts;
    for (const QKeySequence& shortcut : shortcuts)
        texts << shortcut.toString(QKeySequence::PortableText);
    return texts;
}

class ShortcutStore : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { initSonoplexisResources(); }

    void SetUp() override
    {
        // The WorkspaceSettings instance outlives a test, so entries left by one would change the
        // shortcuts the next one starts with.
        WorkspaceSettings::instance()->settings->clear();
        mapping()->clear();
        zok::testing::rememberEarlierStart();
    }

    static QSettings* mapping() { return WorkspaceSettings::instance()->keyMapping; }

    std::unique_ptr<Sonoplexis> build()
    {
        auto window = std::make_unique<Sonoplexis>(&updater, QStringList());
        QApplication::processEvents();
        return window;
    }

    static QStringList shortcutsOf(Sonoplexis& window, const char* name)
    {
        QAction* action = window.findChild<QAction*>(QLatin1String(name));
        // The marker keeps a name that finds no action apart from an action without shortcuts,
        // such as actionSave, which is expected to give an empty list.
        return action ? portable(action->shortcuts()) : QStringList{"(no action)"};
    }

    // The window gets a pointer to this; as a fixture member it outlives the window, which is
    // local to a test body.
    SonoplexisUpdater updater{zok::productName(), zok::versionString(4)};
};

TEST_F(ShortcutStore, TheMenusStartWithTheirBuiltInShortcutsUnlessTheMappingSaysOtherwise)
{
    // An empty list is a choice of its own: it takes the built-in shortcuts away, whereas an
    // action with no entry keeps them.
    mapping()->setValue(QStringLiteral("actionSave"), QStringList());
    mapping()->setValue(QStringLiteral("actionOpen"), QStringList{"Ctrl+K", "Ctrl+B"});
    mapping()->setValue(QStringLiteral("actionGoneLongAgo"), QStringList{"Ctrl+G"});
    // Outside input: a single text, a number, texts that name no key or keys without
    // a text (which no save could write back).
    mapping()->setValue(QStringLiteral("actionUndo"), QStringLiteral("Ctrl+U"));
    mapping()->setValue(QStringLiteral("actionClose"), 7);
    // Of these five texts just "Ctrl+M" is kept; a bad text is dropped without spoiling the rest
    // of the list. The last literal is split after \x8c because the "a" that follows would be read
    // as a further hex digit.
    mapping()->setValue(QStringLiteral("actionSPL_Map"),
                        QStringList{"no such key at all", "Ctrl+M", "", "Meta+Alt+Keypad+5",
                                    QString::fromUtf8("Ctrl+,\xc3\x8c" "actionFreeView=Meta+Alt+Keypad+5")});
    auto window = build();
    struct Case
    {
        const char* action;
        QStringList shortcuts;
    };
    const Case cases[] = {
        {"actionNew", {"Ctrl+N"}},
        {"actionExit", {"Alt+F4"}},
        {"actionRedo", {"Ctrl+Y"}},
        {"actionRecalculate", {"F9"}},
        {"actionSPL", {"S"}},
        {"actionFrequency_Response", {"F"}},
        {"actionAuto_adjust_SPL_Range", {"A"}},
        // In the "Venue Views" submenu.
        {"actionFreeView", {"Ctrl+1"}},
        {"actionTopView", {"Ctrl+3"}},
        {"actionSave", {}},
        {"actionOpen", {"Ctrl+B", "Ctrl+K"}},
        {"actionUndo", {"Ctrl+U"}},
        {"actionSPL_Map", {"Ctrl+M"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shortcutsOf(*window, c.action), c.shortcuts) << c.action;
    // Loading leaves an entry in place even when it matches no action of the window.
    EXPECT_TRUE(mapping()->contains(QStringLiteral("actionGoneLongAgo")));
}

TEST_F(ShortcutStore, SavingStoresOnlyWhatDiffersFromTheBuiltInOrder)
{
    auto window = build();
    auto* redo = window->findChild<QAction*>(QStringLiteral("actionRedo"));
    ASSERT_EQ(portable(redo->shortcuts()), QStringList{"Ctrl+Y"});
    const QKeySequence y(QStringLiteral("Ctrl+Y")), z(QStringLiteral("Ctrl+Shift+Z"));

    saveKeyboardShortcuts(redo, {z, y});
    EXPECT_EQ(portable(redo->shortcuts()), (QStringList{"Ctrl+Shift+Z", "Ctrl+Y"}));
    EXPECT_EQ(mapping()->value(QStringLiteral("actionRedo")).toStringList(), (QStringList{"Ctrl+Shift+Z", "Ctrl+Y"}));
    saveKeyboardShortcuts(redo, {y});
    EXPECT_FALSE(mapping()->contains(QStringLiteral("actionRedo")));

    // Several built-ins: their sorted order is no change, any other is one.
    auto* free = window->findChild<QAction*>(QStringLiteral("actionFreeView"));
    // loadKeyboardShortcuts takes the shortcuts an action holds at the call as its built-in ones,
    // so setting two and loading again gives this action two built-ins. It also sorts them:
    // Ctrl+2, Ctrl+1 comes back as Ctrl+1, Ctrl+2.
    free->setShortcuts({QKeySequence(QStringLiteral("Ctrl+2")), QKeySequence(QStringLiteral("Ctrl+1"))});
    loadKeyboardShortcuts(window->menuBar());
    const QList<QKeySequence> sorted = free->shortcuts();
    ASSERT_EQ(portable(sorted), (QStringList{"Ctrl+1", "Ctrl+2"}));
    saveKeyboardShortcuts(free, {sorted[1], sorted[0]});
    EXPECT_EQ(mapping()->value(QStringLiteral("actionFreeView")).toStringList(), (QStringList{"Ctrl+2", "Ctrl+1"}));
    saveKeyboardShortcuts(free, sorted);
    EXPECT_FALSE(mapping()->contains(QStringLiteral("actionFreeView")));

    QMenuBar bar;
    QMenu* menu = bar.addMenu(QStringLiteral("Menu"));
    QAction* unnamed = menu->addAction(QStringLiteral("Unnamed"));
    unnamed->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    loadKeyboardShortcuts(&bar);
    // Without an object name there is no key to store under: the action still gets Ctrl+W, but the
    // mapping stays empty.
    saveKeyboardShortcuts(unnamed, {QKeySequence(QStringLiteral("Ctrl+W"))});
    EXPECT_EQ(portable(unnamed->shortcuts()), QStringList{"Ctrl+W"});
    EXPECT_FALSE(mapping()->contains(QString()));
    EXPECT_TRUE(mapping()->allKeys().isEmpty());
}

} // namespace
