/*
 * Checks that a time window survives being stored and read back, in the framework's binary record
 * and in the portable form, and that clones and comparisons agree with it. Changed() supplies the
 * window, Stored() turns a serializing step into bytes and Loaded() reads a record body back.
 * Expected records are put together from three parts in a fixed order: the XF_Formula base, the
 * window's own fields and the computed values. The same parts with fewer fields give the older
 * versions.
 */
#include "ByteBuilder.h"
#include "ElementNames.h"
#include "PortableFile.h"
#include "TimeWindowFixtures.h"

#include "engine/PortableForms.h"
#include "engine/RootCurveFiles.h"
#include "mfc/Archive.h"

#include <boost/archive/polymorphic_xml_oarchive.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

// A window with every field away from its default, updated once.
std::unique_ptr<XF_TWnd> Changed()
{
    auto window = std::make_unique<XF_TWnd>();
    window->description = "[1:MFX] Main";
    window->m_dSamplingFreq = 96000.0;
    window->m_nTWndType = XF_TWnd::windowTukey;
    window->m_bTrackPropT = false;
    window->m_dTWidth = 4.0;
    window->m_dT0 = 0.5;
    window->m_dTailTaper = 10.0;
    window->m_dHeadTaper = 40.0;
    window->m_bCausal = true;
    window->m_bPreviewExport = false;
    // Comes after the fields are set, because it computes m_xfTWnd from them; the record test
    // needs that curve to have points.
    window->Update(true);
    return window;
}

// Returns the bytes that part writes to a storing archive. The inner scope destroys the archive
// before the stream is read, so that nothing it still holds back is missing from the result.
template <class Part>
std::string Stored(Part&& part)
{
    std::ostringstream out;
    {
        CArchive ar(out);
        part(ar);
    }
    return out.str();
}

// Reads a bare body through Serialize, without the class information an object record starts with,
// so that bytes put together by hand can be loaded. A body that is too short throws out of here.
std::unique_ptr<XF_TWnd> Loaded(const std::string& body)
{
    auto window = std::make_unique<XF_TWnd>();
    std::istringstream in(body);
    CArchive ar(in);
    window->Serialize(ar);
    return window;
}

}

TEST(TimeWindowArchive, FrameworkRecordHoldsTheFieldsInOrder)
{
    const std::unique_ptr<XF_TWnd> window = Changed();
    ASSERT_GT(window->m_xfTWnd.GetNumPts(), 0);
    const std::string formula = Stored([&](CArchive& ar) { window->XF_Formula::Serialize(ar); });
    const std::string values = Stored([&](CArchive& ar) { window->m_xfTWnd.Serialize(ar); });
    ByteBuilder fields;
    // The leading 6 is the version. Flags are stored as 32-bit integers: 0 for m_bTrackPropT, then
    // 1 for m_bCausal and 0 for m_bPreviewExport at the end.
    fields.i32(6).f64(96000.0).i32(XF_TWnd::windowTukey).i32(0).f64(4.0).f64(0.5).f64(10.0).f64(40.0).i32(1).i32(0);
    const std::string record = Stored([&](CArchive& ar) { window->Serialize(ar); });
    EXPECT_EQ(record, formula + fields.bytes + values);

    std::ostringstream file;
    {
        CArchive ar(file);
        // Unlike the bare Serialize above, this writes the object with its class, which the reader
        // needs to create an XF_TWnd behind the base pointer.
        ar.WriteObject(window.get());
    }
    std::istringstream in(file.str());
    const std::unique_ptr<XferFxnDisplay> back = ReadFrameworkRootCurve(in);
    auto* read = dynamic_cast<XF_TWnd*>(back.get());
    ASSERT_NE(read, nullptr);
    // The record keeps values in single precision; read back, it is written again
    // to the same bytes.
    EXPECT_EQ(Stored([&](CArchive& ar) { read->Serialize(ar); }), record);
    EXPECT_EQ(read->m_dSamplingFreq, 96000.0);
    EXPECT_EQ(read->m_nTWndType, XF_TWnd::windowTukey);
    EXPECT_FALSE(read->m_bTrackPropT);
    EXPECT_EQ(read->m_dTWidth, 4.0);
    EXPECT_EQ(read->m_dT0, 0.5);
    EXPECT_EQ(read->m_dTailTaper, 10.0);
    EXPECT_EQ(read->m_dHeadTaper, 40.0);
    EXPECT_TRUE(read->m_bCausal);
    EXPECT_FALSE(read->m_bPreviewExport);
    EXPECT_EQ(read->m_xfTWnd.GetNumPts(), window->m_xfTWnd.GetNumPts());
}

