/*
 * Builds mDNS datagrams byte by byte and checks how queries are written and how answers are read
 * or refused. A small writer appends names and records and keeps the header's answer count in
 * step; amplifier() uses it to make one complete answer, which tests alter in a single respect.
 * announce() then takes the bytes through validation to the announcement, so that a refused
 * message and one without a usable announcement both come out empty. The last test covers which
 * network interfaces discovery may use.
 */
#include "devices/haverstrand/HaverstrandDiscoveryConfig.h"
#include "devices/haverstrand/HaverstrandDiscoveryWorker.h"
#include "devices/haverstrand/HvMdnsMessage.h"
#include "testing/MessageCapture.h"

#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

namespace zok {
namespace {

// Class IN, 1, with the top bit set, which in mDNS tells receivers to flush older cached records.
constexpr quint16 flushIn = 0x8001;

// Writes answers the way responders do, so that each case changes one thing.
class Datagram
{
public:
    Datagram() : bytes(12, '\0')
    {
        // The header's flags byte: 0x80 marks a response and 0x04 an authoritative answer. Without
        // the 0x80 the message is taken for a query.
        bytes[2] = char(0x84);
    }

    Datagram& word(quint16 value)
    {
        // DNS numbers are big-endian, so the high byte goes first.
        bytes += char(value >> 8);
        bytes += char(value & 0xFF);
        return *this;
    }
    Datagram& name(const QString& dotted)
    {
        for (const QString& label : dotted.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
            // The length counts UTF-8 bytes, not characters. It must stay below 64, because the
            // two upper bits of this byte mark pointers.
            bytes += char(label.toUtf8().size());
            bytes += label.toUtf8();
        }
        // The zero byte ends the name. An empty name consists of this byte alone.
        bytes += '\0';
        return *this;
    }
    // The upper two bits mark a pointer and the rest is the offset from the start of the message,
    // so 12 becomes C0 0C.
    Datagram& pointer(int offset) { return word(quint16(0xC000 | offset)); }
    // A record after its owner name.
    Datagram& record(quint16 type, quint16 recordClass, const QByteArray& data)
    {
        // The two words 0 and 120 form the 32-bit time to live; the last word is the data length.
        word(type).word(recordClass).word(0).word(120).word(quint16(data.size()));
        bytes += data;
        ++answers;
        // Writes just the low byte of the answer count, which is enough for the few records used
        // here.
        bytes[7] = char(answers);
        return *this;
    }
    int size() const { return bytes.size(); }

