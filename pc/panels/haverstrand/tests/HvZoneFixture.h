#pragma once

#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"
#include "devices/haverstrand/tests/HvTestProduct.h"

#include <QFile>
#include <gtest/gtest.h>

#include <memory>

namespace zok::testing {

// The zone page's amplifier of tests/data (two zones with restrictions, ducking and a
// compressor each) as the Haverstrand product KVQ7113.
inline bool installZonePageProduct()
{
    static const bool installed = [] {
        auto file = std::make_shared<HaverstrandParameterDefinitionFile>();
        QFile xml(QStringLiteral(HV_ZONE_PAGE_DEFINITION));
        if (!xml.open(QIODevice::ReadOnly) || !file->read(QString::fromUtf8(xml.readAll())))
            return false;
        installHaverstrandProduct(QStringLiteral("KVQ7113"), file);
        return true;
    }();
    return installed;
}

class HvZoneFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(installZonePageProduct()); }

    void SetUp() override { ASSERT_NE(amplifier->dataMap(), nullptr); }

    HaverstrandDataMap& map() const { return *amplifier->dataMap(); }
    HvParameter& parameter(const QString& name) const
    {
        HvParameter* found = map().getParameter(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return *found;
    }
    HvParameter& parameter(const char* name) const { return parameter(QLatin1String(name)); }

    std::unique_ptr<AmplifierKVQ7113> amplifier = std::make_unique<AmplifierKVQ7113>(nullptr);
};

} // namespace zok::testing
