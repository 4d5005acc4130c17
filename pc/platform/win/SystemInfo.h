#pragma once

#include <QByteArray>

#include <cstdint>

namespace win {

// What the program asks Windows about the machine for its diagnostic
// report: the system's version, its processors and its memory. Here they
// are filled from uname, sysconf, "/proc/cpuinfo" and "/proc/meminfo".

using BOOL = int;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using DWORDLONG = std::uint64_t;

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

// The processor architecture codes Windows reports.
enum : WORD {
    PROCESSOR_ARCHITECTURE_INTEL = 0,
    PROCESSOR_ARCHITECTURE_ARM = 5,
    PROCESSOR_ARCHITECTURE_AMD64 = 9,
    PROCESSOR_ARCHITECTURE_ARM64 = 12,
    PROCESSOR_ARCHITECTURE_UNKNOWN = 0xFFFF
};

enum { CSD_VERSION_BYTES = 128 };

// The kernel's release numbers as major, minor and build; the service-pack
// text holds the kernel's version text.
struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    char szCSDVersion[CSD_VERSION_BYTES];
};

// The architecture code is the low 16 bits of dwOemId; the level is the
// processor's family and the revision its model and stepping.
struct SYSTEM_INFO {
    DWORD dwOemId;
    DWORD dwPageSize;
    DWORD dwNumberOfProcessors;
    WORD wProcessorLevel;
    WORD wProcessorRevision;
};

struct MEMORYSTATUSEX {
    DWORD dwLength;
    DWORD dwMemoryLoad;
    DWORDLONG ullTotalPhys;
    DWORDLONG ullAvailPhys;
    DWORDLONG ullTotalPageFile;
    DWORDLONG ullAvailPageFile;
};

// FALSE when the record's size field does not hold its size, as Windows
// refuses such a record.
BOOL GetVersionExA(OSVERSIONINFOA* info);
void GetSystemInfo(SYSTEM_INFO* info);
BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status);

// The readers behind them, over the files' texts.
void fillProcessorFromCpuInfo(const QByteArray& cpuInfo, SYSTEM_INFO* info);
// FALSE when the text has no total.
BOOL fillMemoryFromMemInfo(const QByteArray& memInfo, MEMORYSTATUSEX* status);
WORD architectureOfMachine(const QByteArray& machine);

} // namespace win
