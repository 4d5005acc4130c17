/*
 * Saves models and loads them again, in the binary archive and in the portable form, and feeds
 * both readers damaged input. Stored and Load carry a model to and from a byte string, and
 * MixedModel supplies one with several curve classes. Forged streams are either built field by
 * field with ByteBuilder or cut and patched from real ones, so these tests depend on the exact
 * order and width of the stored fields. A refused binary stream must throw CArchiveException, and
 * refused portable text Boost's archive_exception.
 */
#include "ByteBuilder.h"
#include "ModelFixtures.h"
#include "PortableFile.h"

#include "engine/AcouSource.h"
#include "engine/DirSource.h"
#include "engine/Formula.h"
#include "engine/Model.h"
#include "engine/PortableForms.h"
#include "engine/RootCurveFiles.h"
#include "mfc/Archive.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/polymorphic_xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <typeinfo>

namespace {

std::string Stored(XF_Model& model)
{
    std::ostringstream out;
    {
        // The inner block ends the archive's life before the string is taken, so the bytes are
        // complete.
        CArchive ar(out);
        model.Serialize(ar);
    }
    return out.str();
}

void Load(const std::string& bytes, XF_Model& model)
{
    std::istringstream in(bytes);
    CArchive ar(in);
    model.Serialize(ar);
}

// One curve of every kind the model itself can hold without nesting.
std::unique_ptr<XF_Model> MixedModel()
{
    auto model = RoomDocument();
    model->description = "hall";
    model->SetInterferenceWidth(0.25);
    model->ModelRev = 7;
    // The first three curves get the keys 1, 2 and 3, so "#1*2" below refers to this one. The last
    // is filed under 9, which leaves a gap in the keys that has to survive the round trip.
    model->AddCurve(new XferFxnDisplay(XferFxn(XferFxn(2.0, 0.001), model->StdSweep)));
    auto* formula = new XF_Formula;
    formula->SetFormula("#1*2");
    model->AddCurve(formula);
    auto* source = new XF_AcouSource;
    source->SetPosition(XFGL::vector(1, 2, 3));
    model->AddCurve(source);
    model->AddCurve(DirSourceAt(XFGL::vector(0, 1, 0), 2, 0.2), nullptr, 9);
    // Recalculated last, so the formula has its result before the model is stored or cloned.
    model->RecalcAll(true);
    return model;
}

}

TEST(ModelArchive, RoundTripKeepsBytesAndClasses)
{
    const auto model = MixedModel();
    const std::string bytes = Stored(*model);
    XF_Model loaded;
    Load(bytes, loaded);
    // Compared inside EXPECT_TRUE, so a failure does not print two binary strings.
    EXPECT_TRUE(Stored(loaded) == bytes);
    // Both maps are walked in step below with only the first one's end checked, so the sizes must
    // match before the loop.
    ASSERT_EQ(loaded.Curves().size(), model->Curves().size());
    for (auto a = model->Curves().begin(), b = loaded.Curves().begin(); a != model->Curves().end(); ++a, ++b) {
        EXPECT_EQ(a->first, b->first);
        EXPECT_EQ(typeid(*a->second), typeid(*b->second)) << a->first;
        // The back pointer must lead to the model that was loaded into.
        EXPECT_EQ(b->second->m_pModel, &loaded);
    }
    EXPECT_TRUE(loaded.IsEqual(*model));
}

TEST(ModelArchive, KeysOutsideSixteenBitsFailTheSave)
{
    const auto model = RoomDocument();
    // The model accepts -5 as a key in memory. The archive stores keys as unsigned 16-bit values,
    // 0 to 65535, so the save has to throw and not wrap it to 65531.
    model->AddCurve(new XferFxnDisplay, nullptr, -5);
    EXPECT_THROW(Stored(*model), CArchiveException);
}

TEST(ModelArchive, OldVersionsSkipTheLaterSettings)
{
    ByteBuilder b;
    // A version 4 stream: version, next key, temperature, humidity, sweep and a curve count of
    // zero. Pressure and interference width are absent and keep the values set before loading,
    // while the description is emptied and ModelRev becomes 1.
    b.i32(4).i32(12).f64(18.0).f64(40.0).logSweep(100.0, 1000.0, 3.0, 0).u16(0);
    XF_Model model(20.0, 50.0, 99000.0, SweepDef());
    model.SetInterferenceWidth(0.5);
    model.description = "kept?";
    Load(b.bytes, model);
    EXPECT_EQ(model.NextCurveKey, 12);
    EXPECT_EQ(model.m_temperature, 18.0);
    EXPECT_EQ(model.m_humidity, 40.0);
    EXPECT_EQ(model.m_pressure, 99000.0);
    EXPECT_EQ(model.ModelRev, 1);
    EXPECT_EQ(model.description, "");
    EXPECT_EQ(model.GetInterferenceWidth(), 0.5);
    EXPECT_EQ(model.StdSweep.m_StartF, SweepDef(100.0, 1000.0, 3.0).m_StartF);
}

