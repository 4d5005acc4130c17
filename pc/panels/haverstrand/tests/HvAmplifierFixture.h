#pragma once

#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"
#include "devices/haverstrand/tests/HvTestProduct.h"

#include <QFile>
#include <gtest/gtest.h>

#include <memory>

namespace zok::testing {

// The definition file of tests/data at that path as the Haverstrand product KVQ7113;
// false when it does not read.
inline bool installKvq7113From(const char* path)
{
    auto file = std::make_shared<HaverstrandParameterDefinitionFile>();
    QFile xml(QString::fromUtf8(path));
    if (!xml.open(QIODevice::ReadOnly) || !file->read(QString::fromUtf8(xml.readAll())))
        return false;
    installHaverstrandProduct(QStringLiteral("KVQ7113"), file);
    return true;
}

// A KVQ7113 of its own for each test; the suite installs the product's definitions.
class HvAmplifierFixture : public ::testing::Test
{
protected:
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
