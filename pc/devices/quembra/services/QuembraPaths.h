#pragma once

#include <QString>

namespace zok {

// The part of a slash path before its last "/"; empty when the path holds no "/".
QString parentPath(const QString& path);

} // namespace zok