    QByteArray bytes;
    // Must be raised by hand when records are spliced in as raw bytes, since only record() updates
    // it.
    int answers = 0;
};

QByteArray labels(const QString& dotted)
{
    Datagram scratch;
    // Drops the header, leaving the bare encoded name for use inside record data.
    scratch.bytes.clear();
    scratch.name(dotted);
    return scratch.bytes;
}

QByteArray txt(const QStringList& strings)
{
    QByteArray data;
    for (const QString& text : strings) {
        data += char(text.toUtf8().size());
        data += text.toUtf8();
    }
    return data;
}

// The length is given because the bytes contain zeros, at which a plain string constructor would
// stop.
const QByteArray loopbackTen("\x7F\x00\x00\x0A", 4);

QByteArray srv(quint16 port, const QString& target)
{
    Datagram data;
    data.bytes.clear();
    // Priority and weight, both zero, come before the port in SRV data.
    data.word(0).word(0).word(port);
    return data.bytes + labels(target);
}

// A complete answer for serial 2226000001 at 127.0.0.10, port 7000.
Datagram amplifier(const QStringList& keys = {QStringLiteral("model=KVQ7113")},
                   const QString& instance = QStringLiteral("Stage Left"))
{
    Datagram d;
    d.name(QLatin1String(HvMdnsMessage::serviceName));
    // The first name starts at offset 12, right after the header. Chopping the instance label's
    // final zero and adding C0 0C continues it with the service name found there, and the later
    // pointer(12) owners lead to the same place.
    d.record(HvMdnsMessage::typePtr, HvMdnsMessage::classIn, labels(instance).chopped(1) + QByteArray("\xC0\x0C", 2));
    d.name(QStringLiteral("2226000001.local")).record(HvMdnsMessage::typeA, flushIn, loopbackTen);
    d.pointer(12).record(HvMdnsMessage::typeSrv, flushIn, srv(7000, QStringLiteral("2226000001.local")));
    d.pointer(12).record(HvMdnsMessage::typeTxt, flushIn, txt(keys));
    return d;
}

std::optional<HvMdnsAnnouncement> announce(const QByteArray& datagram)
{
    HvMdnsMessage message(datagram);
    if (!message.isValid() || !message.isResponse())
        return std::nullopt;
    return message.announcement();
}

TEST(HaverstrandMdnsQuery, IsTheFortyBytePtrQuestionAndCountsItsIdOnWrapping)
{
    // The hex and the plain text alternate because each label is a length byte followed by its
    // letters. fromHex skips the space in the last part.
    const QByteArray expected = QByteArray::fromHex("0002000000010000000000000B") + "_qenconnect"
        + QByteArray::fromHex("04") + "_tcp" + QByteArray::fromHex("05") + "local" + QByteArray::fromHex("0000 0C0001");
    QByteArray query = HaverstrandDiscoveryWorker::buildQuery(QStringLiteral("PTR:_qenconnect._tcp.local"));
    ASSERT_EQ(query.size(), 40);
    quint16 id = 1;
    // The id is raised before it is written: 1 goes in and 0002 comes out. Likewise 65534 gives
    // ffff, and the next stamp wraps to 0000.
    HaverstrandDiscoveryWorker::stampQuery(query, id);
    EXPECT_EQ(query.toHex(), expected.toHex());
    HaverstrandDiscoveryWorker::stampQuery(query, id);
    EXPECT_EQ(query.left(2).toHex(), QByteArray("0003"));
    id = 65534;
    HaverstrandDiscoveryWorker::stampQuery(query, id);
    EXPECT_EQ(query.left(2).toHex(), QByteArray("ffff"));
    HaverstrandDiscoveryWorker::stampQuery(query, id);
    EXPECT_EQ(query.left(2).toHex(), QByteArray("0000"));

    // Only a question with the PTR: prefix can be built; another prefix, or none, gives an empty
    // query.
    EXPECT_TRUE(HaverstrandDiscoveryWorker::buildQuery(QStringLiteral("SRV:_qenconnect._tcp.local")).isEmpty());
    EXPECT_TRUE(HaverstrandDiscoveryWorker::buildQuery(QStringLiteral("_qenconnect._tcp.local")).isEmpty());
}

TEST(HaverstrandMdnsParser, ReadsAnAnswerIntoSerialAddressPortAndKeys)
{
    const auto found = announce(amplifier().bytes);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->serial, QStringLiteral("2226000001"));
    EXPECT_EQ(found->ipaddr, QStringLiteral("127.0.0.10"));
    EXPECT_EQ(found->port, 7000);
    EXPECT_EQ(found->info.value(QStringLiteral("model")), QStringLiteral("KVQ7113"));
    // The TXT record carries only the model. The serial is taken from the host name and the device
    // name from the instance label.
    EXPECT_EQ(found->info.value(QStringLiteral("serial")), QStringLiteral("2226000001"));
    EXPECT_EQ(found->info.value(QStringLiteral("device_name")), QStringLiteral("Stage Left"));
}

TEST(HaverstrandMdnsParser, RefusesForeignAndUnhandledRecordsAndSkipsOtherClasses)
{
    Datagram foreign;
    foreign.name(QStringLiteral("_http._tcp.local")).record(HvMdnsMessage::typePtr, 1, labels(QStringLiteral("x.local")));
    // Joins the other answer's records without their header, so the count is put right by hand.
    // Their pointers still lead to offset 12, where the foreign name now stands.
    foreign.bytes += amplifier().bytes.mid(12);
    foreign.answers += amplifier().answers;
    foreign.bytes[7] = char(foreign.answers);
    EXPECT_FALSE(announce(foreign.bytes));

    // 28 is AAAA and 47 is NSEC. One such record is enough to refuse an otherwise good answer, and
    // it is logged exactly once.
    for (const quint16 type : {quint16(28), quint16(47)}) {
        Datagram d = amplifier();
        d.pointer(12).record(type, flushIn, QByteArray(16, '\0'));
        testing::MessageCapture capture;
        EXPECT_FALSE(announce(d.bytes)) << type;
        EXPECT_TRUE(capture.lines.filter(QStringLiteral("MDNS: UNHANDLED TYPE %1").arg(type)).size() == 1)
            << capture.lines.join(QLatin1Char('|')).toStdString();
    }

    // A class-3 A record before the real one is passed over and the rest still read.
    Datagram chaos;
    // The PTR and the real A record use class 1 without the flush bit, so both forms of class IN
    // must be accepted.
    chaos.name(QLatin1String(HvMdnsMessage::serviceName))
        .record(HvMdnsMessage::typePtr, 1, labels(QStringLiteral("Hall")).chopped(1) + QByteArray("\xC0\x0C", 2));
    chaos.pointer(12).record(HvMdnsMessage::typeA, 3, QByteArray("\x0A\x09\x09\x09", 4));
    chaos.name(QStringLiteral("2226000001.local")).record(HvMdnsMessage::typeA, 1, loopbackTen);
    chaos.pointer(12).record(HvMdnsMessage::typeSrv, flushIn, srv(7000, QStringLiteral("h.local")));
    chaos.pointer(12).record(HvMdnsMessage::typeTxt, flushIn, txt({}));
    const auto found = announce(chaos.bytes);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->ipaddr, QStringLiteral("127.0.0.10"));
    EXPECT_EQ(found->info.value(QStringLiteral("device_name")), QStringLiteral("Hall"));

