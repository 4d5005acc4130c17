#pragma once

#include "testing/PrintedLinesProcess.h"

#include <QString>
#include <QStringList>

namespace zok::testing {

// The simulated amplifier as a process of its own on loopback, with what it prints.
// Each printed line is "<kind> <milliseconds> <text>".
class SimAmplifierProcess : public PrintedLinesProcess
{
public:
    // On its own loopback address, which its mDNS answers announce; the options join
    // the command line.
    explicit SimAmplifierProcess(const QString& address = QStringLiteral("127.0.0.1"),
                                 const QStringList& options = QStringList());

    bool started() const { return linePort_ != 0; }
    quint16 linePort() const { return linePort_; }
    quint16 httpPort() const { return httpPort_; }
    quint16 mdnsPort() const { return mdnsPort_; }
    // "<address>:<mDNS port>", as the discovery settings name a target.
    QString mdnsTarget() const;

    // A fault switch ("silent on", "split on", "delay 300", "close", "mdns aaaa on"), acknowledged
    // before this returns.
    bool control(const QString& command);

private:
    quint16 linePort_ = 0;
    quint16 httpPort_ = 0;
    quint16 mdnsPort_ = 0;
    QString address_;
};

} // namespace zok::testing
