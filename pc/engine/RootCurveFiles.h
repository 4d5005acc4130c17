#pragma once

// The root curve of an engine model file, read and written the way the model
// files hold it: ".glo" files in the framework's binary archive, ".pglo" files in
// the portable text archive under the item "RootXferFxnDisplay".

#include "engine/XferFxnDisplay.h"

#include <istream>
#include <memory>
#include <ostream>

// Throws CArchiveException for a stream that is not a sound curve archive.
std::unique_ptr<XferFxnDisplay> ReadFrameworkRootCurve(std::istream& in);
// Throws boost::archive::archive_exception for a stream that is not a sound
// portable archive; no part of a curve read halfway outlives the error.
std::unique_ptr<XferFxnDisplay> ReadPortableRootCurve(std::istream& in);

// A null root is written as the archive's null object.
void WriteFrameworkRootCurve(std::ostream& out, const XferFxnDisplay* root);
void WritePortableRootCurve(std::ostream& out, const XferFxnDisplay* root);
