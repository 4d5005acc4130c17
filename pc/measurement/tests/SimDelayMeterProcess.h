#pragma once

#include "testing/PrintedLinesProcess.h"

#include <QRegularExpression>

namespace zok::testing {

// The simulated measurement program as a process, its ports read from its
// ready line; each command is sent and waited for.
class SimDelayMeterProcess : public PrintedLinesProcess
{
public:
    // The discovery port 0 takes a free one.
    bool start(quint16 wantedDiscoveryPort = 0)
    {
        if (!PrintedLinesProcess::start(QStringLiteral(SIM_DELAY_METER),
                                        {QStringLiteral("--discovery-port=%1").arg(wantedDiscoveryPort)}))
            return false;
        const int ready = waitFor(QStringLiteral("ready"));
        if (ready < 0)
            return false;
        const QRegularExpressionMatch ports = QRegularExpression(QStringLiteral("discovery=(\\d+) api=(\\d+)"))
                                                  .match(allLines().at(ready).text);
        discoveryPort = quint16(ports.captured(1).toUInt());
        apiPort = quint16(ports.captured(2).toUInt());
        return ports.hasMatch();
    }

    bool command(const QString& line)
    {
        const int from = allLines().size();
        send(line);
        return waitFor(QStringLiteral("ok"), line, 5000, from) >= 0;
    }

    // The hex of every request it read.
    QStringList requests() const
    {
        QStringList found;
        for (const Line& line : lines(QStringLiteral("rx")))
            found << line.text;
        return found;
    }

    quint16 discoveryPort = 0;
    quint16 apiPort = 0;
};

} // namespace zok::testing
