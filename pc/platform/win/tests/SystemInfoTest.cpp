#include "win/SystemInfo.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>
#include <unistd.h>

namespace {

TEST(SystemInfoTest, VersionComesFromTheKernelReleaseAndNeedsItsSizeSet)
{
    win::OSVERSIONINFOA info{};
    EXPECT_EQ(win::GetVersionExA(&info), win::FALSE);
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_EQ(win::GetVersionExA(&info), win::TRUE);
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    const QString release = QString::fromLatin1(names.release);
    EXPECT_TRUE(release.startsWith(QStringLiteral("%1.%2").arg(info.dwMajorVersion).arg(info.dwMinorVersion)));
    EXPECT_STREQ(info.szCSDVersion, QByteArray(names.version).left(win::CSD_VERSION_BYTES - 1).constData());
}

TEST(SystemInfoTest, ProcessorsAndArchitectureAsTheSystemCountsThem)
{
    win::SYSTEM_INFO info{};
    win::GetSystemInfo(&info);
    EXPECT_EQ(info.dwNumberOfProcessors, win::DWORD(sysconf(_SC_NPROCESSORS_ONLN)));
    EXPECT_EQ(info.dwPageSize, win::DWORD(sysconf(_SC_PAGESIZE)));
    EXPECT_EQ(win::architectureOfMachine("x86_64"), win::PROCESSOR_ARCHITECTURE_AMD64);
    EXPECT_EQ(win::architectureOfMachine("aarch64"), win::PROCESSOR_ARCHITECTURE_ARM64);
    EXPECT_EQ(win::architectureOfMachine("i686"), win::PROCESSOR_ARCHITECTURE_INTEL);
    EXPECT_EQ(win::architectureOfMachine("riscv64"), win::PROCESSOR_ARCHITECTURE_UNKNOWN);

    win::SYSTEM_INFO parsed{};
    win::fillProcessorFromCpuInfo("processor\t: 0\ncpu family\t: 6\nmodel\t\t: 158\nstepping\t: 10\n"
                                  "processor\t: 1\ncpu family\t: 7\n",
                                  &parsed);
    EXPECT_EQ(parsed.wProcessorLevel, 6);
    EXPECT_EQ(parsed.wProcessorRevision, 158 << 8 | 10);
}

TEST(SystemInfoTest, MemoryComesFromMeminfoInBytes)
{
    win::MEMORYSTATUSEX status{};
    EXPECT_EQ(win::GlobalMemoryStatusEx(&status), win::FALSE);
    status.dwLength = sizeof status;
    ASSERT_EQ(win::GlobalMemoryStatusEx(&status), win::TRUE);
    EXPECT_GT(status.ullTotalPhys, 0u);
    EXPECT_LE(status.ullAvailPhys, status.ullTotalPhys);

    win::MEMORYSTATUSEX parsed{};
    ASSERT_EQ(win::fillMemoryFromMemInfo("MemTotal:       8000000 kB\nMemFree:  1000 kB\n"
                                         "MemAvailable:   2000000 kB\nSwapTotal: 0 kB\n",
                                         &parsed),
              win::TRUE);
    EXPECT_EQ(parsed.ullTotalPhys, 8000000ull * 1024);
    EXPECT_EQ(parsed.ullAvailPhys, 2000000ull * 1024);
    EXPECT_EQ(parsed.dwMemoryLoad, 75u);
    // An older kernel without the available figure: what is free.
    ASSERT_EQ(win::fillMemoryFromMemInfo("MemTotal: 4 kB\nMemFree: 1 kB\n", &parsed), win::TRUE);
    EXPECT_EQ(parsed.ullAvailPhys, 1024u);
    EXPECT_EQ(win::fillMemoryFromMemInfo("garbage\n", &parsed), win::FALSE);
}

} // namespace
