#pragma once

#include <QLoggingCategory>

namespace zok {

// The debug output of the Tovra parameter and channel maps.
Q_DECLARE_LOGGING_CATEGORY(tovraLog)

} // namespace zok
