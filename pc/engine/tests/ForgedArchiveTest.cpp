/*
 * Writes curve responses into memory in three stored forms (the framework archive, the Boost
 * portable archive and the cereal compact record), damages some of them and checks what the
 * readers do. Sound files and short stores must read back equal. Impossible counts, unknown sweep
 * types and non-finite sweeps must end in the exception type of the form being read. Damage is
 * made in two ways: a response with bad fields goes through the normal writers, or bytes built by
 * hand replace a stretch of a good file. The tests repeat their reads over streamKinds, so a
 * reader cannot pass on one kind of stream alone.
 */
#include "../../platform/mfc/tests/ArchiveStreams.h"
#include "ByteBuilder.h"
#include "PortableFile.h"

#include "engine/CompactForms.h"
#include "engine/PortableForms.h"
#include "engine/RootCurveFiles.h"
#include "mfc/Archive.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/polymorphic_iarchive.hpp>
#include <boost/archive/polymorphic_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/nvp.hpp>

#include <cereal/archives/binary.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

using namespace archive_streams;

namespace {

constexpr int largestCount = std::numeric_limits<std::int32_t>::max();
constexpr int smallestCount = std::numeric_limits<std::int32_t>::min();
constexpr int unknownSweepType = 7;
// Marks the response record of a curve file so that a test can put a forged one
// in its place.
constexpr double markerDelay = 0.0625;

// Responses whose stored point count has nothing behind it, or whose sweep is of
// no known type, as each archive form's own writer stores them.
struct ForgedResponse {
    const char* name;
    XferFxn response;
};

// Starts from the same valid sweep again and again and damages one aspect at a time, so that a
// refusal can be put down to that aspect.
std::vector<ForgedResponse> ForgedResponses()
{
    XferFxn huge(SweepDef(100, 1000, 3.0));
    // With the store emptied, the record claims 2147483647 points and brings no value at all. The
    // negative case is copied from this one and is empty as well.
    huge.m_xValue.clear();
    huge.m_Sweep.NumPts = largestCount;
    XferFxn negative = huge;
    negative.m_Sweep.NumPts = smallestCount;
    XferFxn unknown(SweepDef(100, 1000, 3.0));
    // Two values under a count of 2 agree with each other, which leaves the sweep type as the only
    // reason to refuse the record.
    unknown.m_xValue.resize(2);
    unknown.m_Sweep.NumPts = 2;
    unknown.m_Sweep.m_SweepType = unknownSweepType;
    std::vector<ForgedResponse> forged = {
        {"forged-point-count", huge}, {"negative-point-count", negative}, {"unknown-sweep-type", unknown}};
    // Sweeps that are not numbers, which equal no sweep, not even themselves.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Pointers to members let one loop damage a different field in each row while the other fields
    // keep their valid values.
    const struct {
        const char* name;
        double SweepDef::*field;
        double value;
    } fields[] = {
        {"start-not-a-number", &SweepDef::m_StartF, nan},
        {"stop-infinite", &SweepDef::m_StopF, inf},
        {"points-per-octave-not-a-number", &SweepDef::m_PointsPerOctave, nan},
        {"spacing-infinite", &SweepDef::m_LinSpc, -inf},
    };
    for (const auto& f : fields) {
        XferFxn response(SweepDef(100, 1000, 3.0));
        response.m_Sweep.*f.field = f.value;
        forged.push_back({f.name, response});
    }
    XferFxn list(SweepDef(100, 1000, 3.0));
    list.m_Sweep.InsertFrequency(nan);
    // The store is fitted to the count after the insertion, so the case does not turn into one of
    // a short or overlong store.
    list.m_xValue.resize(static_cast<std::size_t>(list.m_Sweep.NumPts));
    forged.push_back({"listed-frequency-not-a-number", list});
    return forged;
}

// A curve as small as a curve file gets, around the given response.
template <class Curve = XferFxnDisplay>
std::unique_ptr<Curve> SmallCurve(const XferFxn& response)
{
    // Curve can be a derived class, which lets the tests store a CountedCurve. The fixed times
    // keep two files of the same response from differing, which the byte comparisons of stored
    // files need.
    auto curve = std::make_unique<Curve>();
    curve->m_XferFxn = response;
    curve->m_Impulse = XferFxn(0.0, 0.0);
    curve->m_tCreated = 0;
    curve->m_tModified = 0;
    return curve;
}

std::string FrameworkFile(const XferFxn& response)
{
    const auto curve = SmallCurve(response);
    std::ostringstream out;
    {
        // The archive is destroyed at the end of this scope, before the bytes are taken from the
        // stream.
        CArchive ar(out);
        // Going through a CObject pointer stores the curve as an object, the form that
        // ReadFrameworkRootCurve reads, and not as a bare run of fields like BinaryRecord.
        ar << static_cast<const CObject*>(curve.get());
    }
    return out.str();
}

// The bare response record, without a curve around it, as it also appears inside a framework file.
// The response is taken by value because Serialize, which serves both directions, needs an object
// it may change.
std::string BinaryRecord(XferFxn response)
{
    std::ostringstream out;
    {
        CArchive ar(out);
        response.Serialize(ar);
    }
    return out.str();
}

// A curve file whose response record is the given bytes.
std::string FrameworkFileWith(const std::string& record)
{
    XferFxn marker(SweepDef(100, 1000, 3.0));
    marker.t0 = markerDelay;
    std::string file = FrameworkFile(marker);
    const std::string markerRecord = BinaryRecord(marker);
    // The new record may be longer or shorter than the marker's; the bytes before and after it
    // stay as they are. If the marker were not found, replace would throw std::out_of_range, so a
    // changed file layout cannot go unnoticed.
    file.replace(file.find(markerRecord), markerRecord.size(), record);
    return file;
}

// The compact form is tested on the response alone, with no curve around it, so ReadCompact reads
// a response too.
std::string CompactRecord(const XferFxn& response)
{
    std::ostringstream out;
    {
        cereal::BinaryOutputArchive ar(out);
        ar(response);
    }
    return out.str();
}

// Drops the curve it reads, since its callers only look at how the reading ends.
void ReadFramework(const std::string& bytes, StreamKind kind)
{
    const auto in = OpenStream(bytes, kind);
    ReadFrameworkRootCurve(*in);
}

void ReadPortable(const std::string& bytes, StreamKind kind)
{
    const auto in = OpenStream(bytes, kind);
    ReadPortableRootCurve(*in);
}

void ReadCompact(const std::string& bytes, StreamKind kind)
{
    const auto in = OpenStream(bytes, kind);
    cereal::BinaryInputArchive ar(*in);
    XferFxn response;
    ar(response);
}

// Counts its instances, so that a test sees whether a curve read halfway is left behind.
class CountedCurve : public XferFxnDisplay
{
public:
    // Counts on default construction, which is how both SmallCurve and Boost's loading of a
    // pointer create the object.
    CountedCurve() { ++alive; }
    ~CountedCurve() override { --alive; }

