#include "shell/ProcessorFamilies.h"

#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/processor/ProcessorRegistry.h"
#include "devices/quembra/QuembraProcessor.h"
#include "service/dialogs/HvPasswordWidget.h"

void registerProcessorFamilies()
{
    zok::registerTovraProcessorClasses();
    zok::registerQuembraProcessorClasses();
    zok::registerHaverstrandProcessorClasses();
    // A protected amplifier's push and pull prompt asks for its password in this row.
    zok::HvPasswordWidget::installFactory();
}
