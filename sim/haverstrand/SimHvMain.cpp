// A Haverstrand amplifier on loopback: the line protocol on one TCP port, its web
// server on another, and fault switches on standard input.

#include "sim/haverstrand/SimHvConsole.h"
#include "sim/haverstrand/SimHvControl.h"
#include "sim/haverstrand/SimHvHttpStub.h"
#include "sim/haverstrand/SimHvLineServer.h"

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
    const QStringList arguments = app.arguments().mid(1);
    for (const QString& argument : arguments) {
        if (!portArgument(argument, QStringLiteral("--port="), linePort)
            && !portArgument(argument, QStringLiteral("--http-port="), httpPort)) {
            std::fprintf(stderr, "usage: sim-haverstrand-amp [--port=N] [--http-port=N]\n");
            return 2;
        }
    }

    sim::SimHvLineServer lines;
    sim::SimHvHttpStub http;
    if (!lines.listen(QHostAddress::LocalHost, linePort) || !http.listen(QHostAddress::LocalHost, httpPort)) {
        std::fprintf(stderr, "sim-haverstrand-amp: cannot listen on 127.0.0.1\n");
        return 1;
    }
    sim::SimHvControl control(lines);
    sim::simHvPrint("listening", QStringLiteral("127.0.0.1 %1 http %2").arg(lines.port()).arg(http.port()));
    return app.exec();
}
