// A whole acoustic-model archive file, opened as the reader opens it: its manifest,
// then every entry within the bound the reader keeps to (the point cache by its own
// count of points, the engine model copied to a file). An entry beyond its bound
// must be refused before it is inflated, whatever its headers or its data claim.

#include "acoustics/archive/AcousticModelArchiveReader.h"
#include "acoustics/archive/ArchiveEntryReader.h"
#include "acoustics/archive/ArchiveFormat.h"
#include "acoustics/archive/PointCacheEntry.h"
#include "fuzzreplay/FuzzScratch.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzreplay::writeScratchFile("input.zokcab", data, size);
    zok::readManifestOfFile(path);
    zok::ArchiveEntryReader archive;
    if (!archive.open(path))
        return 0;
    for (int index = 0; index < archive.entryCount(); ++index) {
        std::string name;
        archive.entryName(index, name);
        if (name == zok::archive::pointCacheEntry) {
            GLModelInterface::PrivateImpl::MapPointXferFxn cache;
            zok::archive::readPointCache(archive, cache);
            for (const auto& entry : cache)
                require(!std::isnan(entry.first.x) && !std::isnan(entry.first.y) && !std::isnan(entry.first.z));
        } else if (name == zok::archive::engineModelEntry) {
            const std::string copy = fuzzreplay::scratchFolder() + "/input.glm.glo";
            if (archive.copyEntryToNewFile(name, copy, zok::archive::entryLimit(name)))
                std::remove(copy.c_str());
        } else {
            std::string bytes;
            if (archive.readEntry(name, bytes, zok::archive::entryLimit(name)))
                require(bytes.size() <= zok::archive::entryLimit(name));
        }
    }
    return 0;
}
