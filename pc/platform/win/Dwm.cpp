#include "win/Dwm.h"

#include <mutex>

namespace win {

namespace {

std::mutex callsMutex;
std::vector<DwmAttributeCall> calls;

} // namespace

long dwmSetWindowAttribute(quintptr window, int attribute, int value)
{
    std::lock_guard<std::mutex> lock(callsMutex);
    calls.push_back({window, attribute, value});
    return 0;
}

std::vector<DwmAttributeCall> dwmAttributeCalls()
{
    std::lock_guard<std::mutex> lock(callsMutex);
    return calls;
}

void clearDwmAttributeCalls()
{
    std::lock_guard<std::mutex> lock(callsMutex);
    calls.clear();
}

} // namespace win
