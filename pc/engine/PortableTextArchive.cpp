#include "engine/PortableTextArchive.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/detail/basic_pointer_iserializer.hpp>
#include <boost/serialization/extended_type_info.hpp>
#include <boost/serialization/void_cast.hpp>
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

// The library takes any class id but the null-pointer mark as an index into its
// table: an id it has not met is a new class, which it stores at that id while
// adding it at the table's end. Only the next free place, for a class not in the
// table, keeps the two the same.
void BoundedTextIArchive::load_override(boost::archive::class_id_type& id)
{
    constexpr int nullPointerMark = -1;
    text_iarchive_impl<BoundedTextIArchive>::load_override(id);
    const int value = static_cast<int>(id);
    const int met = static_cast<int>(m_classesMet.size());
    if (value < nullPointerMark || value > met)
        throw boost::archive::archive_exception(boost::archive::archive_exception::unregistered_class);
    if (value >= 0 && value < met)
        CheckPointerHolds(*m_classIds[static_cast<std::size_t>(value)]);
    if (value == met) {
        if (!m_pointer || m_pointer->get_basic_serializer().is_polymorphic())
            m_newClassNamePending = true;
        else
            MeetNewClass(m_pointer);
    }
}

// A new polymorphic class comes with its name, which says what the library adds.
void BoundedTextIArchive::load_override(boost::archive::class_name_type& name)
{
    text_iarchive_impl<BoundedTextIArchive>::load_override(name);
    if (!m_newClassNamePending)
        return;
    m_newClassNamePending = false;
    const boost::serialization::extended_type_info* type = boost::serialization::extended_type_info::find(name.t);
    // An unknown name the library refuses itself.
    if (type) {
        CheckPointerHolds(*type);
        MeetNewClass(m_finder ? m_finder(*type) : nullptr);
    }
}

void BoundedTextIArchive::MeetNewClass(const boost::archive::detail::basic_pointer_iserializer* pointer)
{
    if (!pointer || !Meet(pointer->get_basic_serializer().get_eti()))
        throw boost::archive::archive_exception(boost::archive::archive_exception::unregistered_class);
}

bool BoundedTextIArchive::Meet(const boost::serialization::extended_type_info& type)
{
    if (!m_classesMet.insert(&type).second)
        return false;
    m_classIds.push_back(&type);
    return true;
}

// The library's cast registry knows a way up from a class to each of its bases.
// Its casts add fixed offsets to the address they are given (no class here has a
// virtual base) and touch no memory, so an address of this reader serves to ask
// whether a way exists.
void BoundedTextIArchive::CheckPointerHolds(const boost::serialization::extended_type_info& type) const
{
    if (!m_pointer)
        return;
    const boost::serialization::extended_type_info& declared = m_pointer->get_eti();
    if (type == declared || boost::serialization::void_upcast(type, declared, this))
        return;
    throw boost::archive::archive_exception(boost::archive::archive_exception::unregistered_class);
}

PortableTextIArchive::PortableTextIArchive(std::istream& is, unsigned flags)
    : boost::archive::detail::polymorphic_iarchive_route<BoundedTextIArchive>(is, flags)
{
}

void PortableTextIArchive::register_basic_serializer(const boost::archive::detail::basic_iserializer& serializer)
{
    Meet(serializer.get_eti());
    BoundedTextIArchive::register_basic_serializer(serializer);
}

void PortableTextIArchive::load_object(void* object, const boost::archive::detail::basic_iserializer& serializer)
{
    Meet(serializer.get_eti());
    BoundedTextIArchive::load_object(object, serializer);
}

const boost::archive::detail::basic_pointer_iserializer* PortableTextIArchive::load_pointer(
    void*& object, const boost::archive::detail::basic_pointer_iserializer* pointer, PointerFinder finder)
{
    m_pointer = pointer;
    m_finder = finder;
    return BoundedTextIArchive::load_pointer(object, pointer, finder);
}
