// The framework form of a subwoofer array: its steerable-array part, then the
// counts, the outlines, the whole delay grid and the row tables.

#include "engine/Sub.h"

#include "mfc/Archive.h"

#include <string>

namespace {

// The loader tests the stored number against these three, so a field added at the end of the
// stream needs a higher number of its own and a test like theirs.
constexpr std::int32_t versionWithShape = 2;
constexpr std::int32_t versionWithRowGroups = 3;
constexpr std::int32_t versionWithOrientation = 4;

// A count the tables must hold: anything else would lead the build routine
// past them.
std::int32_t ReadTableCount(CArchive& ar, std::int32_t limit, const char* what)
{
    std::int32_t count;
    ar >> count;
    // A count equal to the limit is accepted, since it fills a table exactly. A negative or larger
    // one ends the load with badIndex, and what names the count in the message.
    if (count < 0 || count > limit)
        throw CArchiveException(CArchiveException::badIndex,
            std::string("subwoofer array ") + what + " count " + std::to_string(count) + " is out of range");
    return count;
}

template <std::size_t N>
void SerializeRecords(CArchive& ar, std::array<XFGL::vector, N>& points)
{
    for (XFGL::vector& p : points)
        SerializePointRecord(ar, p);
}

template <class Values>
void SerializeValues(CArchive& ar, Values& values)
{
    // The whole table goes through, not just the entries in use, so its size in the stream does
    // not depend on the counts.
    for (double& v : values) {
        if (ar.IsStoring())
            ar << v;
        else
            ar >> v;
    }
}

}

// One routine for both directions: the storing half returns early and the rest loads. Both halves
// must name the same fields in the same order, because the stream carries no field names.
void XF_Sub::Serialize(CArchive& ar)
{
    XF_Dsa::Serialize(ar);
    // Written as zeros, read and discarded.
    std::array<XFGL::vector, MaxOutlinePoints> reserved;
    if (ar.IsStoring()) {
        ar << currentVersion << m_nElementCount << m_nColumns << m_nLayers << m_nRows;
        SerializeRecords(ar, reserved);
        ar << m_nVertOutline << m_nVertDense;
        SerializeRecords(ar, m_vVertOutline);
        SerializeValues(ar, m_dVertDenseR);
        SerializeValues(ar, m_dVertDenseZ);
        ar << m_nHorzOutline << m_nHorzDense;
        SerializeRecords(ar, m_vHorzOutline);
        SerializeValues(ar, m_dHorzDenseX);
        SerializeValues(ar, m_dHorzDenseY);
        SerializeValues(ar, m_dDelayGrid);
        ar << m_dReserved << m_dShape << m_dDesignFrequency;
        for (int i = 0; i < MaxAxisEntries; ++i)
            ar << m_dRowPhase[i] << m_dRowGroupDelay[i];
        ar << m_nOrientation;
        return;
    }

    std::int32_t version;
    ar >> version >> m_nElementCount;
    // Keeps the number that was read, while storing writes currentVersion, so an old array saved
    // again takes the current layout.
    m_nSubVersion = version;
    m_nColumns = ReadTableCount(ar, MaxAxisEntries, "column");
    m_nLayers = ReadTableCount(ar, MaxAxisEntries, "layer");
    m_nRows = ReadTableCount(ar, MaxAxisEntries, "row");
    SerializeRecords(ar, reserved);
    m_nVertOutline = ReadTableCount(ar, MaxOutlinePoints, "vertical outline");
    m_nVertDense = ReadTableCount(ar, MaxOutlinePoints, "vertical dense");
    SerializeRecords(ar, m_vVertOutline);
    SerializeValues(ar, m_dVertDenseR);
    SerializeValues(ar, m_dVertDenseZ);
    m_nHorzOutline = ReadTableCount(ar, MaxOutlinePoints, "horizontal outline");
    m_nHorzDense = ReadTableCount(ar, MaxOutlinePoints, "horizontal dense");
    SerializeRecords(ar, m_vHorzOutline);
    SerializeValues(ar, m_dHorzDenseX);
    SerializeValues(ar, m_dHorzDenseY);
    SerializeValues(ar, m_dDelayGrid);
    ar >> m_dReserved;
    // An older stream ends before these fields, so each is read only from its version on. A
    // version 2 stream gives m_dShape and leaves the design frequency, row phases, group delays
    // and orientation as they were in the object.
    if (version >= versionWithShape)
        ar >> m_dShape;
    if (version >= versionWithRowGroups) {
        ar >> m_dDesignFrequency;
        for (int i = 0; i < MaxAxisEntries; ++i)
            ar >> m_dRowPhase[i] >> m_dRowGroupDelay[i];
    }
    if (version >= versionWithOrientation)
        ar >> m_nOrientation;
}
