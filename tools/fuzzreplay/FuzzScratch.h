#pragma once

// A folder of the fuzz process's own for the files an entry point writes: the input
// for readers that take a path, or a daemon's root. Made on first use, removed at exit.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzzreplay {

class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "sonoplexis-fuzz-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline const std::string& scratchFolder()
{
    static const ScratchFolder folder;
    return folder.path();
}

// Writes the input to a file of the scratch folder and returns the file's path.
inline std::string writeScratchFile(const char* name, const uint8_t* data, size_t size)
{
    const std::string file = scratchFolder() + "/" + name;
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));
    return file;
}

} // namespace fuzzreplay
