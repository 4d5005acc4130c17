// What an upgrade reads from files a peer sent: the central directory of a
// package, checked before anything is unpacked, and the header of a DSP
// image. The first byte picks the reader; the rest is the file.

#include "governor/DspUpgrade.h"
#include "governor/UpgradeZipCheck.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

enum { READER_CHOICE_BYTES = 1 };

void checkPackage(const uint8_t* file, size_t size)
{
    size_t tailBytes = size < UPM_ZIP_TAIL_BYTES ? size : size_t(UPM_ZIP_TAIL_BYTES);
    UpmZipDirectory directory;
    if (!UPM_ZipFindDirectory(file + size - tailBytes, tailBytes, size, &directory))
        return;
    // The directory is read into a buffer of its own size, as from the file.
    std::vector<uint8_t> entries(file + directory.offset, file + directory.offset + directory.bytes);
    UPM_ZipEntriesAllowed(entries.data(), entries.size(), directory.entries);
}

void readImageHeader(const uint8_t* file, size_t size)
{
    size_t count = size < UPSM_IMAGE_HEADER_BYTES ? size : size_t(UPSM_IMAGE_HEADER_BYTES);
    std::vector<uint8_t> header(file, file + count);
    UpsmImageHeader image;
    UPSM_ParseImageHeader(header.data(), header.size(), long(size), &image);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < READER_CHOICE_BYTES)
        return 0;
    if (data[0] % 2 == 0)
        checkPackage(data + READER_CHOICE_BYTES, size - READER_CHOICE_BYTES);
    else
        readImageHeader(data + READER_CHOICE_BYTES, size - READER_CHOICE_BYTES);
    return 0;
}