    template <class Archive>
    void serialize(Archive& ar, unsigned)
    {
        // Besides storing the base part, base_object tells Boost how the two classes are related,
        // which it needs to store and read a CountedCurve through an XferFxnDisplay pointer.
        ar& boost::serialization::make_nvp("XferFxnDisplay", boost::serialization::base_object<XferFxnDisplay>(*this));
    }

    static int alive;
};

int CountedCurve::alive = 0;

}

// Registers the class under the name that goes into the file. ClassIdsOutsideTheTableAreRefused
// searches for that very name, so renaming the class means changing its strings and the name
// length in them.
BOOST_CLASS_EXPORT(CountedCurve)

TEST(ForgedArchive, SoundFilesOfEveryFormStillRead)
{
    XferFxn response(SweepDef(100, 1000, 3.0));
    // Unlike real and imaginary parts show up a reader that swaps them or loses the value.
    response.At(2) = ecomplex(1, -1);
    for (StreamKind kind : streamKinds) {
        const auto framework = OpenStream(FrameworkFile(response), kind);
        EXPECT_EQ(ReadFrameworkRootCurve(*framework)->m_XferFxn, response) << Name(kind);
        const auto portable = OpenStream(PortableFile(*SmallCurve(response)), kind);
        EXPECT_EQ(ReadPortableRootCurve(*portable)->m_XferFxn, response) << Name(kind);
    }
}

