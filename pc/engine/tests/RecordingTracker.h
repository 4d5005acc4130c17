#pragma once

#include "engine/TaskTracker.h"

#include <string>
#include <utility>
#include <vector>

// The root of a tracker tree: records what reaches it and answers the cancel
// flag it is given.
class RecordingTracker : public TaskTracker
{
public:
    RecordingTracker()
        : TaskTracker(nullptr, 0.0f, 1.0f, "")
    {
    }

    bool isCancelled() override { return cancelled; }
    void progress(float fraction, std::string& text) override { reports.emplace_back(fraction, text); }

    bool cancelled = false;
    std::vector<std::pair<float, std::string>> reports;
};
