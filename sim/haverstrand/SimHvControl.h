#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

namespace sim {

class SimHvLineServer;

// The fault switches, read as lines from standard input: "silent on|off",
// "split on|off", "delay <ms>", "close", "quit". Each accepted line is acknowledged
// with "ok"; the end of the input ends the program.
class SimHvControl : public QObject
{
    Q_OBJECT

public:
    explicit SimHvControl(SimHvLineServer& server, QObject* parent = nullptr);

private:
    void readInput();
    bool apply(const QByteArray& line);

    SimHvLineServer& server_;
    QSocketNotifier notifier_;
    QByteArray pending_;
};

} // namespace sim
