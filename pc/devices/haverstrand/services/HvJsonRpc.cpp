#include "devices/haverstrand/services/HvJsonRpc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace zok {

QByteArray hvJsonRpcRequest(const QString& method, const QByteArray& params)
{
    QByteArray body = R"({"jsonrpc":"2.0","id":1,"method":)";
    body += hvJsonText(method).toLatin1();
    body += R"(,"params":)";
    body += params;
    return body + '}';
}

bool hvJsonRpcParams(const QString& members, QByteArray& params)
{
    QString object = members;
    if (object.size() > 1 && object.startsWith(QLatin1Char('{')) && object.endsWith(QLatin1Char('}')))
        object = object.mid(1, object.size() - 2);
    QJsonParseError error;
    const QString text = QStringLiteral("{%1}").arg(object);
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    // The text as given: the amplifier reads the members in their order, which the
    // parsed object would sort.
    params = text.toLatin1();
    return true;
}

QString hvJsonText(const QJsonValue& value)
{
    // The writer writes the value; the array around it is cut away.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace zok
