#include "sim/update-server/SimUpdateServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

// SimUpdateServer --root FOLDER [--port N] [--html PATH] [--missing PATH]
//     [--bad-status PATH] [--cut PATH=BYTES] [--ignore-range]
// Prints "listening 0 <port>" once it listens on 127.0.0.1, then a line for every
// request: "request <count> <method> <path> <Range header, or ->". It ends when its
// standard input is closed.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption root("root", "Folder whose files are served.", "folder");
    const QCommandLineOption port("port", "Port on 127.0.0.1; 0 picks a free one.", "port", "0");
    const QCommandLineOption html("html", "Answer this path with an HTML error page.", "path");
    const QCommandLineOption missing("missing", "Answer this path with 404.", "path");
    const QCommandLineOption badStatus("bad-status", "Answer this path with a broken status line.", "path");
    const QCommandLineOption cut("cut", "Break off this path's body after BYTES.", "path=bytes");
    const QCommandLineOption ignoreRange("ignore-range", "Answer range requests with the whole file.");
    parser.addOptions({root, port, html, missing, badStatus, cut, ignoreRange});
    parser.process(app);
    if (!parser.isSet(root)) {
        std::fprintf(stderr, "--root is required\n");
        return 2;
    }
    sim::SimUpdateServer::Faults faults;
    for (const QString& path : parser.values(html))
        faults.htmlPaths.insert(path.toUtf8());
    for (const QString& path : parser.values(missing))
        faults.missingPaths.insert(path.toUtf8());
    for (const QString& path : parser.values(badStatus))
        faults.badStatusPaths.insert(path.toUtf8());
    for (const QString& rule : parser.values(cut))
        faults.cutPaths.insert(rule.section(QLatin1Char('='), 0, 0).toUtf8(),
                               rule.section(QLatin1Char('='), 1).toLongLong());
    faults.ignoreRange = parser.isSet(ignoreRange);
    sim::SimUpdateServer server(parser.value(root), faults);
    if (!server.listen(QHostAddress::LocalHost, quint16(parser.value(port).toUInt()))) {
        std::fprintf(stderr, "cannot listen on port %s\n", qPrintable(parser.value(port)));
        return 1;
    }
    std::printf("listening 0 %u\n", unsigned(server.port()));
    std::fflush(stdout);
    // The test that started it closes its input when done.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&app] {
        char byte = 0;
        if (::read(STDIN_FILENO, &byte, 1) <= 0)
            app.quit();
    });
    return app.exec();
}
