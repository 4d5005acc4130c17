#pragma once

#include "governor-builds/BuildVariants.h"
#include "governor/tests/PortHarness.h"

#include <string>

// The ports and loop of one build in the test process: the build's record
// stands from before the ports are made until after the test, and the
// reference build's again afterwards.
class BuildHarness : public PortHarness {
protected:
    explicit BuildHarness(const GovernorVariant* variant) : variant_(variant) {}
    void SetUp() override
    {
        GOVERNOR_VariantSet(variant_);
        PortHarness::SetUp();
    }
    void TearDown() override
    {
        PortHarness::TearDown();
        GOVERNOR_VariantSet(&GOVERNOR_VARIANT_LOSK);
    }

    bool isYub() const { return variant_ == &GOVERNOR_VARIANT_YUB; }

    const GovernorVariant* variant_;
};

// The platform build's.
class YubHarness : public BuildHarness {
protected:
    YubHarness() : BuildHarness(&GOVERNOR_VARIANT_YUB) {}
};

inline std::string buildName(const GovernorVariant* variant)
{
    return variant->programName;
}
