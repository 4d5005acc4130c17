#pragma once

#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/tests/HvTestProduct.h"
#include "model/Model.h"

#include <gtest/gtest.h>

namespace zok::testing {

// A KVQ7217 of its own in a document for each test; the suite installs the product's
// definitions.
class HvDocumentAmplifierFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        amplifier = new AmplifierKVQ7217(&document);
        document.addProcessor(amplifier);
        ASSERT_NE(amplifier->dataMap(), nullptr);
    }

    HaverstrandDataMap& map() const { return *amplifier->dataMap(); }
    HvParameter& parameter(const char* name) const
    {
        HvParameter* found = map().getParameter(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    Model document;
    AmplifierKVQ7217* amplifier = nullptr;
};

} // namespace zok::testing
