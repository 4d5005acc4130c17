#pragma once

#include "panels/haverstrand/tests/HvAmplifierFixture.h"

namespace zok::testing {

// The amplifier of tests/data (two zones, two analogue inputs, an S/PDIF input, the
// generator and two outputs) as the Haverstrand product KVQ7113.
inline bool installStripProduct()
{
    static const bool installed = installKvq7113From(HV_TITLE_STRIPS_DEFINITION);
    return installed;
}

class HvStripFixture : public HvAmplifierFixture
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(installStripProduct()); }
};

} // namespace zok::testing
