// The framework form of a steerable array: its group, then its settings, the
// stored section targets and what the build routine left.

#include "engine/Dsa.h"

#include "engine/StoredForms.h"
#include "mfc/Archive.h"

namespace {

// Each constant is the first version whose archives hold the item. Serialize tests them with >= in
// stored order, so a new item belongs at the end, behind a new constant and a raised
// currentVersion.
constexpr std::int32_t versionWithSections = 3;
constexpr std::int32_t versionWithProjection = 4;
constexpr std::int32_t versionWithMaxGain = 5;
constexpr std::int32_t versionWithVenuePoints = 6;
constexpr std::int32_t versionWithFreqLimit = 7;
constexpr std::int32_t versionWithBuildResults = 8;
constexpr std::int32_t versionWithFlags = 9;
// What archives older than version 4 get as projection; it differs from the 1.0 a newly made array
// starts with.
constexpr double legacyProjection = 0.5;
constexpr double legacyMaxGain = 15.0;

// A point is stored after 8 bytes of tag and padding; a path item after one
// tag byte and a 32-bit word.
constexpr std::size_t pointPadding = 8;
// 8 + 3 * 8 = 32 bytes.
constexpr std::size_t pointSize = pointPadding + 3 * sizeof(double);
constexpr std::uint8_t pathItemTag = 1;
// 1 + 4 + 3 * 8 = 29 bytes, as the fields are written one by one without alignment.
constexpr std::size_t pathItemSize = 1 + sizeof(std::int32_t) + 3 * sizeof(double);
// The least a stored section entry takes: its key, its arrival time and an
// empty transfer function.
constexpr std::size_t sectionEntrySize = sizeof(std::int32_t) + sizeof(double) + 3 * sizeof(std::int32_t);
// 16 + 64 + 16 + 4 = 100 bytes for a record with an empty path, the least one can take; a longer
// path only adds to it.
constexpr std::size_t buildRecordSize = 4 * sizeof(std::int32_t) + 2 * pointSize + 2 * sizeof(double)
    + sizeof(std::int32_t);

// A stored count, refused when negative or more than the archive still holds.
std::uint64_t ReadCount(CArchive& ar, std::size_t itemSize)
{
    std::int32_t count;
    ar >> count;
    // The sign is tested before the cast, which would turn -1 into an enormous unsigned count.
    if (count < 0)
        throw CArchiveException(CArchiveException::badIndex, "negative count in a steerable array");
    // The check comes before anything is read or sized by the count: 1000 points, for example,
    // need 32000 bytes still to come.
    ar.CheckCount(static_cast<std::uint64_t>(count), itemSize);
    return static_cast<std::uint64_t>(count);
}

void StoreCount(CArchive& ar, std::size_t count)
{
    ar << static_cast<std::int32_t>(count);
}

void SerializePoints(CArchive& ar, std::vector<XFGL::vector>& points)
{
    if (ar.IsStoring()) {
        StoreCount(ar, points.size());
        for (XFGL::vector& p : points)
            SerializePointRecord(ar, p);
        return;
    }
    ReadStoredItems(ReadCount(ar, pointSize), points, [&](XFGL::vector& p) { SerializePointRecord(ar, p); });
}

void SerializePathItem(CArchive& ar, XFGL::vector& p)
{
    if (ar.IsStoring()) {
        ar << pathItemTag << std::int32_t(0) << p.x << p.y << p.z;
        return;
    }
    std::uint8_t tag;
    std::int32_t word;
    // The tag and the word are read only to move past them; neither is checked or kept.
    ar >> tag >> word >> p.x >> p.y >> p.z;
}

void SerializeRecord(CArchive& ar, DsaBuildRecord& r)
{
    if (ar.IsStoring()) {
        ar << r.m_nTagAddress << r.m_nSpare << r.m_nTagName << r.m_nSection;
        SerializePointRecord(ar, r.m_vCellPos);
        SerializePointRecord(ar, r.m_vArrayPos);
        ar << r.m_dAimDistance << r.m_dAimAngle;
        StoreCount(ar, r.m_vPath.size());
        for (XFGL::vector& p : r.m_vPath)
            SerializePathItem(ar, p);
        return;
    }
    ar >> r.m_nTagAddress >> r.m_nSpare >> r.m_nTagName >> r.m_nSection;
    SerializePointRecord(ar, r.m_vCellPos);
    SerializePointRecord(ar, r.m_vArrayPos);
    ar >> r.m_dAimDistance >> r.m_dAimAngle;
    // The path comes last in the record because its length varies; everything before it has a
    // fixed size.
    ReadStoredItems(ReadCount(ar, pathItemSize), r.m_vPath, [&](XFGL::vector& p) { SerializePathItem(ar, p); });
}

template <class T>
void SerializeList(CArchive& ar, std::vector<T>& list)
{
    if (ar.IsStoring()) {
        StoreCount(ar, list.size());
        for (T v : list)
            ar << v;
        return;
    }
    ReadStoredItems(ReadCount(ar, sizeof(T)), list, [&](T& v) { ar >> v; });
}

void SerializeFlag(CArchive& ar, bool& flag)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::uint8_t>(flag ? 1 : 0);
        return;
    }
    std::uint8_t b;
    ar >> b;
    // Any byte but zero reads as true, while storing writes just 0 or 1.
    flag = b != 0;
}

// The two directions differ on purpose: storing writes the key here, but when loading the caller
// has already read it, since it needs the key to choose the section passed in.
void SerializeSectionEntry(CArchive& ar, std::int32_t key, DsaSection& section)
{
    if (ar.IsStoring())
        ar << key << section.m_dXOArrivalTime;
    else
        ar >> section.m_dXOArrivalTime;
    section.m_xfTarget.Serialize(ar);
}

}

