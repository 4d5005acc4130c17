#pragma once

#include <QLoggingCategory>

namespace zok {

// Traffic details of the amplifier link: off unless asked for.
Q_DECLARE_LOGGING_CATEGORY(vospaLog)

} // namespace zok
