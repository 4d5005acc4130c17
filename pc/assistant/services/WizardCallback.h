#pragma once

#include <QString>

namespace zok {

// How a running design reports to the assistant's worker thread: progress as a
// fraction from 0 to 1, whether the user cancelled, and problems as texts (the
// design goes on after a report unless it ends itself).
class WizardCallback
{
public:
    virtual ~WizardCallback() = default;
    virtual void progress(double fraction) = 0;
    virtual bool isCancelled() = 0;
    virtual void error(const QString& message) = 0;
};

} // namespace zok
