/*
 * Puts a definition package on disk, registers a product that points to it, and gives each test a
 * new amplifier of that model. The product's parameter definition and preset library are loaded in
 * memory, while the package file holds the same preset bytes under the name in the network data.
 * Installation runs in the suite's set-up, so it is done before the first fixture object, and the
 * amplifier it owns, is constructed.
 */
#pragma once

#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"
#include "devices/haverstrand/services/HaverstrandPresetLibrary.h"
#include "zipkit/tests/ZipBuilder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace zok::testing {

// The network settings' amplifier of tests/data as the product KVQ7113, in a
// definition package on disk whose "presets_file" entry is the pages' preset library.
struct HvNetworkProduct
{
    static constexpr const char* presetsEntry = "kvq7113-presets.json.gz";

    // QTemporaryDir deletes its folder when destroyed, so the package lives as long as this
    // object.
    QTemporaryDir folder;
    QString package;
    // Still gzipped: the same bytes go into the zip entry and into the library.
    QByteArray presets;

    // Returns false before anything is registered if an input can't be opened or parsed. An empty
    // library also gives false, but by then the product is registered.
    bool install()
    {
        auto file = std::make_shared<HaverstrandParameterDefinitionFile>();
        QFile xml(QStringLiteral(HV_NETWORK_DEFINITION));
        QFile gz(QStringLiteral(HV_PAGES_PRESETS));
        if (!folder.isValid() || !xml.open(QIODevice::ReadOnly) || !file->read(QString::fromUtf8(xml.readAll()))
            || !gz.open(QIODevice::ReadOnly))
            return false;
        presets = gz.readAll();
        package = folder.filePath(QStringLiteral("hv-network.zokdf"));
        zipkit::testing::writeFile(QDir::toNativeSeparators(package).toStdString(),
                                   zipkit::testing::buildZip({{presetsEntry, presets.toStdString()}}));
        auto library = std::make_shared<HaverstrandPresetLibrary>();
        library->load(presets, HvPreset::fromPackage);
        ZokDefinitionFile product;
        product.ident = QStringLiteral("KVQ7113");
        product.display_name = product.ident;
        product.package = package;
        product.networkData = std::make_unique<NetworkData>();
        product.networkData->setDeviceType(NetworkDeviceType::Haverstrand);
        product.networkData->haverstrandParameters = file;
        product.networkData->haverstrandPresets = library;
        product.networkData->presets_file = QLatin1String(presetsEntry);
        DefinitionLibrary::instance()->addDefinition(product);
        return !library->categories().empty();
    }
};

// A function-local static, so the temporary folder lasts until the process ends.
inline HvNetworkProduct& hvNetworkProduct()
{
    static HvNetworkProduct product;
    return product;
}

class HvNetworkFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Suites that share this fixture share one installation, and its result is remembered:
        // after a failure the later suites fail here too instead of trying again.
        static const bool installed = hvNetworkProduct().install();
        ASSERT_TRUE(installed);
    }

    void SetUp() override { ASSERT_NE(amplifier->dataMap(), nullptr); }

    HaverstrandDataMap& map() const { return *amplifier->dataMap(); }
    HvParameter& parameter(const char* name) const
    {
        HvParameter* found = map().getParameter(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    // Made anew with each fixture object, so each test starts with an amplifier of its own.
    std::unique_ptr<AmplifierKVQ7113> amplifier = std::make_unique<AmplifierKVQ7113>(nullptr);
};

} // namespace zok::testing
