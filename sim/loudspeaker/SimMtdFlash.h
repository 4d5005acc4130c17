#pragma once

#include <string>

namespace sim {

// The flash partitions of a display-line loudspeaker under a root folder:
// "/dev/mtd3" to "/dev/mtd10" as files of erased bytes, and the stand-ins of
// the tools that write them (flash_erase, nandwrite, ubiformat) in the
// root's "/usr/sbin", where the daemon's program runner looks first. A
// partition file without write permission is a locked partition that every
// tool fails on, even for a user whom the file system would let write.
class SimMtdFlash {
public:
    enum { FIRST = 3, LAST = 10, PARTITION_BYTES = 262144 };
    enum : unsigned char { ERASED = 0xFF };

    // True when every partition and tool is in place.
    static bool install(const std::string& root);
    // The file of partition n under the root.
    static std::string partition(const std::string& root, int n);
    // The argument lines that ubiformat recorded for the partition, one a line.
    static std::string ubiformatArguments(const std::string& root, int n);
};

} // namespace sim
