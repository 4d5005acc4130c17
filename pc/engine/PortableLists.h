#pragma once

// Vectors in the library's collection form ("count", then "item_version" from
// library version 4, then one "item" each), read item by item: the library's own
// loader sizes the vector from the stored count before it reads an item.

#include "engine/StoredForms.h"

#include <boost/archive/basic_archive.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/level.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/wrapper.hpp>

#include <cstdint>
#include <vector>

// What precedes the items of a list; the number of items it announces.
template <class Archive>
std::uint64_t ReadPortableListHeader(Archive& ar)
{
    using namespace boost::serialization;
    collection_size_type count;
    ar >> make_nvp("count", count);
    item_version_type itemVersion(0);
    if (boost::archive::library_version_type(3) < ar.get_library_version())
        ar >> make_nvp("item_version", itemVersion);
    return static_cast<std::uint64_t>(count);
}

template <class Archive, class T>
void LoadPortableItems(Archive& ar, std::vector<T>& items)
{
    ReadStoredItems(ReadPortableListHeader(ar), items,
        [&](T& item) { ar >> boost::serialization::make_nvp("item", item); });
}

// A vector to be read under a name of its own. It reads what the library wrote
// for the vector: class information precedes the first list of a kind of item
// the way it precedes the library's own vector of that kind (none for numbers).
// The writer gives the vector a class id where it first meets it, with class
// information or without, and the ids of the classes met after it count on that:
// a list of numbers takes its id here in the library's own vector's name, so that
// it is the same class as that vector wherever else the archive holds one; a list
// with class information takes it in its own name, when its information is read.
template <class T>
struct PortableList : public boost::serialization::wrapper_traits<const PortableList<T>,
                          boost::serialization::implementation_level<std::vector<T>>::value> {
    explicit PortableList(std::vector<T>& v)
        : items(v)
    {
    }

    template <class Archive>
    void serialize(Archive& ar, unsigned)
    {
        constexpr bool withClassInformation = boost::serialization::implementation_level<std::vector<T>>::value
            >= boost::serialization::object_class_info;
        if (!withClassInformation)
            ar.template register_type<std::vector<T>>();
        LoadPortableItems(ar, items);
    }

    std::vector<T>& items;
};
