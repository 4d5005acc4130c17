/*
 * Pins the bytes that cereal's binary archive writes for responses and sweeps, and checks that
 * reading them back gives equal objects. Response builds the sample data, ByteBuilder spells out
 * streams by hand, and string streams carry the bytes from writer to reader. Damaged streams must
 * end in cereal::Exception, and the last test also sends one object through a Boost text archive.
 */
#include "ByteBuilder.h"

#include "engine/CompactForms.h"
#include "engine/PortableForms.h"

#include <boost/archive/polymorphic_text_iarchive.hpp>
#include <boost/archive/polymorphic_text_oarchive.hpp>

#include <cereal/archives/binary.hpp>

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Frequencies start at 100 and double per value, so two values sit at 100 and 200.
XferFxn Response(std::initializer_list<ecomplex> values)
{
    XferFxn x(SweepDef(0, 0, 0, SweepDef::List));
    double f = 100.0;
    for (const ecomplex& v : values) {
        x.InsertPoint(ResponsePoint(f, v));
        f *= 2;
    }
    x.t0 = 0.001;
    return x;
}

}

TEST(CompactForms, ClassVersionsOnlyOnTheFirstOccurrence)
{
    const XferFxn first = Response({ecomplex(1, 2), ecomplex(3, 4)});
    const XferFxn second = Response({ecomplex(5, 6)});
    std::ostringstream out;
    {
        cereal::BinaryOutputArchive ar(out);
        ar(first, second);
    }
    ByteBuilder expected;
    // The explicit length 8 keeps the zero bytes, since a plain literal would end at the first
    // one. They form the little-endian 64-bit element count.
    expected.f64(0.001).bytes += std::string("\x02\0\0\0\0\0\0\0", 8);
    // This zero is the class version of the complex values and the next line's is that of the
    // sweep; the second object below has neither.
    expected.u32(0).f64(1).f64(2).f64(3).f64(4);
    expected.u32(0).u32(SweepDef::List).f64(100).f64(200).f64(0).f64(20).i32(2);
    expected.bytes += std::string("\x02\0\0\0\0\0\0\0", 8);
    expected.f64(100).f64(200);
    expected.f64(0.001).bytes += std::string("\x01\0\0\0\0\0\0\0", 8);
    expected.f64(5).f64(6);
    expected.u32(SweepDef::List).f64(100).f64(100).f64(0).f64(20).i32(1);
    expected.bytes += std::string("\x01\0\0\0\0\0\0\0", 8);
    expected.f64(100);
    EXPECT_EQ(out.str(), expected.bytes);

    std::istringstream in(out.str());
    cereal::BinaryInputArchive reader(in);
    XferFxn a;
    XferFxn b;
    reader(a, b);
    EXPECT_EQ(a, first);
    EXPECT_EQ(b, second);
}

TEST(CompactForms, LogarithmicSweepRestoresItsTable)
{
    const SweepDef sweep(20, 20000, 12.0);
    std::ostringstream out;
    {
        cereal::BinaryOutputArchive ar(out);
        ar(sweep);
    }
    // Version, type, four doubles and the point count make 44 bytes. No frequencies are stored, so
    // loading has to rebuild the table.
    EXPECT_EQ(out.str().size(), 4u + 4 + 4 * 8 + 4);
    std::istringstream in(out.str());
    cereal::BinaryInputArchive reader(in);
    SweepDef back(1, 2, 5.0);
    reader(back);
    EXPECT_EQ(back, sweep);
    EXPECT_EQ(back.NumPts, sweep.NumPts);
    EXPECT_NE(back.GetFrequencyTable(), nullptr);
}

TEST(CompactForms, BadStreamsAreArchiveErrors)
{
    ByteBuilder huge;
    // The count is 2^60 - 1, yet one value follows. At 16 bytes a value the total still just fits
    // in 64 bits.
    huge.f64(0.0).bytes += std::string("\xff\xff\xff\xff\xff\xff\xff\x0f", 8);
    huge.u32(0).f64(1).f64(2);
    ByteBuilder hugeList;
    hugeList.f64(0.0).bytes += std::string(8, '\0');
    hugeList.u32(0).u32(SweepDef::List).f64(1).f64(2).f64(0).f64(0).i32(3);
    // Here 2^63 - 1 frequencies of 8 bytes overflow a 64-bit byte count, so a size check that
    // multiplies would wrap.
    hugeList.bytes += std::string("\xff\xff\xff\xff\xff\xff\xff\x7f", 8);
    hugeList.f64(1);
    std::ostringstream good;
    {
        cereal::BinaryOutputArchive ar(good);
        ar(Response({ecomplex(1, 2), ecomplex(3, 4)}));
    }
    // Cutting five bytes leaves three of the last frequency's eight. A std::bad_alloc or
    // std::length_error from reserving room would fail the test too.
    for (const std::string& bytes : {huge.bytes, hugeList.bytes, good.str().substr(0, good.str().size() - 5)}) {
        std::istringstream in(bytes);
        cereal::BinaryInputArchive reader(in);
        XferFxn x;
        EXPECT_THROW(reader(x), cereal::Exception);
    }
}

// The acoustic-model archive writes both forms from one place.
TEST(CompactForms, LivesBesideThePortableForm)
{
    const XferFxn x = Response({ecomplex(1, 2), ecomplex(3, 4)});
    std::ostringstream portable;
    {
        boost::archive::polymorphic_text_oarchive ar(portable);
        ar << x;
    }
    std::ostringstream compact;
    {
        cereal::BinaryOutputArchive ar(compact);
        ar(x);
    }
    std::istringstream portableIn(portable.str());
    boost::archive::polymorphic_text_iarchive portableReader(portableIn);
    XferFxn fromPortable;
    portableReader >> fromPortable;
    std::istringstream compactIn(compact.str());
    cereal::BinaryInputArchive compactReader(compactIn);
    XferFxn fromCompact;
    compactReader(fromCompact);
    EXPECT_EQ(fromPortable, x);
    EXPECT_EQ(fromCompact, x);
}
