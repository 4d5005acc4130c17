#pragma once

#include <QKeySequence>
#include <QList>

#include <map>

class QAction;
class QWidget;

// The built-in shortcuts of every named menu action, as they were when the main
// window was built: the process-wide table, created on first use.
std::map<QAction*, QList<QKeySequence>>& defaultShortcuts();
// The main window's destruction empties the table with the actions gone.
void deleteDefaultShortcuts();
// The action's built-in shortcuts; none for an action the table does not hold.
QList<QKeySequence> defaultShortcutsOf(QAction* action);

// Shortcuts are kept in the order of their portable texts, compared as strings.
void sortByPortableText(QList<QKeySequence>& shortcuts);

// Fills the table from the menu bar's actions, submenus included, then gives each
// action the shortcuts the "KeyMapping" settings hold under its object name (texts
// that give no key, or keys whose own text reads as other keys, are left out), or its
// built-in ones, sorted by their portable text.
void loadKeyboardShortcuts(QWidget* menuBar);
// Gives the action these shortcuts and stores them under its object name, or
// removes its entry when they are its built-in ones in sorted order.
void saveKeyboardShortcuts(QAction* action, const QList<QKeySequence>& shortcuts);
