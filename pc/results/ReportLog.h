/*
 * Declares the reports' logging category for use with Qt's logging macros.
 */
#pragma once

#include <QLoggingCategory>

namespace zok {

Q_DECLARE_LOGGING_CATEGORY(reportLog)

} // namespace zok
