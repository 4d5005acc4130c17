#include "zipkit/EntryStream.h"

namespace zipkit {

EntryStreamBuffer::EntryStreamBuffer(zip_file_t* file, zip_uint64_t size, std::ios& owner)
    : file_(file), size_(size), owner_(owner)
{
}

EntryStreamBuffer::~EntryStreamBuffer()
{
    zip_fclose(file_);
}

EntryStreamBuffer::int_type EntryStreamBuffer::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    const zip_int64_t count = zip_fread(file_, buffer_.data(), buffer_.size());
    const bool damaged = count < 0 || zip_uint64_t(count) > size_ - position_
                         || (count == 0 && position_ != size_);
    if (damaged) {
        owner_.setstate(std::ios::badbit);
        return traits_type::eof();
    }
    if (count == 0)
        return traits_type::eof();
    position_ += zip_uint64_t(count);
    setg(buffer_.data(), buffer_.data(), buffer_.data() + count);
    return traits_type::to_int_type(*gptr());
}

// The buffer is a member, so it does not exist yet when the istream base is built;
// it is attached once it does.
EntryStream::EntryStream(zip_file_t* file, zip_uint64_t size)
    : std::istream(nullptr), buffer_(file, size, *this)
{
    rdbuf(&buffer_);
}

} // namespace zipkit
