#include "engine/PortableForms.h"
#include "engine/PortableTextArchive.h"
#include "engine/RootCurveFiles.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/nvp.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

// A stored class that is no curve, counting its instances.
class CountedStranger
{
public:
    CountedStranger() { ++alive; }
    virtual ~CountedStranger() { --alive; }

    template <class Archive>
    void serialize(Archive& ar, unsigned)
    {
        ar& boost::serialization::make_nvp("value", value);
    }

    int value = 0;
    static int alive;
};

int CountedStranger::alive = 0;

}

BOOST_CLASS_EXPORT(CountedStranger)

// The library would create and read an object of any class a stored name or id
// gives, and only then find that the pointer cannot hold it.
TEST(ForgedArchive, APointerToAClassItCannotHoldIsRefusedBeforeTheObjectIsCreated)
{
    // The root curve named as the new class 1 (0 is the curve class the pointer
    // declares) with its tracking and version, then the object's id and value;
    // whole and cut short.
    const std::string stranger = "22 serialization::archive 18 1 15 CountedStranger 1 0\n0 7\n";
    for (const std::string& forged : {stranger, stranger.substr(0, stranger.size() - 3)}) {
        std::istringstream in(forged);
        EXPECT_THROW(ReadPortableRootCurve(in), boost::archive::archive_exception) << forged;
        EXPECT_EQ(CountedStranger::alive, 0) << forged;
    }

    // Met first where it belongs, the class is refused at its id: two stored
    // objects of class 0, the second read through a curve pointer.
    const std::string two = "22 serialization::archive 18 0 1 0\n0 7 0\n1 8\n";
    std::istringstream in(two);
    PortableTextIArchive ar(in);
    CountedStranger* first = nullptr;
    ar >> boost::serialization::make_nvp("first", first);
    const std::unique_ptr<CountedStranger> kept(first);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->value, 7);
    XferFxnDisplay* second = nullptr;
    EXPECT_THROW(ar >> boost::serialization::make_nvp("second", second), boost::archive::archive_exception);
    EXPECT_EQ(CountedStranger::alive, 1);
}
