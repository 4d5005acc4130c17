/*
 * Checks how an array of sections survives its two stored forms, the CArchive one and the portable
 * Boost one. TwoSections builds the sample, Stored and Load run it through Serialize, and OldForm
 * writes earlier versions by hand so that defaults and section matching can be tested. Stored
 * section data belongs to a source key rather than to a position, which is why the fixtures use
 * keys in descending order. Counts larger than the data behind them must raise CArchiveException.
 */
#include "DsaFixtures.h"

#include "engine/PortableForms.h"
#include "engine/RootCurveFiles.h"
#include "mfc/Archive.h"

#include <boost/archive/polymorphic_xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

using namespace dsa_fixtures;

namespace {

// An array of two sections whose groups sit under the keys 9 and 7.
void TwoSections(XF_Dsa& array)
{
    // Section 1 uses curve 1 and group key 9, section 2 uses curve 2 and group key 7. Since the
    // keys fall as the sections rise, code that sorted by key or matched by position would give
    // different results.
    XF_Model& model = *array.m_pThisModel;
    for (const auto& section : {std::make_pair(1, 9), std::make_pair(2, 7)}) {
        model.AddCurve(NamedFilter("Crossover"), nullptr, section.first);
        auto* group = new XF_Group;
        model.AddCurve(group, nullptr, section.second);
        group->SetFormula("#" + std::to_string(section.first));
        group->m_pThisModel->AddCurve(NamedFilter("Steer"), nullptr, 1);
        auto* source = new XF_AcouSource;
        group->m_pThisModel->AddCurve(source, nullptr, 2);
        source->SetPosition(XFGL::vector(0, 0, section.first));
        // This formula is set inside the group's own model, where key 1 is the Steer filter, not
        // the crossover that has key 1 in the outer model.
        source->SetFormula("#1");
    }
}

// The archive's scope ends before the string is taken, so anything it writes on destruction is
// included.
std::string Stored(XF_Dsa& array)
{
    std::ostringstream out;
    {
        CArchive ar(out);
        array.Serialize(ar);
    }
    return out.str();
}

// The same Serialize call reads here, because the archive was built on an input stream.
void Load(XF_Dsa& array, const std::string& bytes)
{
    std::istringstream in(bytes);
    CArchive ar(in);
    array.Serialize(ar);
}

// One section record of the old form; OldForm also derives the target response from the arrival,
// so the two can be recognised together.
struct Entry {
    std::int32_t key;
    double arrival;
};

void WritePoint(CArchive& ar, const XFGL::vector& p)
{
    // Eight zero bytes come before the three doubles, which makes 32 bytes a point.
    ar << std::uint64_t(0) << p.x << p.y << p.z;
}

// The group part of the array and an old array form up to its section entries.
std::string OldForm(XF_Dsa& array, std::int32_t version, const std::vector<Entry>& entries,
    const std::string& clusterTypeBytes)
{
    std::ostringstream out;
    {
        CArchive ar(out);
        // The qualified call bypasses the array's own Serialize and writes just the group part, so
        // the fields after it can be laid out by hand for the wanted version.
        array.XF_Group::Serialize(ar);
        ar << version << std::int32_t(0) << 30.0 << 5.0 << 0.25 << 12.0;
        WritePoint(ar, XFGL::vector(1, 2, 3));
        WritePoint(ar, XFGL::vector(4, 5, 6));
        WritePoint(ar, XFGL::vector(7, 8, 9));
        // The cluster type goes in as raw bytes, prefix included, so that the caller picks the
        // narrow or the 16-bit string form.
        ar.Write(clusterTypeBytes.data(), clusterTypeBytes.size());
        ar << std::string("2B.glo");
        // The old form carries its own entry count, so it may hold more or fewer than four
        // entries. With no entries, this count is the last four bytes of the result.
        ar << static_cast<std::int32_t>(entries.size());
        for (const Entry& e : entries) {
            ar << e.key << e.arrival;
            XferFxn(e.arrival, 0.0).Serialize(ar);
        }
    }
    return out.str();
}

// A length byte of 2, then two characters. The literal is split because 2 and B are hex digits and
// would otherwise be swallowed by the \x02 escape; the length 3 leaves out the terminating zero.
const std::string narrowType = std::string("\x02" "2B", 3);

}

