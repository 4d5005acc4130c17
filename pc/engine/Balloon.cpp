/*
 * Creates, copies, compares, stores and edits a directivity balloon, a group whose members live in
 * the nested model m_pThisModel. The axial multipliers are keyed by member pointers, which mean
 * something in one model alone, so copying, comparing, storing and loading go through the members'
 * integer keys instead. A forced update empties the cache, updates the group and then refreshes
 * the axial data. Loading an older archive or one with unusable keys leaves the multiplier map
 * empty, and the first evaluation that needs two planes fills it again.
 */
#include "engine/Balloon.h"

#include "engine/AngleTerms.h"
#include "engine/EngineDialogs.h"
#include "engine/Model.h"
#include "mfc/Archive.h"

#include <QDir>

#include <typeinfo>

IMPLEMENT_SERIAL(XF_Balloon, XF_Group, 1)

namespace {

// The version written. Each threshold below names the first version that holds the fields in
// question; version 3 also brought the checksum and the axial response.
constexpr std::int32_t balloonArchiveVersion = 3;
constexpr std::int32_t versionWithLocation = 2;
constexpr std::int32_t versionWithMultipliers = 3;
// The stored location's first bytes mean nothing to a reader.
constexpr std::size_t locationHeaderBytes = 8;
constexpr int lowestMemberKey = 1;
// Keys from 1 to 256, both included, are accepted on loading.
constexpr int highestMemberKey = 256;
constexpr int balloonEditThreshold = 99;

// The multipliers of the balloon's map in the key order of their members.
std::vector<const XferFxn*> MultipliersInKeyOrder(const XF_Balloon& balloon)
{
    // Members without a multiplier are left out, so the result can be shorter than the member
    // list. The pointers refer into the balloon's map and hold until that map changes.
    std::vector<const XferFxn*> values;
    if (!balloon.m_pThisModel)
        return values;
    for (const auto& entry : balloon.m_pThisModel->Curves()) {
        const auto found = balloon.m_xfdAxialMult.find(dynamic_cast<const XF_AcouSource*>(entry.second));
        if (found != balloon.m_xfdAxialMult.end())
            values.push_back(&found->second);
    }
    return values;
}

}

XF_Balloon::XF_Balloon(XF_Model* owner)
    : XF_Group(owner)
{
    SourceType = BalloonSourceType;
    m_dMicDist = 1.0;
    m_dMicAngle = 0.0;
}

// The abort flag and the mutex are not carried over: the copy starts unstopped and with a lock of
// its own.
XF_Balloon::XF_Balloon(const XF_Balloon& other, XF_Model* model)
    : XF_Group(other, model)
    , m_vMsmtLoc(other.m_vMsmtLoc)
    , m_nInterpMethod(other.m_nInterpMethod)
    , m_xfAxialResponse(other.m_xfAxialResponse)
    , m_nCheckSum(other.m_nCheckSum)
{
    if (!other.m_pThisModel || !m_pThisModel)
        return;
    // The multipliers cannot be copied as a map, because its keys point to the other balloon's
    // members. Each one is moved over by key: the value of the member at key 3 goes to the member
    // at key 3 of this balloon's own model.
    for (const auto& entry : other.m_pThisModel->Curves()) {
        const auto found = other.m_xfdAxialMult.find(dynamic_cast<const XF_AcouSource*>(entry.second));
        if (found == other.m_xfdAxialMult.end())
            continue;
        if (const auto* member = dynamic_cast<const XF_AcouSource*>(m_pThisModel->GetCurve(entry.first)))
            m_xfdAxialMult[member] = found->second;
    }
}

XferFxnDisplay* XF_Balloon::Clone(XF_Model* model) const
{
    return new XF_Balloon(*this, model);
}

// An unforced update leaves cache and axial data alone. In a forced one the order counts: the
// members have to be up to date before their axial responses are taken.
int XF_Balloon::Update(bool force)
{
    if (!force)
        return XF_Group::Update(false);
    EmptyCache();
    const int result = XF_Group::Update(true);
    UpdateAxialData();
    return result;
}

