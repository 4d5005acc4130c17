#pragma once

#include <QString>
#include <QtGlobal>

namespace zok {

// A nested dump: every line break followed by two spaces.
QString danteIndented(const QString& text);

// Kit addresses keep the first octet in the least significant byte.
QString danteAddressText(quint32 address);

} // namespace zok
