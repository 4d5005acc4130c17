#pragma once

#include "TarixDefinition.h"

#include <QString>

namespace zok::testing {

// The test product's Tarix parameters (tests/data/tovra-test-product.xml), by id.
namespace testProduct {
inline const QString modelName = QStringLiteral("KVQ7120");
constexpr quint16 modelNumber = 3547;
constexpr int standby = 0;
constexpr int label = 1;
constexpr int frequency = 2;
constexpr int level = 3;
constexpr int mute = 4;
// Their addresses: object and method index.
constexpr int standbyObject = 3;
constexpr int frequencyObject = 101;
constexpr int levelObject = 102;
constexpr int muteObject = 102;
constexpr int frequencyMethod = 1;
constexpr int levelMethod = 1;
constexpr int muteMethod = 2;
} // namespace testProduct

inline QString testProductParametersPath()
{
    return QStringLiteral(TARIX_TEST_DATA "/tovra-test-product.xml");
}

// Puts the test product's definition, with its Tarix parameters, into the library.
inline bool addTestProductDefinition()
{
    return addTarixDefinition(testProduct::modelName, testProductParametersPath());
}

} // namespace zok::testing
