#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <utility>
#include <vector>

namespace sim {

// The simulated amplifier's own view of a CoAP datagram: built by its own
// encoder, read back with libcoap's parser, so that neither side borrows the
// PC's codec.
struct SimCoapMessage
{
    int type = 0;
    int code = 0;
    quint16 messageId = 0;
    QByteArray token;
    // Number and value, in ascending number.
    std::vector<std::pair<int, QByteArray>> options;
    QByteArray payload;

    QByteArray option(int number) const;
    bool hasOption(int number) const;
    // After every option of a lower or equal number.
    void addOption(int number, const QByteArray& value);
    // The Uri-Path segments joined by "/".
    QString path() const;
};

QByteArray simEncode(const SimCoapMessage& message);
// False for anything libcoap refuses.
bool simDecode(const QByteArray& bytes, SimCoapMessage& message);

// The amplifiers' payload checksum: the CRC-32 register started at all ones and
// not inverted at the end.
quint32 simCrc32Raw(const QByteArray& bytes);

// The amplifiers' scramble: byte i XORed with entry i mod 64 of their table.
void simScramble(QByteArray& datagram);

} // namespace sim
