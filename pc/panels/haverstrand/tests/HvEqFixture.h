#pragma once

#include "panels/haverstrand/tests/HvAmplifierFixture.h"

namespace zok::testing {

// The amplifier of tests/data/hv-eq-bands.xml (two analogue inputs of five bands, two
// outputs of ten) as the Haverstrand product KVQ7113.
inline bool installEqBandsProduct()
{
    static const bool installed = installKvq7113From(HV_EQ_BANDS_DEFINITION);
    return installed;
}

class HvEqFixture : public HvAmplifierFixture
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(installEqBandsProduct()); }
};

} // namespace zok::testing
