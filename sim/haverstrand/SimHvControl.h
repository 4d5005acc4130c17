#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

namespace sim {

class SimHvLineServer;
class SimHvMdnsResponder;

// The fault switches, read as lines from standard input: "silent on|off",
// "split on|off", "delay <ms>", "refuse <start of a line>", "close", "reboot <ms>" (the sessions closed and no
// mDNS answers for the time), "mdns <switch>" (see SimHvMdnsResponder), "quit". Each
// accepted line is acknowledged with "ok"; the end of the input ends the program.
class SimHvControl : public QObject
{
    Q_OBJECT

public:
    SimHvControl(SimHvLineServer& server, SimHvMdnsResponder& mdns, QObject* parent = nullptr);

private:
    void readInput();
    bool apply(const QByteArray& line);

    SimHvLineServer& server_;
    SimHvMdnsResponder& mdns_;
    QSocketNotifier notifier_;
    QByteArray pending_;
};

} // namespace sim
