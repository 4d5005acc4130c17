#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace zok {

// Fills "%1" … "%99" of a pattern in one pass, so a value that itself holds a
// "%n" (a device or channel name from the network) is never filled again.
// A marker without a value stays as written.
QString danteFormat(const QString& pattern, const QStringList& values);

// A nested dump: every line break followed by two spaces.
QString danteIndented(const QString& text);

QString danteBoolText(bool value);

// Kit addresses keep the first octet in the least significant byte.
QString danteAddressText(quint32 address);

} // namespace zok
