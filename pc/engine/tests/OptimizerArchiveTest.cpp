/*
 * Checks that an optimiser's method, control keys and criteria survive storage in two forms: the
 * binary CArchive stream and the Boost text or XML archive. Helpers fill a known optimiser, write
 * it to a string, load a string back and compare the fields, so each test states only the bytes or
 * text it cares about. Expected bytes are built independently of the code under test, which pins
 * the layout as well as the round trip. Damaged input must throw and leave the receiving optimiser
 * as it was.
 */
#include "ByteBuilder.h"
#include "ElementNames.h"
#include "OptimizerFixtures.h"

#include "engine/OptimizerPortableForms.h"
#include "engine/PortableForms.h"
#include "engine/PortableTextArchive.h"
#include "mfc/Archive.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/polymorphic_text_oarchive.hpp>
#include <boost/archive/polymorphic_xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

// Method 1, keys 12 and 780, one criterion.
void FillExample(XF_Optimizer& optimizer)
{
    optimizer.OptimizerMethod = XF_Optimizer::methodAnnealing;
    optimizer.ControlKey = {12, 780};
    optimizer.Criterion = {CriterionOf(3, 4, 50, 100)};
}

// After the leading 4 come the method, the criterion count and the 16-bit key count, then the keys
// and last the criteria. The criterion count therefore stands ahead of the keys although the
// criteria follow them. The whole is 38 bytes: 14 up to the counts, 8 for two keys and 16 for one
// criterion.
const std::string exampleBytes =
    ByteBuilder().i32(4).i32(1).i32(1).u16(2).i32(12).i32(780).i32(3).i32(4).i32(50).i32(100).bytes;

std::string Stored(XF_Optimizer& optimizer)
{
    std::ostringstream out;
    {
        // The inner scope destroys the archive before the string is taken, so nothing it may still
        // buffer is lost.
        CArchive ar(out);
        optimizer.Serialize(ar);
    }
    return out.str();
}

void Load(XF_Optimizer& optimizer, const std::string& bytes)
{
    std::istringstream in(bytes);
    CArchive ar(in);
    optimizer.Serialize(ar);
}

// The second argument is the optimiser that was read: its criteria must come back without
// responses, while those of the first are not looked at. The size assertion leaves the function
// before the loop could index past a shorter list.
void ExpectSameFields(const XF_Optimizer& a, const XF_Optimizer& b)
{
    EXPECT_EQ(a.OptimizerMethod, b.OptimizerMethod);
    EXPECT_EQ(a.ControlKey, b.ControlKey);
    ASSERT_EQ(a.Criterion.size(), b.Criterion.size());
    for (std::size_t i = 0; i < a.Criterion.size(); ++i) {
        // The description holds all four stored numbers, so comparing the texts compares the
        // fields.
        EXPECT_EQ(a.Criterion[i].Describe(), b.Criterion[i].Describe());
        EXPECT_EQ(b.Criterion[i].resultResponse, nullptr);
        EXPECT_EQ(b.Criterion[i].targetResponse, nullptr);
    }
}

// The optimiser as an item of its own, the way an object that holds one stores it.
std::string OptimizerPortableText(const XF_Optimizer& optimizer)
{
    std::ostringstream out;
    {
        boost::archive::polymorphic_text_oarchive ar(out);
        ar << boost::serialization::make_nvp("Optimizer", optimizer);
    }
    return out.str();
}

void LoadPortable(XF_Optimizer& optimizer, const std::string& text)
{
    std::istringstream in(text);
    PortableTextIArchive ar(in);
    ar >> boost::serialization::make_nvp("Optimizer", optimizer);
}

}

