#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>

namespace zok::vospa_test {

// Turns the event loop until the condition holds or the time is up. Objects
// given to deleteLater go too, as they would in the program's running loop.
template <typename Condition>
bool waitUntil(Condition condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return condition();
}

inline QRegularExpression rx(const QString& pattern)
{
    return QRegularExpression(pattern);
}

inline void pause(int ms)
{
    waitUntil([] { return false; }, ms);
}

// The simulated amplifier as a process: its output lines are collected as they
// come, and each command waits for its "ok".
class SimAmpProcess
{
public:
    explicit SimAmpProcess(const QStringList& arguments)
    {
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { read(); });
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(SIM_QUEMBRA_AMP), arguments);
        const QRegularExpression ports(QStringLiteral("^ports (\\d+) (\\d+)$"));
        if (waitForLine(ports, 5000)) {
            const QRegularExpressionMatch match = ports.match(lines_.first());
            primaryPort = quint16(match.captured(1).toUInt());
            secondPort = quint16(match.captured(2).toUInt());
        }
    }
    ~SimAmpProcess()
    {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(2000)) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }

    bool running() const { return primaryPort != 0; }

    // Sends the command without waiting for it to be done.
    void post(const QString& line) { process_.write((line + QLatin1Char('\n')).toUtf8()); }

    bool command(const QString& line)
    {
        post(line);
        const QString ok = QStringLiteral("ok ") + line;
        return waitUntil([&] { return lines_.contains(ok); }, 3000) && (lines_.removeAll(ok), true);
    }

    bool waitForLine(const QRegularExpression& pattern, int timeoutMs)
    {
        return waitUntil([&] { return count(pattern) > 0; }, timeoutMs);
    }

    int count(const QRegularExpression& pattern) const
    {
        int found = 0;
        for (const QString& line : lines())
            found += pattern.match(line).hasMatch() ? 1 : 0;
        return found;
    }

    // Every line so far, those still in the pipe included: the amplifier prints what
    // it received before it answers, so what its answer made happen was printed, even
    // where the answer was served before the pipe.
    const QStringList& lines() const
    {
        while (process_.waitForReadyRead(0))
            ;
        return lines_;
    }

    quint16 primaryPort = 0;
    quint16 secondPort = 0;

private:
    void read()
    {
        pending_ += process_.readAllStandardOutput();
        int end;
        while ((end = pending_.indexOf('\n')) >= 0) {
            lines_ << QString::fromUtf8(pending_.left(end));
            pending_.remove(0, end + 1);
        }
    }

    // Reading what the process printed changes nothing a test sees but the lines.
    mutable QProcess process_;
    mutable QByteArray pending_;
    mutable QStringList lines_;
};

} // namespace zok::vospa_test
