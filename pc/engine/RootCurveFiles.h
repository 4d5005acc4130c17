#pragma once

// The root curve of an engine model file, read the way opening a model file
// reads it: ".glo" files hold it in the framework's binary archive, ".pglo" files
// in the portable text archive under the item "RootXferFxnDisplay".

#include "engine/XferFxnDisplay.h"

#include <istream>
#include <memory>

// Throws CArchiveException for a stream that is not a sound curve archive.
std::unique_ptr<XferFxnDisplay> ReadFrameworkRootCurve(std::istream& in);
// Throws boost::archive::archive_exception for a stream that is not a sound
// portable archive; no part of a curve read halfway outlives the error.
std::unique_ptr<XferFxnDisplay> ReadPortableRootCurve(std::istream& in);
