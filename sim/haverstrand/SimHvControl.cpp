/*
 * Lets a test steer the running simulator by lines on standard input. readInput() cuts the input
 * into lines and apply() turns each into a call on the line server, the mDNS responder or the HTTP
 * stub, with the outcome printed. A second path starts at the stub's signal: firmwareReceived()
 * acts on the time and version that an earlier "firmware-reboot" line stored.
 */
#include "sim/haverstrand/SimHvControl.h"

#include "sim/haverstrand/SimHvConsole.h"
#include "sim/haverstrand/SimHvHttpStub.h"
#include "sim/haverstrand/SimHvLineServer.h"
#include "sim/haverstrand/SimHvMdnsResponder.h"

#include <QCoreApplication>
#include <QList>
#include <QTimer>

#include <unistd.h>

namespace sim {

SimHvControl::SimHvControl(SimHvLineServer& server, SimHvMdnsResponder& mdns, SimHvHttpStub& http, QObject* parent)
    : QObject(parent), server_(server), mdns_(mdns), notifier_(STDIN_FILENO, QSocketNotifier::Read)
{
    connect(&notifier_, &QSocketNotifier::activated, this, &SimHvControl::readInput);
    connect(&http, &SimHvHttpStub::firmwareReceived, this, &SimHvControl::firmwareReceived);
    http_ = &http;
}

// Does not silence the line server itself; firmwareReceived() adds that for its own restart.
void SimHvControl::reboot(int milliseconds)
{
    server_.closeClients();
    mdns_.pause(milliseconds);
}

// The amplifier restarts into the new image: silent on every port for the time, then
// announcing its new version.
void SimHvControl::firmwareReceived(bool accepted)
{
    // "firmware-reboot 0 2.0" thus turns the restart off, even for an accepted image.
    if (!accepted || firmwareRebootMs_ <= 0)
        return;
    reboot(firmwareRebootMs_);
    server_.setSilent(true);
    // Copied, so that a control line arriving during the wait does not change the version this
    // restart announces.
    const QByteArray version = firmwareVersion_;
    QTimer::singleShot(firmwareRebootMs_, this, [this, version] {
        server_.setSilent(false);
        mdns_.apply(QStringLiteral("txt firmware_version=%1").arg(QString::fromLatin1(version)));
        simHvPrint("rebooted", QString::fromLatin1(version));
    });
}

void SimHvControl::readInput()
{
    char buffer[4096];
    // Reads the descriptor directly, as the notifier watches it and would not fire for lines held
    // in a stream's buffer.
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (count <= 0) {
        // At its end the input stays readable, so the notifier would keep firing until the program
        // has quit.
        notifier_.setEnabled(false);
        QCoreApplication::quit();
        return;
    }
    pending_.append(buffer, int(count));
    int newline;
    // One read may bring several lines or part of one; an unfinished line stays in pending_ for
    // the next.
    while ((newline = pending_.indexOf('\n')) >= 0) {
        const QByteArray line = pending_.left(newline).trimmed();
        pending_.remove(0, newline + 1);
        simHvPrint(apply(line) ? "ok" : "bad-control", QString::fromLatin1(line));
    }
}

bool SimHvControl::apply(const QByteArray& line)
{
    // Splitting gives at least one word even for an empty line, so at(0) is valid, and value(1) is
    // empty when there is no second word.
    const QList<QByteArray> words = line.split(' ');
    const QByteArray& what = words.at(0);
    const QByteArray setting = words.value(1);
    if ((what == "silent" || what == "split") && (setting == "on" || setting == "off")) {
        if (what == "silent")
            server_.setSilent(setting == "on");
        else
            server_.setSplit(setting == "on");
        return true;
    }
    if (what == "delay") {
        bool ok = false;
        const int milliseconds = setting.toInt(&ok);
        if (!ok || milliseconds < 0)
            return false;
        server_.setDelay(milliseconds);
        return true;
    }
    if (what == "refuse") {
        // Skips "refuse " with its space and keeps any further spaces; the bare word passes an
        // empty text.
        server_.setRefused(QString::fromUtf8(line.mid(7)));
        return true;
    }
    if (what == "ignore") {
        server_.setIgnored(QString::fromUtf8(line.mid(7)));
        return true;
    }
    if (what == "announce" && words.size() == 2)
        return server_.announce(QString::fromUtf8(setting));
    if (what == "announce-with-reply" && words.size() == 2)
        return server_.announceWithNextReply(QString::fromUtf8(setting));
    if (what == "mdns" && words.size() > 1)
        return mdns_.apply(QString::fromUtf8(line.mid(5)));
    if (what == "reboot") {
        bool ok = false;
        const int milliseconds = setting.toInt(&ok);
        if (!ok || milliseconds < 0)
            return false;
        reboot(milliseconds);
        return true;
    }
    if (what == "value" && words.size() > 2) {
        // For "value gain 1 2" this is 5 + 4 + 2 = 11, where "1 2" starts, so a value may contain
        // spaces.
        const int valueAt = int(what.size() + setting.size() + 2);
        return server_.setValue(QString::fromUtf8(setting), QString::fromUtf8(line.mid(valueAt)));
    }
    if (what == "library" && words.size() == 2) {
        // Percent encoding lets spaces and newlines travel within one word: "a%0Ab" is two lines.
        http_->setLibrary(QByteArray::fromPercentEncoding(setting));
        return true;
    }
    if (what == "firmware-answer" && words.size() <= 2) {
        http_->setFirmwareAnswer(QByteArray::fromPercentEncoding(setting));
        return true;
    }
    if (what == "firmware-stall" && (setting == "on" || setting == "off") && words.size() == 2) {
        http_->setFirmwareStall(setting == "on");
        return true;
    }
    if (what == "firmware-reboot" && words.size() == 3) {
        bool ok = false;
        const int milliseconds = setting.toInt(&ok);
        if (!ok || milliseconds < 0 || words.at(2).isEmpty())
            return false;
        // Only stored here; the next accepted image puts it to use.
        firmwareRebootMs_ = milliseconds;
        firmwareVersion_ = words.at(2);
        return true;
    }
    if (what == "close" && words.size() == 1) {
        server_.closeClients();
        return true;
    }
    if (what == "quit" && words.size() == 1) {
        QCoreApplication::quit();
        return true;
    }
    return false;
}

} // namespace sim
