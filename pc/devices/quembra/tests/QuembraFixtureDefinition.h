#pragma once

#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "definitions/QuembraParameterDefinitionFile.h"
#include "definitions/ZokDefinitionFile.h"

#include <QFile>
#include <memory>

namespace zok::quembra_test {

// The product "KVQ7126": a Quembra amplifier with these parameter definitions, for a
// test to complete before it adds it to the library.
inline ZokDefinitionFile quembraTestProduct(std::shared_ptr<QuembraParameterDefinitionFile> parameters)
{
    ZokDefinitionFile product;
    product.ident = QStringLiteral("KVQ7126");
    product.display_name = product.ident;
    product.networkData = std::make_unique<NetworkData>();
    product.networkData->setDeviceType(NetworkDeviceType::Quembra);
    product.networkData->quembraParameters = std::move(parameters);
    return product;
}

// The definition file the simulated amplifier sizes its resources by, as the
// device's parameter-definition file of the product "KVQ7126" in the library.
inline std::shared_ptr<const QuembraParameterDefinitionFile> installFixtureDefinition()
{
    QFile file(QStringLiteral(SIM_QUEMBRA_DEFINITION));
    auto parameters = std::make_shared<QuembraParameterDefinitionFile>();
    if (!file.open(QIODevice::ReadOnly) || !parameters->read(QString::fromUtf8(file.readAll())))
        return nullptr;
    DefinitionLibrary::instance()->addDefinition(quembraTestProduct(parameters));
    return parameters;
}

inline int groupIdOf(const QuembraParameterDefinitionFile& file, const QString& path)
{
    const QuembraPDFGroup* group = file.findParameterByPath(path);
    return group ? group->id : -1;
}

} // namespace zok::quembra_test
