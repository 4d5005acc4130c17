/*
 * Implements a directional source whose sound is the sum of the members of a nested model,
 * multiplied by the group's own response. Several groups can hold the same nested model; its owner
 * list decides who recalculates it and when it is deleted. Copying and archiving keep that sharing
 * by means of model ids, so that one model is copied or stored once and later groups refer to it.
 * Updating folds the members' revisions into the group's own, which tells caches and callers that
 * something below has changed.
 */
#include "engine/Group.h"

#include "engine/Model.h"
#include "engine/ModelArchiveScope.h"
#include "mfc/Archive.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <typeinfo>

// The 1 is the schema number of the MFC class record. The group's own format version is a separate
// number written by Serialize.
IMPLEMENT_SERIAL(XF_Group, XF_DirSource, 1)

namespace {

constexpr std::int32_t groupArchiveVersion = 7;
constexpr std::int32_t versionWithLock = 7;
constexpr std::int32_t versionWithGroupRev = 5;
// Directional-source formats up to this one stored the nested model first.
constexpr std::int32_t lastVersionWithModelFirst = 6;
constexpr std::int32_t modelFollows = 1;

// Takes the model off the registry of the root the group sits in.
void ForgetInRoot(XF_Model* owner, const XF_Model* model)
{
    if (!owner)
        return;
    auto& registry = owner->GetRootModel()->ModelRegistry();
    for (auto entry = registry.begin(); entry != registry.end();) {
        if (entry->second == model)
            entry = registry.erase(entry);
        else
            ++entry;
    }
}

int ArchiveIdOf(const XF_Model* model)
{
    int id = 0;
    if (!ModelArchiveScope::IdOf(model, id))
        id = model->GetModelId();
    return id;
}

}

// With an owner, the nested model starts from the owner's temperature, humidity, pressure and
// sweep; without one it starts from the model's defaults.
XF_Group::XF_Group(XF_Model* owner)
{
    r0 = 0.0;
    SourceType = sourceGroup;
    revision = 1;
    m_nErrorState = 0;
    m_pModel = owner;
    m_pThisModel = owner ? new XF_Model(owner->m_temperature, owner->m_humidity, owner->m_pressure, owner->StdSweep)
                         : new XF_Model;
    m_pThisModel->AddOwner(this);
    // A new model can land on the address of a deleted one. Forgetting it keeps an old archive id
    // from being found for the new model.
    ModelArchiveScope::Forget(m_pThisModel);
}

// Groups that share a model are copied into groups that share its copy. If two of them hold the
// model with id 4, the first copy registers its new model under 4 in the target's root and the
// second finds it there. Without a target model there is no registry, and each copy gets a nested
// model of its own.
XF_Group::XF_Group(const XF_Group& other, XF_Model* model)
    : XF_DirSource(other, model)
    , m_bModelWritten(other.m_bModelWritten)
    , m_bLocked(other.m_bLocked)
    , GroupRev(other.GroupRev)
{
    if (!other.m_pThisModel)
        return;
    const int id = ArchiveIdOf(other.m_pThisModel);
    if (model) {
        auto& registry = model->GetRootModel()->ModelRegistry();
        const auto shared = registry.find(id);
        if (shared != registry.end()) {
            ShareModel(shared->second);
            return;
        }
    }
    m_pThisModel = new XF_Model(*other.m_pThisModel, this);
    ModelArchiveScope::Forget(m_pThisModel);
    if (model)
        model->GetRootModel()->ModelRegistry()[id] = m_pThisModel;
}

XF_Group::~XF_Group()
{
    ReleaseModel();
}

// RemoveOwner tells whether this was the last owner, and only then is the model deleted. The
// pointer is cleared first, so the group no longer refers to the model while it is taken apart,
// and the root's registry is cleaned before the deletion.
void XF_Group::ReleaseModel()
{
    XF_Model* model = m_pThisModel;
    m_pThisModel = nullptr;
    if (!model || !model->RemoveOwner(this))
        return;
    ForgetInRoot(m_pModel, model);
    delete model;
}

// The model must not be null, and a model held before must already have been released, since the
// pointer is simply overwritten.
void XF_Group::ShareModel(XF_Model* model)
{
    m_pThisModel = model;
    model->AddOwner(this);
}

