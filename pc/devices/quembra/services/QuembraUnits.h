#pragma once

#include <QString>

namespace zok {

// The unit code of a Quembra parameter's unit name, compared without regard to case;
// 0 (no unit) for a name outside the table.
int parseUnitName(const QString& unit);

} // namespace zok
