// The simulated measurement program of the QC station:
//   SimQcMeasurement TCP
// It listens on 127.0.0.1 at the port SIM_QC_PORT names (1234 by default) and
// exits quietly when another instance listens there already. SIM_QC_RULES
// names its rule file (see QcRuleBook), SIM_QC_TRANSCRIPT the file that takes
// every line received, SIM_QC_PIDFILE a file for its process id, and
// SIM_QC_IDLE_MS a time without connections after which it ends. It prints
// "ready 0 port=<port>" once it listens.

#include "sim/qc-measurement/SimQcMeasurement.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr quint16 qcDefaultPort = 1234;

QString qcEnvironment(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    if (arguments != QStringList{QStringLiteral("TCP")}) {
        std::fprintf(stderr, "usage: SimQcMeasurement TCP\n");
        return 2;
    }
    bool ok = false;
    const uint wanted = qcEnvironment("SIM_QC_PORT").toUInt(&ok);
    const quint16 port = ok && wanted > 0 && wanted <= 0xFFFF ? quint16(wanted) : qcDefaultPort;
    sim::SimQcMeasurement program(&application, port,
                                  {qcEnvironment("SIM_QC_RULES"), qcEnvironment("SIM_QC_TRANSCRIPT")});
    QString failure;
    switch (program.start(failure)) {
    case sim::SimQcMeasurement::Start::AlreadyListening:
    case sim::SimQcMeasurement::Start::NotListening:
        return 0;
    case sim::SimQcMeasurement::Start::Failed:
        std::fprintf(stderr, "SimQcMeasurement: %s\n", qPrintable(failure));
        return 1;
    case sim::SimQcMeasurement::Start::Listening:
        break;
    }
    const QString pidFile = qcEnvironment("SIM_QC_PIDFILE");
    if (!pidFile.isEmpty()) {
        QFile file(pidFile);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray::number(qint64(::getpid())));
    }
    program.quitWhenIdleFor(qcEnvironment("SIM_QC_IDLE_MS").toInt());
    std::printf("ready 0 port=%u\n", unsigned(program.port()));
    std::fflush(stdout);
    return application.exec();
}
