#pragma once

// The reader of the portable text form of engine model files. It differs from the
// library's polymorphic text archive in two points: a text is taken from the
// stream piece by piece, so a stored length larger than the file ends in the
// archive's read error instead of an allocation of that size; and a class id that
// the library would take as an index outside its table of classes is refused. The
// stream form is the library's own.

#include <boost/archive/detail/polymorphic_iarchive_route.hpp>
#include <boost/archive/text_iarchive.hpp>

#include <istream>
#include <string>

class BoundedTextIArchive : public boost::archive::text_iarchive_impl<BoundedTextIArchive>
{
public:
    BoundedTextIArchive(std::istream& is, unsigned flags);

protected:
    friend class boost::archive::detail::interface_iarchive<BoundedTextIArchive>;
    friend class boost::archive::load_access;

    using boost::archive::text_iarchive_impl<BoundedTextIArchive>::load;
    void load(std::string& text);
    using boost::archive::text_iarchive_impl<BoundedTextIArchive>::load_override;
    void load_override(boost::archive::class_id_type& id);
};

class PortableTextIArchive : public boost::archive::detail::polymorphic_iarchive_route<BoundedTextIArchive>
{
public:
    explicit PortableTextIArchive(std::istream& is, unsigned flags = 0);
};
