#include "engine/PortableTextArchive.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/impl/basic_text_iarchive.ipp>
#include <boost/archive/impl/text_iarchive_impl.ipp>

#include <algorithm>

template class boost::archive::basic_text_iarchive<BoundedTextIArchive>;
template class boost::archive::text_iarchive_impl<BoundedTextIArchive>;

BoundedTextIArchive::BoundedTextIArchive(std::istream& is, unsigned flags)
    : boost::archive::text_iarchive_impl<BoundedTextIArchive>(is, flags)
{
    if (!(flags & boost::archive::no_header))
        init();
}

// The text grows with what the stream really holds.
void BoundedTextIArchive::load(std::string& text)
{
    constexpr std::size_t piece = 64 * 1024;
    std::size_t size;
    basic_text_iprimitive<std::istream>::load(size);
    // The one space between the length and the text.
    is.get();
    text.clear();
    while (text.size() < size) {
        const std::size_t at = text.size();
        const std::size_t n = std::min(piece, size - at);
        text.resize(at + n);
        is.read(&text[at], static_cast<std::streamsize>(n));
        if (static_cast<std::size_t>(is.gcount()) != n)
            throw boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error);
    }
}

PortableTextIArchive::PortableTextIArchive(std::istream& is, unsigned flags)
    : boost::archive::detail::polymorphic_iarchive_route<BoundedTextIArchive>(is, flags)
{
}
