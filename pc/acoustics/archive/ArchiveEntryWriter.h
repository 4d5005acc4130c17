#pragma once

#include <memory>
#include <string>

namespace zipkit {
class WritableArchive;
struct DeflateMethod;
}

namespace zok {

// Collects the named entries of one ZIP archive in memory, deflated at level 1, and
// writes the archive when it is closed: on destruction or when opened on another
// path. The file at the path stays as it was until the new archive is written whole.
class ArchiveEntryWriter
{
public:
    ArchiveEntryWriter();
    ~ArchiveEntryWriter();
    ArchiveEntryWriter(const ArchiveEntryWriter&) = delete;
    ArchiveEntryWriter& operator=(const ArchiveEntryWriter&) = delete;

    // Nothing for the present path; otherwise the present archive is written and a
    // new, empty one begun for the path. Whether an archive is open.
    bool open(const std::string& path);
    // The entry of that name takes a copy of the data, replacing what it held. False
    // when no archive can be opened for the stored path.
    bool addEntry(const std::string& data, const std::string& name);
    // The same with the bytes of a file, read before this returns (the caller may
    // remove the file then); false also when the file cannot be read.
    bool addFileEntry(const std::string& filePath, const std::string& name);
    // Writes the archive to its path and releases it; false when none was open or
    // the file could not be written whole.
    bool close();
    // Releases the archive without writing it: the file at the path stays as it was.
    void abandon();

    bool isOpen() const { return archive_ != nullptr; }
    const std::string& path() const { return path_; }

private:
    bool openArchive();

    std::string path_;
    std::unique_ptr<zipkit::WritableArchive> archive_;
    std::unique_ptr<zipkit::DeflateMethod> method_;
};

} // namespace zok
