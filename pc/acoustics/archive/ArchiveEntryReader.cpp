/*
 * Opens a ZIP archive and lends out the inflated streams of its entries, looked up by index or by
 * name. Both look-ups end in streamOf, which keeps the entry object in openEntries_ for as long as
 * its stream is in use. The bulk readers go through boundedStream, so an entry's stated size is
 * held against the limit before inflating starts, and they close the stream themselves. Closing or
 * changing the archive closes the kept streams first.
 */
#include "acoustics/archive/ArchiveEntryReader.h"

#include "acoustics/archive/ArchiveFormat.h"
#include "zipkit/Archive.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace zok {

ArchiveEntryReader::ArchiveEntryReader() = default;

ArchiveEntryReader::~ArchiveEntryReader()
{
    close();
}

bool ArchiveEntryReader::open(const std::string& path)
{
    // A failed opening stores the path but leaves archive_ null, so asking for the same path again
    // makes a new attempt.
    if (path == path_ && archive_)
        return true;
    closeAllStreams();
    path_ = path;
    archive_ = zipkit::Archive::open(path);
    return archive_ != nullptr;
}

void ArchiveEntryReader::close()
{
    closeAllStreams();
    archive_.reset();
    path_.clear();
}

int ArchiveEntryReader::entryCount() const
{
    if (!archive_)
        return 0;
    // Clamped so that the indices fit an int; entries past that are reached by name only.
    return int(std::min<std::uint64_t>(archive_->entryCount(), std::uint64_t(std::numeric_limits<int>::max())));
}

std::shared_ptr<zipkit::Entry> ArchiveEntryReader::entryAt(int index) const
{
    // The sign is tested before the conversion below, which would turn -1 into
    // 18446744073709551615.
    if (!archive_ || index < 0 || index >= entryCount())
        return nullptr;
    return archive_->entry(std::uint64_t(index));
}

bool ArchiveEntryReader::entryName(int index, std::string& name) const
{
    const auto entry = entryAt(index);
    if (!entry)
        return false;
    name = entry->name();
    return true;
}

std::istream* ArchiveEntryReader::entryStream(int index)
{
    return streamOf(entryAt(index));
}

std::istream* ArchiveEntryReader::entryStream(const std::string& name)
{
    return streamOf(archive_ ? archive_->entry(name) : nullptr);
}

std::istream* ArchiveEntryReader::streamOf(std::shared_ptr<zipkit::Entry> entry)
{
    if (!entry)
        return nullptr;
    // The kit makes a new entry object per look-up; the one already kept has the
    // open stream.
    for (const auto& kept : openEntries_)
        if (kept->name() == entry->name())
            return kept->decompressionStream();
    std::istream* stream = entry->decompressionStream();
    if (stream)
        keepEntry(entry);
    return stream;
}

void ArchiveEntryReader::keepEntry(const std::shared_ptr<zipkit::Entry>& entry)
{
    if (std::find(openEntries_.begin(), openEntries_.end(), entry) == openEntries_.end())
        openEntries_.push_back(entry);
}

void ArchiveEntryReader::closeEntryStream(int index)
{
    // Goes by the entry's name, since entryAt may return another object than the one kept.
    const auto entry = entryAt(index);
    if (entry)
        closeEntryStream(entry->name());
}

void ArchiveEntryReader::closeEntryStream(const std::string& name)
{
    const auto kept = std::find_if(openEntries_.begin(), openEntries_.end(),
        [&](const std::shared_ptr<zipkit::Entry>& entry) { return entry->name() == name; });
    if (kept == openEntries_.end())
        return;
    (*kept)->closeDecompressionStream();
    openEntries_.erase(kept);
}

void ArchiveEntryReader::closeAllStreams()
{
    for (const auto& entry : openEntries_)
        entry->closeDecompressionStream();
    openEntries_.clear();
}

bool ArchiveEntryReader::statedSize(const std::string& name, std::uint64_t& size) const
{
    const auto entry = archive_ ? archive_->entry(name) : nullptr;
    if (!entry)
        return false;
    size = entry->statedSize();
    return true;
}

std::istream* ArchiveEntryReader::boundedStream(const std::string& name, std::uint64_t limit)
{
    std::uint64_t size = 0;
    // A size equal to the limit passes: with a limit of 1048576, an entry stating 1048576 bytes
    // opens and one stating 1048577 gives null.
    if (!statedSize(name, size) || size > limit)
        return nullptr;
    return entryStream(name);
}

bool ArchiveEntryReader::readEntry(const std::string& name, std::string& bytes, std::uint64_t limit)
{
    std::istream* stream = boundedStream(name, limit);
    if (!stream)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(*stream), std::istreambuf_iterator<char>());
    // Asked before the stream is closed, which ends its life. On failure bytes keeps what was
    // read.
    const bool whole = !stream->bad();
    closeEntryStream(name);
    return whole;
}

bool ArchiveEntryReader::copyEntryToNewFile(const std::string& name, const std::string& path, std::uint64_t limit)
{
    std::istream* stream = boundedStream(name, limit);
    if (!stream)
        return false;
    // createTemporaryFile removes its own unfinished file, so only the stream is left to close
    // here.
    const bool copied = archive::createTemporaryFile(path, *stream);
    closeEntryStream(name);
    return copied;
}

} // namespace zok