void SerializeIntList(CArchive& ar, std::vector<std::int32_t>& list)
{
    SerializeList(ar, list);
}

void SerializeDoubleList(CArchive& ar, std::vector<double>& list)
{
    SerializeList(ar, list);
}

void SerializePointRecord(CArchive& ar, XFGL::vector& p)
{
    // Zeroed so that storing writes defined bytes; on reading, the buffer just receives the bytes
    // to be skipped.
    std::uint8_t padding[pointPadding] = {};
    if (ar.IsStoring()) {
        ar.Write(padding, sizeof padding);
        ar << p.x << p.y << p.z;
        return;
    }
    ar.Read(padding, sizeof padding);
    ar >> p.x >> p.y >> p.z;
}

void XF_Dsa::Serialize(CArchive& ar)
{
    // The group comes first in both directions, since the scan further down searches the nested
    // model and needs it in place.
    XF_Group::Serialize(ar);
    if (ar.IsStoring()) {
        // The current version is written whatever version the array was read from, so storing an
        // old array brings it up to the newest layout.
        ar << currentVersion << m_nBeamMode << m_dBeamwidth << m_dSteeringAngle << m_dAsymmetry << m_dFocalDist;
        SerializePointRecord(ar, m_vVenuePoint1);
        SerializePointRecord(ar, m_vVenuePoint2);
        SerializePointRecord(ar, m_vVenuePoint3);
        ar << m_sClusterType << m_sClusterFilename;
        // All four slots are stored, used or not, and m_nSections itself is not.
        StoreCount(ar, m_Sections.size());
        for (DsaSection& section : m_Sections)
            SerializeSectionEntry(ar, section.m_nSourceKey, section);
        ar << m_dProjection << m_dMaxAllowableGain;
        SerializePoints(ar, m_vectVenuePoints);
        ar << m_dFreqLimit;
        SerializeDoubleList(ar, m_vAimAngles);
        SerializeDoubleList(ar, m_vAimAnglesLow);
        SerializeIntList(ar, m_vAuxInts1);
        SerializeIntList(ar, m_vAuxInts2);
        StoreCount(ar, m_vBuildRecords.size());
        for (DsaBuildRecord& record : m_vBuildRecords)
            SerializeRecord(ar, record);
        for (bool* flag : {&m_bSteeringType, &m_bTradGrnd, &m_bTradCeil, &m_bInvtGrnd, &m_bInvtCeil})
            SerializeFlag(ar, *flag);
        ar << m_nMixPosition;
        return;
    }

    std::int32_t version;
    ar >> version >> m_nBeamMode >> m_dBeamwidth >> m_dSteeringAngle >> m_dAsymmetry >> m_dFocalDist;
    m_nDsaVersion = version;
    SerializePointRecord(ar, m_vVenuePoint1);
    SerializePointRecord(ar, m_vVenuePoint2);
    SerializePointRecord(ar, m_vVenuePoint3);
    ar >> m_sClusterType >> m_sClusterFilename;
    if (version >= versionWithSections) {
        // The scan must come before the entries are read: it finds the sections whose keys the
        // entries are matched against, and a scan run afterwards would work on sections already
        // holding their stored targets.
        ScanSections(nullptr, true);
        const std::uint64_t count = ReadCount(ar, sectionEntrySize);
        for (std::uint64_t t = 0; t < count; ++t) {
            std::int32_t key;
            ar >> key;
            DsaSection* section = SectionWithKey(key);
            // An entry whose key matches no section falls back to the slot of its own position:
            // entry 2 goes to m_Sections[2], while an unmatched entry 4 has no slot and is
            // discarded.
            if (!section && t < m_Sections.size())
                section = &m_Sections[t];
            // An entry that belongs to no section is read all the same, so that the
            // items after it stay in place.
            DsaSection discarded;
            SerializeSectionEntry(ar, key, section ? *section : discarded);
        }
    }
    // Both are set before the version tests, so that a version 3 archive ends up with 0.5 and 15
    // instead of whatever the object held.
    m_dProjection = legacyProjection;
    m_dMaxAllowableGain = legacyMaxGain;
    if (version >= versionWithProjection)
        ar >> m_dProjection;
    if (version >= versionWithMaxGain)
        ar >> m_dMaxAllowableGain;
    // The points are taken in their stored order; it is SetVenuePoints that sorts by elevation.
    // Older archives leave the list the object already has, as they do with the frequency limit
    // below.
    if (version >= versionWithVenuePoints)
        SerializePoints(ar, m_vectVenuePoints);
    if (version >= versionWithFreqLimit)
        ar >> m_dFreqLimit;
    if (version >= versionWithBuildResults) {
        SerializeDoubleList(ar, m_vAimAngles);
        SerializeDoubleList(ar, m_vAimAnglesLow);
        SerializeIntList(ar, m_vAuxInts1);
        SerializeIntList(ar, m_vAuxInts2);
        ReadStoredItems(ReadCount(ar, buildRecordSize), m_vBuildRecords,
            [&](DsaBuildRecord& record) { SerializeRecord(ar, record); });
    }
    if (version >= versionWithFlags) {
        // The flags are read in the very order the storing branch lists them; as each is a bare
        // byte, a changed order would swap their meanings unnoticed.
        for (bool* flag : {&m_bSteeringType, &m_bTradGrnd, &m_bTradCeil, &m_bInvtGrnd, &m_bInvtCeil})
            SerializeFlag(ar, *flag);
        ar >> m_nMixPosition;
    }
}
