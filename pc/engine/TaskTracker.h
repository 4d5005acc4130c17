#pragma once

#include <string>

class ProgressTracker;

// One share of a long engine operation. Trackers nest: a sub-task gets a tracker
// whose parent is the one it was handed and whose range is its share of the
// parent's work, so progress climbs to the root already scaled. Trackers live on
// the stack of the operation they serve, which is why the destructor is not virtual.
class TaskTracker
{
public:
    TaskTracker(TaskTracker* parent, float rangeStart, float rangeEnd, std::string name);

    // The enclosing tracker's answer; false at the root.
    virtual bool isCancelled();
    // Passes the fraction, mapped into this tracker's range, to the parent, with
    // this tracker's name when the text is empty. The root reports nowhere.
    virtual void progress(float fraction, std::string& text);
    // The fraction with no text of its own.
    void progress(float fraction);

protected:
    std::string name;
    TaskTracker* parent; // not owned
    float rangeStart;
    float rangeEnd;
};

// The root of the tracker tree of an engine build: passes progress and the
// cancel question on to the calculation thread's tracker, unchanged, since the
// root's range is the whole build. Without a target it reports nothing and is
// never cancelled.
class GLObjectProgresTracker : public TaskTracker
{
public:
    explicit GLObjectProgresTracker(ProgressTracker* target);

    bool isCancelled() override;
    void progress(float fraction, std::string& text) override;
    using TaskTracker::progress;

private:
    ProgressTracker* target; // not owned
};
