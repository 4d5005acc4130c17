// A stand-in for Tarix amplifiers on loopback:
//   SimTarixAmp --udp=ADDRESS:PORT --amp=KEY=VALUE;... [--amp=...]
// An amplifier with params=FILE answers for the parameters of that Tarix parameter
// definition file. Prints "ready udp=ADDRESS:PORT", then "amp N tcp=ADDRESS:PORT"
// and "amp N ftp=PORT" (its firmware server) per amplifier; afterwards "connected N",
// "closed N" and "rx N HEX" for every frame received, "ftp login USER PASSWORD" and
// "ftp stored PATH BYTES" for the firmware server.
// Reads commands from standard input, one a line, and answers each "ok" or "bad".

#include "sim/tarix/SimTarixAmp.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QHostAddress discoveryAddress(QHostAddress::LocalHost);
    quint16 discoveryPort = 6002;
    QVector<sim::tarix::AmpIdentity> amps;
    const QStringList arguments = application.arguments().mid(1);
    for (const QString& argument : arguments) {
        if (argument.startsWith(QLatin1String("--udp="))) {
            const QString value = argument.mid(6);
            discoveryAddress = QHostAddress(value.section(QLatin1Char(':'), 0, 0));
            discoveryPort = quint16(value.section(QLatin1Char(':'), 1).toUInt());
        } else if (argument.startsWith(QLatin1String("--amp="))) {
            sim::tarix::AmpIdentity amp;
            if (!amp.parse(argument.mid(6))) {
                std::cerr << "SimTarixAmp: bad amplifier " << argument.toStdString() << '\n';
                return 2;
            }
            amps.append(amp);
        } else {
            std::cerr << "SimTarixAmp: unknown argument " << argument.toStdString() << '\n';
            return 2;
        }
    }
    sim::tarix::SimTarixAmps simulation(discoveryAddress, discoveryPort, amps);
    QString failure;
    if (!simulation.start(failure)) {
        std::cerr << "SimTarixAmp: " << failure.toStdString() << '\n';
        return 1;
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char chunk[4096];
        const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (count <= 0) {
            application.quit();
            return;
        }
        pending.append(chunk, int(count));
        for (int end = int(pending.indexOf('\n')); end >= 0; end = int(pending.indexOf('\n'))) {
            const bool ok = simulation.command(QString::fromUtf8(pending.left(end)));
            pending.remove(0, end + 1);
            std::printf(ok ? "ok\n" : "bad\n");
            std::fflush(stdout);
        }
    });
    return application.exec();
}
