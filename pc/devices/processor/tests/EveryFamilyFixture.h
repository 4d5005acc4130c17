#pragma once

#include "devices/processor/tests/ProcessorFamilies.h"
#include "devices/processor/tests/TovraProcessorFixture.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/quembra/tests/QuembraFixtureDefinition.h"

#include <gtest/gtest.h>

namespace zok::testing {

// The Tovra demo products and the simulated Quembra amplifier's definition in the
// library, every family's classes registered.
class EveryFamily : public TovraProcessors
{
protected:
    void SetUp() override
    {
        TovraProcessors::SetUp();
        ASSERT_NE(quembra_test::installFixtureDefinition(), nullptr);
        registerEveryProcessorFamily();
    }

    void TearDown() override
    {
        QuembraManager::deleteInstance();
        TovraProcessors::TearDown();
    }
};

} // namespace zok::testing
