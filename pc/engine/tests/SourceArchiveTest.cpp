/*
 * Stores root polars and balloons in the framework's binary form and in the portable text form,
 * reads them back and compares. Other tests patch the stored bytes or text to imitate older
 * versions, odd flags and forged keys or counts. The byte offsets are counted from the end of the
 * file for a polar and from the stored location for a balloon, so a change to the stored layout
 * has to be followed here. A balloon's axial multipliers are keyed by member pointers, which is
 * why they are looked up through Source in each balloon separately.
 */
#include "PolarFixtures.h"
#include "PortableFile.h"
#include "RootCurveStreams.h"

#include "engine/Balloon.h"
#include "engine/Polar.h"
#include "mfc/Archive.h"

#include <boost/archive/archive_exception.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <typeinfo>

namespace {

// A root polar of members every 10 degrees measured at 2 m, on a short sweep.
std::unique_ptr<XF_Polar> RootPolar(bool normalized)
{
    auto polar = std::make_unique<XF_Polar>();
    polar->m_pThisModel->StdSweep = SweepDef(100, 2000, 3.0);
    XF_Model scratch;
    scratch.StdSweep = polar->m_pThisModel->StdSweep;
    for (double a : EveryTenDegrees()) {
        auto* member = new XferFxnDisplay(AngleDependentResponse(a, scratch.StdSweep));
        // A delay for the normalisation to find.
        member->m_XferFxn.t0 = 0.004;
        member->m_dMicAngle = a * radiansPerDegreeInTests;
        member->m_dMicDist = 2.0;
        polar->m_pThisModel->AddCurve(member, polar->m_pThisModel);
    }
    polar->m_dMicDist = 2.0;
    // Only the mark is set; the responses themselves are not normalised. That lets the tests tell
    // a load that trusts the mark from one that normalises.
    polar->m_bNormalized = normalized;
    // Set by hand; the 36 angles are the count that the tests expect after loading.
    polar->m_nObjectCount = static_cast<int>(EveryTenDegrees().size());
    return polar;
}

// Reads a framework file whose root must be a T. For a root of another type the result is null and
// the curve is freed.
template <class T>
std::unique_ptr<T> Read(const std::string& bytes)
{
    auto curve = ReadFramework(bytes);
    auto* typed = dynamic_cast<T*>(curve.get());
    if (!typed)
        return nullptr;
    // Ownership is given up only after the cast has succeeded, so the curve has one owner on
    // either path.
    curve.release();
    return std::unique_ptr<T>(typed);
}

// Overwrites four bytes in place in the machine's byte order and leaves the length alone. The
// position plus four must lie within the text.
void PutI32(std::string& bytes, std::size_t at, std::int32_t value)
{
    std::memcpy(&bytes[at], &value, sizeof value);
}

// A root balloon of two polars at 0 and 90 degrees with its axial data taken
// and its revision sum recorded.
std::unique_ptr<XF_Balloon> RootBalloon()
{
    auto balloon = std::make_unique<XF_Balloon>();
    balloon->m_pThisModel->StdSweep = SweepDef(100, 2000, 3.0);
    PolarOf(*balloon->m_pThisModel, 0.0, EveryTenDegrees(), 1.0);
    PolarOf(*balloon->m_pThisModel, 90.0, EveryTenDegrees(), 1.0);
    balloon->m_nInterpMethod = XF_Balloon::interpolateSineSquared;
    // Three different, unusual numbers, because LocationAt finds the place in the file by their
    // bytes.
    balloon->m_vMsmtLoc = XFGL::vector(1.5, 2.5, -3.5);
    balloon->UpdateAxialData();
    balloon->UpdateAxialData();
    return balloon;
}

// Where the balloon's stored x, y and z of its location begin.
std::size_t LocationAt(const std::string& bytes, const XF_Balloon& balloon)
{
    const double xyz[3] = {balloon.m_vMsmtLoc.x, balloon.m_vMsmtLoc.y, balloon.m_vMsmtLoc.z};
    // Searches for the 24 bytes of the three doubles from the end, so an earlier chance match does
    // no harm. Without a match the result is npos, and offsets computed from it mean nothing.
    return bytes.rfind(std::string(reinterpret_cast<const char*>(xyz), sizeof xyz));
}

// Equal members but for the single precision their responses are stored in.
::testing::AssertionResult SameMembers(const XF_Group& a, const XF_Group& b)
{
    // With equal counts, finding every key of a in b also shows that b has no others.
    if (a.m_pThisModel->Curves().size() != b.m_pThisModel->Curves().size())
        return ::testing::AssertionFailure() << "member counts differ";
    for (const auto& [key, member] : a.m_pThisModel->Curves()) {
        const XferFxnDisplay* other = b.m_pThisModel->GetCurve(key);
        // Type, angle and distance have to match exactly; only the response gets a tolerance.
        if (!other || typeid(*other) != typeid(*member) || other->m_dMicAngle != member->m_dMicAngle
            || other->m_dMicDist != member->m_dMicDist)
            return ::testing::AssertionFailure() << "member " << key << " differs";
        if (!SameResponse(other->m_XferFxn, member->m_XferFxn, 1e-6))
            return ::testing::AssertionFailure() << "member " << key << " responds otherwise";
    }
    return ::testing::AssertionSuccess();
}

// The same member has a different address in each balloon, so a map entry is found by taking the
// curve key to that balloon's own pointer. Gives null if the curve is no source.
const XF_AcouSource* Source(const XF_Balloon& balloon, int key)
{
    return dynamic_cast<const XF_AcouSource*>(balloon.m_pThisModel->GetCurve(key));
}

}

