/*
 * Writes engine values and curves through Boost's polymorphic XML and text archives and checks
 * element names, round trips, export keys and the refusal of damaged input. AsXml and FromXml are
 * the two halves of an XML round trip and must be given the same name. The damage tests write a
 * good archive, change a count or a length in its text or cut it short, and expect an
 * archive_exception from the read.
 */
#include "ElementNames.h"

#include "engine/PortableForms.h"
#include "engine/RootCurveFiles.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/polymorphic_text_iarchive.hpp>
#include <boost/archive/polymorphic_text_oarchive.hpp>
#include <boost/archive/polymorphic_xml_iarchive.hpp>
#include <boost/archive/polymorphic_xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/vector.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

template <class T>
std::string AsXml(const char* name, const T& value)
{
    std::ostringstream out;
    {
        // The archive writes its closing tag when it is destroyed, so this scope has to end before
        // the text is taken; otherwise the XML would be incomplete.
        boost::archive::polymorphic_xml_oarchive ar(out);
        ar << boost::serialization::make_nvp(name, value);
    }
    return out.str();
}

template <class T>
void FromXml(const std::string& xml, const char* name, T& value)
{
    std::istringstream in(xml);
    boost::archive::polymorphic_xml_iarchive ar(in);
    // The XML archive checks tags while reading, so a name other than the written one fails.
    ar >> boost::serialization::make_nvp(name, value);
}

// Two points at 100 and 200 Hz on a list sweep. Its XML therefore holds a count of 2 twice, first
// for the values and last for the frequencies, which the damage test below relies on.
XferFxn ListResponse()
{
    XferFxn x(SweepDef(0, 0, 0, SweepDef::List));
    x.InsertPoint(ResponsePoint(100.0, 1.0, 2.0));
    x.InsertPoint(ResponsePoint(200.0, 3.0, 4.0));
    x.t0 = 0.002;
    return x;
}

}

TEST(PortableForms, ItemNames)
{
    EXPECT_EQ(ElementNames(AsXml("v", ecomplex(1, 2))), "v R X ");
    EXPECT_EQ(ElementNames(AsXml("p", ResponsePoint(3.0, 1.0, 2.0))), "p f V R X ");
    EXPECT_EQ(ElementNames(AsXml("s", SweepDef())),
        "s m_SweepType m_StartF m_StopF m_PointsPerOctave m_LinSpc NumPts ");
    EXPECT_EQ(ElementNames(AsXml("x", ListResponse())),
        "x t0 m_xValue count item_version item R X item R X m_dFreq m_SweepType m_StartF m_StopF "
        "m_PointsPerOctave m_LinSpc NumPts m_dFreq count item_version item item ");
    EXPECT_EQ(ElementNames(AsXml("d", CSmoothDef())),
        "d OctaveFraction SmoothType WindowShape LinLogSmoothing FrequencyWidth TrackT0 ");
    EXPECT_EQ(ElementNames(AsXml("v", XFGL::vector(1, 2, 3))), "v x y z ");
    const std::string matrix = ElementNames(AsXml("m", quaternion()));
    // Just the first 36 characters are compared, so the text ends inside a word: the row count,
    // the first row with its own count, and the start of its elements.
    EXPECT_EQ(matrix.substr(0, 36), "m elem count item count item item it");
    // The class id is written as an attribute, so it is looked for in the XML itself and not among
    // the element names.
    EXPECT_NE(AsXml("m", quaternion()).find("class_id"), std::string::npos);
}

TEST(PortableForms, CurveItemNames)
{
    const std::string names = ElementNames(AsXml("c", XferFxnDisplay()));
    // The full order is checked up to the response; after that only the presence of two more
    // members is.
    EXPECT_EQ(names.substr(0, names.find(" m_XferFxn ")),
        "c DisplayView description ConciseID color PenWidth smoothing DescLocX DescLocY revision visible "
        "LockDescription PreventDelete m_bSmoothingActive m_dMicDist m_dMicAngle m_dMsmtTemp m_dMsmtHumidity "
        "m_bSpecTemp m_dOffsetDelay m_szHistory");
    EXPECT_NE(names.find(" m_Impulse "), std::string::npos);
    EXPECT_NE(names.find(" m_SmoothDef "), std::string::npos);
}

TEST(PortableForms, RoundTrips)
{
    XferFxn back;
    FromXml(AsXml("x", ListResponse()), "x", back);
    EXPECT_EQ(back, ListResponse());

    SweepDef sweep(20, 20000, 12.0);
    // Starts from other values, so that equality can only come from the load.
    SweepDef sweepBack(1, 2, 7.0);
    FromXml(AsXml("s", sweep), "s", sweepBack);
    EXPECT_EQ(sweepBack, sweep);
    EXPECT_NE(sweepBack.GetFrequencyTable(), nullptr);

    const std::vector<XFGL::vector> points{XFGL::vector(1, 2, 3), XFGL::vector(-4, 5, 0.25)};
    std::vector<XFGL::vector> pointsBack;
    FromXml(AsXml("points", points), "points", pointsBack);
    EXPECT_EQ(pointsBack, points);

    const quaternion m = quaternion::MakeRotationX(0.4).Product(quaternion::MakeTranslation(XFGL::vector(1, 2, 3)));
    quaternion mBack(0.0);
    FromXml(AsXml("m", m), "m", mBack);
    EXPECT_EQ(mBack, m);
}

