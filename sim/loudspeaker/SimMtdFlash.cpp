/*
 * Lays out files that pass for flash partitions and links the names of the flash tools to one
 * program. Installing again on the same root truncates the partitions back to erased bytes and
 * replaces the links.
 */
#include "sim/loudspeaker/SimMtdFlash.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace sim {

namespace {

const char* const simMtdTools[] = {"flash_erase", "nandwrite", "ubiformat"};

} // namespace

std::string SimMtdFlash::partition(const std::string& root, int n)
{
    return root + "/dev/mtd" + std::to_string(n);
}

std::string SimMtdFlash::ubiformatArguments(const std::string& root, int n)
{
    // Without a record file nothing is read and the result is an empty string.
    std::ifstream in(partition(root, n) + ".ubiformat");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool SimMtdFlash::install(const std::string& root)
{
    std::error_code error;
    std::filesystem::create_directories(root + "/dev", error);
    std::filesystem::create_directories(root + "/usr/sbin", error);
    if (error)
        return false;
    for (int n = FIRST; n <= LAST; ++n) {
        std::ofstream out(partition(root, n), std::ios::binary | std::ios::trunc);
        out << std::string(PARTITION_BYTES, char(ERASED));
        if (!out)
            return false;
    }
    for (const char* tool : simMtdTools) {
        const std::string link = root + "/usr/sbin/" + tool;
        // A symlink cannot be created over an existing name, so the old one goes first; removing
        // an absent one is no error.
        std::filesystem::remove(link, error);
        std::filesystem::create_symlink(SIM_MTD_TOOL, link, error);
        if (error)
            return false;
    }
    return true;
}

} // namespace sim
