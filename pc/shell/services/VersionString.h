#pragma once

#include <QString>

namespace zok {

// The program's version with that many dot-separated numbers: the
// version's own, cut or filled with zeros ("0.1.0.0" for four parts of
// 0.1.0).
QString versionString(int parts);

} // namespace zok
