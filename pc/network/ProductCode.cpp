/*
 * Turns a model name into its product code once, at construction.
 */
#include "network/ProductCode.h"

#include "definitions/ProductCodes.h"

namespace zok {

ProductCode::ProductCode(const QString& modelName) : value(productCodeFromName(modelName)) {}

} // namespace zok
