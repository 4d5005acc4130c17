/*
 * Defines the Qt logging category that filter rules address as "zok.tarix".
 */
#include "devices/tarix/services/TarixLog.h"

namespace zok {

Q_LOGGING_CATEGORY(tarixLog, "zok.tarix")

} // namespace zok
