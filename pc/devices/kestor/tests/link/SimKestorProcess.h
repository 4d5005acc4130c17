#pragma once

#include "testing/PrintedLinesProcess.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace zok::kestortest {

// The simulated Kestor loudspeaker as a process on one loopback address.
// Each printed line is "<kind> <microseconds> <text>" on the machine's
// monotonic clock, which nowMicroseconds reads too.
class SimKestorProcess : public testing::PrintedLinesProcess
{
public:
    // A message the loudspeaker heard from the program.
    struct Heard
    {
        qint64 us = 0;
        int id = 0;
        int flags = 0;
        int sequence = 0;
        std::vector<uint32_t> payload;
    };

    // Ports of 0 take free ones; the extra arguments go to the loudspeaker.
    explicit SimKestorProcess(const QString& address, quint16 queryPort = 0, quint16 hostPort = 0,
                              const QStringList& extra = {});

    bool started() const { return hostPort_ != 0; }
    const QString& address() const { return address_; }
    quint16 queryPort() const { return queryPort_; }
    quint16 hostPort() const { return hostPort_; }
    int size() const { return allLines().size(); }

    // A script command, acknowledged before this returns.
    bool command(const QString& line);
    // What the loudspeaker heard in the lines from the index on.
    std::vector<Heard> heard(int from = 0) const;

    static qint64 nowMicroseconds();

private:
    QString address_;
    quint16 queryPort_ = 0;
    quint16 hostPort_ = 0;
};

} // namespace zok::kestortest
