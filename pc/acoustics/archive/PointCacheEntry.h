#pragma once

#include "acoustics/bridge/GLModelInterfacePrivate.h"

namespace zok {
class ArchiveEntryReader;
}

namespace zok::archive {

// Decodes the archive's point cache ("glmi.data") into the cache. False, with the
// cache empty, when the entry is missing, cannot be opened or is cut or damaged,
// and at once when its headers state more bytes than its own count of points can
// take: then nothing beyond the count is inflated.
bool readPointCache(ArchiveEntryReader& archive, GLModelInterface::PrivateImpl::MapPointXferFxn& cache);

} // namespace zok::archive
