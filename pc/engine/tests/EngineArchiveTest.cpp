/*
 * Checks how the engine's value types and curves go through a CArchive: the bytes written, the
 * round trip, streams of older versions and broken streams. Stored and Load call Serialize
 * directly on string streams, while ByteBuilder lays out expected or older streams field by field.
 * Some curve tests go through the object operators instead, which record the class with the data,
 * so that reading can refuse a foreign one.
 */
#include "ByteBuilder.h"

#include "engine/SmoothDef.h"
#include "engine/Transform.h"
#include "engine/Vector.h"
#include "engine/XferFxn.h"
#include "engine/XferFxnDisplay.h"
#include "mfc/Archive.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

// The inner block ends the archive before the string is taken, so bytes it may still hold reach
// the stream first. The value comes by non-const reference, so a temporary can't be passed.
template <class T>
std::string Stored(T& value)
{
    std::ostringstream out;
    {
        CArchive ar(out);
        value.Serialize(ar);
    }
    return out.str();
}

template <class T>
void Load(const std::string& bytes, T& value)
{
    std::istringstream in(bytes);
    CArchive ar(in);
    value.Serialize(ar);
}

XferFxn Sample()
{
    XferFxn x(SweepDef(100, 1000, 3.0));
    // Multiples of a quarter are exact in a 32-bit float, so these values survive storing
    // unchanged.
    for (int i = 0; i < x.GetNumPts(); ++i)
        x.At(i) = ecomplex(0.25 * i, -0.5 * i);
    x.t0 = 0.0125;
    return x;
}

}

TEST(EngineArchive, TransferFunctionIsWrittenAsVersionSixAndReadBackByteExact)
{
    XferFxn x = Sample();
    // One part lies below the smallest normal float and the other beyond the largest, so both are
    // clamped when written.
    x.At(1) = ecomplex(1e-40, -1e39);
    const std::string bytes = Stored(x);
    ByteBuilder expected;
    // Version, time, count and sweep come first, then the points as pairs of 32-bit floats.
    expected.i32(6).f64(0.0125).i32(x.GetNumPts());
    expected.logSweep(x.Sweep().m_StartF, x.Sweep().m_StopF, 3.0, x.GetNumPts());
    for (int i = 0; i < x.GetNumPts(); ++i)
        expected.f32(ClampToFloat(x.At(i).R)).f32(ClampToFloat(x.At(i).X));
    EXPECT_EQ(bytes, expected.bytes);

    // Starts with another range and a linear scale, so that a sweep field the load left alone
    // would show.
    XferFxn back(SweepDef(1, 2, 6.0, SweepDef::Linear));
    Load(bytes, back);
    EXPECT_EQ(back.At(1).R, 1.1754943508222875e-38);
    EXPECT_EQ(back.At(1).X, -3.4028234663852886e38);
    EXPECT_EQ(back.At(3), x.At(3));
    EXPECT_EQ(back.Sweep(), x.Sweep());
    EXPECT_NE(back.Sweep().GetFrequencyTable(), nullptr);
    EXPECT_EQ(Stored(back), bytes);
}

TEST(EngineArchive, ClampToFloat)
{
    // Zero stays zero, but a tiny nonzero value is raised to the smallest normal float with its
    // sign kept.
    EXPECT_EQ(ClampToFloat(0.0), 0.0f);
    EXPECT_EQ(ClampToFloat(1e-40), 1.1754943508222875e-38f);
    EXPECT_EQ(ClampToFloat(-1e-40), -1.1754943508222875e-38f);
    EXPECT_EQ(ClampToFloat(-1e300), -3.4028234663852886e38f);
    EXPECT_EQ(ClampToFloat(HUGE_VAL), 3.4028234663852886e38f);
    EXPECT_EQ(ClampToFloat(0.1), 0.1f);
    EXPECT_TRUE(std::isnan(ClampToFloat(std::nan(""))));
}

TEST(EngineArchive, ListSweepsOfBothVersions)
{
    SweepDef list(0, 0, 0, SweepDef::List);
    for (double f : {100.0, 250.0, 400.0})
        list.InsertFrequency(f);
    SweepDef back;
    Load(Stored(list), back);
    EXPECT_EQ(back, list);

    ByteBuilder old;
    // Version 4 carries the count of a list but not its frequencies, so NumPts is 3 while m_dFreq
    // stays empty.
    old.i32(4).i32(SweepDef::List).f64(100).f64(400).f64(24.0).f64(20.0).i32(3);
    SweepDef older;
    Load(old.bytes, older);
    EXPECT_EQ(older.NumPts, 3);
    EXPECT_TRUE(older.m_dFreq.empty());
}

