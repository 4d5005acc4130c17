/*
 * Keeps the open tasks in a map behind one mutex: beginTask hands out the id that the other calls
 * take, and an id that is unknown or already ended changes nothing.
 */
#include "acoustics/calc/ProgressTaskList.h"

namespace zok {

unsigned ProgressTaskList::beginTask(const QString& text)
{
    const std::lock_guard<std::mutex> lock(lock_);
    const unsigned id = nextId_++;
    tasks_[id] = Task{text, 0.0};
    return id;
}

void ProgressTaskList::updateTask(unsigned id, const QString& text, double progress)
{
    const std::lock_guard<std::mutex> lock(lock_);
    const auto found = tasks_.find(id);
    if (found == tasks_.end())
        return;
    // An empty text keeps the one shown so far, so a caller can report progress alone.
    if (!text.isEmpty())
        found->second.text = text;
    found->second.progress = progress;
}

void ProgressTaskList::endTask(unsigned id)
{
    const std::lock_guard<std::mutex> lock(lock_);
    tasks_.erase(id);
}

bool ProgressTaskList::task(unsigned id, Task& task) const
{
    const std::lock_guard<std::mutex> lock(lock_);
    const auto found = tasks_.find(id);
    if (found == tasks_.end())
        return false;
    task = found->second;
    return true;
}

} // namespace zok
