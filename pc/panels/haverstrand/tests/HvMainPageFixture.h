#pragma once

#include "panels/haverstrand/tests/HvAmplifierFixture.h"
#include "resources/Resources.h"

namespace zok::testing {

// The main page's amplifier of tests/data (four zones, four outputs, the status row's
// parameters) as the Haverstrand product KVQ7113.
inline bool installMainPageProduct()
{
    static const bool installed = installKvq7113From(HV_MAIN_PAGE_DEFINITION);
    return installed;
}

class HvMainPageFixture : public HvAmplifierFixture
{
protected:
    static void SetUpTestSuite()
    {
        // The status row's images.
        initSonoplexisResources();
        ASSERT_TRUE(installMainPageProduct());
    }

    // As the amplifier reports it: the value's word.
    void report(const char* name, const char* word) const
    {
        parameter(name).applyFromDevice(QString::fromLatin1(word));
    }
};

} // namespace zok::testing
