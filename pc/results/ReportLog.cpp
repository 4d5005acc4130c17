/*
 * Defines the logging category that the report code writes its messages to.
 */
#include "results/ReportLog.h"

namespace zok {

Q_LOGGING_CATEGORY(reportLog, "sonoplexis.reports")

} // namespace zok
