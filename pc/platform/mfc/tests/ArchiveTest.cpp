/*
 * Checks the archive's byte layout and its refusal of bad input. Good data is stored to a string
 * stream, compared with hand-written bytes and read back; bad data is written by hand and must end
 * in a CArchiveException, in several tests with a given cause. Two small serial classes, one with
 * a single number and one with no data, provide the objects.
 */
#include "ArchiveStreams.h"

#include "mfc/Archive.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

class Point : public CObject
{
    DECLARE_SERIAL(Point)
public:
    std::int32_t x = 0;

    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << x;
        else
            ar >> x;
    }
};
IMPLEMENT_SERIAL(Point, CObject, 1)

class Other : public CObject
{
    // Registered but not derived from Point, so its name is found and the class is then refused
    // where a Point is asked for.
    DECLARE_SERIAL(Other)
};
IMPLEMENT_SERIAL(Other, CObject, 1)

std::string bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

CArchiveException::Cause causeOfReading(const std::string& data)
{
    std::istringstream in(data);
    CArchive ar(in);
    try {
        // Owning the result is right here, as the first object of a fresh archive is new or null.
        std::unique_ptr<CObject> object(ar.ReadObjectOf<Point>());
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return CArchiveException::none;
}

}

TEST(MfcArchive, ObjectsCarryClassRecordsAndRepeatsAreReferences)
{
    Point a;
    a.x = 7;
    Point b;
    b.x = 9;
    std::ostringstream out;
    {
        // The inner block ends the archive, which flushes the stream before its bytes are
        // compared.
        CArchive ar(out);
        ar << &a << &b << &a << static_cast<const CObject*>(nullptr);
    }
    // new class record (schema 1, name), a's body; class reference 1, b's body;
    // reference to object 2 (a); the null tag.
    EXPECT_EQ(out.str(), bytes({0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00, 'P', 'o', 'i', 'n', 't', 7, 0, 0, 0,
                                0x01, 0x80, 9, 0, 0, 0, 0x02, 0x00, 0x00, 0x00}));

    std::istringstream in(out.str());
    CArchive ar(in);
    std::unique_ptr<Point> ra(ar.ReadObjectOf<Point>());
    std::unique_ptr<Point> rb(ar.ReadObjectOf<Point>());
    // A repeat gives the pointer that ra already owns, so it must not go into a second unique_ptr.
    EXPECT_EQ(ar.ReadObjectOf<Point>(), ra.get());
    EXPECT_EQ(ar.ReadObjectOf<Point>(), nullptr);
    EXPECT_EQ(ra->x, 7);
    EXPECT_EQ(rb->x, 9);
    // Last set by the class reference in front of b; the repeat and the null leave it alone.
    EXPECT_EQ(ar.GetObjectSchema(), 1u);
}

TEST(MfcArchive, StringAndCountForms)
{
    std::ostringstream out;
    {
        CArchive ar(out);
        ar << std::string("ab") << std::string(300, 'x');
        ar.WriteCount(5);
        ar.WriteCount(70000);
    }
    const std::string s = out.str();
    EXPECT_EQ(s.substr(0, 3), bytes({2, 'a', 'b'}));
    // 300 is 0x012C, low byte first.
    EXPECT_EQ(s.substr(3, 3), bytes({0xFF, 0x2C, 0x01}));
    // The texts take 3 + 3 + 300 = 306 bytes. 70000 is 0x00011170 and follows the mark FF FF.
    EXPECT_EQ(s.substr(306), bytes({5, 0, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}));

    std::istringstream in(s);
    CArchive ar(in);
    std::string first;
    std::string second;
    ar >> first >> second;
    EXPECT_EQ(first, "ab");
    EXPECT_EQ(second, std::string(300, 'x'));
    EXPECT_EQ(ar.ReadCount(), 5u);
    EXPECT_EQ(ar.ReadCount(), 70000u);
}

