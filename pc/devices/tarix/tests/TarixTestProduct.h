#pragma once

#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "definitions/ZokDefinitionFile.h"

#include <QFile>
#include <QString>

#include <memory>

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
    QFile file(testProductParametersPath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    ZokDefinitionFile definition;
    definition.ident = testProduct::modelName;
    definition.networkData = std::make_unique<NetworkData>();
    definition.networkData->setDeviceType(NetworkDeviceType::Tarix);
    if (!definition.networkData->tarixParameters.load(QString::fromUtf8(file.readAll())))
        return false;
    DefinitionLibrary::instance()->addDefinition(definition);
    return true;
}

} // namespace zok::testing