TEST(ForgedArchive, ForgedResponsesAreRefusedByEveryForm)
{
    for (const ForgedResponse& forged : ForgedResponses()) {
        // The files are written once per response and then read through the stream kinds, so the
        // kinds see identical bytes.
        const std::string framework = FrameworkFile(forged.response);
        const std::string portable = PortableFile(*SmallCurve(forged.response));
        const std::string compact = CompactRecord(forged.response);
        for (StreamKind kind : streamKinds) {
            const std::string what = std::string(forged.name) + ", " + Name(kind);
            // The three forms report bad data with different exception types, and the expected
            // type is part of the check.
            ExpectRefusedWithinMemory<CArchiveException>([&] { ReadFramework(framework, kind); }, "framework " + what);
            ExpectRefusedWithinMemory<boost::archive::archive_exception>(
                [&] { ReadPortable(portable, kind); }, "portable " + what);
            ExpectRefusedWithinMemory<cereal::Exception>([&] { ReadCompact(compact, kind); }, "compact " + what);
        }
    }
}

// A store that holds fewer values than its sweep has points is a document's
// own: it reads, its missing values read as 0, and it is stored again as it was.
TEST(ForgedArchive, ShortStoresReadInEveryFormAndAreStoredAgainAsTheyWere)
{
    const SweepDef grid(100, 1000, 3.0);
    XferFxn some(grid);
    // Three short stores follow: four values, no values, and a list sweep of 100, 200 and 400 with
    // a single value.
    some.m_xValue = {ecomplex(1, -1), ecomplex(0.5, 0.25), ecomplex(2, 0), ecomplex(0.125, 4)};
    XferFxn none(grid);
    none.m_xValue.clear();
    XferFxn list(SweepDef(0, 0, 0, SweepDef::List));
    for (double f : {100.0, 200.0, 400.0})
        list.m_Sweep.InsertFrequency(f);
    list.m_xValue = {ecomplex(3, 0)};
    const SweepDef prediction(20, 20000, 24.0);
    for (const XferFxn& stored : {some, none, list}) {
        // Guards the premise: if a default sweep change made the store full, the rest would pass
        // without testing a short one.
        ASSERT_LT(stored.m_xValue.size(), static_cast<std::size_t>(stored.GetNumPts()));
        const std::string framework = FrameworkFile(stored);
        const std::string portable = PortableFile(*SmallCurve(stored));
        const std::string compact = CompactRecord(stored);
        for (StreamKind kind : streamKinds) {
            const std::string what = std::to_string(stored.m_xValue.size()) + " values, " + Name(kind);
            const auto frameworkIn = OpenStream(framework, kind);
            const auto portableIn = OpenStream(portable, kind);
            const auto compactIn = OpenStream(compact, kind);
            XferFxn fromCompact;
            {
                cereal::BinaryInputArchive ar(*compactIn);
                ar(fromCompact);
            }
            // The order is framework, portable, compact; the comparisons at the end of the loop
            // pick their result by this index.
            const XferFxn read[] = {ReadFrameworkRootCurve(*frameworkIn)->m_XferFxn,
                ReadPortableRootCurve(*portableIn)->m_XferFxn, fromCompact};
            for (const XferFxn& r : read) {
                EXPECT_EQ(r.GetNumPts(), stored.GetNumPts()) << what;
                ASSERT_EQ(r.m_xValue.size(), stored.m_xValue.size()) << what;
                // Runs to the sweep's count and so past the end of the store, where the missing
                // values are compared as well.
                for (int i = 0; i < r.GetNumPts(); ++i)
                    EXPECT_EQ(r.ValueAtIndex(i, false), stored.ValueAtIndex(i, false)) << what << ", point " << i;
                // Computing from a short store must still give a value for each point of the new
                // sweep.
                EXPECT_EQ(XferFxn(r, prediction).m_xValue.size(), static_cast<std::size_t>(prediction.NumPts))
                    << what;
            }
            // Compared byte for byte: a reader that filled up the store with zeros would pass the
            // value checks above but write a longer file here.
            EXPECT_EQ(FrameworkFile(read[0]), framework) << what;
            EXPECT_EQ(PortableFile(*SmallCurve(read[1])), portable) << what;
            EXPECT_EQ(CompactRecord(read[2]), compact) << what;
        }
    }
}

