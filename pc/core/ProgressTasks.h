#pragma once

#include <QString>

// Where long-running work reports its progress tasks: the main window's status
// bar, or a plain list where there is no window. Any thread may report.
class ProgressTasks
{
public:
    virtual ~ProgressTasks() = default;
    // A new task and its id; 0, a task nobody shows, where the tasks are not kept.
    virtual unsigned beginTask(const QString&) { return 0; }
    virtual void endTask(unsigned) {}
    // An empty text keeps the task's text; progress is a fraction 0 to 1. An id
    // that names no open task changes nothing.
    virtual void updateTask(unsigned id, const QString& text, double progress) = 0;
};
