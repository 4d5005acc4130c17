/*
 * Gives a test its own root folder and helpers that reach files in it by device path. The working
 * folder and the platform root belong to the whole process, and the destructor sets the root to
 * "/", not to an earlier value, so two of these must not overlap.
 */
#pragma once

#include "platform/PlatRoot.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

// A fresh root folder for one test: the process works inside it, so relative
// device paths start at the device's "/", and it is removed afterwards.
class TempRoot {
public:
    TempRoot()
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
        char pattern[] = "/tmp/sonoplexis-root-XXXXXX";
        path_ = mkdtemp(pattern);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
        PLAT_RootSet(path_.c_str());
    }
    ~TempRoot()
    {
        PLAT_RootSet("/");
        std::error_code ignored;
        // The folder is left before it is removed, and errors are swallowed because a destructor
        // must not throw.
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    const std::string& path() const { return path_; }
    // Plain joining: the device path must start with a slash, and ".." is not resolved.
    std::string at(const std::string& devicePath) const { return path_ + devicePath; }

    void makeFolder(const std::string& devicePath) const
    {
        std::filesystem::create_directories(at(devicePath));
    }
    void write(const std::string& devicePath, const std::string& text) const
    {
        std::filesystem::create_directories(std::filesystem::path(at(devicePath)).parent_path());
        std::ofstream(at(devicePath), std::ios::binary) << text;
    }
    std::string read(const std::string& devicePath) const
    {
        // A missing file reads as empty text; use exists() to tell the two apart.
        std::ifstream in(at(devicePath), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool exists(const std::string& devicePath) const
    {
        return std::filesystem::exists(at(devicePath));
    }

private:
    std::string path_;
    std::filesystem::path previous_;
};
