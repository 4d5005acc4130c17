/*
 * Sets up a product with status data and a fixture that puts a device of it on a link to a
 * simulated amplifier. Both definitions come from the same parameter file, which the simulation
 * also loads, so the two sides agree on the objects. SetUp adds the definitions and checks the
 * simulation but makes no device; a test calls makeDevice() for the model it wants and then
 * connectLink().
 */
#pragma once

#include "../TarixTestProduct.h"
#include "OnlineTestSupport.h"
#include "definitions/AcousticData.h"
#include "devices/tarix/TarixDevice.h"
#include "devices/tarix/TarixLibrary.h"

#include <QFile>

#include <memory>

namespace zok::testing {

// The status product (tests/data/tovra-status-product.xml) twice: as the amplifier
// KVQ7140 whose "global" mode meters inputs 1 to 2, and as the processor KVQ7150
// without operating modes.
namespace statusProduct {
inline const QString amplifier = QStringLiteral("KVQ7140");
inline const QString processor = QStringLiteral("KVQ7150");
constexpr quint16 modelNumber = 3549;
constexpr quint32 ampAddress = 0x7F000002;
constexpr quint32 pcAddress = 0x7F000001;
} // namespace statusProduct

inline QString statusProductPath()
{
    return QStringLiteral(TARIX_TEST_DATA "/tovra-status-product.xml");
}

// Returns false when the file cannot be read or its parameters do not load. Nothing is undone
// then, so the amplifier's definition may already be in the library.
inline bool addStatusProductDefinitions()
{
    QFile file(statusProductPath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(file.readAll());
    for (const QString& ident : {statusProduct::amplifier, statusProduct::processor}) {
        ZokDefinitionFile definition;
        definition.ident = ident;
        definition.networkData = std::make_unique<NetworkData>();
        definition.networkData->setDeviceType(NetworkDeviceType::Tarix);
        if (!definition.networkData->tarixParameters.load(text))
            return false;
        definition.acousticData = std::make_unique<AcousticData>();
        if (ident == statusProduct::amplifier) {
            definition.acousticData->type = AcousticType::Amplifier;
            // The mode without meters comes first and the other is spelled in capitals, so the
            // metered inputs are found only by looking for the mode by name without regard to
            // case.
            OperatingMode other;
            other.name = QStringLiteral("Other");
            OperatingMode global;
            global.name = QStringLiteral("GLOBAL");
            MeterDefinition inputs;
            inputs.input_range.first = 1;
            inputs.input_range.last = 2;
            global.meters.inputs.append(inputs);
            definition.acousticData->operatingModes = {other, global};
        } else {
            definition.acousticData->type = AcousticType::Processor;
        }
        DefinitionLibrary::instance()->addDefinition(definition);
    }
    return true;
}

// A Tarix device of the status product whose endpoint points at the simulated amplifier.
class StatusDeviceOnLink : public ::testing::Test
{
protected:
    void SetUp() override
    {
        initTarixLibrary();
        ASSERT_TRUE(addStatusProductDefinitions());
        ASSERT_TRUE(sim.started()) << sim.printed().join('\n').toStdString();
    }

    void TearDown() override
    {
        // The device was built on a plain pointer to the endpoint, so it has to go first.
        device.reset();
        endpoint.reset();
    }

    // Fills in by hand the identity that discovery would otherwise have read, before the device is
    // built on it. Call it once per test, because the endpoint is replaced before the device that
    // points to it.
    void makeDevice(const QString& model, quint16 firmware = 1638, quint32 address = statusProduct::ampAddress)
    {
        auto* connection = new TarixConnection(0x12340000, sim.tcpPort(0), address,
                                               statusProduct::pcAddress, 0, 0, "Amp1", "Tovra");
        connection->identity().modelName = model;
        connection->identity().modelNumber = statusProduct::modelNumber;
        connection->identity().firmwareVersion = firmware;
        connection->identity().deviceName = QStringLiteral("Amp1");
        endpoint = std::make_unique<TarixDeviceT>(connection);
        device = std::make_unique<TarixDevice>(endpoint.get());
    }

    // Needs makeDevice() first, as there is no device until then. Returns false if the link is not
    // up within the wait.
    bool connectLink()
    {
        device->connectDevice();
        return sim.waitFor([&] { return device->isConnected(); });
    }

    // Declared before the endpoint and the device, so it is destroyed after them and the amplifier
    // outlasts both.
    SimTarixProcess sim{{"address=127.0.0.2;name=Amp1;params=" + statusProductPath()}};
    std::unique_ptr<TarixDeviceT> endpoint;
    std::unique_ptr<TarixDevice> device;
};

} // namespace zok::testing
