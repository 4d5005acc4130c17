#include "devices/tarix/TIPMessage.h"

#include "devices/tarix/TaAssignVal.h"
#include "devices/tarix/services/TarixBytes.h"

#include <QDebug>

namespace zok {

using namespace tarix;

namespace {

// Between the raw bytes of a line and their decoded value.
const QLatin1String gap("    ");
const QLatin1String assignmentIndent("\n                          : ");

// Control and non-ASCII bytes show as '.', so that the dump stays one readable text.
QString printable(const QByteArray& bytes)
{
    QString text;
    for (const char c : bytes)
        text.append(c >= 0x20 && c < 0x7F ? QLatin1Char(c) : QLatin1Char('.'));
    return text;
}

QString dotted(const QByteArray& bytes)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(byteAt(bytes, 0))
        .arg(byteAt(bytes, 1))
        .arg(byteAt(bytes, 2))
        .arg(byteAt(bytes, 3));
}

class FrameDump
{
public:
    explicit FrameDump(const QByteArray& frame) : frame(frame) {}

    QString text();

private:
    // Writes the label and the next count bytes; when the frame ends first, writes
    // what there is and "<<truncated>>" and answers false.
    bool field(const char* label, int count, QByteArray& bytes);
    void decoded(const QString& value);
    bool frameHeader(char& type);
    bool messageBlock();
    void assignment(MethodCode::ty code, const QByteArray& blob);

    const QByteArray& frame;
    QString out;
    int at = 0;
};

bool FrameDump::field(const char* label, int count, QByteArray& bytes)
{
    out += QLatin1String(label);
    bytes = frame.mid(at, count);
    out += hexDump(bytes);
    if (bytes.size() < count) {
        out += QLatin1String(" <<truncated>>");
        return false;
    }
    at += count;
    return true;
}

void FrameDump::decoded(const QString& value)
{
    out += gap + value;
}

bool FrameDump::frameHeader(char& type)
{
    QByteArray bytes;
    if (!field("\n    delimiter:", 4, bytes))
        return false;
    decoded(QLatin1Char('"') + printable(bytes) + QLatin1Char('"'));
    if (bytes != TIPMessage::delimiter().toLatin1())
        out += QLatin1String(" <<ERROR>>");
    if (!field("\n    type     :", 1, bytes))
        return false;
    type = bytes[0];
    decoded(QLatin1Char('\'') + printable(bytes) + QLatin1Char('\''));
    if (type != FrameType::Data && type != FrameType::Network)
        out += QLatin1String(" <<ERROR>>");
    if (!field("\n    reserved :", 2, bytes) || !field("\n    dest ip  :", 4, bytes))
        return false;
    decoded(dotted(bytes));
    if (!field("\n    source ip:", 4, bytes))
        return false;
    decoded(dotted(bytes));
    if (!field("\n    pay len  :", 2, bytes))
        return false;
    decoded(QString::number(readUInt16(bytes, 0, ByteOrder::LittleEndian)));
    return true;
}

bool FrameDump::messageBlock()
{
    out += QLatin1String("\n        TarixMessage {");
    QByteArray bytes;
    const char* handles[] = {"\n            Src Dev Handle:", "\n            Src Obj Handle:",
                             "\n            Dst Dev Handle:", "\n            Dst Obj Handle:"};
    for (const char* label : handles) {
        if (!field(label, 2, bytes))
            return false;
        decoded(QString::number(readUInt16(bytes, 0)));
    }
    if (!field("\n            Method        :", 4, bytes))
        return false;
    const MethodCode::ty code = methodCodeFromWire(byteAt(bytes, 1) & 0x7F);
    const DataType::ty type = dataTypeFromWire(byteAt(bytes, 0));
    decoded(methodCodeName(code) + QLatin1Char(' ') + dataTypeName(type));
    const bool isBlob = type == DataType::Blob;
    if (!field(isBlob ? "\n            Blob Size     :" : "\n            Param Value   :", 2, bytes))
        return false;
    const quint16 value = readUInt16(bytes, 0);
    decoded(QString::number(value));
    if (isBlob) {
        if (!field("\n            Blob          :", value, bytes))
            return false;
        if (code == MethodCode::PlantAssign || code == MethodCode::FlushAssign)
            assignment(code, bytes);
    }
    out += QLatin1String("\n        }");
    return true;
}

void FrameDump::assignment(MethodCode::ty code, const QByteArray& blob)
{
    const TaAssignVal value = TaAssignVal::fromBytes(blob);
    out += assignmentIndent + QLatin1String("Ass Handle=") + QString::fromLatin1(blob.left(4).toHex());
    out += assignmentIndent + QLatin1String("=> ") +
           addressName(objectHandleOf(value.returnWord), int(value.methodWord & 0x7FF),
                       dataTypeFromWire(int(value.methodWord >> 24)));
    if (code != MethodCode::PlantAssign)
        return;
    out += assignmentIndent + QLatin1String("with Period=");
    out += value.period == 0 ? QStringLiteral("OnChange") : QStringLiteral("%1ms").arg(value.period);
    out += QStringLiteral(" Flags=%1").arg(value.flags);
}

QString FrameDump::text()
{
    out = QStringLiteral("TIPMessage { [size=%1]").arg(frame.size());
    char type = 0;
    if (!frameHeader(type))
        return out;
    QByteArray bytes;
    if (type == FrameType::Network) {
        if (!field("\n    blob     :", 1, bytes))
            return out;
        decoded(QLatin1Char('\'') + printable(bytes) + QLatin1Char('\''));
    } else {
        out += QLatin1String("\n    blob     :");
        if (!messageBlock())
            return out;
    }
    if (at < frame.size())
        out += QStringLiteral("\n    <<extra bytes: %1>> %2/%3").arg(frame.size() - at).arg(at).arg(frame.size());
    out += QLatin1String("\n}");
    return out;
}

} // namespace

QString tarix::addressName(int object, int methodIndex, int dataType)
{
    const QString typeName = dataTypeName(dataType);
    if (object < 10)
        return QStringLiteral("Dev/Obj%1/Mtd%2/%3").arg(object).arg(methodIndex).arg(typeName);
    if (object < 170) {
        return QStringLiteral("In%1/Obj%2/Mtd%3/%4")
            .arg(QChar(ushort('A' + (object - 10) / 20)))
            .arg((object - 10) % 20)
            .arg(methodIndex)
            .arg(typeName);
    }
    return QStringLiteral("Out%1/Obj%2/Mtd%3/%4")
        .arg(QChar(ushort('1' + (object - 170) / 25)))
        .arg((object - 170) % 25)
        .arg(methodIndex)
        .arg(typeName);
}

QString tipFrameDump(const QByteArray& frame)
{
    return FrameDump(frame).text();
}

QDebug operator<<(QDebug debug, const TIPMessage& message)
{
    debug << tipFrameDump(message.bytes()).toLocal8Bit().constData();
    return debug;
}

} // namespace zok