    Datagram query = amplifier();
    // Clears the response flag; the message is then not even valid, although its records are
    // unchanged.
    query.bytes[2] = 0;
    EXPECT_FALSE(HvMdnsMessage(query.bytes).isValid());
}

// An answer whose host name sits at offset 300, in the SRV record, and whose A record
// names its owner with the bytes given.
QByteArray farHostName(const std::function<QByteArray(int ownerAt)>& owner)
{
    Datagram d;
    d.name(QLatin1String(HvMdnsMessage::serviceName))
        .record(HvMdnsMessage::typePtr, 1, labels(QStringLiteral("Far")).chopped(1) + QByteArray("\xC0\x0C", 2));
    // Up to here 12 + 24 + 10 + 6; the TXT owner and fields take 12 more, the SRV owner,
    // fields and port 18, so the padding string brings the target to 300.
    const int padding = 300 - (d.size() + 12 + 18) - 1;
    // 52 bytes are written so far, which makes the padding 217. The TXT record then ends at 52 +
    // 12 + 1 + 217 = 282, the 1 being the string's length byte, and 18 more bytes lead to 300.
    d.pointer(12).record(HvMdnsMessage::typeTxt, flushIn, txt({QStringLiteral("p=") + QString(padding - 2, 'x')}));
    d.pointer(12).record(HvMdnsMessage::typeSrv, flushIn, srv(7000, QStringLiteral("2226000001.local")));
    // Handed to the callback so that a case can point at, into or beyond the name it is writing.
    const int ownerAt = d.size();
    d.bytes += owner(ownerAt);
    d.record(HvMdnsMessage::typeA, flushIn, loopbackTen);
    return d.bytes;
}

QByteArray pointerTo(int offset)
{
    // An offset above 255 also uses the low bits of the first byte: 300 is 0x12C and becomes C1
    // 2C.
    return QByteArray(1, char(0xC0 | (offset >> 8))) + char(offset & 0xFF);
}

