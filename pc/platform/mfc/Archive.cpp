/*
 * Writes and reads the framework's binary archive: raw numbers, length-prefixed texts, counts and
 * object graphs. Bytes pass through Write and Read, and Read keeps m_remaining, the bytes left in
 * the stream, which CheckCount compares with announced lengths. Classes and objects share one
 * numbering from 1 in order of first appearance; the writer keeps it in m_storeMap, the reader in
 * m_loadArray. Both sides must number in the same order, class before object and object before its
 * body, or later references point at the wrong entry.
 */
#include "mfc/Archive.h"

#include <algorithm>
#include <memory>

// Numbers are copied to and from the stream as they lie in memory, so the file format depends on
// this.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the archive writes the machine's own byte order");

namespace {

// Largest number of classes and objects one archive may hold.
constexpr std::uint32_t maxMapCount = 0x3FFFFFFE;
// Bytes of a stored text read at a time.
constexpr std::uint64_t textPiece = 64 * 1024;

}

CArchiveException::CArchiveException(Cause cause, const std::string& what)
    : std::runtime_error(what)
    , m_cause(cause)
{
}

CArchive::CArchive(std::ostream& out)
    : m_mode(store)
    , m_out(&out)
{
}

CArchive::CArchive(std::istream& in)
    : m_mode(load)
    , m_in(&in)
{
    const auto start = in.tellg();
    // A stream that can seek is measured here; otherwise m_remaining stays at UINT64_MAX, meaning
    // unknown, and a short stream is noticed in Read.
    if (start != std::istream::pos_type(-1)) {
        in.seekg(0, std::ios::end);
        const auto end = in.tellg();
        in.seekg(start);
        if (end != std::istream::pos_type(-1) && end >= start)
            m_remaining = static_cast<std::uint64_t>(end - start);
    }
    // Fills slot 0, since index 0 is the null tag. The first class record then gets index 1, just
    // as m_mapCount starts at 1 when storing.
    m_loadArray.push_back(LoadEntry{});
}

CArchive::~CArchive()
{
    if (m_out)
        m_out->flush();
}

void CArchive::Write(const void* data, std::size_t size)
{
    if (!m_out)
        throw CArchiveException(CArchiveException::readOnly, "archive is open for reading");
    m_out->write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!*m_out)
        throw CArchiveException(CArchiveException::genericException, "archive could not be written");
}

void CArchive::Read(void* data, std::size_t size)
{
    if (!m_in)
        throw CArchiveException(CArchiveException::writeOnly, "archive is open for writing");
    if (size > m_remaining)
        throw CArchiveException(CArchiveException::endOfFile, "archive ends early");
    m_in->read(static_cast<char*>(data), static_cast<std::streamsize>(size));
    // Catches the early end of a stream whose size is unknown.
    if (static_cast<std::size_t>(m_in->gcount()) != size)
        throw CArchiveException(CArchiveException::endOfFile, "archive ends early");
    // Unknown must stay unknown: subtracting would turn the marker into a false size.
    if (m_remaining != UINT64_MAX)
        m_remaining -= size;
}

void CArchive::CheckCount(std::uint64_t count, std::size_t itemSize) const
{
    if (m_remaining == UINT64_MAX || itemSize == 0)
        return;
    // Dividing avoids the overflow that count * itemSize could have. With 10 bytes left and items
    // of 4 bytes, 10 / 4 = 2, so a count of 3 is refused.
    if (count > m_remaining / itemSize)
        throw CArchiveException(CArchiveException::endOfFile, "archive announces more data than it holds");
}

// Lengths below 255 take one byte, then 0xFF and a 16-bit length, then 0xFFFF and
// a 32-bit length, then 0xFFFFFFFF and a 64-bit length.
CArchive& CArchive::operator<<(const std::string& text)
{
    const std::uint64_t length = text.size();
    // The 16-bit form ends at 0xFFFD, because 0xFFFE marks a wide text and 0xFFFF announces the
    // 32-bit form. A length of 65534 therefore takes the 32-bit form.
    if (length < 0xFF) {
        *this << static_cast<std::uint8_t>(length);
    } else if (length < 0xFFFE) {
        *this << static_cast<std::uint8_t>(0xFF) << static_cast<std::uint16_t>(length);
    } else if (length < 0xFFFFFFFF) {
        *this << static_cast<std::uint8_t>(0xFF) << static_cast<std::uint16_t>(0xFFFF)
              << static_cast<std::uint32_t>(length);
    } else {
        *this << static_cast<std::uint8_t>(0xFF) << static_cast<std::uint16_t>(0xFFFF)
              << static_cast<std::uint32_t>(0xFFFFFFFF) << length;
    }
    Write(text.data(), text.size());
    return *this;
}