TEST(PolarArchive, FrameworkRoundTripAndTheNormalisedByte)
{
    const auto polar = RootPolar(true);
    const std::string bytes = FrameworkFile(*polar);
    const auto loaded = Read<XF_Polar>(bytes);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(SameMembers(*loaded, *polar));
    EXPECT_TRUE(loaded->m_bNormalized);
    EXPECT_EQ(loaded->m_nObjectCount, 36);
    EXPECT_EQ(loaded->m_nVersion, 5);

    // The polar's part closes the file: version, the normalised byte, the count.
    const std::size_t mark = bytes.size() - 5;
    std::int32_t version;
    std::memcpy(&version, &bytes[mark - 4], sizeof version);
    // Confirms the offsets before any byte is patched.
    ASSERT_EQ(version, 5);
    // Only a stored 1 means normalised; 2 and 255 read as false, not as true.
    for (const auto& [byte, normalized] : std::vector<std::pair<unsigned char, bool>>{{0, false}, {1, true}, {2, false},
             {255, false}}) {
        std::string patched = bytes;
        patched[mark] = static_cast<char>(byte);
        const auto read = Read<XF_Polar>(patched);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->m_bNormalized, normalized) << int(byte);
        // Read as stored: a version-5 load leaves the members alone.
        EXPECT_TRUE(read->m_pThisModel->GetCurve(3)->m_XferFxn == loaded->m_pThisModel->GetCurve(3)->m_XferFxn);
    }
}

TEST(PolarArchive, OlderVersionsNormaliseOnLoad)
{
    const auto polar = RootPolar(true);
    const std::string bytes = FrameworkFile(*polar);
    const std::size_t versionAt = bytes.size() - 9;
    // The expected result starts from the same stored bytes, so it carries the same rounding as
    // the loads below and can be compared exactly.
    const auto reference = Read<XF_Polar>(bytes);
    ASSERT_TRUE(reference);
    // The mark was stored as set although the responses were not normalised, so it is cleared
    // before normalising by hand.
    reference->m_bNormalized = false;
    reference->Normalize(false);
    ASSERT_FALSE(reference->m_pThisModel->GetCurve(3)->m_XferFxn == polar->m_pThisModel->GetCurve(3)->m_XferFxn);

    std::string four = bytes;
    // Only the number changes; version 4 is read with the same fields as version 5.
    PutI32(four, versionAt, 4);
    // Before version 2 neither the mark nor the count was stored.
    std::string one = bytes.substr(0, versionAt + 4);
    PutI32(one, versionAt, 1);
    for (const std::string& file : {four, one}) {
        const auto loaded = Read<XF_Polar>(file);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->m_nVersion, 5);
        EXPECT_TRUE(loaded->m_bNormalized);
        EXPECT_EQ(loaded->m_nObjectCount, 36);
        // Members are keyed from 1 in the order in which they were added.
        for (int key = 1; key <= 36; ++key)
            EXPECT_TRUE(
                loaded->m_pThisModel->GetCurve(key)->m_XferFxn == reference->m_pThisModel->GetCurve(key)->m_XferFxn)
                << key;
    }
}

TEST(PolarArchive, PortableRoundTrip)
{
    const auto polar = RootPolar(true);
    const std::string text = PortableFile(*polar);
    // In the text archive a class name follows its length, here 8, and is followed by the tracking
    // flag and the class version, 1 and 0.
    EXPECT_NE(text.find("8 XF_Polar 1 0"), std::string::npos);
    const auto loaded = ReadPortable(text);
    const auto* read = dynamic_cast<const XF_Polar*>(loaded.get());
    ASSERT_TRUE(read);
    bool exact = false;
    EXPECT_TRUE(read->IsEqual(*polar, exact));
}

