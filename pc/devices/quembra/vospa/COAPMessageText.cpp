#include "devices/quembra/vospa/COAPMessage.h"
#include "devices/quembra/vospa/COAPTables.h"

namespace zok {

namespace {

QString typeName(COAPMessage::Type type)
{
    switch (type) {
    case COAPMessage::Confirmable:
        return QStringLiteral("Conf");
    case COAPMessage::NonConfirmable:
        return QStringLiteral("NonConf");
    case COAPMessage::Acknowledgement:
        return QStringLiteral("Ack");
    case COAPMessage::Reset:
        return QStringLiteral("Reset");
    }
    return {};
}

QString codeName(quint8 code)
{
    const auto& table = coapCodeTable();
    const auto found = table.find(code);
    return found == table.end() ? QStringLiteral("???") : QString::fromLatin1(found->second.name);
}

} // namespace

QString COAPMessage::toString(bool compact) const
{
    const bool wellFormed = valid && version() == 1;
    const QString tokenPart = tokenLength() != 0 ? QStringLiteral("=%1").arg(token) : QString();
    QString text = QStringLiteral("COAPMessage%1: v%2 ty=%3[%4] code=%5[%6.%7] msgId=%8 | Token[len=%9]%10")
                       .arg(wellFormed ? QString() : QStringLiteral("[INVALID]"))
                       .arg(version())
                       .arg(typeName(type()))
                       .arg(int(type()))
                       .arg(codeName(code))
                       .arg(code >> 5)
                       .arg(code & 0x1F)
                       .arg(messageId)
                       .arg(tokenLength())
                       .arg(tokenPart);
    for (const COAPOption& option : options)
        text += QStringLiteral("\n  ") + option.toString(compact);
    if (!payload.isEmpty())
        text += QStringLiteral("\n  Payload[%1]: %2").arg(payload.size()).arg(hexString(payload, ' '));
    text += QStringLiteral("\n  : Raw = { %1 };").arg(hexString(toByteArray(), ' '));
    return text;
}

QDebug operator<<(QDebug debug, const COAPMessage& message)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << message.toString(false);
    return debug;
}

} // namespace zok