TEST(HaverstrandMdnsParser, FollowsOnlyBackwardPointersAndRefusesBadLabels)
{
    const auto found = announce(farHostName([](int) { return pointerTo(300); }));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->serial, QStringLiteral("2226000001"));
    // Confirms the layout the padding is meant to give: the length byte 10 at offset 300, then the
    // ten digits. The literal is split because the hex escape would otherwise swallow the digits.
    ASSERT_EQ(farHostName([](int) { return QByteArray(); }).mid(300, 11), QByteArray("\x0A" "2226000001"));

    struct Case
    {
        const char* what;
        std::function<QByteArray(int)> owner;
    };
    // The 0x41 case supplies 65 bytes, just what its length byte would mean as a plain number, so
    // running out of data cannot be the reason for refusing it. The 0x3F case claims 63 bytes
    // where far fewer remain.
    const std::vector<Case> refused{
        {"a pointer to its own first byte", [](int at) { return pointerTo(at); }},
        {"a pointer beyond itself", [](int at) { return pointerTo(at + 2); }},
        {"a length byte with the bit 0x40", [](int) { return QByteArray("\x41", 1) + QByteArray(65, 'a') + '\0'; }},
        {"a length byte with the bit 0x80", [](int) { return QByteArray("\x81" "a", 2) + '\0'; }},
        {"a label past the end", [](int) { return QByteArray("\x3F" "abc", 4); }},
        // Backwards, yet into its own labels: "ab" and a pointer to it, for ever.
        {"a pointer into its own name", [](int at) { return QByteArray("\x02" "ab", 3) + pointerTo(at); }},
    };
    // The header goes on promising four records however short the datagram is cut, so each
    // shortened copy has to be refused too.
    for (const Case& c : refused) {
        const QByteArray datagram = farHostName(c.owner);
        EXPECT_FALSE(HvMdnsMessage(datagram).isValid()) << c.what;
        // Cut short anywhere, nothing is read past the end.
        for (int size = 13; size < datagram.size(); size += 7)
            EXPECT_FALSE(HvMdnsMessage(datagram.left(size)).isValid()) << c.what << " cut at " << size;
    }
}

TEST(HaverstrandMdnsParser, ReadsTxtStringsAndTheInstanceName)
{
    // The strings cover a key with an empty value, a value without a key, a string without an
    // equals sign, and a value that contains one. Only the first equals sign splits, so a=b=c
    // gives b=c.
    const auto found = announce(amplifier({QStringLiteral("empty="), QStringLiteral("=x"), QStringLiteral("nox"),
                                           QStringLiteral("a=b=c"), QStringLiteral("device_name=From TXT")},
                                          QStringLiteral("Stage Left"))
                                    .bytes);
    ASSERT_TRUE(found);
    // Checked apart from the value, because value() returns an empty string for an absent key as
    // well.
    EXPECT_TRUE(found->info.contains(QStringLiteral("empty")));
    EXPECT_EQ(found->info.value(QStringLiteral("empty")), QString());
    EXPECT_EQ(found->info.value(QStringLiteral("a")), QStringLiteral("b=c"));
    EXPECT_FALSE(found->info.contains(QString()));
    EXPECT_FALSE(found->info.contains(QStringLiteral("nox")));
    // The instance label takes precedence over a device_name given in the TXT record.
    EXPECT_EQ(found->info.value(QStringLiteral("device_name")), QStringLiteral("Stage Left"));

    // A TXT string that runs past its record spoils the message.
    Datagram cut = amplifier();
    // The record ends with the 13 bytes of model=KVQ7113, so the byte 14 from the end is their
    // length byte. Raising it to 100 makes the string run past the record.
    cut.bytes[cut.size() - 14] = char(100);
    EXPECT_FALSE(announce(cut.bytes));

    // An owner name beginning with a dot is the serial as it stands.
    Datagram dotted;
    dotted.name(QLatin1String(HvMdnsMessage::serviceName))
        .record(HvMdnsMessage::typePtr, 1, labels(QStringLiteral("X")).chopped(1) + QByteArray("\xC0\x0C", 2));
    dotted.bytes += QByteArray("\x00", 1);
    dotted.record(HvMdnsMessage::typeA, 1, loopbackTen);
    EXPECT_FALSE(announce(dotted.bytes)) << "an empty owner name gives no serial";
}

