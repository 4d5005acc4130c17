/*
 * Turns the bytes of TCP clients into command lines and sends the answers back. readLines() cuts a
 * client's buffer at the newlines, answer() builds the text for each line from the parameter
 * table, and reply() and write() send the collected text as the fault switches allow. The table
 * and the switches are shared by the clients, while the buffer, the meter timer and the meter step
 * belong to one client. A change made by one client is not sent to the others; only announce()
 * writes to all.
 */
#include "sim/haverstrand/SimHvLineServer.h"

#include "sim/haverstrand/SimHvConsole.h"

#include <QTcpSocket>
#include <QTimer>

#include <iterator>

namespace sim {

namespace {

// A line longer than this without its newline is thrown away.
constexpr int maxLine = 1 << 20;
// Counts the outputs and the zones alike, and indexes the letters below, so it must not exceed
// their number.
constexpr int outputs = 4;
constexpr char zones[] = "ABCD";
// Both words must be among the tokens that addMainPageParameters() gives SYSTEM.STATUS.STATE.
constexpr const char* powerStateOn = "ON";
constexpr const char* powerStateStandby = "STANDBY";

// The line "GET X" with code 12 becomes "#GET X|E12 unknown parameter".
QString errorLine(const QString& line, int code, const char* text)
{
    return QStringLiteral("#%1|E%2 %3\n").arg(line).arg(code).arg(QLatin1String(text));
}

QString notice(const SimHvParameterTable::Parameter& parameter)
{
    return QStringLiteral("+%1 %2\n").arg(parameter.name, SimHvParameterTable::valueText(parameter));
}

} // namespace

SimHvLineServer::SimHvLineServer(QObject* parent) : QObject(parent)
{
    connect(&server_, &QTcpServer::newConnection, this, &SimHvLineServer::accept);
}

bool SimHvLineServer::listen(const QHostAddress& address, quint16 port)
{
    return server_.listen(address, port);
}

// Changes the table only; clients hear of it through announce() or their next GET.
bool SimHvLineServer::setValue(const QString& name, const QString& value)
{
    return table_.set(name, value) == SimHvParameterTable::SetResult::done;
}

bool SimHvLineServer::announce(const QString& name)
{
    const SimHvParameterTable::Parameter* parameter = table_.find(name);
    if (!parameter)
        return false;
    // Goes straight to write(), so silence and delay do not hold it back, while a split still cuts
    // it.
    for (Client* client : clients_)
        write(client->socket, notice(*parameter));
    return true;
}

bool SimHvLineServer::announceWithNextReply(const QString& name)
{
    const SimHvParameterTable::Parameter* parameter = table_.find(name);
    if (!parameter)
        return false;
    // The text is fixed here with the present value, and a second call before the next reply
    // replaces it. Whichever client is answered next receives it.
    nextReplyPrefix_ = notice(*parameter);
    return true;
}

void SimHvLineServer::addStripChannels()
{
    // The flag lets the parameters be added once, and it also switches on the input meters in
    // sendMeters().
    if (stripChannels_)
        return;
    stripChannels_ = true;
    table_.addStripParameters();
    table_.addEqBandParameters();
    table_.addChannelPanelParameters();
    table_.addMainPageParameters();
    table_.addInputPageParameters();
    table_.addSettingsPageParameters();
    table_.addZonePageParameters();
    table_.addNetworkSettingsParameters();
}

void SimHvLineServer::closeClients()
{
    // A copy, because a socket with nothing left to write can report its disconnection at once,
    // and that handler removes the client from clients_.
    const QList<Client*> clients = clients_;
    for (Client* client : clients)
        client->socket->disconnectFromHost();
}

SimHvLineServer::Client* SimHvLineServer::clientOf(QTcpSocket* socket)
{
    for (Client* client : clients_) {
        if (client->socket == socket)
            return client;
    }
    return nullptr;
}

void SimHvLineServer::accept()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        auto* client = new Client;
        client->socket = socket;
        // A child of the socket, so it is destroyed with it. It stands still until the client
        // sends SUBSCRIBE.
        client->meters = new QTimer(socket);
        client->meters->setInterval(meterIntervalMs);
        clients_.append(client);
        simHvPrint("accept", socket->peerAddress().toString());
        connect(client->meters, &QTimer::timeout, this, [this, client] { sendMeters(client); });
        connect(socket, &QTcpSocket::readyRead, this, [this, client] { readLines(client); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            Client* gone = clientOf(socket);
            // The lambdas above hold the bare client pointer, so the socket's and the timer's
            // connections are cut before the client is deleted. The socket itself is only marked
            // for deletion, since its own signal is still running.
            socket->disconnect(this);
            gone->meters->disconnect(this);
            gone->meters->stop();
            clients_.removeOne(gone);
            delete gone;
            simHvPrint("closed");
            socket->deleteLater();
        });
    }
}

