#pragma once

#include <string>

// What a long engine operation reports its progress to and asks whether to give
// up; the calculation thread implements it.
class ProgressTracker
{
public:
    virtual ~ProgressTracker() = default;

    virtual bool isCancelled() = 0;
    virtual void progress(float fraction, const std::string& text) = 0;
};
