#pragma once

#include <QtGlobal>

#include <vector>

namespace win {

// Window attribute 20 asks the desktop window manager for a dark title bar.
constexpr int dwmUseImmersiveDarkMode = 20;

// Title bars belong to the window manager here: the request is accepted, kept in
// the list below and has no other effect.
long dwmSetWindowAttribute(quintptr window, int attribute, int value);

struct DwmAttributeCall {
    quintptr window;
    int attribute;
    int value;
};

// The requests made so far, oldest first, and their removal. Any thread.
std::vector<DwmAttributeCall> dwmAttributeCalls();
void clearDwmAttributeCalls();

} // namespace win
