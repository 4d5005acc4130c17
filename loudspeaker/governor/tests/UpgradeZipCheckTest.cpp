#include "governor/UpgradeZipCheck.h"
#include "governor/tests/UpgradePackages.h"
#include "platform/tests/TempRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const size_t endCountsAt = 8;

// Whether a package passes the check that comes before unzip, read the way
// the worker reads it: the directory found from the tail, then its entries.
bool allowed(const std::string& package)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(package.data());
    size_t tailBytes = package.size() < UPM_ZIP_TAIL_BYTES ? package.size() : size_t(UPM_ZIP_TAIL_BYTES);
    UpmZipDirectory directory;
    if (!UPM_ZipFindDirectory(bytes + package.size() - tailBytes, tailBytes, package.size(), &directory))
        return false;
    std::vector<uint8_t> entries(bytes + directory.offset, bytes + directory.offset + directory.bytes);
    return UPM_ZipEntriesAllowed(entries.data(), entries.size(), directory.entries) != 0;
}

// The end record's two entry counts set to one: unzip still reads every
// entry that the directory holds.
std::string countingOne(std::string package)
{
    size_t end = package.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos || end + endCountsAt + 4 > package.size())
        return package;
    for (size_t i = 0; i < 2; ++i) {
        package[end + endCountsAt + 2 * i] = 1;
        package[end + endCountsAt + 2 * i + 1] = 0;
    }
    return package;
}

// Judged by what unzip makes of each entry: a link only where the Unix mode
// says link, a plain file whatever else the mode holds.
TEST(UpgradeZipCheck, OnlyPlainFilesTheDirectoryListsInFullPass)
{
    TempRoot root;
    root.makeFolder("/scratch");
    const int beOs = 16;
    struct Case {
        const char* name;
        std::vector<PackageEntry> entries;
        bool onlyOneCounted;
        bool allowed;
    };
    const Case cases[] = {
        {"two files", {{"Notes.txt", "a"}, {"S59exportgpio", "b"}}, false, true},
        {"permissions without a type", {{"Notes.txt", "a", false, 3, 0600}}, false, true},
        {"a folder's or a pipe's type on a file's name",
         {{"Notes.txt", "a", false, 3, 040755}, {"Other.txt", "b", false, 3, 010644}}, false, true},
        {"a Unix link", {{"Notes.txt", "a"}, {"x", "/etc/passwd", true}}, false, false},
        {"a link made on another system", {{"Notes.txt", "a"}, {"x", "/etc/passwd", true, beOs}}, false, false},
        {"a climbing entry behind the count", {{"Notes.txt", "a"}, {"../x", "b"}}, true, false},
        {"a link behind the count", {{"Notes.txt", "a"}, {"x", "/etc/passwd", true}}, true, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(makePackage(root.at("/scratch/Case.zip"), c.entries, root.at("/scratch"))) << c.name;
        std::string package = root.read("/scratch/Case.zip");
        if (c.onlyOneCounted)
            package = countingOne(package);
        EXPECT_EQ(allowed(package), c.allowed) << c.name;
    }
}

} // namespace
