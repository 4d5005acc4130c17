/*
 * Searches window by window for an action with the given object name, stopping at the first hit.
 */
#include "gui/ApplicationActions.h"

#include <QAction>
#include <QApplication>
#include <QWidget>

QAction* findApplicationAction(const QString& objectName)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* action = widget->findChild<QAction*>(objectName))
            return action;
    return nullptr;
}
