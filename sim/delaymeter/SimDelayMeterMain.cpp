// The simulated measurement program on loopback:
//   SimDelayMeter [--discovery-port=P] [--api-port=P]
// A port of 0 takes any free one (the API port's default); the discovery
// port defaults to 25000. Every line it prints is "<kind> <ms> <text>", the
// milliseconds counted from its start: "ready <ms> discovery=PORT api=PORT",
// then one for each datagram, handshake, request ("rx <ms> <hex>") and reply
// ("tx"). Reads commands from standard input, one a line, and answers
// "ok <ms> <command>" or "bad <ms> <command>":
//   delay <value>     queue the reply text "Delay: <value>"
//   text <text>       queue a reply text as it stands
//   clear             forget the queued replies
//   fault <kind>      none, no-handshake, short-handshake, refuse, silent,
//                     split, big, bad-magic, short-length, long-text,
//                     trickle

#include "sim/delaymeter/SimDelayMeter.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <iostream>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    quint16 discoveryPort = 25000;
    quint16 apiPort = 0;
    for (const QString& argument : application.arguments().mid(1)) {
        const QString key = argument.section(QLatin1Char('='), 0, 0);
        bool ok = false;
        const uint value = argument.section(QLatin1Char('='), 1).toUInt(&ok);
        ok = ok && value <= 0xFFFF;
        if (ok && key == QLatin1String("--discovery-port"))
            discoveryPort = quint16(value);
        else if (ok && key == QLatin1String("--api-port"))
            apiPort = quint16(value);
        else {
            std::cerr << "SimDelayMeter: bad argument " << argument.toStdString() << '\n';
            return 2;
        }
    }
    sim::SimDelayMeter meter(&application, discoveryPort, apiPort);
    QString failure;
    if (!meter.start(failure)) {
        std::cerr << "SimDelayMeter: " << failure.toStdString() << '\n';
        return 1;
    }
    sim::SimDelayMeter::say("ready", QStringLiteral("discovery=%1 api=%2")
                                         .arg(meter.discoveryPort())
                                         .arg(meter.apiPort())
                                         .toLatin1());

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string line;
        if (!std::getline(std::cin, line)) {
            application.quit();
            return;
        }
        const QString command = QString::fromStdString(line).trimmed();
        sim::SimDelayMeter::say(meter.command(command) ? "ok" : "bad", command.toLatin1());
    });
    return application.exec();
}