TEST(DsaArchive, TheFrameworkFormKeepsEveryItem)
{
    XF_Dsa array;
    TwoSections(array);
    // The scan comes before the section fields are filled in, since it ties section 0 to key 9 and
    // section 1 to key 7.
    array.ScanSections(nullptr, false);
    array.m_nBeamMode = 0;
    array.m_dBeamwidth = 45.0;
    array.m_dSteeringAngle = -3.0;
    array.m_dAsymmetry = 0.5;
    array.m_dFocalDist = 22.0;
    array.m_vVenuePoint2 = XFGL::vector(1, 2, 3);
    array.m_sClusterType = "2B";
    array.m_sClusterFilename = "2B.glo";
    array.m_Sections[0].m_dXOArrivalTime = 0.02;
    array.m_Sections[0].m_xfTarget = XferFxn(3.0, 0.0);
    array.m_Sections[1].m_dXOArrivalTime = 0.03;
    array.m_dProjection = 0.75;
    array.m_dMaxAllowableGain = 12.0;
    array.m_vectVenuePoints = {{5, 0, -1}, {25, 0, 2}};
    array.m_dFreqLimit = 350.0;
    array.m_vAimAngles = {0.1, 0.2};
    array.m_vAimAnglesLow = {-0.1};
    array.m_vAuxInts1 = {1, 2, 3, 4};
    // Left empty on purpose, beside a filled list, to check that a zero count reads back as an
    // empty list.
    array.m_vAuxInts2 = {};
    DsaBuildRecord record;
    record.m_nTagAddress = 3;
    record.m_nTagName = 5;
    record.m_nSection = 1;
    record.m_vCellPos = XFGL::vector(0, 0, 1);
    record.m_dAimAngle = 0.4;
    record.m_vPath = {{1, 1, 1}, {2, 2, 2}};
    array.m_vBuildRecords = {record};
    array.m_bSteeringType = false;
    array.m_bTradCeil = true;
    array.m_nMixPosition = 3;

    XF_Dsa copy;
    Load(copy, Stored(array));
    EXPECT_EQ(copy.m_nDsaVersion, 9);
    EXPECT_EQ(copy.m_nSections, 2);
    EXPECT_EQ(copy.m_nBeamMode, 0);
    EXPECT_EQ(copy.m_dFocalDist, 22.0);
    EXPECT_EQ(copy.m_vVenuePoint2, XFGL::vector(1, 2, 3));
    EXPECT_EQ(copy.m_Sections[0].m_nSourceKey, 9);
    EXPECT_EQ(copy.m_Sections[0].m_dXOArrivalTime, 0.02);
    EXPECT_EQ(copy.m_Sections[0].m_xfTarget, XferFxn(3.0, 0.0));
    EXPECT_EQ(copy.m_Sections[1].m_dXOArrivalTime, 0.03);
    EXPECT_EQ(copy.m_dProjection, 0.75);
    EXPECT_EQ(copy.m_dMaxAllowableGain, 12.0);
    EXPECT_EQ(copy.m_vectVenuePoints, array.m_vectVenuePoints);
    EXPECT_EQ(copy.m_dFreqLimit, 350.0);
    EXPECT_EQ(copy.m_vAimAngles, array.m_vAimAngles);
    EXPECT_EQ(copy.m_vAimAnglesLow, array.m_vAimAnglesLow);
    EXPECT_EQ(copy.m_vAuxInts1, array.m_vAuxInts1);
    EXPECT_TRUE(copy.m_vAuxInts2.empty());
    // Has to hold before the element accesses below, which would otherwise index an empty vector.
    ASSERT_EQ(copy.m_vBuildRecords.size(), 1u);
    EXPECT_EQ(copy.m_vBuildRecords[0].m_nTagName, 5);
    EXPECT_EQ(copy.m_vBuildRecords[0].m_vCellPos, record.m_vCellPos);
    EXPECT_EQ(copy.m_vBuildRecords[0].m_dAimAngle, 0.4);
    EXPECT_EQ(copy.m_vBuildRecords[0].m_vPath, record.m_vPath);
    EXPECT_FALSE(copy.m_bSteeringType);
    EXPECT_TRUE(copy.m_bTradCeil);
    EXPECT_FALSE(copy.m_bTradGrnd);
    EXPECT_EQ(copy.m_nMixPosition, 3);

    // A venue point takes 32 bytes, a path item 29; four section entries always.
    const std::size_t size = Stored(array).size();
    array.m_vectVenuePoints.emplace_back(1, 1, 1);
    EXPECT_EQ(Stored(array).size(), size + 32);
    array.m_vBuildRecords[0].m_vPath.emplace_back(3, 3, 3);
    EXPECT_EQ(Stored(array).size(), size + 32 + 29);
    // An array without groups still stores its four section entries, with key 0 and no arrival
    // time, and reading them must leave the sections at zero.
    XF_Dsa empty;
    XF_Dsa readEmpty;
    Load(readEmpty, Stored(empty));
    for (const DsaSection& section : readEmpty.m_Sections) {
        EXPECT_EQ(section.m_nSourceKey, 0);
        EXPECT_EQ(section.m_dXOArrivalTime, 0.0);
    }
}