TEST(MfcArchive, BadStreamsAreArchiveErrors)
{
    struct Case {
        const char* what;
        std::string data;
        CArchiveException::Cause cause;
    };
    // The long class name announces 0x7FFF = 32767 bytes and has one. Tag 0x0005 asks for object 5
    // and tag 0x8003 for class 3, while a fresh archive holds just the placeholder in slot 0.
    const Case cases[] = {
        {"class outside the family", bytes({0xFF, 0xFF, 1, 0, 5, 0, 'O', 't', 'h', 'e', 'r'}), CArchiveException::badClass},
        {"unknown class", bytes({0xFF, 0xFF, 1, 0, 3, 0, 'Z', 'z', 'z'}), CArchiveException::badClass},
        {"other schema", bytes({0xFF, 0xFF, 2, 0, 5, 0, 'P', 'o', 'i', 'n', 't', 1, 0, 0, 0}), CArchiveException::badSchema},
        {"truncated body", bytes({0xFF, 0xFF, 1, 0, 5, 0, 'P', 'o', 'i', 'n', 't', 7, 0}), CArchiveException::endOfFile},
        {"class name longer than the stream", bytes({0xFF, 0xFF, 1, 0, 0xFF, 0x7F, 'P'}), CArchiveException::endOfFile},
        {"reference to an object never read", bytes({0x05, 0x00}), CArchiveException::badIndex},
        {"reference to a class never read", bytes({0x03, 0x80}), CArchiveException::badIndex},
        {"empty stream", std::string(), CArchiveException::endOfFile},
    };
    for (const Case& c : cases)
        EXPECT_EQ(causeOfReading(c.data), c.cause) << c.what;
}

TEST(MfcArchive, ObjectTagPointingAtAClassRecordIsRefused)
{
    // The first object's class takes index 1 and the object index 2; a reference to
    // index 1 names the class record, not an object.
    std::string data = bytes({0xFF, 0xFF, 1, 0, 5, 0, 'P', 'o', 'i', 'n', 't', 7, 0, 0, 0, 0x01, 0x00});
    std::istringstream in(data);
    CArchive ar(in);
    std::unique_ptr<Point> first(ar.ReadObjectOf<Point>());
    // Slot 1 exists, but its object pointer is null.
    EXPECT_THROW(ar.ReadObjectOf<Point>(), CArchiveException);
}

TEST(MfcArchive, StringLengthBeyondTheStreamIsRefusedBeforeAllocating)
{
    // Seven 0xFF bytes select the 64-bit length, which needs 8 bytes while one is left, so reading
    // the length itself already fails.
    std::istringstream in(bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}));
    CArchive ar(in);
    std::string text;
    try {
        ar >> text;
        FAIL() << "no error";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
    std::istringstream counts(bytes({0x10, 0x00}));
    CArchive countArchive(counts);
    // ReadCount uses up both bytes and gives 16; with nothing left, 0 / 8 = 0 items can follow.
    EXPECT_THROW(countArchive.CheckCount(countArchive.ReadCount(), 8), CArchiveException);
}

TEST(MfcArchive, TextLengthsBeyondTheStreamAreRefusedWithBoundedMemory)
{
    using namespace archive_streams;
    // The 32-bit and the 64-bit length forms, each followed by one byte of text.
    const std::string lengths[] = {
        bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 'a'}),
        bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 1, 0, 0, 'a'}),
    };
    for (const std::string& data : lengths) {
        // The lengths are 0xFFFFFFFE and 2 to the power of 40. CheckCount refuses them for the
        // seekable stream; the other stream passes that check and fails in the first 64 KiB piece.
        for (StreamKind kind : streamKinds) {
            ExpectRefusedWithinMemory<CArchiveException>(
                [&] {
                    const auto in = OpenStream(data, kind);
                    CArchive ar(*in);
                    std::string text;
                    ar >> text;
                },
                Name(kind));
        }
    }
}

TEST(MfcArchive, SixteenBitTextsReadIntoEightBits)
{
    // After the wide mark FF FE FF the lengths are 2, 0 and, in the 16-bit form, 2. In the last
    // case 0xE9 is kept and 0x043A becomes a question mark.
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {bytes({0xFF, 0xFE, 0xFF, 0x02, 'O', 0, 'K', 0}), "OK"},
        {bytes({0xFF, 0xFE, 0xFF, 0x00}), ""},
        {bytes({0xFF, 0xFE, 0xFF, 0xFF, 0x02, 0x00, 0xE9, 0, 0x3A, 0x04}), "\xE9?"},
    };
    for (const auto& c : cases) {
        // The tail shows that reading stops right after the text: the next byte must be its first
        // letter.
        std::istringstream in(c.bytes + "tail");
        CArchive ar(in);
        std::string text;
        ar >> text;
        EXPECT_EQ(text, c.text);
        std::uint8_t next;
        ar >> next;
        EXPECT_EQ(next, 't');
    }
    // A length beyond the stream is refused before reading.
    std::istringstream in(bytes({0xFF, 0xFE, 0xFF, 0x40, 'a', 0}));
    CArchive ar(in);
    std::string text;
    // 0x40 announces 64 characters of 2 bytes, while the 2 bytes left have room for one.
    EXPECT_THROW(ar >> text, CArchiveException);
}
