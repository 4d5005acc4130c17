#pragma once

#include <QList>
#include <QProcess>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace zok::kestortest {

// The simulated Kestor loudspeaker as a process on one loopback address,
// with what it prints: each line "<kind> <microseconds> <text>" on the
// machine's monotonic clock, which nowMicroseconds reads too.
class SimKestorProcess
{
public:
    struct Line
    {
        QString kind;
        qint64 us = 0;
        QString text;
    };

    // A message the loudspeaker heard from the program.
    struct Heard
    {
        qint64 us = 0;
        int id = 0;
        int flags = 0;
        int sequence = 0;
        std::vector<uint32_t> payload;
    };

    // Ports of 0 take free ones.
    explicit SimKestorProcess(const QString& address, quint16 queryPort = 0, quint16 hostPort = 0);
    ~SimKestorProcess();
    SimKestorProcess(const SimKestorProcess&) = delete;
    SimKestorProcess& operator=(const SimKestorProcess&) = delete;

    bool started() const { return hostPort_ != 0; }
    const QString& address() const { return address_; }
    quint16 queryPort() const { return queryPort_; }
    quint16 hostPort() const { return hostPort_; }

    // A script command, acknowledged before this returns.
    bool command(const QString& line);
    // A script command, not waited for.
    void send(const QString& line);
    // Runs the event loop until a line of the kind (and text, when given) is
    // printed at or after the index; its index, or -1 when the time ran out.
    int waitFor(const QString& kind, const QString& text = QString(), int timeoutMs = 5000, int from = 0);
    QList<Line> lines(const QString& kind, int from = 0) const;
    int size() const { return lines_.size(); }
    std::vector<Heard> heard(int from = 0) const;
    std::string printed() const;

    static qint64 nowMicroseconds();

private:
    void readOutput();
    int find(const QString& kind, const QString& text, int from) const;

    QString address_;
    QProcess process_;
    QByteArray pending_;
    QList<Line> lines_;
    quint16 queryPort_ = 0;
    quint16 hostPort_ = 0;
};

} // namespace zok::kestortest
