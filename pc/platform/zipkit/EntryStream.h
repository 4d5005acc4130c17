#pragma once

#include <zip.h>

#include <array>
#include <istream>
#include <streambuf>

namespace zipkit {

// Reads an opened libzip entry through a buffer; owns the libzip file and closes it.
// libzip checks the CRC but lets a deflated entry end at another length than its
// headers state, so the length is checked here.
class EntryStreamBuffer : public std::streambuf {
public:
    EntryStreamBuffer(zip_file_t* file, zip_uint64_t size, std::ios& owner);
    ~EntryStreamBuffer() override;
    EntryStreamBuffer(const EntryStreamBuffer&) = delete;
    EntryStreamBuffer& operator=(const EntryStreamBuffer&) = delete;

protected:
    int_type underflow() override;

private:
    zip_file_t* file_;
    zip_uint64_t size_;
    zip_uint64_t position_ = 0;
    // A stream only learns of a failed read from its buffer through its state; an end
    // of file alone would make a damaged entry look complete.
    std::ios& owner_;
    std::array<char, 16384> buffer_;
};

class EntryStream : public std::istream {
public:
    EntryStream(zip_file_t* file, zip_uint64_t size);

private:
    EntryStreamBuffer buffer_;
};

} // namespace zipkit
