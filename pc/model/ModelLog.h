#pragma once

#include <QLoggingCategory>

namespace zok {

// The debug output of the document's readers.
Q_DECLARE_LOGGING_CATEGORY(modelLog)

} // namespace zok