// An old list sweep comes without its list, its frequencies left to the records of
// its transfer function; records of floats bring none, and fewer values than the
// sweep's count are a short store. Such a file reads, and the values it holds are
// what the curve computes with.
TEST(ForgedArchive, AnOldListSweepUnderFloatValuesReadsWithItsCountAndAnEmptyList)
{
    // Takes the sweep's count and the number of values separately so that they can disagree. For
    // example, record(5, 3) holds the values (1, -0.5), (2, -0.5) and (3, -0.5) under a sweep of 5
    // points.
    const auto record = [](std::int32_t points, int values) {
        ByteBuilder b;
        b.i32(6).f64(0.0).i32(values).i32(4).i32(SweepDef::List).f64(100).f64(400).f64(3.0).f64(20.0).i32(points);
        for (int i = 0; i < values; ++i)
            b.f32(float(i + 1)).f32(-0.5f);
        return b.bytes;
    };
    const SweepDef prediction(20, 20000, 24.0);
    for (StreamKind kind : streamKinds) {
        const auto in = OpenStream(FrameworkFileWith(record(5, 3)), kind);
        std::unique_ptr<XferFxnDisplay> curve;
        // A fatal assertion, because the lines below use the curve and it would be null after an
        // exception.
        ASSERT_NO_THROW(curve = ReadFrameworkRootCurve(*in)) << Name(kind);
        const XferFxn& read = curve->m_XferFxn;
        EXPECT_EQ(read.m_Sweep.m_SweepType, SweepDef::List) << Name(kind);
        EXPECT_EQ(read.GetNumPts(), 5) << Name(kind);
        EXPECT_TRUE(read.m_Sweep.m_dFreq.empty()) << Name(kind);
        ASSERT_EQ(read.m_xValue.size(), 3u) << Name(kind);
        // Points 0 to 2 come from the file; points 3 and 4 have no value and read as 0.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(read.ValueAtIndex(i, false), i < 3 ? ecomplex(i + 1, -0.5) : ecomplex()) << i;
        // The list is empty, so there are no frequencies to interpolate between; the result must
        // still be full and finite.
        const XferFxn resampled(read, prediction);
        ASSERT_EQ(resampled.m_xValue.size(), static_cast<std::size_t>(prediction.NumPts));
        for (const ecomplex& v : resampled.m_xValue)
            EXPECT_TRUE(std::isfinite(v.R) && std::isfinite(v.X));
        // Stored again, the sweep carries its list in the current form and reads back.
        const auto again = OpenStream(FrameworkFile(read), kind);
        EXPECT_EQ(ReadFrameworkRootCurve(*again)->m_XferFxn.m_xValue, read.m_xValue) << Name(kind);
    }

    // The count alone asks for nothing while the file is read.
    const std::string huge = FrameworkFileWith(record(largestCount, 0));
    // In this style the child process runs the test binary anew instead of going on from a fork,
    // which matters when other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Runs in a child process because the limit on address space would otherwise stay in force for
    // the tests that follow.
    EXPECT_EXIT(
        {
            LimitAddressSpaceGrowth();
            try {
                std::istringstream in(huge);
                // The exit code carries the outcome to the parent: an exception, such as a failed
                // allocation, gives a different code from a curve read with its count intact.
                std::_Exit(ReadFrameworkRootCurve(in)->m_XferFxn.GetNumPts() == largestCount ? accepted : otherError);
            } catch (...) {
                std::_Exit(refused);
            }
        },
        ::testing::ExitedWithCode(accepted), "");
}

