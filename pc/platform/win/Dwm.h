#pragma once

#include <QtGlobal>

namespace win {

// Window attribute 20 asks the desktop window manager for a dark title bar.
constexpr int dwmUseImmersiveDarkMode = 20;

// Title bars belong to the window manager here; the request is accepted and has no effect.
long dwmSetWindowAttribute(quintptr window, int attribute, int value);

} // namespace win
