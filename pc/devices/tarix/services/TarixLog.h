#pragma once

#include <QLoggingCategory>

namespace zok {

// The Tarix protocol's and its parameter definitions' debug output.
Q_DECLARE_LOGGING_CATEGORY(tarixLog)

} // namespace zok