TEST(OptimizerArchive, FrameworkBytesAndTheirReadBack)
{
    XF_Optimizer stored;
    FillExample(stored);
    EXPECT_EQ(Stored(stored), exampleBytes);

    XF_Optimizer fresh;
    Load(fresh, exampleBytes);
    ExpectSameFields(stored, fresh);

    // What the optimiser held before is replaced, bound responses included.
    XferFxn response(1.0, 0.0);
    XF_Optimizer used;
    used.ControlKey = {1, 2, 3};
    used.Criterion = {CriterionOf(7, 8, 9, 10), CriterionOf(1, 2, 3, 4)};
    for (COptCriterion& criterion : used.Criterion)
        criterion.resultResponse = criterion.targetResponse = &response;
    // Three keys and two criteria must shrink to two and one, so a load that appended or only
    // overwrote would show.
    Load(used, exampleBytes);
    ExpectSameFields(stored, used);

    // As an object of a model file, under its class and schema.
    std::ostringstream out;
    {
        CArchive ar(out);
        ar.WriteObject(&stored);
    }
    // The object form is the class record followed by exactly the bytes that Serialize writes
    // alone.
    EXPECT_EQ(out.str(), ByteBuilder().classRecord("XF_Optimizer", 1).bytes + exampleBytes);
    std::istringstream in(out.str());
    CArchive ar(in);
    const std::unique_ptr<XF_Optimizer> read(ar.ReadObjectOf<XF_Optimizer>());
    ExpectSameFields(stored, *read);
}

TEST(OptimizerArchive, ForgedOrCutFrameworkRecordsAreRefusedAndChangeNothing)
{
    // A 16-bit count of 0xFFFF announces a 32-bit count, and 0xFFFFFFFF there announces a 64-bit
    // one. In the last case 16 bytes follow the counts: three keys need 12 and one criterion needs
    // 16, so each fits alone but the 28 together do not.
    const struct {
        const char* name;
        std::string bytes;
    } forgeries[] = {
        {"criteria beyond the bytes", ByteBuilder().i32(4).i32(0).i32(0x7FFFFFFF).u16(0).bytes},
        {"negative criteria", ByteBuilder().i32(4).i32(0).i32(-1).u16(0).bytes},
        {"keys beyond the bytes", ByteBuilder().i32(4).i32(0).i32(0).u16(0xFFFF).u32(0xFFFFFFF0).bytes},
        {"keys of a 64-bit count", ByteBuilder().i32(4).i32(0).i32(0).u16(0xFFFF).u32(0xFFFFFFFF).bytes
                + std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 8)},
        {"keys and criteria beyond the bytes together",
            ByteBuilder().i32(4).i32(0).i32(1).u16(3).i32(1).i32(2).i32(3).i32(5).bytes},
    };
    for (const auto& forgery : forgeries) {
        XF_Optimizer optimizer;
        // The optimiser starts with method 1 while the forgeries carry method 0, so even a method
        // assigned before the counts are checked would be noticed.
        FillExample(optimizer);
        EXPECT_THROW(Load(optimizer, forgery.bytes), CArchiveException) << forgery.name;
        XF_Optimizer example;
        FillExample(example);
        ExpectSameFields(example, optimizer);
    }
    // Every proper prefix is tried, from 0 to 37 bytes; the full 38 would load.
    for (std::size_t cut = 0; cut < exampleBytes.size(); ++cut) {
        XF_Optimizer optimizer;
        EXPECT_THROW(Load(optimizer, exampleBytes.substr(0, cut)), CArchiveException) << cut;
        EXPECT_TRUE(optimizer.ControlKey.empty());
        EXPECT_TRUE(optimizer.Criterion.empty());
    }
}

