/*
 * Checks how a subwoofer array is written to and read from its binary stream, the framework file
 * and the portable file. A filled array is stored, and the bytes written by its base class alone
 * are measured, so the remainder can be addressed by fixed offsets. Tests then compare that
 * remainder after a round trip, or patch, shorten and reload the bytes. The offsets hold only as
 * long as the base part comes first and has the same length in both writes.
 */
#include "SubFixtures.h"

#include "engine/PortableForms.h"
#include "engine/RootCurveFiles.h"
#include "mfc/Archive.h"

#include <boost/archive/polymorphic_xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

using namespace sub_fixtures;

namespace {

// Each outline vector takes 32 bytes. The first 8 have no effect on loading, which leaves 24 for
// three doubles.
constexpr std::size_t recordSize = 32;
constexpr std::size_t outlineRecords = 360 * recordSize;
// Two tables of 360 doubles, 5760 bytes, follow each outline.
constexpr std::size_t denseTables = 2 * 360 * sizeof(double);
// Offsets into the part after the base.
constexpr std::size_t countsAt = 4;
// The offsets build on one another: 4 + 16 + 11520 puts the vertical counts at 11540, the outline
// at 11548, the horizontal counts at 28828, the grid at 46116 and the reserved value at 8046116.
// The last 1620 bytes, after that double, are what a version 1 record lacks.
constexpr std::size_t vertCountsAt = countsAt + 16 + outlineRecords;
constexpr std::size_t vertOutlineAt = vertCountsAt + 8;
constexpr std::size_t horzCountsAt = vertOutlineAt + outlineRecords + denseTables;
constexpr std::size_t gridAt = horzCountsAt + 8 + outlineRecords + denseTables;
constexpr std::size_t reservedAt = gridAt + 1000000 * sizeof(double);
constexpr std::size_t tailSize = 8047744;

std::string BasePart(XF_Sub& array)
{
    // The inner block ends the archive's life before the string is taken, so bytes it may still
    // buffer have reached the stream.
    std::ostringstream out;
    {
        CArchive ar(out);
        // The qualified call bypasses virtual dispatch, so just the base class's share is written.
        array.XF_Dsa::Serialize(ar);
    }
    return out.str();
}

std::string Stored(XF_Sub& array)
{
    std::ostringstream out;
    {
        CArchive ar(out);
        array.Serialize(ar);
    }
    return out.str();
}

// The input stream makes the archive a loading one, and the same Serialize then reads. A
// CArchiveException passes through to the caller.
void Load(XF_Sub& array, const std::string& bytes)
{
    std::istringstream in(bytes);
    CArchive ar(in);
    array.Serialize(ar);
}

// Overwrites four bytes in place and keeps the length, so at + 4 must not exceed the size of the
// string.
void PutInt(std::string& bytes, std::size_t at, std::int32_t value)
{
    std::memcpy(&bytes[at], &value, sizeof value);
}

// Copies the bytes out because the offsets need not be aligned for a double: the grid starts at
// 46116, which 8 does not divide.
double GetDouble(const std::string& bytes, std::size_t at)
{
    double v;
    std::memcpy(&v, &bytes[at], sizeof v);
    return v;
}

// What the array adds to its base.
std::string Tail(XF_Sub& array)
{
    return Stored(array).substr(BasePart(array).size());
}

// The counts all differ and several tables are set at their first or last entry, so a swapped or
// shifted field shows up. The counts must stay within the table sizes, or loading refuses the
// record.
std::unique_ptr<XF_Sub> FilledArray()
{
    auto array = SubArray({{0, 0, 0}, {-0.5, 0, 0}});
    array->m_nElementCount = 2;
    array->m_nColumns = 3;
    array->m_nLayers = 4;
    array->m_nRows = 5;
    array->m_nVertOutline = 6;
    array->m_nVertDense = 7;
    array->m_nHorzOutline = 8;
    array->m_nHorzDense = 9;
    array->m_vVertOutline[0] = XFGL::vector(1.25, 0, -2.5);
    array->m_vHorzOutline[359] = XFGL::vector(0.1, 0.2, 0.3);
    array->m_dVertDenseR[1] = 1.1;
    array->m_dVertDenseZ[2] = -2.2;
    array->m_dHorzDenseX[358] = 3.3;
    array->m_dHorzDenseY[359] = 4.4;
    // In the stored grid this cell has index (1 * 100 + 2) * 100 + 3 = 10203, so it lies 81624
    // bytes after the grid's start.
    array->GridCell(1, 2, 3) = 7.5;
    array->GridCell(99, 99, 99) = -0.125;
    array->m_dReserved = 0.75;
    array->m_dShape = 0.9;
    array->m_dDesignFrequency = 61.5;
    array->m_dRowPhase[99] = -120.0;
    array->m_dRowGroupDelay[0] = 0.3;
    array->m_nOrientation = -2;
    // Gain, delay and polarity of the rows are not part of the stored form: they read back as zero
    // from a file, while a clone keeps the gain.
    array->m_dRowGain[0] = -6.0;
    array->m_dRowDelay[1] = 1.5;
    array->m_dRowPolarity[2] = 1.0;
    return array;
}

}

