/*
 * Keeps one UDP socket per usable network interface, or a single one for unicast targets, sends
 * the service query through them and turns the answers into deviceDiscovered signals.
 * sendDiscoMessage stamps the prebuilt query with a new id, then sends it to the configured
 * targets or first brings the interface table up to date. Answers come in through
 * receiveDatagrams, which the sockets share, and go on to processResponse. Sockets are made while
 * sending, not in the constructor, so that they belong to the thread that runs the slots.
 */
#include "devices/haverstrand/HaverstrandDiscoveryWorker.h"

#include "devices/haverstrand/HaverstrandLog.h"
#include "devices/haverstrand/HvMdnsMessage.h"

#include <QNetworkDatagram>
#include <QStringList>
#include <QUdpSocket>

namespace zok {

namespace {

constexpr int maxLabel = 255;
const QByteArray queryHeader("\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00", 12);
// End of name, type PTR, class IN with the unicast-response bit clear.
const QByteArray queryTail("\x00\x00\x0C\x00\x01", 5);

} // namespace

HaverstrandDiscoveryWorker::HaverstrandDiscoveryWorker(const HaverstrandDiscoveryConfig& discoveryConfig)
    : group(discoveryConfig.group), port(discoveryConfig.port), config(discoveryConfig)
{
    // A queued connection can carry the map of deviceDiscovered only when its type is registered.
    qRegisterMetaType<QMap<QString, QString>>();
    query = buildQuery(QStringLiteral("PTR:%1").arg(QLatin1String(HvMdnsMessage::serviceName)));
}

HaverstrandDiscoveryWorker::~HaverstrandDiscoveryWorker()
{
    // After destroyThread the table is empty and unicastSocket is null, so no socket is deleted
    // twice.
    for (InterfaceEntry& entry : interfaceTable)
        delete entry.socket;
    delete unicastSocket;
}

QByteArray HaverstrandDiscoveryWorker::buildQuery(const QString& text)
{
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0 || text.left(colon) != QLatin1String("PTR"))
        return QByteArray();
    QByteArray datagram = queryHeader;
    // A label goes out as a length byte and its bytes: "PTR:_a._tcp.local" gives 2 "_a", 4 "_tcp",
    // 5 "local", which with the 12 header bytes and the 5 of the tail makes 31.
    const QStringList labels = text.mid(colon + 1).split(QLatin1Char('.'));
    for (const QString& label : labels) {
        const QByteArray bytes = label.toUtf8().left(maxLabel);
        // A trailing dot leaves an empty label. Its zero length would end the name here, and the
        // tail, which brings its own zero, would then be misread.
        if (bytes.isEmpty())
            break;
        datagram += char(bytes.size());
        datagram += bytes;
    }
    return datagram + queryTail;
}

void HaverstrandDiscoveryWorker::stampQuery(QByteArray& datagram, quint16& queryId)
{
    // Counted up before it is written, high byte first: 299 becomes 300 and is stored as 1 and 44.
    // The datagram must hold at least two bytes, which sendDiscoMessage ensures by returning on an
    // empty query.
    ++queryId;
    datagram[0] = char(queryId >> 8);
    datagram[1] = char(queryId & 0xFF);
}

QHostAddress HaverstrandDiscoveryWorker::firstIPv4Address(const QNetworkInterface& networkInterface)
{
    const QList<QNetworkAddressEntry> entries = networkInterface.addressEntries();
    for (const QNetworkAddressEntry& entry : entries) {
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
            return entry.ip();
    }
    return QHostAddress();
}

void HaverstrandDiscoveryWorker::sendDiscoMessage()
{
    crossing.receive();
    if (query.isEmpty())
        return;
    stampQuery(query, queryId);
    if (!config.unicastTargets.isEmpty()) {
        sendUnicast();
        return;
    }
    refreshInterfaces();
    for (InterfaceEntry& entry : interfaceTable) {
        if (!firstIPv4Address(entry.networkInterface).isNull() && entry.socket
            && entry.socket->state() == QAbstractSocket::BoundState)
            entry.socket->writeDatagram(query, group, port);
    }
}

