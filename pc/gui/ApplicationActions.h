#pragma once

class QAction;
class QString;

// The first QAction with that object name among the descendants of the application's
// top-level widgets, in their order; null when there is none.
QAction* findApplicationAction(const QString& objectName);