// Returns -1 when the access level is below the threshold, 0 when there are no dialogs or the user
// cancels, and 1 once the fields are taken over.
int XF_Balloon::Edit(int)
{
    if (GetAccessLevel() < balloonEditThreshold)
        return -1;
    EngineDialogs* dialogs = EngineDialogs::Installed();
    EngineDialogs::BalloonEdit edit{SourceFields(false, BalloonSourceType, r0, width, height), m_nInterpMethod};
    if (!dialogs || dialogs->AskBalloon(edit) != EngineDialogs::Ok)
        return 0;
    TakeSourceFields(edit.source);
    m_nInterpMethod = edit.interpolation;
    const int changed = Update(false);
    // RecalcAll runs before the test below, so that it is carried out even when the update alone
    // already calls for a redraw.
    const bool recalculated = m_pModel && m_pModel->RecalcAll(false);
    if (m_pModel && (changed != 0 || recalculated))
        m_pModel->UpdateAllViews(XF_Model::hintSourceEdited);
    return 1;
}

// Returns 0 on every path; the user learns of trouble through messages. Members that are not
// polars, or whose distance is not positive, are passed over.
int XF_Balloon::ExportEtx()
{
    EngineDialogs* dialogs = EngineDialogs::Installed();
    std::vector<XF_Polar*> polars;
    bool horizontal = false;
    bool vertical = false;
    if (m_pThisModel) {
        for (const auto& entry : m_pThisModel->Curves()) {
            auto* polar = dynamic_cast<XF_Polar*>(entry.second);
            if (!polar || !(polar->m_dMicDist > 0.0))
                continue;
            polars.push_back(polar);
            // The plane angle is in radians and is turned into degrees, so pi / 2 becomes 90. Both
            // comparisons are exact: a polar at 89 degrees is exported but does not count as the
            // vertical one.
            const double plane = polar->m_dMicAngle * angle_terms::halfTurnDegrees / M_PI;
            horizontal = horizontal || plane == 0.0;
            vertical = vertical || plane == angle_terms::quarterTurnDegrees;
        }
    }
    // Needs at least two polars, among them one at 0 and one at 90 degrees. Two polars at 0 and 45
    // end here.
    if (polars.size() < 2 || !horizontal || !vertical) {
        if (dialogs)
            dialogs->ShowMessage(QStringLiteral("Two polars were not found\n in this balloon."));
        return 0;
    }
    EngineDialogs::PolarExport request{QDir::homePath(), false, false, false};
    if (!dialogs || dialogs->AskPolarExport(request) != EngineDialogs::Ok)
        return 0;
    const std::string folder = request.folder.toStdString();
    for (XF_Polar* polar : polars) {
        // The polar that failed has told the user; the others would write into the
        // same folder.
        if (polar->ExportAngleFiles(folder, request.scaleToOneMetre, request.removeAirAbsorption, request.usableBand)
            != 0)
            break;
    }
    return 0;
}

// The cheap fields are compared first, then the multipliers, and the group's own comparison comes
// last.
bool XF_Balloon::IsEqual(const XferFxnDisplay& other, bool& exactTypeCompared) const
{
    // A flag that is already set is kept. Otherwise it becomes true when this object is exactly an
    // XF_Balloon and not of a derived type.
    if (!exactTypeCompared)
        exactTypeCompared = typeid(*this) == typeid(XF_Balloon);
    const auto* o = dynamic_cast<const XF_Balloon*>(&other);
    if (!o || m_vMsmtLoc != o->m_vMsmtLoc || m_nInterpMethod != o->m_nInterpMethod
        || m_xfAxialResponse != o->m_xfAxialResponse || m_nCheckSum != o->m_nCheckSum
        || m_xfdAxialMult.size() != o->m_xfdAxialMult.size())
        return false;
    // The keys point into different models: the values are paired by their
    // members' keys.
    const std::vector<const XferFxn*> mine = MultipliersInKeyOrder(*this);
    const std::vector<const XferFxn*> theirs = MultipliersInKeyOrder(*o);
    // Equal map sizes do not settle this, since an entry whose member is no longer in the model is
    // missing from these lists.
    if (mine.size() != theirs.size())
        return false;
    for (std::size_t i = 0; i < mine.size(); ++i) {
        if (*mine[i] != *theirs[i])
            return false;
    }
    return XF_Group::IsEqual(other, exactTypeCompared);
}

