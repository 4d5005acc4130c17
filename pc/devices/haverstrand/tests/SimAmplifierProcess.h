#pragma once

#include "testing/PrintedLinesProcess.h"

#include <QString>

namespace zok::testing {

// The simulated amplifier as a process of its own on loopback, with what it prints.
// Each printed line is "<kind> <milliseconds> <text>".
class SimAmplifierProcess : public PrintedLinesProcess
{
public:
    SimAmplifierProcess();

    bool started() const { return linePort_ != 0; }
    quint16 linePort() const { return linePort_; }
    quint16 httpPort() const { return httpPort_; }

    // A fault switch ("silent on", "split on", "delay 300", "close"), acknowledged
    // before this returns.
    bool control(const QString& command);

private:
    quint16 linePort_ = 0;
    quint16 httpPort_ = 0;
};

} // namespace zok::testing