TEST(DsaArchive, OlderFormsKeepTheDefaultsTheyLack)
{
    XF_Dsa source;
    TwoSections(source);
    // Stored keys 7, 9, 0, 0 against sections scanned with keys 9 and 7; a
    // 16-bit cluster type.
    const std::string wideType = std::string("\xFF\xFE\xFF\x02" "2\0B\0", 8);
    XF_Dsa array;
    // The stream ends right after the section entries, so a reader that expected any later field
    // in version 3 would run out of data.
    Load(array, OldForm(source, 3, {{7, 0.7}, {9, 0.9}, {0, 0.01}, {0, 0.02}}, wideType));
    EXPECT_EQ(array.m_nDsaVersion, 3);
    EXPECT_EQ(array.m_nBeamMode, 0);
    EXPECT_EQ(array.m_dFocalDist, 12.0);
    EXPECT_EQ(array.m_vVenuePoint3, XFGL::vector(7, 8, 9));
    EXPECT_EQ(array.m_sClusterType, "2B");
    EXPECT_EQ(array.m_sClusterFilename, "2B.glo");
    // Entries are matched by key: 9 finds section 0 and 7 finds section 1, though they were stored
    // the other way round. Both entries with key 0 land on the first section without a key, index
    // 2, so 0.02 replaces 0.01 and index 3 stays at 0.
    EXPECT_EQ(array.m_Sections[0].m_dXOArrivalTime, 0.9);
    EXPECT_EQ(array.m_Sections[1].m_dXOArrivalTime, 0.7);
    EXPECT_EQ(array.m_Sections[2].m_dXOArrivalTime, 0.02);
    EXPECT_EQ(array.m_Sections[3].m_dXOArrivalTime, 0.0);
    // From here on the expected values are defaults, as the version 3 stream holds none of these
    // fields.
    EXPECT_EQ(array.m_dProjection, 0.5);
    EXPECT_EQ(array.m_dMaxAllowableGain, 15.0);
    EXPECT_EQ(array.m_dFreqLimit, 200.0);
    EXPECT_EQ(array.m_vectVenuePoints.size(), 3u);
    EXPECT_TRUE(array.m_bSteeringType);
    EXPECT_FALSE(array.m_bTradGrnd || array.m_bTradCeil || array.m_bInvtGrnd || array.m_bInvtCeil);
    EXPECT_EQ(array.m_nMixPosition, 2);

    // An entry past the fourth that names no section is read and dropped.
    XF_Dsa extra;
    Load(extra, OldForm(source, 3, {{9, 0.9}, {7, 0.7}, {0, 0.1}, {0, 0.2}, {5, 0.5}}, narrowType));
    EXPECT_EQ(extra.m_Sections[0].m_dXOArrivalTime, 0.9);
    EXPECT_EQ(extra.m_Sections[2].m_dXOArrivalTime, 0.2);
}