TEST(EngineArchive, OldTransferFunctionOnAListTakesItsFrequenciesFromTheRecords)
{
    ByteBuilder old;
    old.i32(5).f64(0.0).i32(2);
    old.i32(4).i32(SweepDef::List).f64(100).f64(200).f64(24.0).f64(20.0).i32(2);
    // An old record holds its frequency before the two parts, in doubles; the list missing from
    // the version 4 sweep is filled from there.
    old.i32(4).f64(100.0).f64(1.0).f64(2.0);
    old.i32(4).f64(200.0).f64(3.0).f64(4.0);
    XferFxn x;
    Load(old.bytes, x);
    EXPECT_EQ(x.Sweep().m_dFreq, (std::vector<double>{100.0, 200.0}));
    EXPECT_EQ(x.At(0), ecomplex(1, 2));
    EXPECT_EQ(x.At(1), ecomplex(3, 4));
}

TEST(EngineArchive, SmoothingDefinition)
{
    CSmoothDef d(0.5, 1, 3, 1, 42.0, true);
    CSmoothDef back;
    Load(Stored(d), back);
    EXPECT_EQ(back, d);
    // Version 1 below takes 4 + 8 + 3 * 4 + 8 = 32 bytes; the tracking flag adds 4.
    EXPECT_EQ(Stored(d).size(), 36u);

    ByteBuilder v1;
    v1.i32(1).f64(0.25).i32(0).i32(6).i32(0).f64(50.0);
    // Version 1 has no tracking flag, so the load leaves the true given here, while the fraction
    // changes from 1.0 to 0.25.
    CSmoothDef tracked(1.0, 2, 6, 0, 100.0, true);
    Load(v1.bytes, tracked);
    EXPECT_TRUE(tracked.TrackT0);
    EXPECT_EQ(tracked.OctaveFraction, 0.25);
}

TEST(EngineArchive, VectorAndMatrixSizes)
{
    XFGL::vector v(1, 2, 3);
    const std::string vb = Stored(v);
    // A 4-byte version and three 8-byte numbers; the matrix below has sixteen, 4 + 16 * 8 = 132.
    EXPECT_EQ(vb.size(), 28u);
    EXPECT_EQ(vb.substr(0, 4), ByteBuilder().i32(4).bytes);
    XFGL::vector vback;
    Load(vb, vback);
    EXPECT_EQ(vback, v);

    quaternion m = quaternion::MakeRotationZ(0.3).Product(quaternion::MakeTranslation(XFGL::vector(1, 2, 3)));
    const std::string mb = Stored(m);
    EXPECT_EQ(mb.size(), 132u);
    quaternion mback(0.0);
    Load(mb, mback);
    EXPECT_EQ(mback, m);
}

TEST(EngineArchive, BadTransferFunctionStreamsAreArchiveErrors)
{
    // Stored needs an object it can refer to without const; the dereferenced pointer provides one
    // that lives until the statement ends.
    const std::string good = Stored(*std::make_unique<XferFxn>(Sample()));
    struct Case {
        const char* what;
        std::string bytes;
    };
    ByteBuilder huge;
    // Claims 2147483647 points with nothing behind the sweep; this has to surface as an archive
    // error, not as a failed allocation.
    huge.i32(6).f64(0.0).i32(0x7FFFFFFF).logSweep(100, 1000, 3.0, 11);
    ByteBuilder negative;
    negative.i32(6).f64(0.0).i32(-5).logSweep(100, 1000, 3.0, 11);
    ByteBuilder hugeList;
    // 268435456 list entries of 8 bytes would be 2 GiB, and none follow.
    hugeList.i32(6).f64(0.0).i32(0).i32(5).i32(SweepDef::List).f64(1).f64(2).f64(0).f64(0).i32(0x10000000);
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() - 3)},
        {"count beyond the stream", huge.bytes},
        {"negative count", negative.bytes},
        {"list longer than the stream", hugeList.bytes},
        {"empty", std::string()},
    };
    for (const Case& c : cases) {
        XferFxn x;
        EXPECT_THROW(Load(c.bytes, x), CArchiveException) << c.what;
    }
}