TEST(TimeWindowArchive, OlderRecordsKeepTheDefaultsOfWhatTheyLack)
{
    const std::unique_ptr<XF_TWnd> window = Changed();
    const std::string formula = Stored([&](CArchive& ar) { window->XF_Formula::Serialize(ar); });
    const std::string values = Stored([&](CArchive& ar) { window->m_xfTWnd.Serialize(ar); });
    // The values as they come back from the record. Loaded windows are compared with these, since
    // single precision may have changed the ones in window.
    XferFxn stored;
    {
        std::istringstream in(values);
        CArchive ar(in);
        stored.Serialize(ar);
    }

    ByteBuilder second;
    // Version 2 holds the type, the tracking flag, the width and the time offset, with the values
    // straight after. Tapers, sampling frequency and the other two flags are not in it, so the
    // checks below show what the window has instead.
    second.i32(2).i32(XF_TWnd::windowHann).i32(1).f64(8.0).f64(0.25);
    const std::unique_ptr<XF_TWnd> v2 = Loaded(formula + second.bytes + values);
    EXPECT_EQ(v2->m_nTWndType, XF_TWnd::windowHann);
    EXPECT_TRUE(v2->m_bTrackPropT);
    EXPECT_EQ(v2->m_dTWidth, 8.0);
    EXPECT_EQ(v2->m_dT0, 0.25);
    EXPECT_EQ(v2->m_dTailTaper, 25.0);
    EXPECT_EQ(v2->m_dHeadTaper, 25.0);
    EXPECT_FALSE(v2->m_bPreviewExport);
    EXPECT_FALSE(v2->m_bCausal);
    EXPECT_EQ(v2->m_dSamplingFreq, 48000.0);
    EXPECT_EQ(v2->m_xfTWnd, stored);

    ByteBuilder third;
    // Version 3 adds the tail and then the head taper after the offset; different numbers, 10 and
    // 20, would show them swapped.
    third.i32(3).i32(XF_TWnd::windowTukey).i32(1).f64(8.0).f64(0.0).f64(10.0).f64(20.0);
    const std::unique_ptr<XF_TWnd> v3 = Loaded(formula + third.bytes + values);
    EXPECT_EQ(v3->m_dTailTaper, 10.0);
    EXPECT_EQ(v3->m_dHeadTaper, 20.0);
    EXPECT_FALSE(v3->m_bCausal);
    EXPECT_FALSE(v3->m_bPreviewExport);

    // Version 1 holds no window values; a flag reads true only when stored as 1.
    ByteBuilder first;
    first.i32(1).i32(XF_TWnd::windowRectangular).i32(2).f64(8.0).f64(0.0);
    const std::unique_ptr<XF_TWnd> v1 = Loaded(formula + first.bytes);
    EXPECT_FALSE(v1->m_bTrackPropT);
    EXPECT_EQ(v1->m_xfTWnd.GetNumPts(), XferFxn().GetNumPts());

    ByteBuilder sixth;
    // The sampling frequency stands between version and type here, not at the end. All three flags
    // are stored as 2, which must read as false.
    sixth.i32(6).f64(44100.0).i32(XF_TWnd::windowHann).i32(2).f64(8.0).f64(0.0).f64(25.0).f64(25.0).i32(2).i32(2);
    const std::unique_ptr<XF_TWnd> v6 = Loaded(formula + sixth.bytes + values);
    EXPECT_EQ(v6->m_dSamplingFreq, 44100.0);
    EXPECT_FALSE(v6->m_bTrackPropT);
    EXPECT_FALSE(v6->m_bCausal);
    EXPECT_FALSE(v6->m_bPreviewExport);

    // A record cut short is refused.
    EXPECT_THROW(Loaded(formula + sixth.bytes.substr(0, 20)), CArchiveException);
}

TEST(TimeWindowArchive, PortableFormNamesTheFieldsInOrderAndRoundTrips)
{
    const std::unique_ptr<XF_TWnd> window = Changed();
    std::ostringstream xml;
    {
        // The XML archive writes its closing tags when destroyed, so it has to go out of scope
        // before xml.str() is read.
        boost::archive::polymorphic_xml_oarchive ar(xml);
        // Stored through a base pointer, as a root curve is, so the archive has to find the
        // derived class by itself.
        const XferFxnDisplay* pointer = window.get();
        ar << boost::serialization::make_nvp("curve", pointer);
    }
    const std::string names = ElementNames(xml.str());
    EXPECT_EQ(names.substr(0, 31), "curve XF_Formula XferFxnDisplay");
    EXPECT_NE(names.find(" m_dSamplingFreq m_nTWndType m_bTrackPropT m_dTWidth m_dT0 m_dTailTaper m_dHeadTaper"
                         " m_bCausal m_bPreviewExport m_xfTWnd "),
        std::string::npos)
        << names;

    const std::string file = PortableFile(*window);
    std::istringstream in(file);
    const std::unique_ptr<XferFxnDisplay> back = ReadPortableRootCurve(in);
    auto* read = dynamic_cast<XF_TWnd*>(back.get());
    ASSERT_NE(read, nullptr);
    bool exact = false;
    EXPECT_TRUE(read->IsEqual(*window, exact));
    // Checked separately, because IsEqual does not look at the preview flag and would accept a
    // file that lost it.
    EXPECT_FALSE(read->m_bPreviewExport);
    EXPECT_TRUE(read->m_bCausal);
    EXPECT_EQ(read->m_nTWndType, XF_TWnd::windowTukey);
}

TEST(TimeWindowArchive, ClonesCopyEveryFieldAndEqualityIgnoresThePreview)
{
    const std::unique_ptr<XF_TWnd> window = Changed();
    // Clone returns an object the caller owns; the unique_ptr takes it over.
    const std::unique_ptr<XferFxnDisplay> clone(window->Clone(nullptr));
    auto* copy = dynamic_cast<XF_TWnd*>(clone.get());
    ASSERT_NE(copy, nullptr);
    bool exact = false;
    EXPECT_TRUE(copy->IsEqual(*window, exact));
    EXPECT_TRUE(exact);
    EXPECT_EQ(copy->m_xfTWnd, window->m_xfTWnd);
    EXPECT_EQ(copy->GetFormula(), "1");

    copy->m_bPreviewExport = true;
    // IsEqual also reports through exact, so it is reset before each call to keep an earlier
    // result from showing.
    exact = false;
    EXPECT_TRUE(copy->IsEqual(*window, exact));
    copy->m_dHeadTaper = 41.0;
    exact = false;
    EXPECT_FALSE(copy->IsEqual(*window, exact));

    XF_Formula formula;
    exact = false;
    // A plain formula is the window's base class, but not a window, so neither result may be true.
    EXPECT_FALSE(window->IsEqual(formula, exact));
    EXPECT_FALSE(exact);
}
