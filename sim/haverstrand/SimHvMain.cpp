// A Haverstrand amplifier on a loopback address: the line protocol on one TCP port,
// its web server on another, its mDNS answers on a UDP port, and fault switches on
// standard input. With "--strip-channels" it also has the zones, inputs and outputs
// that the channel title strips bind, and the EQ bands of OUT-2 and IN-100.

#include "sim/haverstrand/SimHvConsole.h"
#include "sim/haverstrand/SimHvControl.h"
#include "sim/haverstrand/SimHvHttpStub.h"
#include "sim/haverstrand/SimHvLineServer.h"
#include "sim/haverstrand/SimHvMdnsResponder.h"

#include <QCoreApplication>
#include <QHostAddress>

#include <cstdio>

namespace {

bool portArgument(const QString& argument, const QString& option, quint16& port)
{
    if (!argument.startsWith(option))
        return false;
    bool ok = false;
    const uint value = argument.mid(option.size()).toUInt(&ok);
    if (!ok || value > 65535)
        return false;
    port = quint16(value);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    quint16 linePort = 0;
    quint16 httpPort = 0;
    quint16 mdnsPort = 0;
    QHostAddress address(QHostAddress::LocalHost);
    bool stripChannels = false;
    const QStringList arguments = app.arguments().mid(1);
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--strip-channels")) {
            stripChannels = true;
            continue;
        }
        if (argument.startsWith(QLatin1String("--address="))) {
            address = QHostAddress(argument.mid(10));
            // Each simulated amplifier has an address of its own on the loopback network.
            if (address.isNull() || !address.isLoopback() || address.protocol() != QAbstractSocket::IPv4Protocol) {
                std::fprintf(stderr, "sim-haverstrand-amp: --address takes an IPv4 loopback address\n");
                return 2;
            }
            continue;
        }
        if (!portArgument(argument, QStringLiteral("--port="), linePort)
            && !portArgument(argument, QStringLiteral("--http-port="), httpPort)
            && !portArgument(argument, QStringLiteral("--mdns-port="), mdnsPort)) {
            std::fprintf(stderr, "usage: sim-haverstrand-amp [--address=127.0.0.N] [--port=N] [--http-port=N] "
                                 "[--mdns-port=N] [--strip-channels]\n");
            return 2;
        }
    }

    sim::SimHvLineServer lines;
    if (stripChannels)
        lines.addStripChannels();
    sim::SimHvHttpStub http;
    if (!lines.listen(address, linePort) || !http.listen(address, httpPort)) {
        std::fprintf(stderr, "sim-haverstrand-amp: cannot listen on %s\n", qPrintable(address.toString()));
        return 1;
    }
    sim::SimHvMdnsResponder mdns(address, lines.port());
    if (!mdns.listen(mdnsPort)) {
        std::fprintf(stderr, "sim-haverstrand-amp: cannot bind the mDNS port on %s\n", qPrintable(address.toString()));
        return 1;
    }
    sim::SimHvControl control(lines, mdns, http);
    sim::simHvPrint("listening", QStringLiteral("%1 %2 http %3 mdns %4")
                                     .arg(address.toString())
                                     .arg(lines.port())
                                     .arg(http.port())
                                     .arg(mdns.port()));
    return app.exec();
}
