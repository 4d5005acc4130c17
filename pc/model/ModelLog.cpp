/*
 * Holds the single definition behind the logging category the header declares.
 */
#include "model/ModelLog.h"

namespace zok {

Q_LOGGING_CATEGORY(modelLog, "sonoplexis.model")

} // namespace zok