XferFxnDisplay* XF_Group::Clone(XF_Model* model) const
{
    return new XF_Group(*this, model);
}

bool XF_Group::HasSources() const
{
    if (!m_pThisModel)
        return false;
    // A member group is a source itself, so the tree holds a source exactly when
    // some member is one; a group is updated too often to walk its whole tree.
    for (const auto& entry : m_pThisModel->Curves()) {
        if (dynamic_cast<const XF_AcouSource*>(entry.second))
            return true;
    }
    return false;
}

// Key 0, a missing nested model or a key without a curve falls back to the group's own display
// response. The result is a copy, empty if there is no response at all.
XferFxn XF_Group::MemberDisplayResponse(int key)
{
    XferFxnDisplay* member = key != 0 && m_pThisModel ? m_pThisModel->GetCurve(key) : nullptr;
    XferFxn* response = member ? member->GetDisplayResponse() : GetDisplayResponse();
    return response ? *response : XferFxn();
}

void XF_Group::ClearCache(int mode)
{
    XF_DirSource::ClearCache(mode);
    if (m_pThisModel)
        m_pThisModel->ClearCaches(mode);
}

XferFxn& XF_Group::ResponseAt(
    XferFxn& out, const XFGL::vector& point, bool bypassCache, const SweepDef& sweep, bool flag) const
{
    const XferFxn zero(0.0, 0.0);
    // A product with a zero response is zero anyway, so the members need not be evaluated.
    if (m_XferFxn == zero) {
        out = m_XferFxn;
        return out;
    }
    // A group whose shared model the file did not hold has no members to sum.
    if (!m_pThisModel) {
        out = zero;
        out.SetWideSweep(flag);
        return out;
    }
    const XFGL::vector p = aimer.Transform(point);
    const bool cached = !bypassCache && IsCaching();
    XferFxn members;
    // The cache holds the bare sum of the members under the untransformed point. The sweep flag
    // and the group's own response are applied afterwards on each call, so neither is baked into a
    // stored entry.
    if (!(cached && FindCached(point, sweep, members))) {
        m_pThisModel->ResponseAt(members, p, bypassCache, sweep);
        if (cached)
            StoreCached(point, members);
    }
    members.SetWideSweep(flag);
    std::optional<XferFxn> resampled;
    members *= OwnResponseOn(sweep, resampled);
    out = std::move(members);
    return out;
}

// Adds the complex values of the direct members that are sources, then multiplies by the group's
// own value: (1, 0) and (0, 1) with an own value of 2 give (2, 2). Member groups add their
// contents through the same call. Without sources the result is zero.
ecomplex& XF_Group::PointValue(ecomplex& out, double frequency, const XFGL::vector& point) const
{
    RecordPoint(point, (point - loc).Length());
    out = ecomplex();
    if (m_pThisModel) {
        const XFGL::vector p = aimer.Transform(point);
        for (const auto& entry : m_pThisModel->Curves()) {
            if (const auto* source = dynamic_cast<const XF_AcouSource*>(entry.second)) {
                ecomplex v;
                out = out + source->PointValue(v, frequency, p);
            }
        }
    }
    out = out * m_XferFxn.ValueAt(frequency, true);
    return out;
}

int XF_Group::Update(bool force)
{
    // A call that comes back to this group during its own update reports no change instead of
    // recursing without end.
    if (m_bUpdating)
        return 0;
    m_bUpdating = true;
    const int modelRev = m_pThisModel ? m_pThisModel->ModelRev : 0;
    const int before = revision;
    if (HasSources())
        GroupRev += XF_DirSource::Update(force);
    else
        m_nErrorState = 0;
    // Of all groups that share the model only the front owner recalculates it; the others would
    // repeat the same work.
    if (m_pThisModel && !m_pThisModel->Owners().empty() && m_pThisModel->Owners().front() == this)
        m_pThisModel->RecalcAll(force);
    const int sum = m_pThisModel ? m_pThisModel->SumRevisions() : 0;
    // The cached sums were made from the members' earlier state and are stale once the revisions
    // differ.
    if (sum != modelRev)
        EmptyCache();
    // Revisions read from a file can be as large as an int holds: the sum wraps
    // and the change is told in full only up to the largest int.
    revision = static_cast<int>(static_cast<std::uint32_t>(sum) + static_cast<std::uint32_t>(GroupRev));
    if (revision != before)
        m_tModified = std::time(nullptr);
    m_bUpdating = false;
    // The difference is taken in 64 bits, where it cannot overflow: from 2000000000 to -2000000000
    // it is 4000000000, returned as 2147483647.
    const std::int64_t change = std::llabs(static_cast<std::int64_t>(revision) - before);
    return static_cast<int>(std::min<std::int64_t>(change, std::numeric_limits<int>::max()));
}

