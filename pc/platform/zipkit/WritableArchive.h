#pragma once

#include <memory>
#include <string>

namespace zipkit {

struct WritableHandle;

// How an entry is compressed: deflate (ZIP method 8) at a level from 1 (fastest)
// to 9 (smallest).
struct DeflateMethod {
    explicit DeflateMethod(int level) : level(level) {}
    int level;
};

// A new ZIP archive built in memory and written to its path by save. The file at
// the path is left alone until then: save writes a temporary file beside it and
// puts it in place only once the whole archive was written, so a failed save keeps
// what stood there before.
class WritableArchive {
public:
    // Null when the kit cannot make an archive object for the path.
    static std::unique_ptr<WritableArchive> create(const std::string& path);
    ~WritableArchive();
    WritableArchive(const WritableArchive&) = delete;
    WritableArchive& operator=(const WritableArchive&) = delete;

    // The entry of that name gets a copy of the bytes, replacing what it held; the
    // bytes may go once this returns. False when the kit refuses the name.
    bool setEntry(const std::string& name, const std::string& bytes, const DeflateMethod& method);
    bool hasEntry(const std::string& name) const;
    int entryCount() const;

    // Writes the archive and closes it; false when the file could not be written
    // whole or there is nothing to write (the old file then stays). The archive
    // takes no more entries afterwards.
    bool save();

private:
    explicit WritableArchive(std::unique_ptr<WritableHandle> handle);

    std::unique_ptr<WritableHandle> handle_;
};

} // namespace zipkit