TEST(SubArchive, TheStoredFormRoundTripsBitForBitAndHasItsSize)
{
    std::unique_ptr<XF_Sub> array = FilledArray();
    const std::string base = BasePart(*array);
    const std::string bytes = Stored(*array);
    ASSERT_EQ(bytes.size() - base.size(), tailSize);
    const std::string tail = bytes.substr(base.size());
    // The row index varies fastest.
    EXPECT_EQ(GetDouble(tail, gridAt + ((1 * 100 + 2) * 100 + 3) * sizeof(double)), 7.5);
    EXPECT_EQ(GetDouble(tail, reservedAt), 0.75);
    // The orientation is the last field: -2 as a little-endian 32-bit integer.
    EXPECT_EQ(tail.substr(tail.size() - 4), std::string("\xFE\xFF\xFF\xFF", 4));

    std::ostringstream file;
    WriteFrameworkRootCurve(file, array.get());
    std::istringstream in(file.str());
    const std::unique_ptr<XferFxnDisplay> read = ReadFrameworkRootCurve(in);
    auto* copy = dynamic_cast<XF_Sub*>(read.get());
    ASSERT_TRUE(copy);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two strings of 8 MB each.
    EXPECT_TRUE(Tail(*copy) == tail);
    EXPECT_EQ(copy->m_sSectionName, "SUB SEC");
    EXPECT_EQ(copy->m_dRowGain[0], 0.0);
    EXPECT_EQ(copy->m_dRowDelay[1], 0.0);
    EXPECT_EQ(copy->m_dRowPolarity[2], 0.0);
}

TEST(SubArchive, VectorRecordsWithLeadingBytesLoadTheSame)
{
    std::unique_ptr<XF_Sub> array = FilledArray();
    const std::size_t base = BasePart(*array).size();
    std::string bytes = Stored(*array);
    // Spoils the first 8 bytes of the first outline record. The vector must still load, and the
    // orientation at the very end shows that the reader kept its place.
    std::memset(&bytes[base + vertOutlineAt], 0xAB, 8);
    XF_Sub read;
    Load(read, bytes);
    EXPECT_EQ(read.m_vVertOutline[0], XFGL::vector(1.25, 0, -2.5));
    EXPECT_EQ(read.m_nOrientation, -2);
}

TEST(SubArchive, AVersionOneRecordKeepsWhatItDoesNotHold)
{
    std::unique_ptr<XF_Sub> array = FilledArray();
    const std::size_t base = BasePart(*array).size();
    std::string bytes = Stored(*array);
    // The version number is the first integer after the base part.
    PutInt(bytes, base, 1);
    // Cuts the stream right behind the reserved value, where a version 1 record ends. A reader
    // that asked for more would run out of bytes.
    bytes.resize(base + reservedAt + sizeof(double));

    auto read = std::make_unique<XF_Sub>();
    // These values differ from those of the filled array, so a kept value can be told from a
    // loaded one.
    read->m_dShape = 0.35;
    read->m_dDesignFrequency = 40.0;
    read->m_dRowPhase[3] = 60.0;
    read->m_dRowGroupDelay[4] = 2.0;
    Load(*read, bytes);
    EXPECT_EQ(read->m_nSubVersion, 1);
    EXPECT_EQ(read->m_dReserved, 0.75);
    EXPECT_EQ(read->GridCell(99, 99, 99), -0.125);
    EXPECT_EQ(read->m_dShape, 0.35);
    EXPECT_EQ(read->m_dDesignFrequency, 40.0);
    EXPECT_EQ(read->m_dRowPhase[3], 60.0);
    EXPECT_EQ(read->m_dRowGroupDelay[4], 2.0);
    // The orientation is missing from the record too. It reads as 1, not as the -2 of the array
    // that was stored.
    EXPECT_EQ(read->m_nOrientation, 1);
}

