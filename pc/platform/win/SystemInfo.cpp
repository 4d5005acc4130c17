/*
 * Fills Windows-style records about system version, processors and memory from uname, sysconf and
 * texts under /proc. The public calls fetch the data, and separate functions parse the texts, so
 * parsing can run on any given text. Lookups go through valueOf(), and a figure that is missing
 * becomes 0 unless a caller handles it.
 */
#include "win/SystemInfo.h"

#include <QFile>
#include <QList>

#include <algorithm>

#include <cstring>
#include <sys/utsname.h>
#include <unistd.h>

namespace win {

namespace {

constexpr DWORD kPlatformNt = 2;
constexpr DWORDLONG kBytesPerKiB = 1024;
constexpr int kPercent = 100;
constexpr int kModelShift = 8;

QByteArray readProcFile(const char* path)
{
    QFile file(QString::fromLatin1(path));
    // Files under /proc report a size of 0, so they are read to their end.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The "key: value" lines of a /proc text; the first of each key counts.
QByteArray valueOf(const QByteArray& text, const QByteArray& key)
{
    // The trimmed name must match in full, so "model" does not pick up the "model name" line. A
    // missing key gives an empty value, which converts to 0.
    for (const QByteArray& line : text.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed() == key)
            return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

// Takes the number before the first space and scales it to bytes: "16384 kB" gives 16777216. The
// flag tells a missing or unreadable figure from a real 0.
DWORDLONG kibibytes(const QByteArray& text, const QByteArray& key, bool* found)
{
    const QByteArray value = valueOf(text, key);
    bool ok = false;
    const DWORDLONG number = value.split(' ').value(0).toULongLong(&ok);
    *found = ok;
    return ok ? number * kBytesPerKiB : 0;
}

// Reads the leading digits of one part: "5.15.0-91-generic" splits into "5", "15" and
// "0-91-generic", giving 5, 15 and 0. A part that is absent gives 0.
DWORD releasePart(const QList<QByteArray>& parts, int index)
{
    QByteArray digits;
    for (char c : parts.value(index)) {
        if (c < '0' || c > '9')
            break;
        digits += c;
    }
    return digits.toUInt();
}

} // namespace

WORD architectureOfMachine(const QByteArray& machine)
{
    if (machine == "x86_64" || machine == "amd64")
        return PROCESSOR_ARCHITECTURE_AMD64;
    if (machine == "aarch64" || machine == "arm64")
        return PROCESSOR_ARCHITECTURE_ARM64;
    // Must follow the ARM64 test, since "arm64" has this prefix too. Names such as "armv7l" end
    // here.
    if (machine.startsWith("arm"))
        return PROCESSOR_ARCHITECTURE_ARM;
    // Matches the four-character names from "i386" to "i686".
    if (machine.size() == 4 && machine.startsWith('i') && machine.endsWith("86"))
        return PROCESSOR_ARCHITECTURE_INTEL;
    return PROCESSOR_ARCHITECTURE_UNKNOWN;
}

BOOL GetVersionExA(OSVERSIONINFOA* info)
{
    // The caller has to set the size field before the call; nothing is written otherwise.
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA))
        return FALSE;
    utsname names{};
    if (uname(&names) != 0)
        return FALSE;
    const QList<QByteArray> parts = QByteArray(names.release).split('.');
    info->dwMajorVersion = releasePart(parts, 0);
    info->dwMinorVersion = releasePart(parts, 1);
    info->dwBuildNumber = releasePart(parts, 2);
    info->dwPlatformId = kPlatformNt;
    // Clearing the buffer and copying at most 127 characters keeps a closing NUL even when the
    // kernel's text is longer.
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    std::strncpy(info->szCSDVersion, names.version, sizeof info->szCSDVersion - 1);
    return TRUE;
}

void fillProcessorFromCpuInfo(const QByteArray& cpuInfo, SYSTEM_INFO* info)
{
    info->wProcessorLevel = WORD(valueOf(cpuInfo, "cpu family").toUInt());
    const WORD model = WORD(valueOf(cpuInfo, "model").toUInt());
    const WORD stepping = WORD(valueOf(cpuInfo, "stepping").toUInt());
    // Model in the high byte, stepping in the low one: model 158 and stepping 10 give 0x9E0A.
    info->wProcessorRevision = WORD(model << kModelShift | stepping);
}

void GetSystemInfo(SYSTEM_INFO* info)
{
    if (!info)
        return;
    *info = SYSTEM_INFO{};
    utsname names{};
    const WORD architecture =
        uname(&names) == 0 ? architectureOfMachine(QByteArray(names.machine)) : WORD(PROCESSOR_ARCHITECTURE_UNKNOWN);
    info->dwOemId = architecture;
    info->dwPageSize = DWORD(sysconf(_SC_PAGESIZE));
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf returns -1 on failure, so at least one processor is reported.
    info->dwNumberOfProcessors = processors > 0 ? DWORD(processors) : 1;
    fillProcessorFromCpuInfo(readProcFile("/proc/cpuinfo"), info);
}

// Expects a valid pointer. The size fields are written even when the result is FALSE, but
// dwMemoryLoad is not.
BOOL fillMemoryFromMemInfo(const QByteArray& memInfo, MEMORYSTATUSEX* status)
{
    bool total = false, available = false, swapTotal = false, swapFree = false;
    status->ullTotalPhys = kibibytes(memInfo, "MemTotal", &total);
    status->ullAvailPhys = kibibytes(memInfo, "MemAvailable", &available);
    // Kernels before 3.14 report no available figure; what is free counts.
    if (!available)
        status->ullAvailPhys = kibibytes(memInfo, "MemFree", &available);
    const DWORDLONG swap = kibibytes(memInfo, "SwapTotal", &swapTotal);
    const DWORDLONG swapLeft = kibibytes(memInfo, "SwapFree", &swapFree);
    // The page file figures count physical memory plus swap; without swap lines they equal the
    // physical figures.
    status->ullTotalPageFile = status->ullTotalPhys + swap;
    status->ullAvailPageFile = status->ullAvailPhys + swapLeft;
    // Also keeps the division below from dividing by zero.
    if (!total || status->ullTotalPhys == 0)
        return FALSE;
    // The values are unsigned, so an available figure above the total is capped to make the use 0
    // instead of wrapping round.
    const DWORDLONG used = status->ullTotalPhys - std::min(status->ullAvailPhys, status->ullTotalPhys);
    // Multiplying first keeps the integer division from dropping the fraction: 12000 used of 16000
    // gives 75.
    status->dwMemoryLoad = DWORD(used * kPercent / status->ullTotalPhys);
    return TRUE;
}

BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status)
{
    if (!status || status->dwLength != sizeof(MEMORYSTATUSEX))
        return FALSE;
    return fillMemoryFromMemInfo(readProcFile("/proc/meminfo"), status);
}

} // namespace win
