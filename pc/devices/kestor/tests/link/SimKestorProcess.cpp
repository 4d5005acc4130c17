#include "devices/kestor/tests/link/SimKestorProcess.h"

#include "testing/TestSupport.h"

#include <chrono>

namespace zok::kestortest {

SimKestorProcess::SimKestorProcess(const QString& address, quint16 queryPort, quint16 hostPort)
    : address_(address)
{
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { readOutput(); });
    process_.start(QStringLiteral(SIM_KESTOR_LOUDSPEAKER),
                   {QStringLiteral("--address=") + address, QStringLiteral("--query-port=%1").arg(queryPort),
                    QStringLiteral("--host-port=%1").arg(hostPort)});
    if (!process_.waitForStarted(5000))
        return;
    const int at = waitFor(QStringLiteral("ready"));
    if (at < 0)
        return;
    // "query=ADDRESS:PORT host=ADDRESS:PORT"
    const QStringList words = lines_.at(at).text.split(QLatin1Char(' '));
    queryPort_ = quint16(words.value(0).section(QLatin1Char(':'), -1).toUInt());
    hostPort_ = quint16(words.value(1).section(QLatin1Char(':'), -1).toUInt());
}

SimKestorProcess::~SimKestorProcess()
{
    process_.closeWriteChannel();
    if (!process_.waitForFinished(2000)) {
        process_.kill();
        process_.waitForFinished(2000);
    }
}

qint64 SimKestorProcess::nowMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool SimKestorProcess::command(const QString& line)
{
    const int from = lines_.size();
    send(line);
    testing::runEventLoopUntil([&] { return find(QStringLiteral("ok"), line, from) >= 0 ||
                                            find(QStringLiteral("bad"), line, from) >= 0; },
                               5000);
    return find(QStringLiteral("ok"), line, from) >= 0;
}

void SimKestorProcess::send(const QString& line)
{
    process_.write(line.toUtf8() + '\n');
}

void SimKestorProcess::readOutput()
{
    pending_ += process_.readAllStandardOutput();
    for (int end = int(pending_.indexOf('\n')); end >= 0; end = int(pending_.indexOf('\n'))) {
        const QString line = QString::fromUtf8(pending_.left(end));
        pending_.remove(0, end + 1);
        const int first = line.indexOf(QLatin1Char(' '));
        const int second = line.indexOf(QLatin1Char(' '), first + 1);
        if (first < 0 || second < 0)
            continue;
        lines_.append(Line{line.left(first), line.mid(first + 1, second - first - 1).toLongLong(),
                           line.mid(second + 1)});
    }
}

int SimKestorProcess::find(const QString& kind, const QString& text, int from) const
{
    for (int i = from; i < lines_.size(); ++i) {
        if (lines_.at(i).kind == kind && (text.isNull() || lines_.at(i).text == text))
            return i;
    }
    return -1;
}

int SimKestorProcess::waitFor(const QString& kind, const QString& text, int timeoutMs, int from)
{
    testing::runEventLoopUntil([&] { return find(kind, text, from) >= 0; }, timeoutMs);
    return find(kind, text, from);
}

QList<SimKestorProcess::Line> SimKestorProcess::lines(const QString& kind, int from) const
{
    QList<Line> found;
    for (int i = from; i < lines_.size(); ++i) {
        if (lines_.at(i).kind == kind)
            found.append(lines_.at(i));
    }
    return found;
}

std::vector<SimKestorProcess::Heard> SimKestorProcess::heard(int from) const
{
    std::vector<Heard> messages;
    for (const Line& line : lines(QStringLiteral("rx"), from)) {
        // "<id> <flags> <sequence> <hex words joined by commas, or ->"
        const QStringList fields = line.text.split(QLatin1Char(' '));
        Heard message;
        message.us = line.us;
        message.id = fields.value(0).toInt();
        message.flags = fields.value(1).toInt();
        message.sequence = fields.value(2).toInt();
        if (fields.value(3) != QLatin1String("-"))
            for (const QString& word : fields.value(3).split(QLatin1Char(',')))
                message.payload.push_back(word.toUInt(nullptr, 16));
        messages.push_back(message);
    }
    return messages;
}

std::string SimKestorProcess::printed() const
{
    std::string text;
    for (const Line& line : lines_)
        text += (line.kind + QLatin1Char(' ') + QString::number(line.us) + QLatin1Char(' ') + line.text).toStdString()
                + '\n';
    return text;
}

} // namespace zok::kestortest
