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

// The library takes any negative class id but the null-pointer mark as an index
// into its table of classes met so far.
void BoundedTextIArchive::load_override(boost::archive::class_id_type& id)
{
    constexpr int nullPointerMark = -1;
    text_iarchive_impl<BoundedTextIArchive>::load_override(id);
    if (static_cast<int>(id) < nullPointerMark)
        throw boost::archive::archive_exception(boost::archive::archive_exception::unregistered_class);
}

PortableTextIArchive::PortableTextIArchive(std::istream& is, unsigned flags)
    : boost::archive::detail::polymorphic_iarchive_route<BoundedTextIArchive>(is, flags)
{
}
