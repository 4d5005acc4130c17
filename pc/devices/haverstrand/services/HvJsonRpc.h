#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

namespace zok {

// A request to the amplifier's "jrpc" path: '{"jsonrpc":"2.0","id":1,"method":<method>,
// "params":<params>}', Latin-1 bytes, the id always 1. params is the compact JSON text
// of an object, copied unchanged.
QByteArray hvJsonRpcRequest(const QString& method, const QByteArray& params);

// The members of a JSON object (the outer braces may be given or left out) as the
// text of the object, in Latin-1 bytes, its members in the order given. False, with
// params untouched, unless the text is exactly one object: a quote in a value then
// cannot end it and add members.
bool hvJsonRpcParams(const QString& members, QByteArray& params);

// One value as compact JSON text, a string quoted with the escapes JSON requires.
QString hvJsonText(const QJsonValue& value);

} // namespace zok
