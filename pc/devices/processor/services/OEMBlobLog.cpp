#include "devices/processor/services/OEMBlobLog.h"

namespace zok {

Q_LOGGING_CATEGORY(oemBlobLog, "sonoplexis.oemblob")

} // namespace zok
