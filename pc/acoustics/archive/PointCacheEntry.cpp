/*
 * Loads the point cache from its archive entry, comparing the entry's stated size with the count
 * in its head before the rest is read. decode opens the entry twice, once for the head and once
 * for cereal, and readPointCache closes the stream on every outcome.
 */
#include "acoustics/archive/PointCacheEntry.h"

#include "acoustics/archive/ArchiveEntryReader.h"
#include "acoustics/archive/ArchiveFormat.h"
#include "acoustics/bridge/PointCacheForm.h"

#include <cereal/archives/binary.hpp>

#include <cstring>

namespace zok::archive {

namespace {

// The record's class version, then its count of points.
constexpr std::size_t headSize = 4 + 8;

bool decode(ArchiveEntryReader& archive, GLModelInterface::PrivateImpl::MapPointXferFxn& cache)
{
    std::uint64_t size = 0;
    if (!archive.statedSize(pointCacheEntry, size))
        return false;
    std::istream* in = archive.entryStream(pointCacheEntry);
    if (!in)
        return false;
    char head[headSize];
    in->read(head, sizeof head);
    if (in->gcount() != std::streamsize(sizeof head))
        return false;
    // Bytes 0 to 3 of the head are the class version, bytes 4 to 11 the count.
    std::uint64_t count = 0;
    std::memcpy(&count, head + 4, sizeof count);
    if (size > pointCacheLimit(count))
        return false;
    // Read again from the start: the record's own reader takes its head too.
    archive.closeEntryStream(pointCacheEntry);
    in = archive.entryStream(pointCacheEntry);
    if (!in)
        return false;
    try {
        cereal::BinaryInputArchive ar(*in);
        ar(cache);
    } catch (const std::exception&) {
        // The cache may be partly filled at this point; readPointCache empties it.
        return false;
    }
    // A load that ended without an exception still fails if the stream has gone bad.
    return !in->bad();
}

} // namespace

bool readPointCache(ArchiveEntryReader& archive, GLModelInterface::PrivateImpl::MapPointXferFxn& cache)
{
    cache.clear();
    const bool whole = decode(archive, cache);
    archive.closeEntryStream(pointCacheEntry);
    if (!whole)
        cache.clear();
    return whole;
}

} // namespace zok::archive