TEST(OptimizerArchive, PortableFormNamesItsItemsAndRoundTrips)
{
    // The lookup gives null for a name under which no class is registered.
    EXPECT_NE(boost::serialization::extended_type_info::find("XF_Optimizer"), nullptr);
    EXPECT_NE(boost::serialization::extended_type_info::find("COptCriterion"), nullptr);

    XF_Optimizer stored;
    FillExample(stored);
    stored.Criterion.push_back(CriterionOf(5, 6, 0, 80));
    std::ostringstream xml;
    {
        // The XML archive writes its closing root tag on destruction, so the text is complete only
        // after this scope.
        boost::archive::polymorphic_xml_oarchive ar(xml);
        const XF_Optimizer* pointer = &stored;
        ar << boost::serialization::make_nvp("optimizer", pointer);
    }
    const std::string criterion = "m_nResultKey m_nTargetKey m_nShapeVsLevel m_nPriority ";
    EXPECT_EQ(ElementNames(xml.str()), "optimizer OptimizerMethod ControlKey count item_version item item "
                                       "Criterion count item_version item " + criterion + "item " + criterion);

    XF_Optimizer read;
    LoadPortable(read, OptimizerPortableText(stored));
    ExpectSameFields(stored, read);

    // Through a pointer, as a new object.
    std::ostringstream text;
    {
        boost::archive::polymorphic_text_oarchive ar(text);
        const XF_Optimizer* pointer = &stored;
        ar << boost::serialization::make_nvp("Optimizer", pointer);
    }
    std::istringstream in(text.str());
    PortableTextIArchive ar(in);
    XF_Optimizer* pointer = nullptr;
    ar >> boost::serialization::make_nvp("Optimizer", pointer);
    // Loading through a pointer allocates the object and leaves it to the caller to delete.
    const std::unique_ptr<XF_Optimizer> created(pointer);
    ASSERT_NE(created, nullptr);
    ExpectSameFields(stored, *created);
}

// Boost numbers classes in the order they first appear in an archive. A curve stored by pointer
// after the optimiser reads back only if loading consumed exactly the optimiser's items and kept
// that numbering in step.
TEST(OptimizerArchive, ClassesStoredAfterThePortableFormReadBack)
{
    XF_Optimizer stored;
    FillExample(stored);
    XferFxnDisplay curve;
    curve.description = "after the optimiser";
    std::ostringstream text;
    {
        boost::archive::polymorphic_text_oarchive ar(text);
        const XferFxnDisplay* pointer = &curve;
        ar << boost::serialization::make_nvp("Optimizer", stored) << boost::serialization::make_nvp("Curve", pointer);
    }
    std::istringstream in(text.str());
    PortableTextIArchive ar(in);
    XF_Optimizer read;
    XferFxnDisplay* pointer = nullptr;
    ar >> boost::serialization::make_nvp("Optimizer", read) >> boost::serialization::make_nvp("Curve", pointer);
    const std::unique_ptr<XferFxnDisplay> created(pointer);
    ExpectSameFields(stored, read);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->description, curve.description);
}

TEST(OptimizerArchive, ForgedOrCutPortableRecordsAreRefused)
{
    XF_Optimizer stored;
    FillExample(stored);
    const std::string text = OptimizerPortableText(stored);
    // The key list's count follows the method.
    const std::string keys = " 1 2 0 12 780 ";
    // The text reads as method 1, count 2, item version 0 and the keys 12 and 780. Only the count
    // is exchanged below.
    const std::size_t at = text.find(keys);
    ASSERT_NE(at, std::string::npos) << text;
    for (const char* count : {" 1 2000000000 0 12 780 ", " 1 -1 0 12 780 "}) {
        std::string forged = text;
        forged.replace(at, keys.size(), count);
        XF_Optimizer optimizer;
        optimizer.ControlKey = {5};
        EXPECT_THROW(LoadPortable(optimizer, forged), boost::archive::archive_exception) << count;
        // The old key is still there, so the count was refused before the list was touched.
        EXPECT_EQ(optimizer.ControlKey, std::vector<std::int32_t>{5});
    }
    // Every cut before the last number leaves a field unread.
    for (std::size_t cut = 0; cut <= text.rfind(' '); ++cut) {
        // The bound is the space before the closing 100. A cut inside that number would leave 1 or
        // 10, which still reads as a valid priority.
        XF_Optimizer optimizer;
        EXPECT_THROW(LoadPortable(optimizer, text.substr(0, cut)), boost::archive::archive_exception) << cut;
        EXPECT_TRUE(optimizer.ControlKey.empty());
        EXPECT_TRUE(optimizer.Criterion.empty());
    }
}
