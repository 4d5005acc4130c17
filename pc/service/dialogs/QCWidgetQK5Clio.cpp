// The station's measurement program: its launch, the script exchange over
// TCP, the result files it leaves, and the five measurement runs.
#include "service/dialogs/QCWidgetQK5.h"

#include "gui/ThemedMessageBox.h"
#include "win/ShellExecute.h"
#include "win/TcpClient.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>

namespace zok {

namespace {

const char qcClioHost[] = "localhost";
const char qcResultFile[] = "tcpresult.txt";
const char qcClioLaunched[] = "CLIO launched.";

QString qcPassText(int result)
{
    return result == 1 ? QStringLiteral("PASSED") : QStringLiteral("FAILED");
}

// Clears the run's mark however the run ends.
class QcRunMark
{
public:
    explicit QcRunMark(bool& active)
        : active(active)
    {
    }
    ~QcRunMark() { active = false; }
    QcRunMark(const QcRunMark&) = delete;
    QcRunMark& operator=(const QcRunMark&) = delete;

private:
    bool& active;
};

} // namespace

void QCWidgetQK5::setDelays(std::unique_ptr<QCClioDelays> replacement)
{
    if (replacement)
        delays = std::move(replacement);
}

void QCWidgetQK5::launchClio()
{
    // The path is one program and "TCP" its only argument; no shell reads them.
    if (!win::shellExecute(clioExeEdit->text(), {QStringLiteral("TCP")}))
        qWarning().noquote() << "could not start" << clioExeEdit->text();
}

int QCWidgetQK5::runClioScript(const QStringList& lines, int count)
{
    // The limit runs from the connection on, so that no wait of the exchange,
    // the greeting's included, goes past it.
    QElapsedTimer clock;
    clock.start();
    const int limitMs = delays->scaled(QCClioDelays::ExchangeLimitMs);
    const auto remaining = [&] { return int(std::max<qint64>(0, limitMs - clock.elapsed())); };

    win::TcpClient client;
    switch (client.connectTo(QLatin1String(qcClioHost), clioPort, remaining())) {
    case win::TcpClient::ConnectResult::Connected:
        break;
    case win::TcpClient::ConnectResult::InvalidHost:
        qWarning("invalid host: %s\n", qcClioHost);
        return 0;
    case win::TcpClient::ConnectResult::SocketFailed:
        qWarning("socket creation failed\n");
        return 0;
    case win::TcpClient::ConnectResult::ConnectFailed:
        qWarning("connect failed\n");
        return 0;
    }

    delays->pause(QCClioDelays::PauseMs);
    const int greetingWaitMs = delays->scaled(QCClioDelays::ReadAttempts * QCClioDelays::PauseMs);
    const QByteArray greeting = client.receive(QcClioAnswerBytes, std::min(remaining(), greetingWaitMs));
    if (greeting.isEmpty())
        showQcMessage(tr("No greeting message from CLIO"));
    logConsole(qcAnswerText(greeting) + QStringLiteral("\r\n"), true);
    qDebug().noquote() << qcAnswerText(greeting);

    int result = 0;
    for (int i = 0; i < count && i < lines.size(); ++i) {
        const QString& line = lines[i];
        bool sent = false;
        if (line.size() < QcClioMaxLineLength) {
            const QByteArray bytes = line.toLatin1();
            for (int attempt = 0; attempt < QCClioDelays::SendAttempts && !sent; ++attempt) {
                sent = client.send(bytes) > 0;
                delays->pause(QCClioDelays::PauseMs);
            }
        }
        logConsole(sent ? QStringLiteral("SENT: %1").arg(line) : QStringLiteral("Problem sending! %1").arg(line), true);

        delays->pause(2 * QCClioDelays::PauseMs);
        delays->pause(QCClioDelays::PauseMs);

        // An attempt waits for the answer as long as the limit allows; only a
        // peer that has closed gives nothing at once.
        QByteArray answer;
        for (int attempt = 0; attempt < QCClioDelays::ReadAttempts && answer.isEmpty(); ++attempt) {
            answer = client.receive(QcClioAnswerBytes, remaining());
            if (!answer.isEmpty() || remaining() == 0)
                break;
            delays->pause(QCClioDelays::PauseMs);
        }
        if (answer.isEmpty()) {
            logConsole(QStringLiteral("Problem reading! %1\n").arg(line), true);
            showQcMessage(tr("CLIO: Problem reading! %2").arg(line));
        } else {
            const QString text = qcAnswerText(answer);
            logConsole(QStringLiteral("READ: %1").arg(text), true);
            qDebug().noquote() << text;
            const int verdict = qcAnswerVerdict(answer);
            if (verdict != 0) {
                result = verdict;
                logConsole(qcPassText(verdict), true);
            }
        }
        if (clock.elapsed() >= limitMs)
            break;
    }
    client.close();
    return result;
}

int QCWidgetQK5::runMlsTest(const QString& driver, int number, bool full)
{
    if (!clioFieldsUsable(true))
        return 0;
    const QString folder = workingDirectory();
    const QStringList lines = qcMlsScript(folder, driver, number, full);
    const int result = runClioScript(lines, int(lines.size()));
    renameResultFile(folder + QLatin1String(qcResultFile),
                     qcResultFileName(folder, serialEdit->text(), driver, number, full));
    return result;
}

int QCWidgetQK5::runRubBuzzTest()
{
    if (!clioFieldsUsable(false))
        return 0;
    const QStringList lines = qcRubBuzzScript(workingDirectory());
    return runClioScript(lines, int(lines.size()));
}

bool QCWidgetQK5::renameResultFile(const QString& from, const QString& to)
{
    // Without a new result the earlier one must not be removed for nothing.
    if (!QFile::exists(from)) {
        showQcMessage(tr("Unable to rename \"%1\"").arg(from));
        return false;
    }
    if (QFile::exists(to)) {
        const int answer = showThemedMessageBox(
            QMessageBox::Question, tr("QK5 QC: Overwrite Existing File?"),
            tr("Renaming file \"%1\" to \"%2\" will overwrite existing file. Proceed?").arg(from, to),
            QMessageBox::Yes | QMessageBox::No, this);
        if (answer != QMessageBox::Yes)
            return false;
        if (!QFile::remove(to)) {
            showQcMessage(tr("Unable to remove \"%1\"").arg(to));
            return false;
        }
    }
    if (!QFile::rename(from, to)) {
        showQcMessage(tr("Unable to rename \"%1\"").arg(from));
        return false;
    }
    return true;
}

bool QCWidgetQK5::clioFieldsUsable(bool usesSerial) const
{
    return !qcHasControlCharacter(workDirEdit->text())
        && (!usesSerial || (!qcHasControlCharacter(serialEdit->text()) && qcSerialIsUsable(serialEdit->text())));
}

bool QCWidgetQK5::beginClioRun(bool usesSerial)
{
    if (qcHasControlCharacter(workDirEdit->text())) {
        showQcMessage(tr("The working directory must not hold control characters."));
        return false;
    }
    if (usesSerial && !clioFieldsUsable(true)) {
        showQcMessage(tr("The serial number may hold only letters, digits, \"-\" and \"_\"."));
        return false;
    }
    clioRunActive = true;
    // A stop asked for outside a run belongs to no run.
    clioStopRequested = false;
    return true;
}

void QCWidgetQK5::runClioSeries(ClioRun run)
{
    const bool mls = run != SubAssemblyRubRun;
    if (!beginClioRun(mls))
        return;
    const QcRunMark mark(clioRunActive);
    const bool full = run == FullRun;
    const ResultWriter log = run == SubAssemblyRun ? &QCWidgetQK5::logSubAssembly
                           : full                  ? &QCWidgetQK5::logFull
                                                   : &QCWidgetQK5::logSubRub;
    const std::vector<QCClioItem> items = run == SubAssemblyRun ? qcSubAssemblyItems()
                                        : full                  ? qcFullItems()
                                                                : qcSubAssemblyRubItems();
    launchClio();
    (this->*log)(QStringLiteral("CLIO launched.\n"), run == SubAssemblyRubRun);
    logConsole(QLatin1String(qcClioLaunched), false);
    delays->pause(QCClioDelays::LaunchMs);
    for (const QCClioItem& item : items) {
        if (full)
            soloOutputGroup(item.output);
        else
            soloOutput(item.output);
        delays->pause(QCClioDelays::ItemMs);
        const int result = !mls ? runRubBuzzTest() : runMlsTest(item.driver, item.number, full);
        (this->*log)(QStringLiteral("%1%2 %3").arg(item.driver).arg(item.number).arg(qcPassText(result)), true);
        if (clioStopRequested) {
            (this->*log)(QStringLiteral("STOPPED"), true);
            clioStopRequested = false;
            break;
        }
    }
    showQcMessage(tr("Please close CLIO."));
}

void QCWidgetQK5::runClioSubAssembly()
{
    runClioSeries(SubAssemblyRun);
}

void QCWidgetQK5::runClioSubAssemblyRub()
{
    runClioSeries(SubAssemblyRubRun);
}

void QCWidgetQK5::runClioFull()
{
    runClioSeries(FullRun);
}

void QCWidgetQK5::runClioFullRub()
{
    if (!beginClioRun(false))
        return;
    const QcRunMark mark(clioRunActive);
    launchClio();
    logFullRub(QStringLiteral("CLIO launched.\n"), true);
    logConsole(QLatin1String(qcClioLaunched), false);
    delays->pause(QCClioDelays::LaunchMs);
    soloLfOutputs();
    delays->pause(QCClioDelays::ItemMs);
    logFullRub(QStringLiteral("LF1-6 ON, %1").arg(qcPassText(runRubBuzzTest())), true);
    showQcMessage(tr("Please close CLIO."));
}

void QCWidgetQK5::runClioSingle()
{
    if (!beginClioRun(true))
        return;
    const QcRunMark mark(clioRunActive);
    const QCClioItem item = qcSingleItem(soloChannelSpin->value());
    launchClio();
    logConsole(QLatin1String(qcClioLaunched), false);
    delays->pause(QCClioDelays::LaunchMs);
    soloOutput(item.output);
    delays->pause(QCClioDelays::ItemMs);
    const int result = runMlsTest(item.driver, item.number, false);
    showQcMessage(QStringLiteral("%1%2 %3").arg(item.driver).arg(item.number).arg(qcPassText(result)));
}

void QCWidgetQK5::stopClio()
{
    clioStopRequested = true;
}

} // namespace zok