TEST(BalloonArchive, FrameworkRoundTripKeepsTheMultipliersOfTheMembers)
{
    const auto balloon = RootBalloon();
    // A sum of -1 stands for none recorded, and would make the comparison after loading prove
    // nothing.
    ASSERT_NE(balloon->m_nCheckSum, -1);
    const std::string bytes = FrameworkFile(*balloon);
    const auto loaded = Read<XF_Balloon>(bytes);
    ASSERT_TRUE(loaded);
    for (int key = 1; key <= 2; ++key)
        EXPECT_TRUE(SameMembers(*static_cast<const XF_Polar*>(loaded->m_pThisModel->GetCurve(key)),
            *static_cast<const XF_Polar*>(balloon->m_pThisModel->GetCurve(key))));
    ASSERT_EQ(loaded->m_xfdAxialMult.size(), 2u);
    for (int key = 1; key <= 2; ++key) {
        // Both sides look up their own member's pointer. The tolerance allows for single precision
        // storage.
        EXPECT_TRUE(SameResponse(loaded->m_xfdAxialMult.at(Source(*loaded, key)),
            balloon->m_xfdAxialMult.at(Source(*balloon, key)), 1e-6));
    }
    EXPECT_EQ(loaded->m_nCheckSum, balloon->m_nCheckSum);
    EXPECT_EQ(loaded->m_vMsmtLoc, balloon->m_vMsmtLoc);
    EXPECT_EQ(loaded->m_nInterpMethod, XF_Balloon::interpolateSineSquared);
}

TEST(BalloonArchive, TheLocationTakesThirtyTwoBytesOfWhichEightMeanNothing)
{
    const auto balloon = RootBalloon();
    std::string bytes = FrameworkFile(*balloon);
    const std::size_t xyz = LocationAt(bytes, *balloon);
    ASSERT_NE(xyz, std::string::npos);
    std::int32_t version;
    std::int32_t method;
    // Counting back from x, the version lies at 16 bytes and the interpolation method at 12; the
    // last eight bytes before x are filler. Together with the 24 bytes of x, y and z they make up
    // the 32.
    std::memcpy(&version, &bytes[xyz - 16], sizeof version);
    std::memcpy(&method, &bytes[xyz - 12], sizeof method);
    EXPECT_EQ(version, 3);
    EXPECT_EQ(method, XF_Balloon::interpolateSineSquared);
    // Fills those eight bytes with a pattern. Everything after them must still be read from the
    // right place.
    std::memset(&bytes[xyz - 8], 0xAB, 8);
    const auto loaded = Read<XF_Balloon>(bytes);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->m_vMsmtLoc, balloon->m_vMsmtLoc);
    EXPECT_EQ(loaded->m_nCheckSum, balloon->m_nCheckSum);
    EXPECT_EQ(loaded->m_xfdAxialMult.size(), 2u);
}

TEST(BalloonArchive, StoredKeysAndCounts)
{
    const auto balloon = RootBalloon();
    const std::string bytes = FrameworkFile(*balloon);
    // Passes the 24 bytes of the location and four more to reach the number of map entries; the
    // first key follows directly.
    const std::size_t count = LocationAt(bytes, *balloon) + 24 + 4;
    const std::size_t firstKey = count + 4;

    // A key no member can have voids the whole map; what follows still reads.
    std::string outside = bytes;
    PutI32(outside, firstKey, 300);
    auto loaded = Read<XF_Balloon>(outside);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->m_xfdAxialMult.empty());
    EXPECT_EQ(loaded->m_nCheckSum, -1);
    // This response is stored after the map, so it shows that the entries were read past and not
    // just abandoned.
    EXPECT_TRUE(SameResponse(loaded->m_xfAxialResponse, balloon->m_xfAxialResponse, 1e-6));

    // A key inside the range naming no curve skips that entry alone.
    std::string absent = bytes;
    // The balloon has members 1 and 2 only, so 7 is allowed but names nobody. The entry for member
    // 2 remains, and so does the recorded sum.
    PutI32(absent, firstKey, 7);
    loaded = Read<XF_Balloon>(absent);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->m_xfdAxialMult.size(), 1u);
    EXPECT_EQ(loaded->m_xfdAxialMult.begin()->first, Source(*loaded, 2));
    EXPECT_EQ(loaded->m_nCheckSum, balloon->m_nCheckSum);

    // A negative count and the largest 32-bit one must both end in an archive error.
    for (std::int32_t forged : {-1, 0x7FFFFFFF}) {
        std::string bad = bytes;
        PutI32(bad, count, forged);
        EXPECT_THROW(Read<XF_Balloon>(bad), CArchiveException) << forged;
    }
}

