#pragma once

#include "engine/RootCurveFiles.h"
#include "engine/XferFxnDisplay.h"

#include <memory>
#include <sstream>
#include <string>

// A model file with the given root curve in the framework's form.
inline std::string FrameworkFile(const XferFxnDisplay& root)
{
    std::ostringstream out;
    WriteFrameworkRootCurve(out, &root);
    return out.str();
}

inline std::unique_ptr<XferFxnDisplay> ReadFramework(const std::string& bytes)
{
    std::istringstream in(bytes);
    return ReadFrameworkRootCurve(in);
}

inline std::unique_ptr<XferFxnDisplay> ReadPortable(const std::string& text)
{
    std::istringstream in(text);
    return ReadPortableRootCurve(in);
}
