/*
 * Defines the logging category under the name that logging rules filter by.
 */
#include "devices/processor/TovraLog.h"

namespace zok {

Q_LOGGING_CATEGORY(tovraLog, "sonoplexis.tovra")

} // namespace zok
