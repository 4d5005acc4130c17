#pragma once

#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"
#include "devices/haverstrand/tests/HvTestProduct.h"
#include "devices/processor/tests/ProcessorFamilies.h"
#include "devices/processor/tests/TovraProcessorFixture.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/quembra/tests/QuembraFixtureDefinition.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace zok::testing {

// The Haverstrand project amplifier's definition as that of every Haverstrand model;
// false when it does not read.
inline bool installHaverstrandProducts()
{
    auto file = std::make_shared<HaverstrandParameterDefinitionFile>();
    QFile xml(QStringLiteral(HAVERSTRAND_PROJECT_DEFINITION));
    if (!xml.open(QIODevice::ReadOnly) || !file->read(QString::fromUtf8(xml.readAll())))
        return false;
    for (const char* code : {"KVQ7111", "KVQ7111D", "KVQ7113", "KVQ7113D", "KVQ7217", "KVQ7217D"})
        installHaverstrandProduct(QLatin1String(code), file);
    return true;
}

// The Tovra demo products, the simulated Quembra amplifier's and the Haverstrand project
// amplifier's definitions in the library, every family's classes registered.
class EveryFamily : public TovraProcessors
{
protected:
    void SetUp() override
    {
        TovraProcessors::SetUp();
        ASSERT_NE(quembra_test::installFixtureDefinition(), nullptr);
        ASSERT_TRUE(installHaverstrandProducts());
        registerEveryProcessorFamily();
    }

    void TearDown() override
    {
        QuembraManager::deleteInstance();
        HaverstrandDeviceManager::deleteInstance();
        TovraProcessors::TearDown();
    }
};

} // namespace zok::testing
