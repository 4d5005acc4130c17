/*
 * Runs the simulated amplifiers in a child process and talks to it over its standard input and
 * output. The constructor starts it and waits until it has printed its ports; afterwards readLines
 * gathers every printed line, and the command and query methods work on that list. New output
 * arrives through the event loop, so the list grows while waitFor or another event loop runs.
 */
#include "SimTarixProcess.h"

#include "testing/TestSupport.h"

#include <QUdpSocket>

namespace zok::testing {

quint16 freeUdpPort()
{
    // Binding to port 0 lets the system choose. The probe's destructor releases the port on
    // return, so that the child can bind it.
    QUdpSocket probe;
    probe.bind(QHostAddress(QHostAddress::AnyIPv4), 0);
    return probe.localPort();
}

SimTarixProcess::SimTarixProcess(const QStringList& amps, const QString& discoveryAddress)
{
    QStringList arguments{QStringLiteral("--udp=%1:%2").arg(discoveryAddress).arg(freeUdpPort())};
    for (const QString& amp : amps)
        arguments.append(QStringLiteral("--amp=") + amp);
    QObject::connect(&process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
    // Errors go straight to the test's own error output and never mix with the lines parsed here.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(SIM_TARIX_AMP_APP), arguments);
    // Being started is not enough: the ports are needed too, so this waits for the discovery port
    // and one ftp line per amplifier. If the start fails, the second wait is skipped.
    ready = process.waitForStarted(5000) &&
            waitFor([&] { return ftpPorts.size() == amps.size() && udpPort != 0; }, 5000);
}

SimTarixProcess::~SimTarixProcess()
{
    // Closing the input gives the child an end of file to exit on. It gets two seconds before it
    // is killed, and the second wait keeps QProcess from being destroyed while the child still
    // runs.
    process.closeWriteChannel();
    if (!process.waitForFinished(2000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

void SimTarixProcess::readLines()
{
    partial += process.readAllStandardOutput();
    // A read may end in mid-line. Complete lines are taken off the front, and the rest stays in
    // partial until its newline arrives.
    for (int end = int(partial.indexOf('\n')); end >= 0; end = int(partial.indexOf('\n'))) {
        const QString line = QString::fromUtf8(partial.left(end));
        partial.remove(0, end + 1);
        lines.append(line);
        if (line.startsWith(QLatin1String("ready udp=")))
            udpPort = quint16(line.section(QLatin1Char(':'), -1).toUInt());
        else if (line.startsWith(QLatin1String("amp ")) && line.contains(QLatin1String(" tcp=")))
            tcpPorts.append(quint16(line.section(QLatin1Char(':'), -1).toUInt()));
        else if (line.startsWith(QLatin1String("amp ")) && line.contains(QLatin1String(" ftp=")))
            ftpPorts.append(quint16(line.section(QLatin1Char('='), -1).toUInt()));
    }
}

bool SimTarixProcess::command(const QString& line)
{
    // Counts the earlier answers first, so that an old ok is not taken for the reply to this
    // command.
    const int answered = int(lines.count(QStringLiteral("ok")) + lines.count(QStringLiteral("bad")));
    process.write((line + QLatin1Char('\n')).toUtf8());
    // The second condition looks at all lines so far, so after one bad answer each later command
    // returns false as well.
    return waitFor([&] { return lines.count(QStringLiteral("ok")) + lines.count(QStringLiteral("bad")) > answered; }) &&
           lines.count(QStringLiteral("bad")) == 0;
}

QVector<QByteArray> SimTarixProcess::received(int amp) const
{
    QVector<QByteArray> frames;
    // The space after the number matters: without it, amplifier 1 would also match the lines of
    // amplifier 10.
    const QString prefix = QStringLiteral("rx %1 ").arg(amp);
    for (const QString& line : lines) {
        if (line.startsWith(prefix))
            frames.append(QByteArray::fromHex(line.mid(prefix.size()).toLatin1()));
    }
    return frames;
}

bool SimTarixProcess::waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    return runEventLoopUntil(condition, timeoutMs);
}

} // namespace zok::testing
