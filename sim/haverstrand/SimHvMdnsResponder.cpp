/*
 * Answers each UDP datagram that is at least as long as a DNS header with a response built by
 * hand, sent to the query's sender without looking at its question. apply() only stores the
 * switches, and answer() reads them anew for each query, so a change shows in the next answer. The
 * records are PTR, SRV, TXT and A, with optional extra ones, and refer to each other's names by
 * byte offsets, which makes their order matter.
 */
#include "sim/haverstrand/SimHvMdnsResponder.h"

#include "sim/haverstrand/SimHvConsole.h"

#include <QNetworkDatagram>
#include <QStringList>
#include <QTimer>

namespace sim {

namespace {

constexpr quint16 typeA = 1;
constexpr quint16 typePtr = 12;
constexpr quint16 typeTxt = 16;
constexpr quint16 typeAaaa = 28;
constexpr quint16 typeSrv = 33;
constexpr quint16 typeNsec = 47;
// Class IN with the top bit set, which in mDNS asks the receiver to flush older cached records.
constexpr quint16 classFlushIn = 0x8001;
constexpr quint16 classIn = 1;
constexpr quint16 classChaos = 3;
constexpr quint32 ttl = 120;
// The response bit 0x8000 and the authoritative bit 0x0400.
constexpr quint16 responseFlags = 0x8400;
constexpr int headerSize = 12;

// A response being written, with the offsets its compression pointers refer to.
struct Writer
{
    QByteArray bytes;
    int records = 0;

