#pragma once

#include "panels/haverstrand/tests/HvAmplifierFixture.h"

namespace zok::testing {

// The zone page's amplifier of tests/data (two zones with restrictions, ducking and a
// compressor each).
class HvZoneFixture : public HvAmplifierFixture
{
protected:
    static void SetUpTestSuite()
    {
        static const bool installed = installKvq7113From(HV_ZONE_PAGE_DEFINITION);
        ASSERT_TRUE(installed);
    }
};

} // namespace zok::testing
