#pragma once

#include <cstdint>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>

namespace zok::archive {

// The archive's bytes ended before a record was complete, or a count promised more
// than the bytes left.
class EntryEnded : public std::runtime_error
{
public:
    EntryEnded() : std::runtime_error("archive entry ended early") {}
};

// Reads the little-endian values of one binary entry, held whole in memory. Every
// count is checked against the bytes left before anything is sized by it.
class EntryReader
{
public:
    explicit EntryReader(std::string bytes) : bytes_(std::move(bytes)) {}

    bool atEnd() const { return position_ >= bytes_.size(); }
    std::size_t remaining() const { return bytes_.size() - position_; }

    template <class T>
    T read()
    {
        static_assert(std::is_trivially_copyable<T>::value, "raw values only");
        if (remaining() < sizeof(T))
            throw EntryEnded();
        T value;
        std::memcpy(&value, bytes_.data() + position_, sizeof(T));
        position_ += sizeof(T);
        return value;
    }
    std::int32_t int32() { return read<std::int32_t>(); }
    std::uint32_t uint32() { return read<std::uint32_t>(); }
    std::int64_t int64() { return read<std::int64_t>(); }
    float float32() { return read<float>(); }
    double float64() { return read<double>(); }
    bool boolean() { return read<std::uint8_t>() != 0; }

    // A count of elements of at least the given size each; a negative one or one
    // the bytes left cannot hold ends the entry.
    std::size_t count32(std::size_t elementSize) { return checked(int32(), elementSize); }
    std::size_t count64(std::size_t elementSize)
    {
        const std::uint64_t count = read<std::uint64_t>();
        if (count > remaining())
            throw EntryEnded();
        return checked(std::int64_t(count), elementSize);
    }
    std::string text()
    {
        const std::size_t length = count64(1);
        std::string value = bytes_.substr(position_, length);
        position_ += length;
        return value;
    }

    // A record type's class version, stored before its first occurrence in the entry.
    template <class Record>
    void versionOnce()
    {
        if (versioned_.insert(std::type_index(typeid(Record))).second)
            uint32();
    }

private:
    std::size_t checked(std::int64_t count, std::size_t elementSize) const
    {
        if (count < 0 || std::uint64_t(count) > remaining() / (elementSize ? elementSize : 1))
            throw EntryEnded();
        return std::size_t(count);
    }

    std::string bytes_;
    std::size_t position_ = 0;
    std::set<std::type_index> versioned_;
};

} // namespace zok::archive
