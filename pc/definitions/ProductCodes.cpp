#include "definitions/ProductCodes.h"

namespace zok {

namespace {

// ZPT72 processors have a parameter map and a Sablink widget of their own, which need
// the name to survive the trip through the code.
const char* const productNames[] = {"KV72",    "KVQ7111", "KVQ7111D", "KVQ7113", "KVQ7113D", "KVQ7116",
                                    "KVQ7217", "KVQ7217D", "KVQ7120", "KVQ7126",  "KVQ7220",  "MIRT",
                                    "MIRT2",   "LOSK",     "DRUP",    "ZPT72"};

} // namespace

quint64 packedAsciiCode(const QByteArray& text)
{
    quint64 code = 0;
    for (int i = 0; i < 8; ++i) {
        code <<= 8;
        if (i < text.size())
            code |= static_cast<unsigned char>(text.at(i));
    }
    return code;
}

quint64 productCodeFromName(const QString& name)
{
    for (const char* row : productNames) {
        if (name.compare(QLatin1String(row), Qt::CaseInsensitive) == 0)
            return packedAsciiCode(QByteArray(row));
    }
    return 0;
}

QString productNameFromCode(quint64 code)
{
    for (const char* row : productNames) {
        if (packedAsciiCode(QByteArray(row)) == code)
            return QString::fromLatin1(row);
    }
    return QString();
}

} // namespace zok
