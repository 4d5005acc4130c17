#include "shell/KeyboardShortcutStore.h"

#include "core/WorkspaceSettings.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<std::map<QAction*, QList<QKeySequence>>> table;

void sortByPortableText(QList<QKeySequence>& shortcuts)
{
    std::sort(shortcuts.begin(), shortcuts.end(), [](const QKeySequence& a, const QKeySequence& b) {
        return a.toString(QKeySequence::PortableText) < b.toString(QKeySequence::PortableText);
    });
}

} // namespace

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

void loadKeyboardShortcuts(QWidget* menuBar)
{
    auto& defaults = defaultShortcuts();
    defaults.clear();
    QList<QAction*> work = menuBar->actions();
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
        if (mapping->contains(action->objectName())) {
            for (const QString& text : mapping->value(action->objectName()).toStringList())
                shortcuts << QKeySequence::fromString(text, QKeySequence::PortableText);
        } else {
            shortcuts = builtIn;
        }
        sortByPortableText(shortcuts);
        action->setShortcuts(shortcuts);
    }
}
