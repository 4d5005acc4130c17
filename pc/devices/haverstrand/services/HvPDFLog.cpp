/*
 * Defines the logging category that the definition-reading code writes its messages to.
 */
#include "devices/haverstrand/services/HvPDFLog.h"

namespace zok {

Q_LOGGING_CATEGORY(hvDefinitionLog, "sonoplexis.haverstrand.definitions")

} // namespace zok