TEST(ModelArchive, BadStreamsAreRefused)
{
    const auto model = MixedModel();
    const std::string bytes = Stored(*model);
    // Every truncation ends in the archive's error.
    for (std::size_t n = 0; n < bytes.size(); n += 7) {
        XF_Model loaded;
        EXPECT_THROW(Load(bytes.substr(0, n), loaded), CArchiveException) << n;
    }
    ByteBuilder header;
    header.i32(10).i32(0).f64(20.0).f64(50.0).f64(101325.0).i32(0).text("").f64(0.0);
    header.i32(2).i32(0).i32(0).f64(20.0);
    header.logSweep(100.0, 1000.0, 3.0, 11);
    ByteBuilder manyCurves = header;
    // A count of 0xFFFF announces a 32-bit count after it. The stream claims a million curves and
    // then ends.
    manyCurves.u16(0xFFFF).u32(1000000);
    ByteBuilder foreign = header;
    // One curve under key 1, whose class record names something that is not a curve class.
    foreign.u16(1).u16(1).classRecord("quaternion", 1);
    ByteBuilder empty = header;
    empty.u16(0);
    XF_Model sound;
    // The same header with no curves loads, so the refusals below come from what follows the
    // header and not from the header itself.
    Load(empty.bytes, sound);
    EXPECT_EQ(sound.StdSweep.NumPts, 11);
    // Export data that claims a raw balloon.
    ByteBuilder balloon;
    balloon.i32(10).i32(0).f64(20.0).f64(50.0).f64(101325.0).i32(0).text("").f64(0.0);
    balloon.i32(2).i32(1).i32(0).f64(20.0).logSweep(100.0, 1000.0, 3.0, 11).u16(0);
    for (const std::string& forged : {manyCurves.bytes, foreign.bytes, balloon.bytes}) {
        XF_Model loaded;
        EXPECT_THROW(Load(forged, loaded), CArchiveException);
        EXPECT_TRUE(loaded.Curves().empty());
    }
}

TEST(ModelArchive, AReferenceToACurveDroppedForItsKeyIsRefused)
{
    // Three curves; the second is then stored under the first one's key, and the
    // third as a reference to the second, which the reader has dropped.
    const auto model = RoomDocument();
    std::vector<std::size_t> ends;
    for (int key = 1; key <= 3; ++key) {
        model->AddCurve(new XferFxnDisplay(XferFxn(XferFxn(key, 0.0), model->StdSweep)), nullptr, key);
        // The stored length after each curve marks where the next record starts: ends[0] is the
        // offset of the second curve's key.
        ends.push_back(Stored(*model).size());
    }
    // Cut from the three-curve stream, so the count still says three although only two records
    // remain.
    std::string forged = Stored(*model).substr(0, ends[1]);
    const std::uint16_t firstKey = 1;
    std::memcpy(&forged[ends[0]], &firstKey, sizeof firstKey);
    // Tags number classes and objects together in order of appearance: the class is 1, the first
    // curve 2 and the second 3.
    constexpr std::uint16_t secondCurveTag = 3;
    ByteBuilder reference;
    reference.u16(3).u16(secondCurveTag);
    forged += reference.bytes;
    XF_Model loaded;
    EXPECT_THROW(Load(forged, loaded), CArchiveException);
}

TEST(ModelArchive, PortableFormNamesItsItems)
{
    const auto model = MixedModel();
    std::ostringstream out;
    {
        // The archive writes its closing tags when destroyed, so the block must end before the
        // text is read.
        boost::archive::polymorphic_xml_oarchive ar(out);
        const XF_Model* pointer = model.get();
        ar << boost::serialization::make_nvp("Model", pointer);
    }
    const std::string xml = out.str();
    std::size_t at = 0;
    for (const char* name : {"<NextCurveKey>", "<m_temperature>", "<m_humidity>", "<m_pressure>", "<ModelRev>",
             "<description>", "<m_dInterferenceWidth>", "<m_pExportData", "<SaveRawBalloon>", "<m_dExpMicDistM>",
             "<StdSweep", "<CurveMap.Size>", "<XferFxnDisplay_Key>", "<XferFxnDisplay"}) {
        // Searching on from the last hit checks the order of the items as well as their presence.
        // Names without a closing bracket belong to objects, whose tags carry attributes.
        const std::size_t found = xml.find(name, at);
        ASSERT_NE(found, std::string::npos) << name;
        at = found;
    }
}

TEST(ModelArchive, PortableRoundTripOfAGroupTree)
{
    XF_Group root;
    const auto mixed = MixedModel();
    // Clones go in under their old keys, so the formula's "#1" still finds its curve in the
    // group's model.
    for (const auto& entry : mixed->Curves())
        root.m_pThisModel->AddCurve(entry.second->Clone(root.m_pThisModel), nullptr, entry.first);
    const std::string text = PortableFile(root);
    std::istringstream in(text);
    const auto loaded = ReadPortableRootCurve(in);
    auto* group = dynamic_cast<XF_Group*>(loaded.get());
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->m_pThisModel, nullptr);
    EXPECT_TRUE(group->m_pThisModel->IsEqual(*root.m_pThisModel));
    for (const auto& entry : group->m_pThisModel->Curves())
        EXPECT_EQ(typeid(*entry.second), typeid(*root.m_pThisModel->GetCurve(entry.first))) << entry.first;
    // Truncated anywhere before its last item, the text is refused and nothing
    // read survives it; a cut within the last number reads as a shorter number.
    const std::size_t lastItem = text.find_last_of(" \n", text.find_last_not_of(" \n"));
    for (std::size_t n = 0; n <= lastItem; n += 97) {
        std::istringstream cut(text.substr(0, n));
        EXPECT_THROW(ReadPortableRootCurve(cut), boost::archive::archive_exception) << n;
    }
}
