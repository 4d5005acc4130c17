#pragma once

#include "engine/TaskTracker.h"

#include <atomic>
#include <string>
#include <utility>
#include <vector>

// The root of a tracker tree: records every report and is cancelled on request,
// or once a report with the given text arrives. The parallel loops' workers ask
// whether it is cancelled while reports come in.
class RecordingTracker : public TaskTracker
{
public:
    RecordingTracker()
        : TaskTracker(nullptr, 0.0f, 1.0f, "")
    {
    }

    bool isCancelled() override { return cancelled; }
    void progress(float fraction, std::string& text) override
    {
        reports.emplace_back(fraction, text);
        if (!cancelAt.empty() && text == cancelAt)
            cancelled = true;
    }

    std::atomic<bool> cancelled{false};
    std::string cancelAt;
    std::vector<std::pair<float, std::string>> reports;
};
