#pragma once

#include <atomic>
#include <string>

namespace zok {

// Follows the reports of one SPL model's engine builds, as each listener of the
// calculation thread hears them, and tells when a build opens, when its task
// closes and when it ends with its success. A build opens with the first report at
// 0 and ends with its "!BuildEnd" control message or, failing one, with the report
// at 1. Control messages, those that begin with '!', are never shown. Any thread.
class BuildProgress
{
public:
    struct Step
    {
        // The first report of a build.
        bool opened = false;
        // The text to show; empty for a control message.
        std::string text;
        // The build's task is done: a report at 1 other than the not-done marker.
        bool closed = false;
        // The build ended, with its success.
        bool ended = false;
        bool succeeded = false;
    };

    Step report(float fraction, const std::string& message);

private:
    std::atomic<bool> open_{false};
    // Set once the end of the present build was told; a report that ends a build
    // without one having opened tells nothing.
    std::atomic<bool> endTold_{true};
};

} // namespace zok
