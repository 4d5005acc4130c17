#include "SimAmplifierProcess.h"

#include "testing/TestSupport.h"

namespace zok::testing {

SimAmplifierProcess::SimAmplifierProcess()
{
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { readOutput(); });
    process_.start(QStringLiteral(SIM_HAVERSTRAND_AMP), {QStringLiteral("--port=0"), QStringLiteral("--http-port=0")});
    if (!process_.waitForStarted(5000))
        return;
    const int at = waitFor(QStringLiteral("listening"));
    if (at < 0)
        return;
    // "127.0.0.1 <line port> http <http port>"
    const QStringList words = lines_.at(at).text.split(QLatin1Char(' '));
    linePort_ = quint16(words.value(1).toUInt());
    httpPort_ = quint16(words.value(3).toUInt());
}

SimAmplifierProcess::~SimAmplifierProcess()
{
    process_.closeWriteChannel();
    if (!process_.waitForFinished(2000)) {
        process_.kill();
        process_.waitForFinished(2000);
    }
}

bool SimAmplifierProcess::control(const QString& command)
{
    const int from = lines_.size();
    process_.write(command.toUtf8() + '\n');
    return waitFor(QStringLiteral("ok"), command, 5000, from) >= 0;
}

void SimAmplifierProcess::readOutput()
{
    pending_ += process_.readAllStandardOutput();
    int newline;
    while ((newline = pending_.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(pending_.left(newline));
        pending_.remove(0, newline + 1);
        const int first = line.indexOf(QLatin1Char(' '));
        const int second = line.indexOf(QLatin1Char(' '), first + 1);
        if (first < 0 || second < 0)
            continue;
        lines_.append(Line{line.left(first), line.mid(first + 1, second - first - 1).toLongLong(),
                           line.mid(second + 1)});
    }
}

int SimAmplifierProcess::find(const QString& kind, const QString& text, int from) const
{
    for (int i = from; i < lines_.size(); ++i) {
        if (lines_.at(i).kind == kind && (text.isNull() || lines_.at(i).text == text))
            return i;
    }
    return -1;
}

int SimAmplifierProcess::waitFor(const QString& kind, const QString& text, int timeoutMs, int from)
{
    runEventLoopUntil([&] { return find(kind, text, from) >= 0; }, timeoutMs);
    return find(kind, text, from);
}

QList<SimAmplifierProcess::Line> SimAmplifierProcess::lines(const QString& kind) const
{
    QList<Line> found;
    for (const Line& line : lines_) {
        if (line.kind == kind)
            found.append(line);
    }
    return found;
}

std::string SimAmplifierProcess::printed() const
{
    QString text;
    for (const Line& line : lines_)
        text += QStringLiteral("%1 %2 %3\n").arg(line.kind).arg(line.ms).arg(line.text);
    return text.toStdString();
}

} // namespace zok::testing
