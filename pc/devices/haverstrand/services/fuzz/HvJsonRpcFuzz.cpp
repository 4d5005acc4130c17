// The params text of a JSON-RPC request, as the network settings panels take it from
// the user. Whatever is accepted must give a request with the four members only and
// params as one object.

#include "devices/haverstrand/services/HvJsonRpc.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString members = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    QByteArray params;
    if (!zok::hvJsonRpcParams(members, params))
        return 0;
    // The body is Latin-1; the reader takes UTF-8.
    const QByteArray body = zok::hvJsonRpcRequest(QStringLiteral("apply_wifi"), params);
    const QJsonDocument request = QJsonDocument::fromJson(QString::fromLatin1(body).toUtf8());
    const QJsonObject object = request.object();
    if (object.size() != 4 || object.value(QLatin1String("method")).toString() != QLatin1String("apply_wifi")
        || !object.value(QLatin1String("params")).isObject())
        std::abort();
    return 0;
}
