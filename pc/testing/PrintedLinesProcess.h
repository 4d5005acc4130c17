#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>

namespace zok::testing {

// A simulated peer run as a process of its own, read back through what it
// prints: every line "<kind> <number> <text>", the number a time stamp in the
// unit the program gives it. Commands go to its standard input; closing that
// ends it, and a program that does not end is killed.
class PrintedLinesProcess
{
public:
    struct Line
    {
        QString kind;
        qint64 time = 0;
        QString text;
    };

    PrintedLinesProcess();
    virtual ~PrintedLinesProcess();
    PrintedLinesProcess(const PrintedLinesProcess&) = delete;
    PrintedLinesProcess& operator=(const PrintedLinesProcess&) = delete;

    // False when the program did not start.
    bool start(const QString& program, const QStringList& arguments);
    // One line to the program's standard input.
    void send(const QString& line);
    // Runs the event loop until a line of the kind (and text, when given) has been
    // printed at or after the index, or the time is up; the index of the line or -1.
    int waitFor(const QString& kind, const QString& text = QString(), int timeoutMs = 5000, int from = 0);
    int find(const QString& kind, const QString& text, int from = 0) const;
    QList<Line> lines(const QString& kind, int from = 0) const;
    const QList<Line>& allLines() const { return lines_; }
    std::string printed() const;

private:
    void readOutput();

    QProcess process_;
    QByteArray pending_;
    QList<Line> lines_;
};

} // namespace zok::testing
