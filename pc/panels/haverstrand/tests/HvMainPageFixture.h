#pragma once

#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"
#include "devices/haverstrand/tests/HvTestProduct.h"
#include "resources/Resources.h"

#include <QFile>
#include <gtest/gtest.h>

#include <memory>

namespace zok::testing {

// The main page's amplifier of tests/data (four zones, four outputs, the status row's
// parameters) as the Haverstrand product KVQ7113.
inline bool installMainPageProduct()
{
    static const bool installed = [] {
        auto file = std::make_shared<HaverstrandParameterDefinitionFile>();
        QFile xml(QStringLiteral(HV_MAIN_PAGE_DEFINITION));
        if (!xml.open(QIODevice::ReadOnly) || !file->read(QString::fromUtf8(xml.readAll())))
            return false;
        installHaverstrandProduct(QStringLiteral("KVQ7113"), file);
        return true;
    }();
    return installed;
}

class HvMainPageFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The status row's images.
        initSonoplexisResources();
        ASSERT_TRUE(installMainPageProduct());
    }

    void SetUp() override { ASSERT_NE(amplifier->dataMap(), nullptr); }

    HaverstrandDataMap& map() const { return *amplifier->dataMap(); }
    HvParameter& parameter(const char* name) const
    {
        HvParameter* found = map().getParameter(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    // As the amplifier reports it: the value's word.
    void report(const char* name, const char* word) const
    {
        parameter(name).applyFromDevice(QString::fromLatin1(word));
    }

    std::unique_ptr<AmplifierKVQ7113> amplifier = std::make_unique<AmplifierKVQ7113>(nullptr);
};

} // namespace zok::testing