// Insufficient access gives -1 and is tested before the lack of sources, which gives -2.
int XF_Group::Edit(int index)
{
    if (GetAccessLevel() < EditThreshold())
        return -1;
    if (!HasSources())
        return -2;
    return XF_DirSource::Edit(index);
}

bool XF_Group::IsEqual(const XferFxnDisplay& other, bool& exactTypeCompared) const
{
    if (!exactTypeCompared)
        exactTypeCompared = typeid(*this) == typeid(XF_Group);
    const auto* o = dynamic_cast<const XF_Group*>(&other);
    if (!o || m_bLocked != o->m_bLocked || GroupRev != o->GroupRev)
        return false;
    // Groups on the same model, or both without one, match at once; otherwise both need a model
    // and the contents are compared.
    const bool models = m_pThisModel == o->m_pThisModel
        || (m_pThisModel && o->m_pThisModel && m_pThisModel->IsEqual(*o->m_pThisModel));
    return models && XF_DirSource::IsEqual(other, exactTypeCompared);
}

void XF_Group::Serialize(CArchive& ar)
{
    const ModelArchiveScope scope;
    XF_DirSource::Serialize(ar);
    if (ar.IsStoring()) {
        int id = 0;
        const bool registered = m_pThisModel && ModelArchiveScope::IdOf(m_pThisModel, id);
        if (m_pThisModel && !registered)
            id = m_pThisModel->GetModelId();
        ar << groupArchiveVersion << static_cast<std::int32_t>(m_bLocked ? 1 : 0) << GroupRev
           << static_cast<std::int32_t>(id);
        m_bModelWritten = m_pThisModel && !registered;
        ar << static_cast<std::int32_t>(m_bModelWritten ? modelFollows : 0);
        if (m_bModelWritten) {
            // Registered before its contents are written, so a group reached while writing them
            // that holds the same model stores only the id.
            ModelArchiveScope::Register(id, m_pThisModel);
            m_pThisModel->Serialize(ar);
        }
        return;
    }
    // In the older layout the model is read before the group's version number. Group versions
    // below 5 held no GroupRev, and the revision read so far stands in for it.
    if (m_nVersion <= lastVersionWithModelFirst) {
        if (!m_pThisModel)
            ShareModel(new XF_Model);
        m_pThisModel->Serialize(ar);
        std::int32_t version;
        ar >> version;
        if (version >= versionWithGroupRev)
            ar >> GroupRev;
        else
            GroupRev = revision;
        m_bModelWritten = true;
        return;
    }
    std::int32_t version;
    ar >> version;
    // Older versions hold no lock, so the current value stays as it is.
    if (version >= versionWithLock) {
        std::int32_t locked;
        ar >> locked;
        m_bLocked = locked == 1;
    }
    std::int32_t id;
    std::int32_t follows;
    ar >> GroupRev >> id >> follows;
    m_bModelWritten = follows == modelFollows;
    if (m_bModelWritten) {
        if (!m_pThisModel)
            ShareModel(new XF_Model);
        m_pThisModel->Serialize(ar);
        ModelArchiveScope::Register(id, m_pThisModel);
        return;
    }
    // No model follows when an earlier group in the archive has already brought it. The present
    // one is given up and the shared one looked up by id; if the id is unknown, the group stays
    // without a model, which the other methods allow for.
    ReleaseModel();
    if (XF_Model* shared = ModelArchiveScope::Find(id))
        ShareModel(shared);
}
