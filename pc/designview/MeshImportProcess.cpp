/*
 * Runs the model import in a separate process, so a crash there ends that process and not this
 * one. The model goes in through standard input and the scene comes back through standard output.
 * A polling loop moves the data and watches the stop flag and the deadline; each failure ends in
 * an empty result.
 */
#include "designview/MeshImportProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>

namespace zok {

namespace {

Q_LOGGING_CATEGORY(meshImportLog, "sonoplexis.meshes")

const char programName[] = "sonoplexis-mesh-import";
// How often a running import looks at the stop flag.
constexpr int stopPollMs = 50;
constexpr int startWaitMs = 30000;

// Waits without a limit after the kill, so the process is gone when the caller returns.
void end(QProcess& process)
{
    process.kill();
    process.waitForFinished(-1);
}

} // namespace

QString meshImportProgram()
{
    // applicationDirPath needs an application object; without one the built-in path is used.
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(programName);
        if (QFileInfo(beside).isExecutable())
            return beside;
    }
    return QStringLiteral(MESH_IMPORT_PROGRAM);
}

QByteArray runMeshImport(const QByteArray& data, const QString& formatHint, const QString& folder, int limitMs,
                         const std::atomic<bool>* stop)
{
    // Starts before the process does, so start time counts: with a limit of 10000 ms and a start
    // of 2000 ms, 8000 ms remain.
    const QDeadlineTimer deadline(limitMs, Qt::PreciseTimer);
    QProcess process;
    QStringList arguments{QStringLiteral("--hint"), formatHint};
    if (!folder.isEmpty())
        arguments << QStringLiteral("--folder") << folder;
    // The library's own messages say nothing a user could act on.
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(meshImportProgram(), arguments);
    if (!process.waitForStarted(startWaitMs)) {
        qCWarning(meshImportLog).noquote() << "The model import program" << meshImportProgram()
                                           << "does not start:" << process.errorString();
        end(process);
        return QByteArray();
    }
    process.write(data);
    // The write is only buffered at this point. Closing the channel gives the program its end of
    // input once the buffer has been sent.
    process.closeWriteChannel();
    while (process.state() != QProcess::NotRunning) {
        if ((stop && *stop) || deadline.hasExpired()) {
            if (deadline.hasExpired())
                qCWarning(meshImportLog) << "A model import took more than" << limitMs / 1000 << "seconds; it is ended";
            end(process);
            return QByteArray();
        }
        // This wait also sends buffered input and collects output, so the thread needs no event
        // loop. It returns after at most 50 ms for the next look at flag and deadline.
        process.waitForFinished(stopPollMs);
    }
    // An ordinary exit with a nonzero code gives an empty result without a log entry; only a crash
    // is logged.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (process.exitStatus() != QProcess::NormalExit)
            qCWarning(meshImportLog) << "The model import program crashed on a model";
        return QByteArray();
    }
    return process.readAllStandardOutput();
}

} // namespace zok
