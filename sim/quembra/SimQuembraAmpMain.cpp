#include "sim/quembra/SimQuembraAmp.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

// A simulated Quembra amplifier on loopback. Its first line names its two ports;
// then every datagram it receives is one line, and it takes one command per
// input line (see SimQuembraAmp::command). It ends when its input closes.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated Quembra amplifier on loopback"));
    parser.addHelpOption();
    const QCommandLineOption uid(QStringLiteral("uid"), QStringLiteral("Device id, 24 hex digits."), QStringLiteral("hex"));
    const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("Device name."), QStringLiteral("text"));
    const QCommandLineOption maker(QStringLiteral("maker"), QStringLiteral("Maker id (128 or 64)."), QStringLiteral("id"));
    const QCommandLineOption heartbeat(QStringLiteral("heartbeat-ms"), QStringLiteral("Heartbeat period."),
        QStringLiteral("ms"));
    const QCommandLineOption secondDelay(QStringLiteral("second-delay-ms"),
        QStringLiteral("Delay of the second port's discovery answers."), QStringLiteral("ms"));
    const QCommandLineOption definition(QStringLiteral("definition"),
        QStringLiteral("Definition file that sizes the resources."), QStringLiteral("file"));
    parser.addOptions({uid, name, maker, heartbeat, secondDelay, definition});
    parser.process(app);

    sim::SimQuembraAmp::Options options;
    if (parser.isSet(uid)) {
        options.uid = QByteArray::fromHex(parser.value(uid).toLatin1());
        if (options.uid.size() != 12) {
            std::fprintf(stderr, "sim-quembra-amp: --uid needs 24 hex digits\n");
            return 2;
        }
    }
    if (parser.isSet(name))
        options.name = parser.value(name).toLatin1();
    if (parser.isSet(maker))
        options.makerId = quint8(parser.value(maker).toUInt(nullptr, 0));
    if (parser.isSet(heartbeat))
        options.heartbeatMs = parser.value(heartbeat).toInt();
    if (parser.isSet(secondDelay))
        options.secondDelayMs = parser.value(secondDelay).toInt();

    options.definitionPath = parser.value(definition);

    QTextStream out(stdout);
    sim::SimQuembraAmp amp(options, out);
    if (!amp.listening()) {
        std::fprintf(stderr, "sim-quembra-amp: cannot bind on 127.0.0.1\n");
        return 1;
    }
    out << "ports " << amp.primaryPort() << ' ' << amp.secondPort() << '\n';
    out.flush();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[512];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            app.quit();
            return;
        }
        pending.append(buffer, int(count));
        int end;
        while ((end = pending.indexOf('\n')) >= 0) {
            amp.command(QString::fromUtf8(pending.left(end)).trimmed());
            pending.remove(0, end + 1);
        }
    });
    return app.exec();
}
