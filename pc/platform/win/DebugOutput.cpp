#include "win/DebugOutput.h"

#include <cstdio>
#include <mutex>

namespace win {

namespace {
std::mutex& outputMutex()
{
    static std::mutex m;
    return m;
}
} // namespace

void outputDebugString(const char* text)
{
    if (!text)
        return;
    std::lock_guard<std::mutex> lock(outputMutex());
    std::fputs(text, stderr);
    std::fflush(stderr);
}

void outputDebugString(const QString& text)
{
    outputDebugString(text.toUtf8().constData());
}

} // namespace win
