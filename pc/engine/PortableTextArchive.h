#pragma once

// The reader of the portable text form of engine model files. It differs from the
// library's polymorphic text archive in two points: a text is taken from the
// stream piece by piece, so a stored length larger than the file ends in the
// archive's read error instead of an allocation of that size; and a class id that
// the library would take as an index outside its table of classes is refused. The
// library keeps that table to itself and trusts the stream's ids, so the reader
// keeps its own copy: every class the library is handed goes through the
// polymorphic archive's calls below, where the copy is filled. With the copy the
// reader also refuses, before the library creates the object, a pointer whose
// stored class is neither its declared class nor derived from it: the library
// would create and read the object and only then find that it cannot hand it
// over, losing it. The stream form is the library's own.

#include <boost/archive/detail/polymorphic_iarchive_route.hpp>
#include <boost/archive/text_iarchive.hpp>

#include <istream>
#include <set>
#include <string>
#include <vector>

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
    void load_override(boost::archive::class_name_type& name);

    using PointerFinder = const boost::archive::detail::basic_pointer_iserializer* (*)(
        const boost::serialization::extended_type_info&);

    // Each class the library's table holds, once, at its class id.
    std::set<const boost::serialization::extended_type_info*> m_classesMet;
    std::vector<const boost::serialization::extended_type_info*> m_classIds;
    // The pointer being read: its declared class and how a stored name is found.
    const boost::archive::detail::basic_pointer_iserializer* m_pointer = nullptr;
    PointerFinder m_finder = nullptr;
    bool m_newClassNamePending = false;

    void MeetNewClass(const boost::archive::detail::basic_pointer_iserializer* pointer);
    // Whether the class was new to the table.
    bool Meet(const boost::serialization::extended_type_info& type);
    // Refuses a class the pointer being read cannot hold.
    void CheckPointerHolds(const boost::serialization::extended_type_info& type) const;
};

class PortableTextIArchive : public boost::archive::detail::polymorphic_iarchive_route<BoundedTextIArchive>
{
public:
    explicit PortableTextIArchive(std::istream& is, unsigned flags = 0);

private:
    void register_basic_serializer(const boost::archive::detail::basic_iserializer& serializer) override;
    void load_object(void* object, const boost::archive::detail::basic_iserializer& serializer) override;
    const boost::archive::detail::basic_pointer_iserializer* load_pointer(
        void*& object, const boost::archive::detail::basic_pointer_iserializer* pointer,
        PointerFinder finder) override;
};
