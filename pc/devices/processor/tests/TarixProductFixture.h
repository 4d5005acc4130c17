#pragma once

#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/MeterLayout.h"
#include "definitions/NetworkData.h"
#include "definitions/OperatingMode.h"
#include "definitions/ZokDefinitionFile.h"

#include <QFile>
#include <QString>

#include <memory>
#include <optional>

namespace zok::testing {

// The parameter-file key of the models whose parameters the Tovra maps know.
inline const QString tovraTablesKey = QStringLiteral("Roded");

// A Tarix product under the ident, of the acoustic type when one is given,
// answering for the parameters of the text, added to the library; false when the
// text does not load. With meters, the product's one operating mode shows them.
// Under another parameter-file key the program has no tables for the product.
inline bool addTarixProduct(const QString& ident, std::optional<AcousticType> type, const QString& parameters,
                            const MeterLayout& meters = MeterLayout(), const QString& parameterFile = tovraTablesKey)
{
    ZokDefinitionFile definition;
    definition.ident = ident;
    if (type) {
        definition.acousticData = std::make_unique<AcousticData>();
        definition.acousticData->type = *type;
        if (!meters.inputs.isEmpty() || !meters.outputs.isEmpty()) {
            definition.acousticData->operatingModes.resize(1);
            definition.acousticData->operatingModes.first().meters = meters;
        }
    }
    definition.networkData = std::make_unique<NetworkData>();
    definition.networkData->setDeviceType(NetworkDeviceType::Tarix);
    definition.networkData->param_file = parameterFile;
    if (!definition.networkData->tarixParameters.load(parameters))
        return false;
    DefinitionLibrary::instance()->addDefinition(definition);
    return true;
}

// The same with the parameters of a file; false when it cannot be read.
inline bool addTarixProductFile(const QString& ident, AcousticType type, const QString& path,
                                const MeterLayout& meters = MeterLayout(), const QString& parameterFile = tovraTablesKey)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) &&
           addTarixProduct(ident, type, QString::fromUtf8(file.readAll()), meters, parameterFile);
}

} // namespace zok::testing