    // DNS numbers go high byte first.
    void word(quint16 value)
    {
        bytes += char(value >> 8);
        bytes += char(value & 0xFF);
    }
    // Writes no closing zero, so the caller adds either that or a pointer. A label must stay
    // within 63 bytes, because the top two bits of the length byte mark a pointer.
    void labels(const QStringList& names)
    {
        for (const QString& label : names) {
            const QByteArray text = label.toUtf8();
            bytes += char(text.size());
            bytes += text;
        }
    }
    // The offset counts from the start of the whole message, also when the pointer is written into
    // a separate record's data: 12 gives C0 0C.
    void pointer(int offset) { word(quint16(0xC000 | offset)); }
    // Type, class, TTL and the data, after an owner name already written.
    void rest(quint16 type, quint16 recordClass, const QByteArray& data)
    {
        // Type, class, TTL and length take 2 + 2 + 4 + 2 = 10 bytes before the data; the offsets
        // computed in answer() rely on that.
        word(type);
        word(recordClass);
        word(quint16(ttl >> 16));
        word(quint16(ttl & 0xFFFF));
        word(quint16(data.size()));
        bytes += data;
        ++records;
    }
};

QByteArray ipv4(quint32 address)
{
    QByteArray data;
    for (int shift = 24; shift >= 0; shift -= 8)
        data += char((address >> shift) & 0xFF);
    return data;
}

} // namespace

SimHvMdnsResponder::SimHvMdnsResponder(const QHostAddress& address, quint16 linePort, QObject* parent)
    : QObject(parent), address_(address), linePort_(linePort), announcedPort_(linePort)
{
    // No "serial" is set here: until one is given, readQueries() uses the host label in its place.
    txt_.insert("model", "KVQ7113");
    txt_.insert("manufacturer", "ZOK");
    txt_.insert("vendor", "ZOK");
    txt_.insert("vendor_id", "14");
    txt_.insert("model_id", "13");
    txt_.insert("api_version", "1.6");
    txt_.insert("firmware_version", "2.1.0");
    txt_.insert("software_id", "3");
    txt_.insert("device_type", "amplifier");
    txt_.insert("device_class", "install");
    txt_.insert("device_name", "from the TXT record");
    connect(&socket_, &QUdpSocket::readyRead, this, &SimHvMdnsResponder::readQueries);
}

bool SimHvMdnsResponder::listen(quint16 port)
{
    return socket_.bind(address_, port);
}

void SimHvMdnsResponder::pause(int milliseconds)
{
    paused_ = true;
    QTimer::singleShot(milliseconds, this, [this] { paused_ = false; });
}

bool SimHvMdnsResponder::apply(const QString& line)
{
    const int space = line.indexOf(QLatin1Char(' '));
    // Without a space, left(-1) returns the whole line, so a lone word is still recognised and its
    // value is empty.
    const QString what = line.left(space);
    const QString value = space < 0 ? QString() : line.mid(space + 1);
    const bool on = value == QLatin1String("on");
    const bool onOff = on || value == QLatin1String("off");
    if (onOff && what == QLatin1String("silent"))
        silent_ = on;
    else if (onOff && what == QLatin1String("aaaa"))
        aaaa_ = on;
    else if (onOff && what == QLatin1String("nsec"))
        nsec_ = on;
    else if (onOff && what == QLatin1String("foreign"))
        foreign_ = on;
    else if (onOff && what == QLatin1String("class3"))
        class3_ = on;
    else if (what == QLatin1String("pointer")
             && QStringList{QStringLiteral("back"), QStringLiteral("self"), QStringLiteral("forward")}.contains(value))
        pointer_ = value;
    else if (what == QLatin1String("port")) {
        bool ok = false;
        const uint port = value.toUInt(&ok);
        if (!ok || port > 0xFFFF)
            return false;
        announcedPort_ = quint16(port);
    } else if (what == QLatin1String("host") && !value.isEmpty())
        hostLabel_ = value;
    else if (what == QLatin1String("name"))
        instance_ = value;
    else if (what == QLatin1String("second"))
        secondSerial_ = value == QLatin1String("off") ? QString() : value;
    else if (what == QLatin1String("txt") && value.indexOf(QLatin1Char('=')) > 0) {
        // The first equals sign divides, so "note=a=b" stores "a=b" under "note"; the condition
        // above rules out an empty key.
        const int equals = value.indexOf(QLatin1Char('='));
        txt_.insert(value.left(equals).toUtf8(), value.mid(equals + 1).toUtf8());
    } else if (what == QLatin1String("txt-remove"))
        txt_.remove(value.toUtf8());
    else
        return false;
    return true;
}

void SimHvMdnsResponder::readQueries()
{
    while (socket_.hasPendingDatagrams()) {
        const QNetworkDatagram query = socket_.receiveDatagram();
        const QByteArray data = query.data();
        if (data.size() < headerSize)
            continue;
        // The id is only printed; the response keeps 0 there.
        const int id = (quint8(data.at(0)) << 8) | quint8(data.at(1));
        simHvPrint("mdns-query", QStringLiteral("%1 %2 %3").arg(id).arg(data.size()).arg(QString::fromLatin1(data.toHex())));
        // Queries are printed even while silent or paused, only the answer is left out.
        if (silent_ || paused_)
            continue;
        const QString serial = txt_.contains("serial") ? QString::fromUtf8(txt_.value("serial")) : hostLabel_;
        socket_.writeDatagram(answer(hostLabel_, serial), query.senderAddress(), quint16(query.senderPort()));
        if (!secondSerial_.isEmpty())
            socket_.writeDatagram(answer(secondSerial_, secondSerial_), query.senderAddress(),
                                  quint16(query.senderPort()));
    }
}

QByteArray SimHvMdnsResponder::answer(const QString& hostLabel, const QString& txtSerial) const
{
    Writer out;
    // Room for the header, which is filled in at the end when the number of records is known.
    out.bytes = QByteArray(headerSize, '\0');
    if (foreign_) {
        out.labels({QStringLiteral("_http"), QStringLiteral("_tcp"), QStringLiteral("local")});
        out.bytes += '\0';
        // The pointer C0 0C is fixed at offset 12, so this record must come first, right after the
        // header.
        out.rest(typePtr, classIn, QByteArray("\x05Other\xC0\x0C", 8));
    }
    const int service = out.bytes.size();
    out.labels({QStringLiteral("_qenconnect"), QStringLiteral("_tcp"), QStringLiteral("local")});
    out.bytes += '\0';
    // The instance name sits in the PTR data, ten bytes after its owner name.
    const int instance = out.bytes.size() + 10;
    Writer ptr;
    ptr.labels({instance_});
    ptr.pointer(service);
    out.rest(typePtr, classIn, ptr.bytes);

    if (class3_) {
        out.pointer(instance);
        out.rest(typeA, classChaos, ipv4(0x0A090909));
    }

    out.pointer(instance);
    // Where the host name will start: past the 10 fixed bytes and the priority, weight and port of
    // 2 bytes each. It must be taken after the owner pointer is written and before the record is.
    const int target = out.bytes.size() + 10 + 6;
    Writer srv;
    srv.word(0);
    srv.word(0);
    srv.word(announcedPort_);
    srv.labels({hostLabel, QStringLiteral("local")});
    srv.bytes += '\0';
    out.rest(typeSrv, classFlushIn, srv.bytes);

    out.pointer(instance);
    Writer txt;
    // A copy, so that each answer can carry its own serial without changing the stored keys.
    QMap<QByteArray, QByteArray> keys = txt_;
    keys.insert("serial", txtSerial.toUtf8());
    for (auto key = keys.constBegin(); key != keys.constEnd(); ++key) {
        const QByteArray entry = key.key() + '=' + key.value();
        // One length byte precedes each entry, which limits key, equals sign and value together to
        // 255 bytes.
        txt.bytes += char(entry.size());
        txt.bytes += entry;
    }
    out.rest(typeTxt, classFlushIn, txt.bytes);

    // "self" makes the pointer refer to its own position, and "forward" to the type field just
    // behind it; otherwise it leads back to the host name in the SRV record.
    const int owner = out.bytes.size();
    if (pointer_ == QLatin1String("self"))
        out.pointer(owner);
    else if (pointer_ == QLatin1String("forward"))
        out.pointer(owner + 2);
    else
        out.pointer(target);
    out.rest(typeA, classFlushIn, ipv4(address_.toIPv4Address()));

    if (aaaa_) {
        out.pointer(target);
        out.rest(typeAaaa, classFlushIn, QByteArray(15, '\0') + '\x01');
    }
    if (nsec_) {
        out.pointer(target);
        // The size is given because the data holds zero bytes, at which a plain string would end.
        out.rest(typeNsec, classFlushIn, QByteArray("\xC0\x00\x00\x01\x40", 5));
    }

    QByteArray& head = out.bytes;
    // Flags are in bytes 2 and 3, the answer count in 6 and 7. The extra records count as answers
    // too, and the other counts stay 0.
    head[2] = char(responseFlags >> 8);
    head[3] = char(responseFlags & 0xFF);
    head[6] = char(out.records >> 8);
    head[7] = char(out.records & 0xFF);
    return head;
}

} // namespace sim