TEST(PortableForms, CurveThroughABasePointerInTheTextArchive)
{
    auto curve = std::make_unique<XferFxnDisplay>(ListResponse());
    curve->description = "Sub array";
    curve->color = 0xFFEEDD;
    curve->DescLocX = -12;
    curve->revision = 3;
    curve->m_SmoothDef = CSmoothDef(0.125);
    // The text archive separates its items by spaces, so a text with a space in it shows that the
    // stored length is used.
    curve->m_szHistory = "two words";

    std::ostringstream out;
    {
        boost::archive::polymorphic_text_oarchive ar(out);
        const XferFxnDisplay* root = curve.get();
        ar << boost::serialization::make_nvp("RootXferFxnDisplay", root);
    }
    std::istringstream in(out.str());
    boost::archive::polymorphic_text_iarchive ar(in);
    XferFxnDisplay* loaded = nullptr;
    ar >> boost::serialization::make_nvp("RootXferFxnDisplay", loaded);
    // Loading through a pointer makes Boost allocate the curve, and the caller has to delete it.
    // Taking it over before the assertions frees it when one of them ends the test.
    std::unique_ptr<XferFxnDisplay> owned(loaded);
    ASSERT_TRUE(owned);
    bool exact = false;
    // The creation time is copied over, so it cannot decide the comparison.
    owned->m_tCreated = curve->m_tCreated;
    EXPECT_TRUE(owned->IsEqual(*curve, exact));
    EXPECT_EQ(owned->DescLocX, -12);
    EXPECT_EQ(owned->m_szHistory, "two words");
}

TEST(PortableForms, TextLengthsBeyondTheFileAreArchiveErrors)
{
    XferFxnDisplay curve(ListResponse());
    curve.description = "Sub array";
    std::ostringstream out;
    {
        boost::archive::polymorphic_text_oarchive ar(out);
        const XferFxnDisplay* root = &curve;
        ar << boost::serialization::make_nvp("RootXferFxnDisplay", root);
    }
    const auto read = [](const std::string& text) {
        std::istringstream in(text);
        return ReadPortableRootCurve(in);
    };
    const std::string text = out.str();
    const auto back = read(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->description, "Sub array");
    EXPECT_EQ(back->m_XferFxn, curve.m_XferFxn);

    struct Case {
        const char* what;
        std::string stored;
    };
    // A text is stored as its length, a space and its characters: "Sub array" as "9 Sub array",
    // and the signature of 22 characters at the head of the archive likewise.
    for (const Case& c : {Case{"description", "9 Sub array"}, Case{"archive signature", "22 serialization::archive"}}) {
        std::string bad = text;
        const std::size_t at = bad.find(c.stored);
        ASSERT_NE(at, std::string::npos) << c.what;
        // Replaces just the digits before the space, so "9 Sub array" becomes "1000000000000 Sub
        // array" and the rest of the file stays as it was.
        bad.replace(at, c.stored.find(' '), "1000000000000");
        EXPECT_THROW(read(bad), boost::archive::archive_exception) << c.what;
    }
    // Cuts the file after "Sub": the stored length still says 9, but three characters are left.
    EXPECT_THROW(read(text.substr(0, text.find("Sub array") + 3)), boost::archive::archive_exception);
}

// These names identify the classes in stored archives; renaming one would make files written
// before unreadable.
TEST(PortableForms, ExportKeys)
{
    using boost::serialization::guid;
    EXPECT_STREQ(guid<ecomplex>(), "ecomplex");
    EXPECT_STREQ(guid<SweepDef>(), "SweepDef");
    EXPECT_STREQ(guid<XferFxn>(), "XferFxn");
    EXPECT_STREQ(guid<CSmoothDef>(), "CSmoothDef");
    EXPECT_STREQ(guid<XFGL::vector>(), "XFGL::vector");
    EXPECT_STREQ(guid<quaternion>(), "quaternion");
    EXPECT_STREQ(guid<XferFxnDisplay>(), "XferFxnDisplay");
}

TEST(PortableForms, CountsBeyondTheFileAndTruncatedFilesAreArchiveErrors)
{
    const std::string xml = AsXml("x", ListResponse());
    std::string huge = xml;
    const std::string two = "<count>2</count>";
    // The first count belongs to the values, the last one, found by rfind below, to the list of
    // frequencies.
    huge.replace(huge.find(two), two.size(), "<count>1000000000000</count>");
    std::string hugeList = xml;
    hugeList.replace(hugeList.rfind(two), two.size(), "<count>1000000000000</count>");
    // The third input keeps its counts but ends halfway through.
    for (const std::string& bad : {huge, hugeList, xml.substr(0, xml.size() / 2)}) {
        XferFxn x;
        EXPECT_THROW(FromXml(bad, "x", x), boost::archive::archive_exception);
    }

    std::string points = AsXml("points", std::vector<XFGL::vector>(2));
    points.replace(points.find(two), two.size(), "<count>1000000000000</count>");
    std::vector<XFGL::vector> pointsBack;
    EXPECT_THROW(FromXml(points, "points", pointsBack), boost::archive::archive_exception);
}

TEST(PortableForms, MatrixCountAboveFourIsRefused)
{
    std::string xml = AsXml("m", quaternion());
    const std::string four = "<count>4</count>";
    // The first count of 4 is the number of rows; four rows still follow it.
    xml.replace(xml.find(four), four.size(), "<count>5</count>");
    quaternion m;
    // EXPECT_THROW would accept an archive_exception with a different code. The code shows that
    // the count itself was refused, not that the input ran out at a fifth row.
    try {
        FromXml(xml, "m", m);
        FAIL() << "a five-row matrix was read";
    } catch (const boost::archive::archive_exception& e) {
        EXPECT_EQ(e.code, boost::archive::archive_exception::array_size_too_short);
    }
}
