/*
 * Builds the portable form in memory, as tests need no file.
 */
#include "PortableFile.h"

#include "engine/RootCurveFiles.h"

#include <sstream>

std::string PortableFile(const XferFxnDisplay& root)
{
    std::ostringstream out;
    WritePortableRootCurve(out, &root);
    return out.str();
}
