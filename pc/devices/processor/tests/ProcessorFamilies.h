#pragma once

#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/processor/ProcessorRegistry.h"
#include "devices/quembra/QuembraProcessor.h"

namespace zok::testing {

// The product table with every family's classes, as the program registers them at
// start-up.
inline void registerEveryProcessorFamily()
{
    registerTovraProcessorClasses();
    registerQuembraProcessorClasses();
    registerHaverstrandProcessorClasses();
}

} // namespace zok::testing
