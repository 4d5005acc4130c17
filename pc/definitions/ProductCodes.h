#pragma once

#include <QString>
#include <QtGlobal>

namespace zok {

// The product code of a model name of the static product-code table (names compared
// without regard to case): the name's ASCII bytes packed big-endian into 8 bytes, zero
// padded. 0 when the name is not in the table.
quint64 productCodeFromName(const QString& name);

} // namespace zok
