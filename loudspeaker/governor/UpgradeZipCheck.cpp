#include "governor/UpgradeZipCheck.h"

#include <cstring>

namespace {

enum : uint32_t {
    upm_endSignature = 0x06054b50,
    upm_entrySignature = 0x02014b50,
    upm_endBytes = 22,
    upm_entryBytes = 46,
    // Fields of the end record and of a directory entry, by byte offset.
    upm_endEntriesAt = 10,
    upm_endDirectoryBytesAt = 12,
    upm_endDirectoryOffsetAt = 16,
    upm_entryNameBytesAt = 28,
    upm_entryExtraBytesAt = 30,
    upm_entryCommentBytesAt = 32,
    upm_entryAttributesAt = 38,
    // The Unix mode sits in the attributes' upper half.
    upm_unixModeShift = 16,
    upm_typeMask = 0170000,
    upm_link = 0120000,
    // Zip64 marks: the real values live elsewhere, which these packages
    // never need.
    upm_countUnknown = 0xFFFF,
    upm_offsetUnknown = 0xFFFFFFFF
};

uint32_t upm_Le16(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8;
}

uint32_t upm_Le32(const uint8_t* bytes)
{
    return upm_Le16(bytes) | upm_Le16(bytes + 2) << 16;
}

bool upm_NameCharacter(uint8_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_'
           || c == '-';
}

} // namespace

bool UPM_NameAllowed(const char* name, size_t length)
{
    if (length == 0 || (length == 1 && name[0] == '.') || (length == 2 && name[0] == '.' && name[1] == '.'))
        return false;
    for (size_t i = 0; i < length; ++i) {
        if (!upm_NameCharacter(uint8_t(name[i])))
            return false;
    }
    return true;
}

int UPM_ZipFindDirectory(const uint8_t* tail, size_t tailBytes, uint64_t fileBytes, UpmZipDirectory* directory)
{
    if (tailBytes < upm_endBytes || tailBytes > fileBytes)
        return 0;
    for (size_t at = tailBytes - upm_endBytes + 1; at-- > 0;) {
        const uint8_t* end = tail + at;
        if (upm_Le32(end) != upm_endSignature)
            continue;
        uint32_t entries = upm_Le16(end + upm_endEntriesAt);
        uint32_t bytes = upm_Le32(end + upm_endDirectoryBytesAt);
        uint32_t offset = upm_Le32(end + upm_endDirectoryOffsetAt);
        if (entries == upm_countUnknown || offset == upm_offsetUnknown || bytes == upm_offsetUnknown)
            return 0;
        // unzip reads the directory up to the end record, taking a gap before
        // it for bytes put in front of the package: one that does not end
        // there is not the directory that unzip would read.
        uint64_t endAt = fileBytes - (tailBytes - at);
        if (uint64_t(offset) + bytes != endAt)
            return 0;
        directory->offset = offset;
        directory->bytes = bytes;
        directory->entries = entries;
        return 1;
    }
    return 0;
}

int UPM_ZipEntriesAllowed(const uint8_t* bytes, size_t count, uint32_t entries)
{
    size_t at = 0;
    for (uint32_t entry = 0; entry < entries; ++entry) {
        if (count - at < upm_entryBytes || upm_Le32(bytes + at) != upm_entrySignature)
            return 0;
        const uint8_t* header = bytes + at;
        size_t nameBytes = upm_Le16(header + upm_entryNameBytesAt);
        size_t extraBytes = upm_Le16(header + upm_entryExtraBytesAt);
        size_t commentBytes = upm_Le16(header + upm_entryCommentBytesAt);
        uint32_t mode = upm_Le32(header + upm_entryAttributesAt) >> upm_unixModeShift;
        size_t size = upm_entryBytes + nameBytes + extraBytes + commentBytes;
        if (count - at < size)
            return 0;
        if (!UPM_NameAllowed(reinterpret_cast<const char*>(header + upm_entryBytes), nameBytes))
            return 0;
        // unzip makes a link of an entry whose Unix mode says so, and takes
        // that mode from packages made on several other systems too. Every
        // other entry with a name that is no folder's becomes a plain file,
        // whatever else its mode holds: zip writers that set only the
        // permissions (0600, say) leave the type bits 0.
        if ((mode & upm_typeMask) == upm_link)
            return 0;
        at += size;
    }
    // unzip goes on past the count while entries follow.
    return at == count;
}
