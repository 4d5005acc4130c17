#pragma once

#include "engine/XferFxnDisplay.h"

#include <string>

// A portable model file with the given root curve, as the library's polymorphic
// text archive writes it.
std::string PortableFile(const XferFxnDisplay& root);