// ResponseAt has applied the balloon's own transfer function already.
ecomplex& XF_Balloon::PointValue(ecomplex& out, double frequency, const XFGL::vector& point) const
{
    // Takes the whole response on the default sweep, with the cache allowed, and reads the one
    // frequency from it.
    XferFxn response;
    ResponseAt(response, point, false, SweepDef::GetDefault(), false);
    out = response.ValueAt(frequency, true);
    return out;
}

// Storing and loading must keep the same field order, the group's part first.
void XF_Balloon::Serialize(CArchive& ar)
{
    XF_Group::Serialize(ar);
    if (ar.IsStoring()) {
        ar << balloonArchiveVersion << m_nInterpMethod;
        // Zeros fill the place of the header, so that the coordinates stay at the offset where
        // loading looks for them.
        const std::uint8_t header[locationHeaderBytes] = {};
        ar.Write(header, sizeof header);
        ar << m_vMsmtLoc.x << m_vMsmtLoc.y << m_vMsmtLoc.z << m_nCheckSum;
        // Collected before anything is written, because the count precedes the entries and covers
        // just those multipliers whose member is still in the model.
        std::vector<std::pair<int, XferFxn*>> entries;
        if (m_pThisModel) {
            for (const auto& entry : m_pThisModel->Curves()) {
                const auto found = m_xfdAxialMult.find(dynamic_cast<const XF_AcouSource*>(entry.second));
                if (found != m_xfdAxialMult.end())
                    entries.emplace_back(entry.first, &found->second);
            }
        }
        ar << static_cast<std::int32_t>(entries.size());
        for (auto& entry : entries) {
            ar << static_cast<std::int32_t>(entry.first);
            entry.second->Serialize(ar);
        }
        m_xfAxialResponse.Serialize(ar);
        return;
    }
    // Cleared ahead of the early return below, so that multipliers from before the load do not
    // outlive their members.
    m_xfdAxialMult.clear();
    std::int32_t version;
    ar >> version >> m_nInterpMethod;
    m_vMsmtLoc = XFGL::vector();
    if (version >= versionWithLocation) {
        std::uint8_t header[locationHeaderBytes];
        ar.Read(header, sizeof header);
        ar >> m_vMsmtLoc.x >> m_vMsmtLoc.y >> m_vMsmtLoc.z;
    }
    if (version < versionWithMultipliers)
        return;
    std::int32_t count;
    ar >> m_nCheckSum >> count;
    if (count < 0)
        throw CArchiveException(CArchiveException::badIndex, "negative multiplier count");
    // The count comes from the archive and is checked before the loop, with the four bytes of the
    // key as the least an entry can take.
    ar.CheckCount(static_cast<std::uint64_t>(count), sizeof(std::int32_t));
    bool keyOutside = false;
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t key;
        XferFxn multiplier;
        ar >> key;
        multiplier.Serialize(ar);
        // The multiplier has been read by now, so skipping the entry leaves the archive at the
        // start of the next one.
        if (key < lowestMemberKey || key > highestMemberKey) {
            keyOutside = true;
            continue;
        }
        XferFxnDisplay* curve = m_pThisModel ? m_pThisModel->GetCurve(key) : nullptr;
        if (const auto* member = dynamic_cast<const XF_AcouSource*>(curve))
            m_xfdAxialMult[member] = std::move(multiplier);
    }
    // A multiplier map that names keys no member can have is computed anew.
    if (keyOutside) {
        // The axial response is still read afterwards, as it follows in the archive whatever the
        // keys were.
        m_xfdAxialMult.clear();
        m_nCheckSum = -1;
    }
    m_xfAxialResponse.Serialize(ar);
}
