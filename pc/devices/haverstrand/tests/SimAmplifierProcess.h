#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>

namespace zok::testing {

// The simulated amplifier as a process of its own on loopback, with what it prints.
// Each printed line is "<kind> <milliseconds> <text>".
class SimAmplifierProcess
{
public:
    struct Line
    {
        QString kind;
        qint64 ms = 0;
        QString text;
    };

    SimAmplifierProcess();
    ~SimAmplifierProcess();

    bool started() const { return linePort_ != 0; }
    quint16 linePort() const { return linePort_; }
    quint16 httpPort() const { return httpPort_; }

    // A fault switch ("silent on", "split on", "delay 300", "close"), acknowledged
    // before this returns.
    bool control(const QString& command);
    // Runs the event loop until a line of the kind (and text, when given) has been
    // printed, at or after the index, or the time is up; the index of the line or -1.
    int waitFor(const QString& kind, const QString& text = QString(), int timeoutMs = 5000, int from = 0);
    QList<Line> lines(const QString& kind) const;
    const QList<Line>& allLines() const { return lines_; }
    std::string printed() const;

private:
    void readOutput();
    int find(const QString& kind, const QString& text, int from) const;

    QProcess process_;
    QByteArray pending_;
    QList<Line> lines_;
    quint16 linePort_ = 0;
    quint16 httpPort_ = 0;
};

} // namespace zok::testing
