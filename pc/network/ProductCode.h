#pragma once

#include <QString>
#include <QtGlobal>

namespace zok {

// The product code of a model name, as the processor items compare an online
// amplifier with a processor of the design; 0 for a name the product-code table lacks.
class ProductCode
{
public:
    explicit ProductCode(const QString& modelName);

    quint64 code() const { return value; }
    bool operator==(const ProductCode& other) const { return value == other.value; }
    bool operator!=(const ProductCode& other) const { return value != other.value; }

private:
    quint64 value;
};

} // namespace zok
