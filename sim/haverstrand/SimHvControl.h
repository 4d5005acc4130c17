#pragma once

#include <QByteArray>
#include <QString>
#include <QObject>
#include <QSocketNotifier>

namespace sim {

class SimHvHttpStub;
class SimHvLineServer;
class SimHvMdnsResponder;

// The fault switches, read as lines from standard input: "silent on|off",
// "split on|off", "delay <ms>", "refuse <start of a line>", "ignore <start of a line>" (read, never
// answered), "announce <name>" (the value's notice to every client, unasked), "close", "reboot <ms>" (the sessions closed and no
// mDNS answers for the time), "mdns <switch>" (see SimHvMdnsResponder), "value <name> <value>"
// (a parameter set as a SET line would), "library <percent-encoded text>" (what the
// library file holds from now on), "firmware-answer <percent-encoded body>",
// "firmware-stall on|off" (an image read no further than its head),
// "firmware-reboot <ms> <version>" (how long an accepted image keeps the amplifier
// silent, and the "firmware_version" it then announces; 0 ms for no restart), "quit".
// Each accepted line is acknowledged with "ok"; the end of the input ends the program.
class SimHvControl : public QObject
{
    Q_OBJECT

public:
    SimHvControl(SimHvLineServer& server, SimHvMdnsResponder& mdns, SimHvHttpStub& http, QObject* parent = nullptr);

private:
    void readInput();
    bool apply(const QByteArray& line);
    void reboot(int milliseconds);
    void firmwareReceived(bool accepted);

    SimHvLineServer& server_;
    SimHvMdnsResponder& mdns_;
    SimHvHttpStub* http_ = nullptr;
    QSocketNotifier notifier_;
    QByteArray pending_;
    int firmwareRebootMs_ = 1500;
    QByteArray firmwareVersion_ = "2.2.0";
};

} // namespace sim
