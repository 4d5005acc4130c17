#pragma once

#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "definitions/ZokDefinitionFile.h"

#include <QFile>
#include <QString>

#include <memory>

namespace zok::testing {

// Puts a Tarix product's definition, with the parameter table of the given file, into
// the library; an empty parameter-file name leaves the product's "param_file" unset.
inline bool addTarixDefinition(const QString& ident, const QString& tablePath, const QString& paramFile = {})
{
    QFile file(tablePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    ZokDefinitionFile definition;
    definition.ident = ident;
    definition.networkData = std::make_unique<NetworkData>();
    definition.networkData->setDeviceType(NetworkDeviceType::Tarix);
    if (!paramFile.isEmpty())
        definition.networkData->param_file = paramFile;
    if (!definition.networkData->tarixParameters.load(QString::fromUtf8(file.readAll())))
        return false;
    DefinitionLibrary::instance()->addDefinition(definition);
    return true;
}

} // namespace zok::testing
