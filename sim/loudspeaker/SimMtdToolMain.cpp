#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

// The stand-in of the MTD tools of the display line's loudspeaker, chosen by
// the name it runs under (SimMtdFlash.h):
//   flash_erase DEVICE START COUNT   fills the whole partition with 0xFF
//   nandwrite -p DEVICE FILE         copies the file to the partition's start
//   ubiformat -y DEVICE -f FILE      records its arguments beside the
//                                    partition, then erases it and copies
//                                    the image to its start
// Each exits with 1 and a line on standard error when the partition is
// missing or locked (no write permission), or the image does not fit.

namespace {

const char simMtdErased = char(0xFF);

std::string simMtdBase(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

int simMtdFail(const std::string& tool, const std::string& why)
{
    std::fprintf(stderr, "%s: %s\n", tool.c_str(), why.c_str());
    return 1;
}

bool simMtdWritable(const std::string& device, long long* bytes)
{
    struct stat info;
    if (stat(device.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & 0222) == 0)
        return false;
    *bytes = info.st_size;
    return true;
}

bool simMtdErase(const std::string& device, long long bytes)
{
    std::fstream out(device, std::ios::binary | std::ios::in | std::ios::out);
    out << std::string(size_t(bytes), simMtdErased);
    return bool(out);
}

bool simMtdCopy(const std::string& device, const std::string& image, long long bytes, std::string* why)
{
    std::ifstream in(image, std::ios::binary);
    if (!in) {
        *why = "cannot open " + image;
        return false;
    }
    std::stringstream content;
    content << in.rdbuf();
    const std::string data = content.str();
    if (static_cast<long long>(data.size()) > bytes) {
        *why = "image larger than the partition";
        return false;
    }
    std::fstream out(device, std::ios::binary | std::ios::in | std::ios::out);
    out.write(data.data(), std::streamsize(data.size()));
    if (!out)
        *why = "write failed";
    return bool(out);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string tool = simMtdBase(argv[0]);
    long long bytes = 0;
    std::string why;
    if (tool == "flash_erase") {
        if (argc != 4)
            return simMtdFail(tool, "usage: flash_erase DEVICE START COUNT");
        if (!simMtdWritable(argv[1], &bytes) || !simMtdErase(argv[1], bytes))
            return simMtdFail(tool, std::string("cannot erase ") + argv[1]);
        return 0;
    }
    if (tool == "nandwrite") {
        if (argc != 4 || std::strcmp(argv[1], "-p") != 0)
            return simMtdFail(tool, "usage: nandwrite -p DEVICE FILE");
        if (!simMtdWritable(argv[2], &bytes))
            return simMtdFail(tool, std::string("cannot write ") + argv[2]);
        return simMtdCopy(argv[2], argv[3], bytes, &why) ? 0 : simMtdFail(tool, why);
    }
    if (tool == "ubiformat") {
        if (argc != 5 || std::strcmp(argv[1], "-y") != 0 || std::strcmp(argv[3], "-f") != 0)
            return simMtdFail(tool, "usage: ubiformat -y DEVICE -f FILE");
        if (!simMtdWritable(argv[2], &bytes))
            return simMtdFail(tool, std::string("cannot format ") + argv[2]);
        std::ofstream(std::string(argv[2]) + ".ubiformat", std::ios::app)
            << argv[1] << ' ' << argv[2] << ' ' << argv[3] << ' ' << argv[4] << '\n';
        if (!simMtdErase(argv[2], bytes))
            return simMtdFail(tool, std::string("cannot erase ") + argv[2]);
        return simMtdCopy(argv[2], argv[4], bytes, &why) ? 0 : simMtdFail(tool, why);
    }
    return simMtdFail(tool, "not one of flash_erase, nandwrite, ubiformat");
}
