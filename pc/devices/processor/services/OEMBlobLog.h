#pragma once

#include <QLoggingCategory>

namespace zok {

// Why an OEM data blob or one of its sections was refused.
Q_DECLARE_LOGGING_CATEGORY(oemBlobLog)

} // namespace zok
