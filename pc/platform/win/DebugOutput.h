#pragma once

#include <QString>

namespace win {

// Where the program's debugger output goes: on this platform, standard error.
// The text is written as given, so callers end their lines themselves.
void outputDebugString(const QString& text);
void outputDebugString(const char* text);

} // namespace win
