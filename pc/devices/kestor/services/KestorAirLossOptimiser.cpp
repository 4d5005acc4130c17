#include "devices/kestor/services/KestorAirLossOptimiser.h"

namespace zok {

namespace {

// Read and changed on the GUI thread only, like the document that asks.
KestorAirLossOptimiser* currentOptimiser = nullptr;

} // namespace

KestorAirLossOptimiser* KestorAirLossOptimiser::installed()
{
    return currentOptimiser;
}

void KestorAirLossOptimiser::install(KestorAirLossOptimiser* optimiser)
{
    currentOptimiser = optimiser;
}

void computeAirLossOptimisation(int first, int airlossValue, LineArray& array, int throwValue)
{
    if (currentOptimiser)
        currentOptimiser->computeAirLossOptimisation(first, airlossValue, array, throwValue);
}

} // namespace zok
