#include "devices/haverstrand/services/HvJsonRpc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace zok {

namespace {

// The amplifier reads its requests as Latin-1; the writer writes UTF-8.
QByteArray latin1(const QByteArray& utf8)
{
    return QString::fromUtf8(utf8).toLatin1();
}

} // namespace

QByteArray hvJsonRpcRequest(const QString& method, const QByteArray& params)
{
    // The writer quotes the method; the array around it is cut away.
    const QByteArray quoted = QJsonDocument(QJsonArray{method}).toJson(QJsonDocument::Compact);
    QByteArray body = R"({"jsonrpc":"2.0","id":1,"method":)";
    body += latin1(quoted.mid(1, quoted.size() - 2));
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
    const QJsonDocument document =
        QJsonDocument::fromJson(QStringLiteral("{%1}").arg(object).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    params = latin1(document.toJson(QJsonDocument::Compact));
    return true;
}

} // namespace zok