TEST(HaverstrandMdnsParser, FixesUpOlderFirmware)
{
    struct Case
    {
        QStringList keys;
        // A null pointer in these three fields means that the key must be absent.
        const char* vendor;
        const char* vendorId;
        const char* modelId;
    };
    const QString zok = QStringLiteral("manufacturer=ZOK");
    // The keys are filled in for versions 1.4 and 1.10 but not for 1.5, so 1.10 ranks below 1.5,
    // as it does by decimal value. They also need the ZOK manufacturer and a version to be
    // present. An unlisted model still gets the vendor keys but no model_id, and a model_id
    // already sent, such as 99, is kept.
    const std::vector<Case> cases{
        {{QStringLiteral("api_version=1.4"), zok, QStringLiteral("model=KVQ7113D")}, "ZOK", "14", "14"},
        {{QStringLiteral("api_version=1.4"), zok, QStringLiteral("model=KVQ7111")}, "ZOK", "14", "7"},
        {{QStringLiteral("api_version=1.10"), zok, QStringLiteral("model=KVQ7111D")}, "ZOK", "14", "8"},
        {{QStringLiteral("api_version=1.4"), zok, QStringLiteral("model=KVQ7217")}, "ZOK", "14", nullptr},
        {{QStringLiteral("api_version=1.4"), zok, QStringLiteral("model=KVQ7113"), QStringLiteral("model_id=99")},
         "ZOK", "14", "99"},
        {{QStringLiteral("api_version=1.5"), zok, QStringLiteral("model=KVQ7113D")}, nullptr, nullptr, nullptr},
        {{zok, QStringLiteral("model=KVQ7113D")}, nullptr, nullptr, nullptr},
        {{QStringLiteral("api_version=1.4"), QStringLiteral("manufacturer=Other"), QStringLiteral("model=KVQ7113D")},
         nullptr, nullptr, nullptr},
    };
    const auto expectKey = [](const QMap<QString, QString>& info, const char* key, const char* value) {
        if (value)
            EXPECT_EQ(info.value(QLatin1String(key)), QLatin1String(value)) << key;
        else
            EXPECT_FALSE(info.contains(QLatin1String(key))) << key;
    };
    for (const Case& c : cases) {
        const auto found = announce(amplifier(c.keys).bytes);
        ASSERT_TRUE(found) << c.keys.join(QLatin1Char(' ')).toStdString();
        SCOPED_TRACE(c.keys.join(QLatin1Char(' ')).toStdString());
        expectKey(found->info, "vendor", c.vendor);
        expectKey(found->info, "vendor_id", c.vendorId);
        expectKey(found->info, "model_id", c.modelId);
    }
}

TEST(HaverstrandMdnsInterfaces, OnlyRunningMulticastEthernetAndWifiAreEligible)
{
    using I = QNetworkInterface;
    // Flags and type both have to fit: the loopback flag rules out an Ethernet interface, and the
    // Loopback type is refused even with good flags. The last case lacks nothing but IsRunning.
    const I::InterfaceFlags up = I::IsUp | I::IsRunning | I::CanMulticast;
    EXPECT_TRUE(HaverstrandDiscoveryConfig::eligibleInterface(up, I::Ethernet));
    EXPECT_TRUE(HaverstrandDiscoveryConfig::eligibleInterface(up, I::Wifi));
    EXPECT_FALSE(HaverstrandDiscoveryConfig::eligibleInterface(up | I::IsLoopBack, I::Ethernet));
    EXPECT_FALSE(HaverstrandDiscoveryConfig::eligibleInterface(up, I::Loopback));
    EXPECT_FALSE(HaverstrandDiscoveryConfig::eligibleInterface(I::IsUp | I::IsPointToPoint | I::IsRunning, I::Ppp));
    EXPECT_FALSE(HaverstrandDiscoveryConfig::eligibleInterface(I::IsUp | I::CanMulticast, I::Ethernet));
}

} // namespace
} // namespace zok