CArchive& CArchive::operator>>(std::string& text)
{
    std::uint64_t length;
    std::uint8_t b;
    *this >> b;
    length = b;
    // 0xFF 0xFFFE marks a wide-character string, which older files hold: its
    // length follows in the same form and counts 16-bit characters.
    bool wide = false;
    if (b == 0xFF) {
        std::uint16_t w;
        *this >> w;
        if (w == 0xFFFE) {
            wide = true;
            *this >> b;
            length = b;
            if (b == 0xFF) {
                *this >> w;
                if (w == 0xFFFE)
                    throw CArchiveException(CArchiveException::badSchema, "archive holds a doubly marked string");
            }
        }
        // In a wide text with a one-byte length, w still holds the mark 0xFFFE and length is
        // already set: the bytes FF FE FF 02 give 2. Otherwise w is the length, or the 0xFFFF that
        // announces a longer form.
        if (!wide || b == 0xFF)
            length = w;
        if (length == 0xFFFF) {
            std::uint32_t d;
            *this >> d;
            length = d;
            if (d == 0xFFFFFFFF)
                *this >> length;
        }
    }
    if (wide)
        return ReadWideText(length, text);
    CheckCount(length, 1);
    // A stream that cannot tell its size is taken piece by piece, so the text grows
    // only with what the stream really holds.
    std::string read;
    while (read.size() < length) {
        const std::size_t at = read.size();
        // A text of 70000 bytes is read as 65536 and then 4464.
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(textPiece, length - at));
        read.resize(at + n);
        Read(&read[at], n);
    }
    // Handing over at the end leaves the caller's text untouched when a read throws.
    text = std::move(read);
    return *this;
}

CArchive& CArchive::ReadWideText(std::uint64_t length, std::string& text)
{
    CheckCount(length, sizeof(std::uint16_t));
    // Characters beyond the 8-bit range have no place in the program's texts.
    constexpr std::uint16_t narrowLimit = 0x100;
    std::string read;
    for (std::uint64_t i = 0; i < length; ++i) {
        std::uint16_t c;
        *this >> c;
        // 0x00E9 becomes the byte E9 and 0x043A a question mark, so the result has one byte for
        // each 16-bit unit.
        read.push_back(c < narrowLimit ? static_cast<char>(c) : '?');
    }
    text = std::move(read);
    return *this;
}

CArchive& CArchive::operator<<(const CObject* object)
{
    WriteObject(object);
    return *this;
}

void CArchive::WriteCount(std::uint64_t count)
{
    // 0xFFFF itself marks the longer form, so a count of 65535 goes out as FF FF FF FF 00 00.
    if (count < 0xFFFF) {
        *this << static_cast<std::uint16_t>(count);
    } else if (count < 0xFFFFFFFF) {
        *this << static_cast<std::uint16_t>(0xFFFF) << static_cast<std::uint32_t>(count);
    } else {
        *this << static_cast<std::uint16_t>(0xFFFF) << static_cast<std::uint32_t>(0xFFFFFFFF) << count;
    }
}

std::uint64_t CArchive::ReadCount()
{
    std::uint16_t w;
    *this >> w;
    if (w != 0xFFFF)
        return w;
    std::uint32_t d;
    *this >> d;
    if (d != 0xFFFFFFFF)
        return d;
    std::uint64_t q;
    *this >> q;
    return q;
}

void CArchive::WriteIndex(std::uint32_t index, std::uint32_t tagBits)
{
    // A short tag has 15 bits for the index, and 0x7FFF is taken as the mark of the long form.
    // Class 1 becomes 0x8001, object 2 becomes 0x0002, and index 0x7FFF goes out as that mark
    // followed by 32 bits.
    if (index < bigObjectTag) {
        *this << static_cast<std::uint16_t>((tagBits ? std::uint32_t(classTag) : 0u) | index);
    } else {
        *this << static_cast<std::uint16_t>(bigObjectTag) << (tagBits | index);
    }
}

void CArchive::WriteClass(const CRuntimeClass* runtimeClass)
{
    const auto known = m_storeMap.find(runtimeClass);
    if (known != m_storeMap.end()) {
        WriteIndex(known->second, bigClassTag);
        return;
    }
    // A class not met before is spelled out: the new-class mark, schema, name length, and the name
    // without a terminator.
    const std::string name = runtimeClass->m_lpszClassName;
    *this << static_cast<std::uint16_t>(newClassTag) << static_cast<std::uint16_t>(runtimeClass->m_wSchema)
          << static_cast<std::uint16_t>(name.size());
    Write(name.data(), name.size());
    if (m_mapCount >= maxMapCount)
        throw CArchiveException(CArchiveException::genericException, "archive holds too many objects");
    m_storeMap[runtimeClass] = m_mapCount++;
}

void CArchive::WriteObject(const CObject* object)
{
    if (!object) {
        *this << static_cast<std::uint16_t>(nullTag);
        return;
    }
    // Objects are told apart by address, so a stored object must stay alive while more are
    // written; a new one at a reused address would go out as a reference to the old.
    const auto known = m_storeMap.find(object);
    if (known != m_storeMap.end()) {
        WriteIndex(known->second, 0);
        return;
    }
    WriteClass(object->GetRuntimeClass());
    if (m_mapCount >= maxMapCount)
        throw CArchiveException(CArchiveException::genericException, "archive holds too many objects");
    // Numbered before its body is written, so an object that refers back to itself, directly or
    // through others, goes out as a reference and the recursion ends.
    m_storeMap[object] = m_mapCount++;
    // Serialize is one non-const method for both directions, hence the cast.
    const_cast<CObject*>(object)->Serialize(*this);
}

