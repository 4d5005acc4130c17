/*
 * Runs a program and keeps what it prints as lines of kind, time and text. Output is taken in by a
 * signal, so it needs a running event loop: waitFor() runs one, while find(), lines() and
 * printed() look only at what has come so far.
 */
#include "testing/PrintedLinesProcess.h"

#include "testing/TestSupport.h"

namespace zok::testing {

PrintedLinesProcess::PrintedLinesProcess()
{
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { readOutput(); });
}

PrintedLinesProcess::~PrintedLinesProcess()
{
    // A program that reads its input to the end can now leave by itself; one that has not after
    // two seconds is killed.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(2000)) {
        process_.kill();
        process_.waitForFinished(2000);
    }
}

bool PrintedLinesProcess::start(const QString& program, const QStringList& arguments)
{
    process_.start(program, arguments);
    return process_.waitForStarted(5000);
}

void PrintedLinesProcess::send(const QString& line)
{
    process_.write(line.toUtf8() + '\n');
}

void PrintedLinesProcess::readOutput()
{
    pending_ += process_.readAllStandardOutput();
    // A chunk may end within a line; the rest stays in pending_ until its line break arrives.
    for (int end = int(pending_.indexOf('\n')); end >= 0; end = int(pending_.indexOf('\n'))) {
        const QString line = QString::fromUtf8(pending_.left(end));
        pending_.remove(0, end + 1);
        // "level 120 left channel" has its spaces at 5 and 9 and gives level, 120 and "left
        // channel". Lines with fewer than two spaces are dropped.
        const int first = line.indexOf(QLatin1Char(' '));
        const int second = line.indexOf(QLatin1Char(' '), first + 1);
        if (first < 0 || second < 0)
            continue;
        lines_.append(Line{line.left(first), line.mid(first + 1, second - first - 1).toLongLong(),
                           line.mid(second + 1)});
    }
}

// A null text matches any line of the kind, an empty one only a line with empty text.
int PrintedLinesProcess::find(const QString& kind, const QString& text, int from) const
{
    for (int i = from; i < lines_.size(); ++i) {
        if (lines_.at(i).kind == kind && (text.isNull() || lines_.at(i).text == text))
            return i;
    }
    return -1;
}

int PrintedLinesProcess::waitFor(const QString& kind, const QString& text, int timeoutMs, int from)
{
    // The outcome is read by a second find(), which gives -1 after a timeout. Passing the last
    // index plus one as from waits for the next such line.
    runEventLoopUntil([&] { return find(kind, text, from) >= 0; }, timeoutMs);
    return find(kind, text, from);
}

QList<PrintedLinesProcess::Line> PrintedLinesProcess::lines(const QString& kind, int from) const
{
    QList<Line> found;
    for (int i = from; i < lines_.size(); ++i) {
        if (lines_.at(i).kind == kind)
            found.append(lines_.at(i));
    }
    return found;
}

std::string PrintedLinesProcess::printed() const
{
    QString text;
    for (const Line& line : lines_)
        text += QStringLiteral("%1 %2 %3\n").arg(line.kind).arg(line.time).arg(line.text);
    return text.toStdString();
}

} // namespace zok::testing
