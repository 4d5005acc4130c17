#pragma once

#include "acoustics/calc/SplCalcThread.h"

namespace zok {

// What the SPL model manager needs of the design view: its progress listener and
// the thread it is attached to. The manager moves the listener between threads
// under their listener locks; the view only records which one it follows.
class DesignViewLink
{
public:
    virtual ~DesignViewLink() = default;
    virtual SplCalcThread::ProgressListener* splProgressListener() = 0;
    virtual SplCalcThread* splCalcThread() const = 0;
    virtual void recordSplCalcThread(SplCalcThread* thread) = 0;
};

} // namespace zok
