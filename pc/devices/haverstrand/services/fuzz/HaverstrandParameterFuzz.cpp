// The parameter definition file of a Haverstrand amplifier, as a definition
// package's network data names it: UTF-8 text.

#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zok::HaverstrandParameterDefinitionFile parameters;
    parameters.read(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size)));
    return 0;
}
