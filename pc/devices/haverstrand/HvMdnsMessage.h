#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <optional>

namespace zok {

// One resource record of a received answer; its data stays in the datagram.
struct HvMdnsRecord
{
    QString name;
    quint16 type = 0;
    // Only records of class IN are kept, so this is always 1.
    quint16 recordClass = 1;
    quint32 ttl = 0;
    quint16 dataLength = 0;
    quint16 dataOffset = 0;
};

// What one answer tells of one amplifier.
struct HvMdnsAnnouncement
{
    // The first label of the host name of the A record.
    QString serial;
    QString ipaddr;
    quint16 port = 0;
    QMap<QString, QString> info;
};

// A received mDNS datagram, read as far as it is sound. Datagrams come from any
// host: every read is checked against the end, compression pointers may only point
// backwards, and the first fault ends reading with the message not valid.
class HvMdnsMessage
{
public:
    static constexpr int headerSize = 12;
    static constexpr quint16 responseFlag = 0x8000;
    static constexpr quint16 typeA = 1;
    static constexpr quint16 typePtr = 12;
    static constexpr quint16 typeTxt = 16;
    static constexpr quint16 typeSrv = 33;
    static constexpr quint16 classIn = 1;
    // The cache-flush bit and the rest of the class word above the class proper.
    static constexpr quint16 classMask = 0x7F;
    static constexpr const char* serviceName = "_qenconnect._tcp.local";
    enum HeaderWord { id, flags, questions, answers, authorities, additionals, headerWords };

    explicit HvMdnsMessage(const QByteArray& datagram);

    bool isValid() const { return valid; }
    bool isResponse() const { return (header[flags] & responseFlag) != 0; }
    const QVector<HvMdnsRecord>& recordList() const { return records; }

    // The name at the position, RFC 1035 with compression; the position moves past it.
    QString readName(int& at);
    // The key=value strings of the first TXT record.
    QMap<QString, QString> parseTxt();
    // The amplifier the answer describes, with the fix-ups for older firmware;
    // nothing when a record it needs is missing or unsound.
    std::optional<HvMdnsAnnouncement> announcement();

private:
    bool readWord(int& at, quint16& word);
    void readRecord();
    const HvMdnsRecord* firstOf(quint16 type) const;

    bool valid = false;
    bool firstNameTested = false;
    QByteArray data;
    int position = headerSize;
    quint16 header[headerWords] = {};
    QVector<HvMdnsRecord> records;
};

} // namespace zok
