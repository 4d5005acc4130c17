#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace zok {

// The product code of a model name of the static product-code table (names compared
// without regard to case): the name's ASCII bytes packed big-endian into 8 bytes, zero
// padded. 0 when the name is not in the table.
quint64 productCodeFromName(const QString& name);
// The model name of the first row with that code; empty when none has it.
QString productNameFromCode(quint64 code);

// A text of up to eight ASCII characters packed big-endian into 64 bits, zero
// padded, as product codes and the Dante manufacturer and model ids hold it;
// characters past the eighth are left out.
quint64 packedAsciiCode(const QByteArray& text);

} // namespace zok