const CRuntimeClass* CArchive::LoadNewClass()
{
    std::uint16_t schema;
    std::uint16_t length;
    *this >> schema >> length;
    // Refuses a name longer than the rest of a measured stream before memory is taken for it.
    CheckCount(length, 1);
    std::string name(length, '\0');
    Read(name.data(), name.size());
    const CRuntimeClass* runtimeClass = CRuntimeClass::FromName(name.c_str());
    if (!runtimeClass)
        throw CArchiveException(CArchiveException::badClass, "archive names the unknown class " + name);
    if (schema != runtimeClass->m_wSchema)
        throw CArchiveException(CArchiveException::badSchema, "archive holds an unknown schema of " + name);
    // A class entry has no object and an object entry no class, so a tag of the wrong kind finds
    // null and is refused.
    m_loadArray.push_back(LoadEntry{runtimeClass, nullptr});
    ++m_mapCount;
    m_objectSchema = schema;
    return runtimeClass;
}

// Gives the class of a new object, or null with objectTag set to the index of an
// object read before.
const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* requested, std::uint32_t& objectTag)
{
    std::uint16_t tag;
    *this >> tag;
    // Both tag forms are brought to the 32-bit layout with the class bit at the top: 0x8001
    // becomes 0x80000001, and 0x0002 stays 2.
    std::uint32_t fullTag;
    if (tag == bigObjectTag)
        *this >> fullTag;
    else
        fullTag = (static_cast<std::uint32_t>(tag & classTag) << 16) | (tag & ~classTag & 0xFFFF);

    if (!(fullTag & bigClassTag)) {
        objectTag = fullTag;
        return nullptr;
    }

    const CRuntimeClass* runtimeClass;
    // Tested on the 16-bit tag, as 0xFFFF has the class bit set too and would otherwise pass for a
    // reference to class 0x7FFF.
    if (tag == newClassTag) {
        runtimeClass = LoadNewClass();
    } else {
        const std::uint32_t index = fullTag & ~bigClassTag;
        if (index == 0 || index >= m_loadArray.size() || !m_loadArray[index].runtimeClass)
            throw CArchiveException(CArchiveException::badIndex, "archive refers to a class it does not hold");
        runtimeClass = m_loadArray[index].runtimeClass;
        // Equal to the schema in the stream's class record, or LoadNewClass would have thrown.
        m_objectSchema = runtimeClass->m_wSchema;
    }
    if (requested && !runtimeClass->IsDerivedFrom(requested))
        throw CArchiveException(CArchiveException::badClass,
            std::string("archive holds a ") + runtimeClass->m_lpszClassName + " where a "
                + requested->m_lpszClassName + " belongs");
    return runtimeClass;
}

void CArchive::ForgetObjectsSince(std::size_t mark)
{
    // Slots are emptied but kept, so the indices of later entries still fit the stream; class
    // entries stay usable.
    for (std::size_t i = mark; i < m_loadArray.size(); ++i)
        m_loadArray[i].object = nullptr;
}

CObject* CArchive::ReadObject(const CRuntimeClass* requested)
{
    std::uint32_t objectTag = 0;
    m_lastObjectNew = false;
    const CRuntimeClass* runtimeClass = ReadClass(requested, objectTag);
    if (!runtimeClass) {
        if (objectTag == nullTag)
            return nullptr;
        if (objectTag >= m_loadArray.size() || !m_loadArray[objectTag].object)
            throw CArchiveException(CArchiveException::badIndex, "archive refers to an object it does not hold");
        CObject* earlier = m_loadArray[objectTag].object;
        if (requested && !earlier->IsKindOf(requested))
            throw CArchiveException(CArchiveException::badClass, "archive refers to an object of another class");
        return earlier;
    }

    // Owned here until the body is read, so a throwing Serialize does not leak it.
    std::unique_ptr<CObject> object(runtimeClass->CreateObject());
    if (!object)
        throw CArchiveException(CArchiveException::badClass,
            std::string("archive holds the abstract class ") + runtimeClass->m_lpszClassName);
    if (m_mapCount >= maxMapCount)
        throw CArchiveException(CArchiveException::genericException, "archive holds too many objects");
    const std::size_t index = m_loadArray.size();
    // Entered before the body is read, in step with WriteObject, so that references from inside
    // the body find it.
    m_loadArray.push_back(LoadEntry{nullptr, object.get()});
    ++m_mapCount;
    try {
        object->Serialize(*this);
    } catch (...) {
        // The object dies as the exception leaves, so a later reference must not find it. The slot
        // is reached by index because nested reads can move the vector's storage.
        m_loadArray[index].object = nullptr;
        throw;
    }
    // Set after Serialize, since nested ReadObject calls change the flag.
    m_lastObjectNew = true;
    return object.release();
}