TEST(DsaArchive, CountsBeyondTheBytesLeftAreRefused)
{
    XF_Dsa source;
    // Version 6 with no section entries, so the tail added below starts directly at the fields
    // that follow them.
    const std::string head = OldForm(source, 6, {}, narrowType);
    const auto withTail = [&](std::int32_t count) {
        std::ostringstream out;
        {
            CArchive ar(out);
            ar << 0.5 << 15.0 << count;
        }
        return head + out.str();
    };
    // A million points would need 32,000,000 bytes and none follow; -1 would turn into a huge size
    // if converted to unsigned.
    for (std::int32_t count : {1000000, -1}) {
        XF_Dsa array;
        EXPECT_THROW(Load(array, withTail(count)), CArchiveException) << count;
    }
    std::string section = OldForm(source, 3, {}, narrowType);
    // Overwrites the trailing entry count, which is 0 here, with 2147483647. This works only while
    // the entry list passed to OldForm is empty.
    section.replace(section.size() - 4, 4, std::string("\xFF\xFF\xFF\x7F", 4));
    XF_Dsa array;
    EXPECT_THROW(Load(array, section), CArchiveException);
}

TEST(DsaArchive, ThePortableFormScansBeforeItAttachesTheTargets)
{
    XF_Dsa array;
    TwoSections(array);
    array.ScanSections(nullptr, false);
    array.m_Sections[1].m_dXOArrivalTime = 0.07;
    array.m_Sections[1].m_xfTarget = XferFxn(2.0, 0.0);
    array.m_vectVenuePoints = {{3, 0, 0}};
    array.m_bInvtGrnd = true;

    std::ostringstream xml;
    {
        // The XML archive writes its closing tag when destroyed, so the text is searched after
        // this scope.
        boost::archive::polymorphic_xml_oarchive ar(xml);
        // Saving through a base pointer makes Boost record the derived class, which is how a root
        // curve of any kind is stored.
        const XferFxnDisplay* root = &array;
        ar << boost::serialization::make_nvp("RootXferFxnDisplay", root);
    }
    // Four entries are written although the scan found two sections.
    EXPECT_NE(xml.str().find("<max_sections>4</max_sections>"), std::string::npos);
    // The section entries follow the array's other fields, so by the time they are read the rest
    // is already loaded.
    EXPECT_LT(xml.str().find("<m_nMixPosition>"), xml.str().find("<max_sections>"));

    std::ostringstream text;
    WritePortableRootCurve(text, &array);
    std::istringstream in(text.str());
    const std::unique_ptr<XferFxnDisplay> read = ReadPortableRootCurve(in);
    auto* copy = dynamic_cast<XF_Dsa*>(read.get());
    // Ownership stays with the unique_ptr; the cast pointer is null if another class came back,
    // and the test must stop before using it.
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->m_nSections, 2);
    // Arrival time and target must return to the section with key 7, which needs the sections
    // scanned before the entries are attached.
    EXPECT_EQ(copy->m_Sections[1].m_nSourceKey, 7);
    EXPECT_EQ(copy->m_Sections[1].m_dXOArrivalTime, 0.07);
    EXPECT_EQ(copy->m_Sections[1].m_xfTarget, XferFxn(2.0, 0.0));
    EXPECT_EQ(copy->m_vectVenuePoints, array.m_vectVenuePoints);
    EXPECT_TRUE(copy->m_bInvtGrnd);
    // Each group holds one source, so the scan finds one cell; attaching the targets must not
    // discard it.
    EXPECT_EQ(copy->m_Sections[0].m_vCells.size(), 1u);
}
