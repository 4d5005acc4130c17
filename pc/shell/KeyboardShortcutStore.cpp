/*
 * Remembers the shortcuts the menu actions were built with and moves the user's own between the
 * actions and the settings. loadKeyboardShortcuts has to run first, while the actions still carry
 * their built-in shortcuts; it records them and then applies the stored ones.
 * saveKeyboardShortcuts compares against that record, so that only shortcuts differing from the
 * built-in ones take up an entry.
 */
#include "shell/KeyboardShortcutStore.h"

#include "core/WorkspaceSettings.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace {

// The keys are plain pointers that own nothing, so entries must not outlive their actions.
std::unique_ptr<std::map<QAction*, QList<QKeySequence>>> table;

} // namespace

void sortByPortableText(QList<QKeySequence>& shortcuts)
{
    // This is text order, not key order: "F10" comes before "F2", because '1' is less than '2'.
    std::sort(shortcuts.begin(), shortcuts.end(), [](const QKeySequence& a, const QKeySequence& b) {
        return a.toString(QKeySequence::PortableText) < b.toString(QKeySequence::PortableText);
    });
}

// The reference is good until deleteDefaultShortcuts; a call after that creates a new, empty
// table.
std::map<QAction*, QList<QKeySequence>>& defaultShortcuts()
{
    if (!table)
        table = std::make_unique<std::map<QAction*, QList<QKeySequence>>>();
    return *table;
}

void deleteDefaultShortcuts()
{
    table.reset();
}

QList<QKeySequence> defaultShortcutsOf(QAction* action)
{
    const auto& defaults = defaultShortcuts();
    // find adds no entry for an unknown action, as operator[] would.
    const auto found = defaults.find(action);
    return found == defaults.end() ? QList<QKeySequence>() : found->second;
}

void loadKeyboardShortcuts(QWidget* menuBar)
{
    auto& defaults = defaultShortcuts();
    defaults.clear();
    QList<QAction*> work = menuBar->actions();
    // The list grows as submenus are met, so it is walked by index with its size read anew each
    // time; appending could invalidate iterators.
    for (int i = 0; i < work.size(); ++i) {
        QAction* action = work.at(i);
        if (QMenu* menu = action->menu())
            work << menu->actions();
        else if (!action->objectName().isEmpty())
            defaults[action] = action->shortcuts();
    }
    QSettings* mapping = WorkspaceSettings::instance()->keyMapping;
    for (auto& [action, builtIn] : defaults) {
        QList<QKeySequence> shortcuts;
        // An entry with an empty list means that the user removed every shortcut, which differs
        // from having no entry, where the built-in ones apply.
        if (mapping->contains(action->objectName())) {
            // A text that names no key, or keys whose own text reads as other keys,
            // would be no shortcut the user could see, press or save again.
            for (const QString& text : mapping->value(action->objectName()).toStringList()) {
                const QKeySequence shortcut = QKeySequence::fromString(text, QKeySequence::PortableText);
                if (!shortcut.isEmpty()
                    && QKeySequence::fromString(shortcut.toString(QKeySequence::PortableText),
                                                QKeySequence::PortableText)
                           == shortcut)
                    shortcuts << shortcut;
            }
        } else {
            shortcuts = builtIn;
        }
        // Only the copy is sorted; the table keeps the built-in order.
        sortByPortableText(shortcuts);
        action->setShortcuts(shortcuts);
    }
}

void saveKeyboardShortcuts(QAction* action, const QList<QKeySequence>& shortcuts)
{
    action->setShortcuts(shortcuts);
    // The store is keyed by object name; an action without one keeps no entry.
    if (action->objectName().isEmpty())
        return;
    QList<QKeySequence> builtIn = defaultShortcutsOf(action);
    // List comparison depends on order, so the built-in copy is sorted and the caller has to pass
    // a sorted list. Built-in Ctrl+S, Ctrl+A equals a passed Ctrl+A, Ctrl+S and removes the entry.
    sortByPortableText(builtIn);
    QSettings* mapping = WorkspaceSettings::instance()->keyMapping;
    if (shortcuts == builtIn) {
        mapping->remove(action->objectName());
        return;
    }
    QStringList texts;
    for (const QKeySequence& shortcut : shortcuts)
        texts << shortcut.toString(QKeySequence::PortableText);
    mapping->setValue(action->objectName(), texts);
}