TEST(ForgedArchive, BinaryCountsBeyondTheStreamAreRefusedWithBoundedMemory)
{
    ByteBuilder values;
    // The number of values is 2147483647, yet the record ends after the sweep.
    values.i32(6).f64(0.0).i32(largestCount).logSweep(100, 1000, 3.0, 11);
    ByteBuilder list;
    // Here no values are claimed; it is the list sweep that claims 2147483647 points and brings no
    // frequency.
    list.i32(6).f64(0.0).i32(0).i32(5).i32(SweepDef::List).f64(1).f64(2).f64(0).f64(0).i32(largestCount);
    std::string description = FrameworkFile(XferFxn(SweepDef(100, 1000, 3.0)));
    const std::string storedName = ByteBuilder().text("New").bytes;
    ByteBuilder forgedName;
    // The length of a framework string widens in steps: a byte of 0xFF passes on to 16 bits, and
    // 0xFFFF there to 32 bits. The text thus claims 4294967294 characters, far more than the file
    // has left.
    forgedName.u8(0xFF).u16(0xFFFF).u32(0xFFFFFFFE).bytes += "New";
    description.replace(description.find(storedName), storedName.size(), forgedName.bytes);
    for (const std::string& file : {FrameworkFileWith(values.bytes), FrameworkFileWith(list.bytes), description}) {
        for (StreamKind kind : streamKinds)
            ExpectRefusedWithinMemory<CArchiveException>([&] { ReadFramework(file, kind); }, Name(kind));
    }
}

TEST(ForgedArchive, DamagedPortableFileLeavesNoCurveBehind)
{
    // The curve being stored is a temporary that is gone by the end of this statement, so the
    // count must be back at 0 before reading starts.
    const std::string file = PortableFile(*SmallCurve<CountedCurve>(XferFxn(SweepDef(100, 1000, 3.0))));
    ASSERT_EQ(CountedCurve::alive, 0);
    {
        std::istringstream in(file);
        // The whole file reads first, which shows that the failure below comes from the cut. The
        // returned curve dies with the statement.
        EXPECT_NE(ReadPortableRootCurve(in), nullptr);
    }
    EXPECT_EQ(CountedCurve::alive, 0);
    std::istringstream cut(file.substr(0, file.size() / 2));
    EXPECT_THROW(ReadPortableRootCurve(cut), boost::archive::archive_exception);
    EXPECT_EQ(CountedCurve::alive, 0);
}


// The library trusts a stored class id as a place in its table of classes; a
// forged one would have it write past the table's end.
TEST(ForgedArchive, ClassIdsOutsideTheTableAreRefused)
{
    const std::string file = PortableFile(*SmallCurve<CountedCurve>(XferFxn(SweepDef(100, 1000, 3.0))));
    // The text reads as class id 1, a name of 12 characters and the name itself. Id 0 belongs to
    // XferFxnDisplay, the class the pointer declares, so 1 is the next id for a new class.
    const std::string stored = " 1 12 CountedCurve ";
    ASSERT_NE(file.find(stored), std::string::npos) << file.substr(0, 80);
    // Each replacement keeps the shape of id, name length and name, so the text still parses and
    // only its meaning is wrong. In the second, 14 is the length of XferFxnDisplay, which already
    // has id 0; in the third, -3 lies below -1, Boost's mark for a null pointer.
    const struct {
        const char* name;
        const char* replacement;
    } forgeries[] = {
        {"past the next new id", " 5 12 CountedCurve "},
        {"a known class as new", " 1 14 XferFxnDisplay "},
        {"below the null mark", " -3 12 CountedCurve "},
    };
    for (const auto& forgery : forgeries) {
        std::string forged = file;
        forged.replace(forged.find(stored), stored.size(), forgery.replacement);
        std::istringstream in(forged);
        EXPECT_THROW(ReadPortableRootCurve(in), boost::archive::archive_exception) << forgery.name;
        EXPECT_EQ(CountedCurve::alive, 0) << forgery.name;
    }
}
