/*
 * Sends progress up a chain of trackers, each level mapping the fraction into its own range, and
 * asks the cancel question along the same chain. A GLObjectProgresTracker ends the chain and hands
 * both to its target.
 */
#include "engine/TaskTracker.h"

#include "engine/ProgressTracker.h"

#include <utility>

TaskTracker::TaskTracker(TaskTracker* parent, float rangeStart, float rangeEnd, std::string name)
    : name(std::move(name)), parent(parent), rangeStart(rangeStart), rangeEnd(rangeEnd)
{
}

bool TaskTracker::isCancelled()
{
    return parent != nullptr && parent->isCancelled();
}

void TaskTracker::progress(float fraction, std::string& text)
{
    if (parent == nullptr)
        return;
    // In a range from 0.2 to 0.6, 0.5 becomes 0.4; the fraction is not clamped.
    const float scaled = rangeStart + (rangeEnd - rangeStart) * fraction;
    if (text.empty())
    {
        // A copy, since the parent could change the text through the reference.
        std::string own = name;
        parent->progress(scaled, own);
    }
    else
        parent->progress(scaled, text);
}

void TaskTracker::progress(float fraction)
{
    std::string none;
    progress(fraction, none);
}

GLObjectProgresTracker::GLObjectProgresTracker(ProgressTracker* target)
    : TaskTracker(nullptr, 0.0f, 1.0f, std::string())
    , target(target)
{
}

bool GLObjectProgresTracker::isCancelled()
{
    return target != nullptr && target->isCancelled();
}

void GLObjectProgresTracker::progress(float fraction, std::string& text)
{
    if (target != nullptr)
        target->progress(fraction, text);
}
