#include "shell/ProcessorFamilies.h"

#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/processor/ProcessorRegistry.h"
#include "devices/quembra/QuembraProcessor.h"

void registerProcessorFamilies()
{
    zok::registerTovraProcessorClasses();
    zok::registerQuembraProcessorClasses();
    zok::registerHaverstrandProcessorClasses();
}