TEST(SubArchive, CountsBeyondTheTablesAndShortStreamsAreRefused)
{
    std::unique_ptr<XF_Sub> array = FilledArray();
    const std::size_t base = BasePart(*array).size();
    const std::string bytes = Stored(*array);
    struct Case {
        std::size_t at;
        std::int32_t value;
    };
    // The three axis counts may go up to 100, the outline and dense counts up to 360. One more is
    // refused, and so is a negative count, before it could index past a table.
    for (const Case& c : {Case{countsAt + 4, 101}, Case{countsAt + 8, 101}, Case{countsAt + 12, 101},
             Case{countsAt + 12, -1}, Case{vertCountsAt, 361}, Case{vertCountsAt + 4, 361},
             Case{horzCountsAt, 361}, Case{horzCountsAt + 4, 361}}) {
        std::string forged = bytes;
        PutInt(forged, base + c.at, c.value);
        auto read = std::make_unique<XF_Sub>();
        EXPECT_THROW(Load(*read, forged), CArchiveException) << c.at << " " << c.value;
    }
    // The limits themselves, 100 and 360, are still accepted.
    std::string limits = bytes;
    PutInt(limits, base + countsAt + 4, 100);
    PutInt(limits, base + horzCountsAt, 360);
    auto read = std::make_unique<XF_Sub>();
    Load(*read, limits);
    EXPECT_EQ(read->m_nColumns, 100);
    EXPECT_EQ(read->m_nHorzOutline, 360);

    auto shortened = std::make_unique<XF_Sub>();
    // A single missing byte cuts into the orientation, and the load must throw instead of keeping
    // a partial value.
    EXPECT_THROW(Load(*shortened, bytes.substr(0, bytes.size() - 1)), CArchiveException);
}

TEST(SubArchive, ThePortableFormHoldsOnlyTheSteerableArray)
{
    std::unique_ptr<XF_Sub> array = FilledArray();
    array->m_dBeamwidth = 45.0;
    std::ostringstream xml;
    {
        boost::archive::polymorphic_xml_oarchive ar(xml);
        // Writing through a pointer to the base type makes Boost record the real class in the
        // class_name attribute.
        const XferFxnDisplay* root = array.get();
        ar << boost::serialization::make_nvp("RootXferFxnDisplay", root);
    }
    const std::string text = xml.str();
    EXPECT_NE(text.find("class_name=\"XF_Sub\""), std::string::npos);
    const std::size_t part = text.find("<XF_Dsa");
    ASSERT_NE(part, std::string::npos);
    const std::size_t end = text.find("</XF_Dsa>");
    EXPECT_EQ(text.find("</XF_Dsa>", end + 1), std::string::npos);
    // The closing tag is 9 characters long, so the search starts right behind it. The next tag
    // must already close the root, which proves that no field of the subwoofer array follows its
    // base.
    EXPECT_EQ(text.find("<", end + 9), text.find("</RootXferFxnDisplay>"));
    EXPECT_EQ(text.find("m_dShape"), std::string::npos);

    std::ostringstream portable;
    WritePortableRootCurve(portable, array.get());
    std::istringstream in(portable.str());
    const std::unique_ptr<XferFxnDisplay> read = ReadPortableRootCurve(in);
    auto* copy = dynamic_cast<XF_Sub*>(read.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->m_dBeamwidth, 45.0);
    // The tables are not in the portable form, so the copy has the values of a new array, not the
    // 5 rows and 7.5 set above.
    EXPECT_EQ(copy->m_nRows, 0);
    EXPECT_EQ(copy->GridCell(1, 2, 3), 0.0);
    EXPECT_EQ(copy->m_nOrientation, 1);
    EXPECT_EQ(copy->m_sSectionName, "SUB SEC");
}

TEST(SubArchive, CopiesAreSubwooferArraysWithTheirTables)
{
    std::unique_ptr<XF_Sub> array = FilledArray();
    array->m_vTargets.push_back(TargetAt({10, 0, 0}));
    const std::unique_ptr<XferFxnDisplay> clone(array->Clone(nullptr));
    auto* copy = dynamic_cast<XF_Sub*>(clone.get());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(Tail(*copy) == Tail(*array));
    EXPECT_EQ(copy->m_dRowGain[0], -6.0);
    EXPECT_EQ(copy->m_vTargets.size(), 1u);
    EXPECT_EQ(copy->ElementPositions().size(), 2u);

    // A model copy clones its curves.
    XF_Group holder;
    // The model takes over the released pointer, and array is null from here on. The copied group
    // must hold the curve under the same key, 3.
    holder.m_pThisModel->AddCurve(array.release(), nullptr, 3);
    XF_Group held(holder, nullptr);
    auto* inner = dynamic_cast<XF_Sub*>(held.m_pThisModel->GetCurve(3));
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->GridCell(99, 99, 99), -0.125);
}
