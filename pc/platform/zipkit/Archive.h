#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>

namespace zipkit {

class EntryStream;
struct ArchiveHandle;

// One entry of an archive. It shares the archive's handle, so it stays usable after
// the Archive it came from is gone. Like the archive, it belongs to one thread at a time.
class Entry {
public:
    ~Entry();
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

    const std::string& name() const;
    // The inflated size the archive's headers state, known before anything is
    // inflated; 0 when they state none. The stream never gives more than this.
    std::uint64_t statedSize() const;

    // The entry's inflated bytes, read from the start when the stream is not open yet;
    // null when the entry cannot be opened (damaged header, unsupported method,
    // encryption). The stream belongs to the entry and lives until
    // closeDecompressionStream or the entry's end. Damaged data sets the stream's
    // badbit, so a read that ends with bad() was cut short and is not the entry's
    // whole content.
    std::istream* decompressionStream();
    bool isDecompressionStreamOpen() const;
    void closeDecompressionStream();

private:
    friend class Archive;
    Entry(std::shared_ptr<ArchiveHandle> archive, std::uint64_t index, std::string name);

    std::shared_ptr<ArchiveHandle> archive_;
    std::uint64_t index_;
    std::string name_;
    std::unique_ptr<EntryStream> stream_;
};

// A ZIP archive opened read-only from a file.
class Archive {
public:
    // Null when the file cannot be read or is not a ZIP archive.
    static std::unique_ptr<Archive> open(const std::string& path);

    std::uint64_t entryCount() const;
    // Null when the index is not below entryCount or no entry has that exact name.
    std::shared_ptr<Entry> entry(std::uint64_t index) const;
    std::shared_ptr<Entry> entry(const std::string& name) const;

private:
    explicit Archive(std::shared_ptr<ArchiveHandle> handle);

    std::shared_ptr<ArchiveHandle> handle_;
};

} // namespace zipkit
