#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QVector>

namespace zok::testing {

// The simulated amplifiers as a process: started with their identities, scripted
// by commands, and read back through what they print.
class SimTarixProcess
{
public:
    // Discovery listens on the address at a free port.
    explicit SimTarixProcess(const QStringList& amps, const QString& discoveryAddress = QStringLiteral("127.0.0.2"));
    ~SimTarixProcess();

    bool started() const { return ready; }
    quint16 discoveryPort() const { return udpPort; }
    quint16 tcpPort(int amp) const { return tcpPorts.value(amp); }
    // The amplifier's firmware server, on its own address.
    quint16 ftpPort(int amp) const { return ftpPorts.value(amp); }
    bool command(const QString& line);
    // The frames amplifier amp received, in order.
    QVector<QByteArray> received(int amp) const;
    int count(const QString& line) const { return int(lines.count(line)); }
    bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000);
    const QStringList& printed() const { return lines; }

private:
    void readLines();

    QProcess process;
    QByteArray partial;
    QStringList lines;
    bool ready = false;
    quint16 udpPort = 0;
    QVector<quint16> tcpPorts;
    QVector<quint16> ftpPorts;
};

// A UDP port nobody has bound just now.
quint16 freeUdpPort();

} // namespace zok::testing
