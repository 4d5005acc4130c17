/*
 * Runs the simulated loudspeaker as a child process and talks to it in lines of text. The
 * constructor waits for the "ready" line and reads from it the ports in use; command() sends a
 * line and waits for its acknowledgement, and heard() turns the printed "rx" lines back into
 * messages. Indexes into the printed lines, as size() gives them, tell new output from old.
 */
#include "devices/kestor/tests/link/SimKestorProcess.h"

#include "testing/TestSupport.h"

#include <QStringList>

#include <chrono>

namespace zok::kestortest {

SimKestorProcess::SimKestorProcess(const QString& address, quint16 queryPort, quint16 hostPort,
                                   const QStringList& extra)
    : address_(address)
{
    // When the start fails or no "ready" line comes, both ports stay 0 and started() answers
    // false.
    if (!start(QStringLiteral(SIM_KESTOR_LOUDSPEAKER),
               QStringList{QStringLiteral("--address=") + address, QStringLiteral("--query-port=%1").arg(queryPort),
                           QStringLiteral("--host-port=%1").arg(hostPort)}
                   + extra))
        return;
    const int at = waitFor(QStringLiteral("ready"));
    if (at < 0)
        return;
    // "query=ADDRESS:PORT host=ADDRESS:PORT"
    const QStringList words = allLines().at(at).text.split(QLatin1Char(' '));
    queryPort_ = quint16(words.value(0).section(QLatin1Char(':'), -1).toUInt());
    hostPort_ = quint16(words.value(1).section(QLatin1Char(':'), -1).toUInt());
}

qint64 SimKestorProcess::nowMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool SimKestorProcess::command(const QString& line)
{
    // Marked before sending, so that the answer to an earlier, equal command is not taken for this
    // one.
    const int from = size();
    send(line);
    testing::runEventLoopUntil(
        [&] { return find(QStringLiteral("ok"), line, from) >= 0 || find(QStringLiteral("bad"), line, from) >= 0; },
        5000);
    // False for a "bad" answer, which ends the wait early, and also when nothing comes within 5
    // seconds.
    return find(QStringLiteral("ok"), line, from) >= 0;
}

std::vector<SimKestorProcess::Heard> SimKestorProcess::heard(int from) const
{
    std::vector<Heard> messages;
    for (const Line& line : lines(QStringLiteral("rx"), from)) {
        // "<id> <flags> <sequence> <hex words joined by commas, or ->"
        const QStringList fields = line.text.split(QLatin1Char(' '));
        Heard message;
        message.us = line.time;
        message.id = fields.value(0).toInt();
        message.flags = fields.value(1).toInt();
        message.sequence = fields.value(2).toInt();
        // "1a,ff" becomes the words 26 and 255; "-" leaves the payload empty.
        if (fields.value(3) != QLatin1String("-"))
            for (const QString& word : fields.value(3).split(QLatin1Char(',')))
                message.payload.push_back(word.toUInt(nullptr, 16));
        messages.push_back(message);
    }
    return messages;
}

} // namespace zok::kestortest
