// A simulated Kestor loudspeaker on one loopback address:
//   SimKestorLoudspeaker --address=127.0.0.N [--query-port=P] [--host-port=P]
//                        [--model-code=N] [--mac=HEX] [--variant=N]
//                        [--second-variant=N]
// A port of 0 (the default) takes any free one. Prints
// "ready <us> query=ADDRESS:PORT host=ADDRESS:PORT", then a line for every
// query, connection and message it hears. Reads commands from standard
// input, one a line, and answers each "ok <us> <command>" or "bad <us> <command>".

#include "sim/kestor/SimKestorHost.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <iostream>
#include <unistd.h>

// Reads the arguments from left to right, so a repeated one overrides the earlier, then starts the
// host and hands control to Qt's event loop, where the commands are served. Exit status 2 means a
// bad argument and 1 a host that did not start.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QHostAddress address(QHostAddress::LocalHost);
    quint16 queryPort = 0;
    quint16 hostPort = 0;
    sim::SimKestorDevice::Script script;
    for (const QString& argument : application.arguments().mid(1)) {
        const QString key = argument.section(QLatin1Char('='), 0, 0);
        // Everything after the first '=' belongs to the value. Without an '=' the whole argument
        // is the key and the value is empty, which the number conversions refuse.
        const QString value = argument.section(QLatin1Char('='), 1);
        bool ok = true;
        if (key == QLatin1String("--address"))
            address = QHostAddress(value);
        else if (key == QLatin1String("--query-port"))
            queryPort = quint16(value.toUInt(&ok));
        else if (key == QLatin1String("--host-port"))
            hostPort = quint16(value.toUInt(&ok));
        else if (key == QLatin1String("--model-code"))
            script.hardwareModelCode = quint16(value.toUInt(&ok));
        else if (key == QLatin1String("--variant"))
            script.hardwareVariant = value.toUInt(&ok);
        else if (key == QLatin1String("--second-variant"))
            script.secondHardwareVariant = value.toUInt(&ok);
        else if (key == QLatin1String("--mac"))
            script.mac = value.toULongLong(&ok, 16);
        else
            ok = false;
        // The default address is IPv4, so this part of the test can fail only once --address has
        // been read. Text that is no address gives a null QHostAddress, which has no IPv4 protocol
        // either.
        if (!ok || address.protocol() != QAbstractSocket::IPv4Protocol) {
            std::cerr << "SimKestorLoudspeaker: bad argument " << argument.toStdString() << '\n';
            return 2;
        }
    }
    sim::SimKestorHost host(address, queryPort, hostPort, script);
    QString failure;
    if (!host.start(failure)) {
        std::cerr << "SimKestorLoudspeaker: " << failure.toStdString() << '\n';
        return 1;
    }
    // The ports come from the host, not from the arguments, because a 0 there leaves the choice
    // open until start() has run. The address fills both places marked %1.
    sim::SimKestorHost::print("ready", QStringLiteral("query=%1:%2 host=%1:%3")
                                           .arg(address.toString())
                                           .arg(host.queryPort())
                                           .arg(host.hostPort()));
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char chunk[4096];
        const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
        // Zero bytes mean that standard input was closed, so a parent that closes the pipe or dies
        // ends the simulator too.
        if (count <= 0) {
            application.quit();
            return;
        }
        pending.append(chunk, int(count));
        // One read may hold several commands or part of one: "a\nb\nc" answers a and b and keeps c
        // for the next read. Decoding whole lines only also keeps a UTF-8 character split between
        // two reads intact.
        for (int end = int(pending.indexOf('\n')); end >= 0; end = int(pending.indexOf('\n'))) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            sim::SimKestorHost::print(host.command(line) ? "ok" : "bad", line);
        }
    });
    return application.exec();
}
