#include "devices/kestor/services/KestorInputModeLookup.h"

namespace zok {

namespace {

// Read and changed on the GUI thread only, like the document that asks.
KestorInputModeLookup* current = nullptr;

} // namespace

KestorInputModeLookup* KestorInputModeLookup::installed()
{
    return current;
}

void KestorInputModeLookup::install(KestorInputModeLookup* lookup)
{
    current = lookup;
}

} // namespace zok
