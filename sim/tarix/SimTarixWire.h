#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace sim::tarix {

// The simulated amplifier's own copy of the Tarix wire: frames, message fields and
// the discovery datagrams.

constexpr char dataFrame = 'D';
constexpr char networkFrame = 'N';
constexpr int headerSize = 17;
constexpr int messageHeaderSize = 14;
constexpr quint16 pcHandle = 0xFF00;
constexpr int typeInt16 = 50;
constexpr int typeBlob = 63;
constexpr int codeSetParam = 1;
constexpr int codeGetParam = 2;
constexpr int codePlantAssign = 4;
constexpr int codeFlushAssign = 5;

QByteArray frame(char type, quint32 destination, quint32 source, const QByteArray& payload);
QByteArray message(quint32 sourceWord, quint32 destinationWord, quint32 methodWord, quint16 value,
                   const QByteArray& blob = QByteArray());

struct Message
{
    quint32 sourceWord = 0;
    quint32 destinationWord = 0;
    int dataType = 0;
    int code = 0;
    int methodIndex = 0;
    quint16 value = 0;
    QByteArray blob;
};
// False for a frame that is not a data frame holding a whole message header.
bool readMessage(const QByteArray& frame, Message& message);

// Cuts whole frames off the front of the buffer; bytes that start no frame are dropped.
QList<QByteArray> cutFrames(QByteArray& buffer);

quint32 bigEndian32(const QByteArray& bytes, int offset);
quint16 bigEndian16(const QByteArray& bytes, int offset);
void appendBigEndian(QByteArray& bytes, quint32 value, int size);

} // namespace sim::tarix
