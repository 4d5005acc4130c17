#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace zipkit {
class Archive;
class Entry;
}

namespace zok {

// Hands out the decompression streams of the entries of one ZIP archive, by index
// or by name, and keeps each opened entry until its stream is closed.
class ArchiveEntryReader
{
public:
    ArchiveEntryReader();
    ~ArchiveEntryReader();
    ArchiveEntryReader(const ArchiveEntryReader&) = delete;
    ArchiveEntryReader& operator=(const ArchiveEntryReader&) = delete;

    // Nothing for the present path; otherwise the open streams are closed and the
    // archive at the path is opened. Whether an archive is open.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return archive_ != nullptr; }

    int entryCount() const;
    // Empty for a negative index, one past the end, or no open archive.
    std::shared_ptr<zipkit::Entry> entryAt(int index) const;
    bool entryName(int index, std::string& name) const;
    // The entry's inflated bytes, valid until its stream is closed; null when there
    // is no such entry or it cannot be opened.
    std::istream* entryStream(int index);
    std::istream* entryStream(const std::string& name);
    // Nothing for an index or name the archive does not hold.
    void closeEntryStream(int index);
    void closeEntryStream(const std::string& name);
    void closeAllStreams();

    // The inflated size the entry's headers state, which its stream never exceeds;
    // false when there is no such entry.
    bool statedSize(const std::string& name, std::uint64_t& size) const;
    // The whole entry; false when it is missing, cannot be opened or ends early, and
    // at once, before anything is inflated, when it states more than limit bytes.
    bool readEntry(const std::string& name, std::string& bytes, std::uint64_t limit);
    // The whole entry into a new file of this process alone (archive::createTemporaryFile);
    // false, and no file, when it is missing, cannot be opened, ends early, states
    // more than limit bytes or the file cannot be made or written.
    bool copyEntryToNewFile(const std::string& name, const std::string& path, std::uint64_t limit);

private:
    std::istream* streamOf(std::shared_ptr<zipkit::Entry> entry);
    // Null also when the entry states more than limit bytes.
    std::istream* boundedStream(const std::string& name, std::uint64_t limit);
    void keepEntry(const std::shared_ptr<zipkit::Entry>& entry);

    std::string path_;
    std::unique_ptr<zipkit::Archive> archive_;
    std::vector<std::shared_ptr<zipkit::Entry>> openEntries_;
};

} // namespace zok
