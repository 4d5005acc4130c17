#pragma once

#include <QLoggingCategory>

namespace zok {

// What reading a Haverstrand parameter-definition file reports.
Q_DECLARE_LOGGING_CATEGORY(hvDefinitionLog)

} // namespace zok