TEST(EngineArchive, CurveRoundTripThroughAFile)
{
    XferFxnDisplay curve(Sample());
    curve.description = "Main L";
    curve.ConciseID = "ML";
    curve.color = 0x00FF00;
    curve.revision = 7;
    curve.m_bSmoothingActive = true;
    curve.m_dMsmtHumidity = 40.0;
    curve.m_szHistory = "measured";
    // Needs more than 32 bits and comes back as 5, its low 32 bits, so larger times don't survive
    // storing.
    curve.m_tCreated = 0x100000005LL;
    curve.m_SmoothDef = CSmoothDef(1.0 / 6);

    QTemporaryDir dir;
    const std::string path = dir.filePath("curve.glo").toStdString();
    {
        // Binary mode prevents line-end translation. The archive is destroyed before the stream,
        // so its data still reaches the file, and both are closed before the file is read again.
        std::ofstream out(path, std::ios::binary);
        CArchive ar(out);
        // Through the base pointer the object operator is chosen, which writes the class as well;
        // ReadObjectOf depends on that.
        ar << static_cast<const CObject*>(&curve);
    }
    std::ifstream in(path, std::ios::binary);
    CArchive ar(in);
    std::unique_ptr<XferFxnDisplay> back(ar.ReadObjectOf<XferFxnDisplay>());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->description, "Main L");
    EXPECT_EQ(back->m_szHistory, "measured");
    EXPECT_EQ(back->m_nCacheRevision, 6);
    EXPECT_EQ(back->m_tCreated, 5);
    EXPECT_EQ(back->m_SmoothDef, curve.m_SmoothDef);
    EXPECT_FALSE(back->visible);
    EXPECT_EQ(back->m_XferFxn.At(2), curve.m_XferFxn.At(2));
    std::int32_t version;
    // Copied out byte by byte, because the string's data need not be aligned for a 32-bit integer.
    std::memcpy(&version, Stored(*back).data(), 4);
    EXPECT_EQ(version, 10);
}

TEST(EngineArchive, OlderCurveVersionsReadWithDefaults)
{
    const XferFxn response = Sample();
    XferFxn impulse = Sample();
    // Differs from the response's 0.0125, so a swap of the two transfer functions would be
    // noticed.
    impulse.t0 = 0.5;
    ByteBuilder v5;
    // The last byte decides visible: 1 here gives true, the 2 in the version 4 stream gives false.
    // Response and impulse follow it in that order.
    v5.i32(5).i32(2).text("Old").text("O").u32(0x123456).i32(3).f64(0.0).i32(10).i32(20).i32(4).u8(1);
    XferFxn copy = response;
    v5.bytes += Stored(copy);
    v5.bytes += Stored(impulse);

    XferFxnDisplay curve;
    Load(v5.bytes, curve);
    EXPECT_EQ(curve.description, "Old");
    EXPECT_EQ(curve.color, 0x123456u);
    EXPECT_TRUE(curve.visible);
    EXPECT_FALSE(curve.LockDescription);
    EXPECT_FALSE(curve.PreventDelete);
    EXPECT_FALSE(curve.m_bSmoothingActive);
    EXPECT_EQ(curve.m_dMsmtTemp, 22.9);
    EXPECT_EQ(curve.m_dMsmtHumidity, -1.0);
    EXPECT_EQ(curve.m_tCreated, 0);
    EXPECT_EQ(curve.m_nCacheRevision, 3);
    EXPECT_EQ(curve.m_Impulse.t0, 0.5);
    EXPECT_EQ(curve.m_SmoothDef, CSmoothDef());

    ByteBuilder v4;
    // Version 4 ends after one transfer function, the response, and the load must not look for an
    // impulse.
    v4.i32(4).i32(0).text("Older").text("").u32(0).i32(50).f64(0.0).i32(0).i32(0).i32(0).u8(2);
    v4.bytes += Stored(copy);
    XferFxnDisplay older;
    Load(v4.bytes, older);
    EXPECT_EQ(older.description, "Older");
    EXPECT_FALSE(older.visible);
    EXPECT_EQ(older.m_XferFxn, response);
}

TEST(EngineArchive, CurveStreamsFromOutsideTheFamilyOrCutShortAreRefused)
{
    XFGL::vector v(1, 2, 3);
    std::ostringstream foreign;
    {
        CArchive ar(foreign);
        ar << static_cast<const CObject*>(&v);
    }
    std::istringstream in(foreign.str());
    CArchive ar(in);
    try {
        ar.ReadObjectOf<XferFxnDisplay>();
        FAIL() << "a vector was read as a curve";
    } catch (const CArchiveException& e) {
        // The cause is checked too, so that a wrong class can be told from a damaged stream.
        EXPECT_EQ(e.m_cause, CArchiveException::badClass);
    }

    XferFxnDisplay curve(Sample());
    std::ostringstream whole;
    {
        CArchive writer(whole);
        writer << static_cast<const CObject*>(&curve);
    }
    // Cuts near the start, further in and one byte before the end, so even a single missing byte
    // has to throw. The casts give the list one element type.
    for (std::size_t cut : {std::size_t(5), std::size_t(40), whole.str().size() - 1}) {
        std::istringstream part(whole.str().substr(0, cut));
        CArchive reader(part);
        EXPECT_THROW(reader.ReadObjectOf<XferFxnDisplay>(), CArchiveException) << cut;
    }
}
