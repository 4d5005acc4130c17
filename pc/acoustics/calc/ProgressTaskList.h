#pragma once

#include "core/ProgressTasks.h"

#include <map>
#include <mutex>

namespace zok {

// The progress tasks of work that runs without a status bar: each open task's
// latest text and progress, for whoever shows or checks them. Any thread.
class ProgressTaskList : public ProgressTasks
{
public:
    struct Task
    {
        QString text;
        double progress = 0.0;
    };

    // Ids start at 1 and are never given out twice.
    unsigned beginTask(const QString& text) override;
    void updateTask(unsigned id, const QString& text, double progress) override;
    void endTask(unsigned id) override;
    // False, and task unchanged, when no open task has the id.
    bool task(unsigned id, Task& task) const;

private:
    mutable std::mutex lock_;
    std::map<unsigned, Task> tasks_;
    unsigned nextId_ = 1;
};

} // namespace zok
