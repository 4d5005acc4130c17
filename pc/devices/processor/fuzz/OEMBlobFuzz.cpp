// The OEM data blob an amplifier reports as "OEMDataBlob": parsed as it came and
// again with its CRC made right, so that the sections behind a wrong one are reached
// too; the Sablink section read into nodes, and a blob or section read whole written
// back to the same bytes.

#include "devices/dante/wire/Crc32.h"
#include "devices/processor/OEMBlobSectionSablinks.h"
#include "devices/processor/Sablink.h"

#include <QtEndian>
#include <QtGlobal>

#include <algorithm>
#include <cstdlib>

namespace {

void readSections(const zok::OEMBlob& blob)
{
    for (const zok::OEMSection& section : blob.sections) {
        std::int32_t numbers[5] = {};
        section.readVersion(numbers[0], numbers[1], numbers[2], numbers[3], numbers[4]);
        const std::unique_ptr<zok::OEMBlobSectionSablinks> sablinks = zok::createSablinkSection(section);
        if (!sablinks)
            continue;
        const auto& v1 = static_cast<const zok::OEMBlobSectionSablinksV1&>(*sablinks);
        const std::vector<std::unique_ptr<zok::Sablink>> nodes = sablinks->toSablinks();
        if (nodes.size() != v1.entries.size())
            std::abort();
        if (v1.valid && sablinks->serialize() != section.data)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    (void)previous;

    zok::OEMBytes bytes(data, data + size);
    zok::OEMBlob blob;
    blob.parse(bytes);
    readSections(blob);

    if (bytes.size() < zok::OEMBlob::headerSize)
        return 0;
    const std::size_t stored = qFromBigEndian<std::uint16_t>(bytes.data() + 4);
    if (stored < zok::OEMBlob::headerSize || stored > bytes.size())
        return 0;
    qToBigEndian(zok::Crc32_compute(bytes.data() + 4, stored - 4), bytes.data());
    zok::OEMBlob mended;
    if (!mended.parse(bytes))
        return 0;
    readSections(mended);
    // Types from 128 up are no signed byte and do not come back; the program writes
    // only types 1 and 2.
    const bool writable = std::all_of(mended.sections.begin(), mended.sections.end(),
                                      [](const zok::OEMSection& section) { return section.type < 128; });
    const zok::OEMBytes counted(bytes.begin(), bytes.begin() + std::ptrdiff_t(stored));
    if (writable && !mended.sections.empty() && mended.serialize() != counted)
        std::abort();
    return 0;
}
