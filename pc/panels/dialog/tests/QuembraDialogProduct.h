#pragma once

// The simulated Quembra amplifier's product as the processor window's tests install
// it: the simulator's parameter file with four input and four output meters.
#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/MeterLayout.h"
#include "definitions/NetworkData.h"
#include "definitions/OperatingMode.h"
#include "definitions/QuembraParameterDefinitionFile.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/quembra/tests/QuembraFixtureDefinition.h"

#include <QFile>

#include <memory>

namespace zok::quembra_dialog_test {

// The simulator's parameter file as text.
inline QString simulatorDefinitionText()
{
    QFile file(QStringLiteral(SIM_QUEMBRA_DEFINITION));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The "KVQ7126" of the library with the given parameter file; false when it does
// not read.
inline bool installMeteredQuembra(const QString& definition = simulatorDefinitionText())
{
    auto parameters = std::make_shared<QuembraParameterDefinitionFile>();
    if (definition.isEmpty() || !parameters->read(definition))
        return false;
    ZokDefinitionFile product = quembra_test::quembraTestProduct(parameters);
    product.acousticData = std::make_unique<AcousticData>();
    product.acousticData->type = AcousticType::Amplifier;
    product.acousticData->operatingModes.resize(1);
    MeterDefinition inputs;
    inputs.input_range = {0, 3};
    MeterDefinition outputs;
    outputs.output_range = {0, 3};
    product.acousticData->operatingModes.first().meters.inputs = {inputs};
    product.acousticData->operatingModes.first().meters.outputs = {outputs};
    DefinitionLibrary::instance()->addDefinition(product);
    return true;
}

} // namespace zok::quembra_dialog_test