void HaverstrandDiscoveryWorker::sendUnicast()
{
    if (!unicastSocket)
        unicastSocket = newSocket(config.bindAddress, config.bindPort);
    if (!unicastSocket)
        return;
    for (const auto& [address, targetPort] : config.unicastTargets)
        unicastSocket->writeDatagram(query, address, targetPort);
}

QUdpSocket* HaverstrandDiscoveryWorker::newSocket(const QHostAddress& address, quint16 bindPort)
{
    auto* socket = new QUdpSocket;
    // The interface sockets all bind the same port, so without sharing only the first bind would
    // succeed.
    if (!socket->bind(address, bindPort, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        delete socket;
        return nullptr;
    }
    connect(socket, &QUdpSocket::readyRead, this, &HaverstrandDiscoveryWorker::receiveDatagrams);
    return socket;
}

void HaverstrandDiscoveryWorker::dropSocket(QUdpSocket* socket)
{
    if (!socket)
        return;
    socket->close();
    // Disconnected first, so that the worker hears nothing more from a socket waiting for its
    // deletion. The caller's pointer is left as it was: callers erase the entry, clear the table
    // or set the pointer to null.
    socket->disconnect(this);
    socket->deleteLater();
}

void HaverstrandDiscoveryWorker::refreshInterfaces()
{
    // Mark and sweep: entries start out stale, those still found among the eligible interfaces are
    // cleared of it, and the loop at the end drops the rest.
    for (InterfaceEntry& entry : interfaceTable)
        entry.stale = true;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& networkInterface : interfaces) {
        if (!HaverstrandDiscoveryConfig::eligibleInterface(networkInterface.flags(), networkInterface.type()))
            continue;
        auto found = interfaceTable.find(networkInterface.name());
        if (found != interfaceTable.end())
            found->stale = false;
        else
            interfaceTable.insert(networkInterface.name(), InterfaceEntry{networkInterface, nullptr, false});
    }
    for (auto entry = interfaceTable.begin(); entry != interfaceTable.end();) {
        if (entry->stale) {
            dropSocket(entry->socket);
            entry = interfaceTable.erase(entry);
            continue;
        }
        // An interface whose bind or join failed keeps a null socket and is tried again at the
        // next query.
        if (!entry->socket)
            joinGroup(*entry);
        ++entry;
    }
}

void HaverstrandDiscoveryWorker::joinGroup(InterfaceEntry& entry)
{
    QUdpSocket* socket = newSocket(QHostAddress(QHostAddress::AnyIPv4), config.bindPort);
    if (!socket)
        return;
    if (!socket->joinMulticastGroup(group, entry.networkInterface)) {
        socket->disconnect(this);
        delete socket;
        return;
    }
    const QNetworkInterface& joined = entry.networkInterface;
    qCDebug(haverstrandLog).noquote() << "HvMDNS Discovery joined multicast group:"
                                      << QStringLiteral("%1:%2").arg(group.toString()).arg(port)
                                      << QStringLiteral("[%1|%2|%3]")
                                             .arg(joined.humanReadableName(), joined.hardwareAddress(),
                                                  firstIPv4Address(joined).toString());
    // Joining the group only governs what is received; this makes queries leave through the same
    // interface instead of the system's default one.
    socket->setMulticastInterface(joined);
    entry.socket = socket;
}

void HaverstrandDiscoveryWorker::receiveDatagrams()
{
    auto* socket = qobject_cast<QUdpSocket*>(sender());
    if (!socket)
        return;
    // Read until empty, because readyRead is not emitted again for datagrams left waiting.
    while (socket->hasPendingDatagrams()) {
        HvMdnsMessage message(socket->receiveDatagram().data());
        if (message.isValid() && message.isResponse())
            processResponse(message);
    }
}

void HaverstrandDiscoveryWorker::processResponse(HvMdnsMessage& message)
{
    if (const auto found = message.announcement())
        crossing.send([&] { emit deviceDiscovered(found->serial, found->ipaddr, found->port, found->info); });
}

void HaverstrandDiscoveryWorker::destroyThread()
{
    crossing.receive();
    // With the query empty, a sendDiscoMessage still queued returns early and opens no new
    // sockets.
    query.clear();
    for (InterfaceEntry& entry : interfaceTable)
        dropSocket(entry.socket);
    interfaceTable.clear();
    dropSocket(unicastSocket);
    unicastSocket = nullptr;
    emit finished();
}

} // namespace zok
