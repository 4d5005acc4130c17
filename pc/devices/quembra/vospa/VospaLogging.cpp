/*
 * Defines the category with warnings as its threshold, which silences qCDebug output by default.
 */
#include "devices/quembra/vospa/VospaLogging.h"

namespace zok {

Q_LOGGING_CATEGORY(vospaLog, "sonoplexis.vospa", QtWarningMsg)

} // namespace zok
