#pragma once

#include "devices/tarix/TarixMethodCode.h"
#include "devices/tarix/services/TarixDataType.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

class QDebug;

namespace zok {

// A (device handle, object handle) pair as one word: device << 16 | object.
using TarixObjRef = quint32;

namespace tarix {

// The PC program's own device handle: the source of every message it sends.
constexpr quint16 pcDeviceHandle = 0xFF00;

struct FrameType
{
    enum ty : char { Data = 'D', Network = 'N' };
};

// The payload byte of a network frame; any other byte reads as 0.
struct NetworkCode
{
    enum ty : char { Connect = 'C', Heartbeat = 'H', Disconnect = 'D', CodeE = 'E', CodeX = 'X' };
};

// Where the fields stand in a frame. Every field is big-endian but the payload length.
enum FrameLayout : int {
    TypeOffset = 4,
    ReservedOffset = 5,
    DestinationAddressOffset = 7,
    SourceAddressOffset = 11,
    PayloadLengthOffset = 15,
    PayloadOffset = 17,
    FrameHeaderSize = 17,
    // The Tarix message of a data frame.
    SourceWordOffset = 17,
    DestinationWordOffset = 21,
    MethodWordOffset = 25,
    ValueOffset = 29,
    BlobOffset = 31,
    MessageHeaderSize = 14,
    // A frame is never shorter: a network frame holds one code byte.
    MinimumFrameSize = 18,
};

inline TarixObjRef objRef(quint16 deviceHandle, quint16 objectHandle)
{
    return TarixObjRef(deviceHandle) << 16 | objectHandle;
}
inline quint16 deviceHandleOf(TarixObjRef reference)
{
    return quint16(reference >> 16);
}
inline quint16 objectHandleOf(TarixObjRef reference)
{
    return quint16(reference);
}

// Data type (6 bits) << 24 | method code (7 bits) << 16 | method index (11 bits).
inline quint32 methodWord(int dataType, int methodCode, int methodIndex)
{
    return (quint32(dataType) & 0x3F) << 24 | (quint32(methodCode) & 0x7F) << 16 | (quint32(methodIndex) & 0x7FF);
}

// A parameter's address as the dump shows it: "Dev/Obj%1/Mtd%2/%3" below object
// 10, "In%1/Obj%2/Mtd%3/%4" (channels A, B, ... of 20 objects) below 170,
// "Out%1/Obj%2/Mtd%3/%4" (channels 1, 2, ... of 25 objects) above.
QString addressName(int object, int methodIndex, int dataType);

} // namespace tarix

// One TIP frame, held as its complete bytes. Every reader stays inside the frame:
// a field that is not there reads as 0.
class TIPMessage
{
public:
    TIPMessage() = default;
    explicit TIPMessage(const QByteArray& frame) : frame(frame) {}

    // An 'N' frame carrying the code, addresses 0.
    static TIPMessage networkFrame(char code);

    static QString delimiter() { return QStringLiteral("$TIP"); }
    const QByteArray& bytes() const { return frame; }
    int size() const { return int(frame.size()); }

    char frameType() const;
    quint32 destinationAddress() const;
    quint32 sourceAddress() const;
    // Written big-endian; nothing is written into a frame too short for the field.
    void setDestinationAddress(quint32 address);
    void setSourceAddress(quint32 address);
    quint16 payloadLength() const;
    // The code of an 'N' frame; 0 when the frame is shorter than 18 bytes.
    char networkCode() const;

    // The Tarix message of a 'D' frame.
    TarixObjRef sourceWord() const;
    TarixObjRef destinationWord() const;
    quint32 methodWord() const;
    tarix::DataType::ty dataType() const;
    tarix::MethodCode::ty methodCode() const;
    int methodIndex() const;
    quint16 valueField() const;
    // The bytes from the blob's offset to the end of the frame.
    QByteArray blob() const;

protected:
    QByteArray frame;
};

// A data frame that carries one Tarix message.
class TarixMessage : public TIPMessage
{
public:
    TarixMessage() = default;
    explicit TarixMessage(const TIPMessage& frame) : TIPMessage(frame) {}
    // With the blob, its size in the value field; addresses 0 until the connection
    // fills them.
    TarixMessage(TarixObjRef source, TarixObjRef destination, quint32 method, const QByteArray& blob);
    TarixMessage(TarixObjRef source, TarixObjRef destination, quint32 method, quint16 value);
};

// A frame as it was received.
class TIPMsgData : public TIPMessage
{
public:
    TIPMsgData() = default;
    explicit TIPMsgData(const TIPMessage& frame) : TIPMessage(frame) {}
};

// Reads one frame at the position of the buffer: 1 when a frame was read (the
// frame, rebuilt with its reserved bytes cleared, and the position moved past it),
// 0 when more bytes are needed (nothing consumed), -1 when no frame starts there
// (the position moved to where the search resumes).
int parseFrame(const QByteArray& buffer, int& position, TIPMsgData& frame);

// A readable dump of the frame's fields, raw and decoded, marking what is wrong or
// missing.
QString tipFrameDump(const QByteArray& frame);
QDebug operator<<(QDebug debug, const TIPMessage& message);

} // namespace zok

Q_DECLARE_METATYPE(zok::TIPMessage)
Q_DECLARE_METATYPE(zok::TarixMessage)
Q_DECLARE_METATYPE(zok::TIPMsgData)
