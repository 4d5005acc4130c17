#pragma once

#include <QString>

namespace zok {

// The program's version with that many dot-separated numbers, from the first:
// "2.12" for two parts of 2.12.0.78. Beyond its four parts it is filled with zeros.
QString versionString(int parts);

// "Zok Sonoplexis": the name message boxes, the settings files and the window
// title carry.
QString productName();

} // namespace zok
