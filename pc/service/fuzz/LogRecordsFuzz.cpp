// A record log as a governor writes it or as a ".zoklog" file brings it: every
// record is read to the end of the bytes, and an identity record's payload is
// read as the viewer reads it. Reading ends, moves forward on every record,
// keeps within the bytes and never hands on a payload above the header's limit.
// A name is never longer than its bytes; bytes that are not UTF-8 read as
// replacement characters, so its UTF-8 form may grow.

#include "service/LogRecords.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    int position = 0;
    zok::LogRecordHeader header;
    QByteArray payload;
    for (;;) {
        const int before = position;
        const zok::LogRecordRead read = zok::readLogRecord(bytes, position, header, payload);
        if (read == zok::NoRecord)
            break;
        if (position <= before || position > bytes.size() || payload.size() > zok::LogRecordHeader::MaximumPayload
            || (read == zok::HeaderOnly && !payload.isEmpty()))
            std::abort();
        if (header.type == zok::IdentityRecord) {
            zok::LogIdentity identity;
            if (zok::LogIdentity::read(payload, identity)
                && identity.name.size() > zok::LogIdentity::MaximumNameBytes)
                std::abort();
        }
    }
    zok::LogIdentity identity;
    zok::LogIdentity::read(bytes, identity);
    return 0;
}