TEST(BalloonArchive, VersionOneHasNoLocationAndNoAxialData)
{
    const auto balloon = RootBalloon();
    const std::string bytes = FrameworkFile(*balloon);
    const std::size_t versionAt = LocationAt(bytes, *balloon) - 16;
    // Keeps the version and the method, eight bytes, and drops all that follows.
    std::string one = bytes.substr(0, versionAt + 8);
    PutI32(one, versionAt, 1);
    const auto loaded = Read<XF_Balloon>(one);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->m_vMsmtLoc, XFGL::vector(0, 0, 0));
    EXPECT_TRUE(loaded->m_xfdAxialMult.empty());
    // Without a recorded sum the multipliers count as not yet taken, which the evaluation below
    // makes up for.
    EXPECT_EQ(loaded->m_nCheckSum, -1);
    // The first evaluation takes the axial data.
    XferFxn out;
    loaded->ResponseAt(out, XFGL::vector(2, 1, 1), false, SweepDef::GetDefault(), false);
    EXPECT_EQ(loaded->m_xfdAxialMult.size(), 2u);
}

TEST(BalloonArchive, PortableFormPointsItsMapAtTheMembers)
{
    const auto balloon = RootBalloon();
    const std::string text = PortableFile(*balloon);
    // The header starts three characters before the name, for "10 " in front of it. Equality shows
    // that the first mention of the class carries version 1.
    EXPECT_EQ(text.find("10 XF_Balloon 1 1"), text.find("XF_Balloon") - 3);
    const auto loaded = ReadPortable(text);
    const auto* read = dynamic_cast<const XF_Balloon*>(loaded.get());
    ASSERT_TRUE(read);
    bool exact = false;
    EXPECT_TRUE(read->IsEqual(*balloon, exact));
    ASSERT_EQ(read->m_xfdAxialMult.size(), 2u);
    for (int key = 1; key <= 2; ++key)
        EXPECT_TRUE(read->m_xfdAxialMult.at(Source(*read, key)) == balloon->m_xfdAxialMult.at(Source(*balloon, key)));
}

TEST(BalloonArchive, PortableMapsOfOtherSourcesOrOfTheFirstVersion)
{
    XF_Balloon balloon;
    balloon.m_pThisModel->StdSweep = SweepDef(100, 200, 1.0);
    const XF_Polar* member = PolarOf(*balloon.m_pThisModel, 0.0, {0.0}, 1.0);
    // An easily found number; the pattern below uses it to locate the map in the text.
    balloon.m_nCheckSum = 424242;
    balloon.m_xfdAxialMult[member] = XferFxn(0.25, 0.0);

    // A key written as a source of its own names no member.
    XF_AcouSource stranger;
    XF_Balloon foreign(balloon, nullptr);
    // The copy brings the entry for the original's member along; it is removed so that the
    // stranger is the only key.
    foreign.m_xfdAxialMult.clear();
    foreign.m_xfdAxialMult[&stranger] = XferFxn(0.25, 0.0);
    EXPECT_THROW(ReadPortable(PortableFile(foreign)), boost::archive::archive_exception);

    // Version 0 keyed its map by curve key: read and dropped.
    std::string text = PortableFile(balloon);
    const std::string header = "10 XF_Balloon 1 1";
    ASSERT_EQ(text.find(header), text.find("XF_Balloon") - 3);
    // Turns the class version from 1 into 0, so that the reader expects the old kind of map.
    text.replace(text.find(header), header.size(), "10 XF_Balloon 1 0");
    // A pointer key takes two numbers in the text, whereas version 0 had a single curve key. The
    // replacement writes 1 for the pair and puts back the white space that followed, so the later
    // items stay separated.
    const std::regex pointerKey("424242 0 0 1 0 0 0 [0-9]+ [0-9]+(\\s)");
    ASSERT_TRUE(std::regex_search(text, pointerKey));
    text = std::regex_replace(text, pointerKey, "424242 0 0 1 0 0 0 1$1", std::regex_constants::format_first_only);
    const auto loaded = ReadPortable(text);
    const auto* read = dynamic_cast<const XF_Balloon*>(loaded.get());
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->m_xfdAxialMult.empty());
    // The sum survives even though the map was dropped.
    EXPECT_EQ(read->m_nCheckSum, 424242);
    EXPECT_EQ(read->m_pThisModel->Curves().size(), 1u);
}
