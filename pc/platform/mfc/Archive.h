#pragma once

#include "mfc/Object.h"

#include <cstdint>
#include <istream>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

// Thrown for every archive that cannot be read: it ends early, names a class that
// is unknown or not the one expected, refers to an object that was never read, or
// announces more data than it holds.
class CArchiveException : public std::runtime_error
{
public:
    enum Cause { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };

    CArchiveException(Cause cause, const std::string& what);

    Cause m_cause;
};

// The framework's binary archive over a byte stream: little-endian numbers, the
// framework's string and count forms, and objects with their class records so
// that a reader can create them by class name and share repeated references.
class CArchive
{
public:
    enum Mode { store = 0, load = 1 };

    explicit CArchive(std::ostream& out);
    explicit CArchive(std::istream& in);
    ~CArchive();

    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return m_mode == load; }
    bool IsStoring() const { return m_mode == store; }

    void Write(const void* data, std::size_t size);
    // Reads exactly size bytes or throws endOfFile.
    void Read(void* data, std::size_t size);

    CArchive& operator<<(std::uint8_t v) { return put(v); }
    CArchive& operator<<(std::uint16_t v) { return put(v); }
    CArchive& operator<<(std::int32_t v) { return put(v); }
    CArchive& operator<<(std::uint32_t v) { return put(v); }
    CArchive& operator<<(std::int64_t v) { return put(v); }
    CArchive& operator<<(std::uint64_t v) { return put(v); }
    CArchive& operator<<(float v) { return put(v); }
    CArchive& operator<<(double v) { return put(v); }
    CArchive& operator<<(const std::string& text);
    CArchive& operator<<(const CObject* object);

    CArchive& operator>>(std::uint8_t& v) { return get(v); }
    CArchive& operator>>(std::uint16_t& v) { return get(v); }
    CArchive& operator>>(std::int32_t& v) { return get(v); }
    CArchive& operator>>(std::uint32_t& v) { return get(v); }
    CArchive& operator>>(std::int64_t& v) { return get(v); }
    CArchive& operator>>(std::uint64_t& v) { return get(v); }
    CArchive& operator>>(float& v) { return get(v); }
    CArchive& operator>>(double& v) { return get(v); }
    CArchive& operator>>(std::string& text);

    void WriteCount(std::uint64_t count);
    std::uint64_t ReadCount();

    // Throws endOfFile unless count items of at least itemSize bytes each can still
    // be in the stream, so that no reader sizes a buffer from a count it cannot hold.
    void CheckCount(std::uint64_t count, std::size_t itemSize) const;

    void WriteObject(const CObject* object);
    // The next object of the stream: null, one read before, or a new one created by
    // its class name. A class that is not requested (or derived from it) is refused.
    // The caller owns a new object; one read before belongs to its first reader.
    CObject* ReadObject(const CRuntimeClass* requested);

    template <class T>
    T* ReadObjectOf()
    {
        return static_cast<T*>(ReadObject(T::GetThisClass()));
    }

    // Whether the last ReadObject created its object rather than returning null or
    // one read before.
    bool WasLastObjectNew() const { return m_lastObjectNew; }

    // A reader that deletes objects it has read forgets them first, with all they
    // held, so that a later reference to them is refused instead of followed:
    // ObjectMark before the ReadObject, ForgetObjectsSince with that mark.
    std::size_t ObjectMark() const { return m_loadArray.size(); }
    void ForgetObjectsSince(std::size_t mark);

    // The schema of the class record of the object being read.
    unsigned GetObjectSchema() const { return m_objectSchema; }

private:
    enum : std::uint32_t {
        nullTag = 0,
        newClassTag = 0xFFFF,
        classTag = 0x8000,
        bigClassTag = 0x80000000,
        bigObjectTag = 0x7FFF,
    };

    struct LoadEntry {
        const CRuntimeClass* runtimeClass = nullptr;
        CObject* object = nullptr;
    };

    template <class T>
    CArchive& put(T v)
    {
        Write(&v, sizeof v);
        return *this;
    }

    template <class T>
    CArchive& get(T& v)
    {
        Read(&v, sizeof v);
        return *this;
    }

    // A text stored in 16-bit characters, taken into 8 bits.
    CArchive& ReadWideText(std::uint64_t length, std::string& text);
    void WriteClass(const CRuntimeClass* runtimeClass);
    void WriteIndex(std::uint32_t index, std::uint32_t tagBits);
    const CRuntimeClass* ReadClass(const CRuntimeClass* requested, std::uint32_t& objectTag);
    const CRuntimeClass* LoadNewClass();

    Mode m_mode;
    std::ostream* m_out = nullptr;
    std::istream* m_in = nullptr;
    std::uint64_t m_remaining = UINT64_MAX;
    unsigned m_objectSchema = 0;
    bool m_lastObjectNew = false;
    std::uint32_t m_mapCount = 1;
    std::map<const void*, std::uint32_t> m_storeMap;
    std::vector<LoadEntry> m_loadArray;
};