void SimHvLineServer::readLines(Client* client)
{
    client->pending += client->socket->readAll();
    // What was read in one go is answered in one write, as one block.
    QString answers;
    int newline;
    int blockLength = 0;
    // Bytes after the last newline stay in the buffer and are completed by a later read.
    while ((newline = client->pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromLocal8Bit(client->pending.left(newline));
        client->pending.remove(0, newline + 1);
        simHvPrint("rx", line);
        // Blank lines, such as the one that ends each text, are not commands.
        if (!line.isEmpty())
            blockLength += newline + 1;
        // The length counts bytes with their newline: "GET A\n\n" makes a block of 6, as the blank
        // line adds nothing.
        answers += answer(client, line);
    }
    if (blockLength > 0)
        simHvPrint("rx-block", QString::number(blockLength));
    reply(client->socket, answers);
    // Only an unfinished line can be left at this point, so many short lines in one read do not
    // trigger this.
    if (client->pending.size() > maxLine) {
        simHvPrint("overflow", QString::number(client->pending.size()));
        client->pending.clear();
    }
}

QString SimHvLineServer::answer(Client* client, const QString& line)
{
    // Tested ahead of the refused prefix: a line that matches both gets no answer.
    if (line.isEmpty() || (!ignored_.isEmpty() && line.startsWith(ignored_)))
        return QString();
    const int space = line.indexOf(QLatin1Char(' '));
    const QString command = space < 0 ? line : line.left(space);
    const QString rest = space < 0 ? QString() : line.mid(space + 1);
    const QString echo = QStringLiteral("*%1\n").arg(line);
    if (!refused_.isEmpty() && line.startsWith(refused_))
        return errorLine(line, errorUnknownParameter, "unknown parameter");

    if (command == QLatin1String("GET")) {
        // One request can match several parameters; each gives a notice, and a single echo closes
        // the whole answer.
        const auto found = table_.match(rest);
        if (found.isEmpty())
            return errorLine(line, errorUnknownParameter, "unknown parameter");
        QString text;
        for (const auto* parameter : found)
            text += notice(*parameter);
        return text + echo;
    }
    if (command == QLatin1String("SET") || command == QLatin1String("INC")) {
        // Only the first space separates name and value, so a quoted text may hold spaces: in SET
        // A.NAME "x y" the value is "x y" with its quotes.
        const int valueAt = rest.indexOf(QLatin1Char(' '));
        const QString name = valueAt < 0 ? rest : rest.left(valueAt);
        const QString value = valueAt < 0 ? QString() : rest.mid(valueAt + 1).trimmed();
        const auto result = command == QLatin1String("SET") ? table_.set(name, value) : table_.increment(name, value);
        if (result == SimHvParameterTable::SetResult::unknownName)
            return errorLine(line, errorUnknownParameter, "unknown parameter");
        if (result == SimHvParameterTable::SetResult::badValue)
            return errorLine(line, errorBadValue, "bad value");
        // The value is read back from the table, so the notice shows what is stored after an INC
        // as well as after a SET.
        return notice(*table_.find(name)) + echo;
    }
    if (command == QLatin1String("SUBSCRIBE") || command == QLatin1String("UNSUBSCRIBE")) {
        // Starting a timer that already runs restarts its interval and adds no second stream. The
        // meter step is kept, so the levels go on where they stopped.
        if (command == QLatin1String("SUBSCRIBE"))
            client->meters->start();
        else
            client->meters->stop();
        return echo;
    }
    if (command == QLatin1String("POWER_ON") || command == QLatin1String("POWER_OFF")) {
        const QString power = QStringLiteral("SYSTEM.STATUS.POWER");
        const bool on = command == QLatin1String("POWER_ON");
        table_.set(power, on ? QStringLiteral("ON") : QStringLiteral("OFF"));
        QString text = notice(*table_.find(power));
        // The state the main page's power button follows moves with it, where the
        // table has one.
        const QString state = QStringLiteral("SYSTEM.STATUS.STATE");
        // Without the strip channels the table may lack this name; set() then does not return done
        // and only the POWER notice is sent. POWER_OFF stores OFF in the one and STANDBY in the
        // other.
        if (table_.set(state, QLatin1String(on ? powerStateOn : powerStateStandby)) == SimHvParameterTable::SetResult::done)
            text += notice(*table_.find(state));
        return text + echo;
    }
    return errorLine(line, errorUnknownCommand, "unknown command");
}

void SimHvLineServer::reply(QTcpSocket* socket, const QString& answer)
{
    // Leaves before the prefix is taken, so a notice set for the next reply waits until an answer
    // really goes out.
    if (silent_ || answer.isEmpty())
        return;
    const QString text = nextReplyPrefix_ + answer;
    nextReplyPrefix_.clear();
    // The socket is the timer's context: if it is deleted during the delay, the write is dropped
    // with it.
    if (delayMs_ > 0)
        QTimer::singleShot(delayMs_, socket, [this, socket, text] { write(socket, text); });
    else
        write(socket, text);
}

void SimHvLineServer::write(QTcpSocket* socket, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // Takes the text by value because a split answer runs this after write() has returned.
    const auto printLines = [text] {
        for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            simHvPrint("tx", line);
    };
    if (!split_) {
        socket->write(bytes);
        printLines();
        return;
    }
    // Half of the first line, in bytes: "*GET A\n" has its newline at 6, so "*GE" goes out first
    // and "T A\n" after the pause. flush() hands over the first part before the pause begins.
    const int firstLineEnd = bytes.indexOf('\n');
    const int cut = (firstLineEnd < 0 ? bytes.size() : firstLineEnd) / 2;
    socket->write(bytes.left(cut));
    socket->flush();
    simHvPrint("tx-part", QString::fromUtf8(bytes.left(cut)));
    QTimer::singleShot(splitPauseMs, socket, [socket, rest = bytes.mid(cut), printLines] {
        socket->write(rest);
        printLines();
    });
}

void SimHvLineServer::sendMeters(Client* client)
{
    if (silent_)
        return;
    QString text;
    for (int output = 1; output <= outputs; ++output) {
        // The remainder keeps levels between -60 and -1. Output 1 at step 16 gives 48 + 7 = 55, so
        // -5 and a clip of 100; one step earlier it is -8 and 0.
        const int level = -60 + (client->meterStep * 3 + output * 7) % 60;
        text += QStringLiteral("+OUT-%1.DYN.SIGNAL %2\n+OUT-%1.DYN.CLIP %3\n")
                    .arg(output)
                    .arg(level)
                    .arg(level > -6 ? 100 : 0);
    }
    for (int zone = 0; zone < outputs; ++zone) {
        const int level = -60 + (client->meterStep * 5 + zone * 11) % 60;
        text += QStringLiteral("+ZONE-%1.DYN.SIGNAL %2\n+ZONE-%1.DYN.CLIP %3\n")
                    .arg(QLatin1Char(zones[zone]))
                    .arg(level)
                    .arg(level > -6 ? 100 : 0);
    }
    const char* const inputs[] = {"IN-100", "IN-101", "IN-200", "IN-102", "IN-103"};
    // The input meters have a level but no clip line, and are left out entirely without the strip
    // channels.
    for (int input = 0; stripChannels_ && input < int(std::size(inputs)); ++input) {
        const int level = -60 + (client->meterStep * 7 + input * 13) % 60;
        text += QStringLiteral("+%1.DYN.SIGNAL %2\n").arg(QLatin1String(inputs[input])).arg(level);
    }
    text += QStringLiteral("+VC-2.VALUE -10.5\n");
    ++client->meterStep;
    // Written directly, so the delay and split switches do not touch meters and no "tx" lines are
    // printed for them.
    client->socket->write(text.toUtf8());
}

} // namespace sim
