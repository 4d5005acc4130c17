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

// Fills the table from the menu bar's actions, submenus included, then gives each
// action the shortcuts the "KeyMapping" settings hold under its object name, or
// its built-in ones, sorted by their portable text.
void loadKeyboardShortcuts(QWidget* menuBar);
