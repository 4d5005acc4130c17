/*
 * Turns each report of a fraction and a message into the step it means for a listener. Two atomic
 * flags carry over between calls: whether a build is open and whether its end was already told.
 */
#include "acoustics/calc/BuildProgress.h"

namespace zok {

namespace {

constexpr char controlMark = '!';
const std::string buildEndMark = "!BuildEnd";
const std::string buildSuccess = "!BuildEnd=success";
const std::string notDoneMark = "!notdone";

} // namespace

BuildProgress::Step BuildProgress::report(float fraction, const std::string& message)
{
    Step step;
    if (fraction == 0.0f && !open_) {
        open_ = true;
        endTold_ = false;
        step.opened = true;
    }
    const bool control = !message.empty() && message.front() == controlMark;
    const bool endsBuild = control && message.compare(0, buildEndMark.size(), buildEndMark) == 0;
    const bool succeeded = endsBuild && message == buildSuccess;
    const bool notDone = control && !endsBuild && message == notDoneMark;
    if (!control)
        step.text = message;
    if (endsBuild) {
        endTold_ = true;
        step.ended = true;
        step.succeeded = succeeded;
    }
    if (fraction == 1.0f && open_) {
        if (!notDone) {
            step.closed = true;
            open_ = false;
        }
        // The exchange lets a single caller tell the end: after "!BuildEnd=success" the report at
        // 1 only closes the task.
        if (!endTold_.exchange(true)) {
            step.ended = true;
            step.succeeded = succeeded || message.find("success") != std::string::npos;
        }
    }
    return step;
}

} // namespace zok
