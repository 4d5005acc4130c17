/*
 * Holds a document's curves by key, in a tree: a group among the curves can carry a nested model,
 * and a nested model lists the groups that own it. Lookup, traversal and settings go down through
 * groups; root, access level, positions, view hints and titles go up through the first owner.
 * Recalculation updates a model's curves and its owners' models in repeated passes until nothing
 * changes. The model owns its curves and export data and deletes both, while the thread-local
 * counters above the constructors tie nested recalculations and comparisons together.
 */
#include "engine/Model.h"

#include "engine/EngineNotices.h"
#include "engine/FFT.h"
#include "engine/Group.h"
#include "engine/ModelArchiveScope.h"
#include "engine/XferFxnDisplay.h"

#include <atomic>
#include <cmath>
#include <cstdlib>

IMPLEMENT_SERIAL(XF_Model, CObject, 1)

namespace {

// A model may go through 64 passes with changes; the next one gives up whatever it finds.
constexpr int maximumRecalcPasses = 64;
constexpr int keyPathRadix = 256;
constexpr int keyPathMask = 0xFF;
constexpr int lowestKey = -9999;
constexpr double speedOfSoundAtZero = 331.4;
// The speed of sound is scaled from 0 degrees Celsius taken as 273 kelvin.
constexpr double speedOfSoundKelvin = 273.0;

// A count and not a flag, because comparing groups can compare their nested models inside an outer
// comparison.
thread_local int comparingCurves = 0;
// Recalculations nest through groups and owners; once one of them gives up on a
// circular reference, every enclosing one stops after its pass, or the passes of
// each level would multiply.
thread_local int recalculationDepth = 0;
thread_local bool iterationLimitReached = false;
std::atomic<int> lastModelId{0};

}

XF_Model::XF_Model()
    : XF_Model(FactoryTemperature, FactoryHumidity, FactoryPressure, SweepDef::GetDefault())
{
}

XF_Model::XF_Model(double temperature, double humidity, double pressure, const SweepDef& sweep)
    : StdSweep(sweep)
    , m_temperature(temperature)
    , m_humidity(humidity)
    , m_pressure(pressure)
    , m_pFFT(std::make_unique<CFFT>())
    , m_pExportData(new CExportData)
    , m_nModelId(++lastModelId)
{
    m_pExportData->m_pModel = this;
}

// Copies the settings and clones the curves under their old keys, so references by number still
// hold in the copy. The copy gets its own FFT, export data and model id.
XF_Model::XF_Model(const XF_Model& source, XF_Group* owner)
    : StdSweep(source.StdSweep)
    , NextCurveKey(source.NextCurveKey)
    , ModelRev(source.ModelRev)
    , m_temperature(source.m_temperature)
    , m_humidity(source.m_humidity)
    , m_pressure(source.m_pressure)
    , m_pFFT(std::make_unique<CFFT>())
    , m_nAccessLevel(source.m_nAccessLevel)
    , m_dInterferenceWidth(source.m_dInterferenceWidth)
    , m_bAirLoss(source.m_bAirLoss)
    , m_pExportData(source.CopyExportData().release())
    , m_nModelId(++lastModelId)
{
    m_pExportData->m_pModel = this;
    // The owner has to be listed before GetRootModel is asked and before curves are cloned, as
    // both the walk to the root and the clones' view of it go through this list.
    if (owner)
        m_Owners.push_back(owner);
    description = source.description;
    for (int i = 0; i < 5; ++i)
        m_dScale[i] = source.m_dScale[i];
    const bool root = GetRootModel() == this;
    // Only a model that is its own root empties its registry, before and after cloning. Nested
    // copies made meanwhile leave the root's entries alone.
    if (root)
        m_ModelRegistry.clear();
    for (const auto& entry : source.m_Curves) {
        if (XferFxnDisplay* clone = entry.second->Clone(this))
            m_Curves.emplace(entry.first, clone);
    }
    if (root)
        m_ModelRegistry.clear();
}

XF_Model::~XF_Model()
{
    m_pFFT.reset();
    ModelArchiveScope::Forget(this);
    {
        // Closing is announced and the pending export aborted under the guard. The wait releases
        // the guard, so the calculating thread can finish and clear the pending pointer; deleting
        // the export data earlier would pull it away from under that thread.
        std::unique_lock<std::mutex> lock(m_ExportGuard);
        m_bClosing = true;
        if (m_pPendingExport) {
            m_pPendingExport->Abort(false);
            // The calculating thread cannot be waited for from within its own call.
            if (m_CalculatingThread != std::this_thread::get_id())
                m_ExportEnded.wait(lock, [this] { return m_pPendingExport == nullptr; });
        }
        delete m_pExportData;
        m_pExportData = nullptr;
    }
    DeleteCurves();
}

void XF_Model::DeleteCurves()
{
    // A group deletes its model with its last owner, so each curve goes once even
    // where groups share models.
    CurveMap curves;
    // The map is emptied before the first delete, so a curve's destructor that looks into this
    // model finds no curve already deleted.
    curves.swap(m_Curves);
    for (auto& entry : curves)
        delete entry.second;
}

// Takes over the curve in every case, and deletes it when its group is not found or its key is
// taken. The key is returned even then, so a caller has to look the curve up before using the
// pointer again.
int XF_Model::AddCurve(XferFxnDisplay* curve, XF_Model* owner, int key)
{
    curve->m_pModel = owner ? owner : this;
    // A key above 256 is a path: the low byte is the group's key here, the rest is the key inside
    // its nested model. 773 is 3 * 256 + 5, so the curve becomes curve 3 of group 5. The remainder
    // may itself be such a path.
    if (key > keyPathRadix) {
        auto* group = dynamic_cast<XF_Group*>(FindCurve(std::to_string(key & keyPathMask)));
        if (!group || !group->m_pThisModel) {
            delete curve;
            return key;
        }
        group->m_pThisModel->AddCurve(curve, group->m_pThisModel, key / keyPathRadix);
        return key;
    }
    if (key == 0)
        key = NextKey();
    if (auto* group = dynamic_cast<XF_Group*>(curve)) {
        group->m_pModel = this;
        // A nested model takes on the air and sweep of the model it joins, and its setters pass
        // them on to deeper groups.
        if (XF_Model* nested = group->m_pThisModel) {
            nested->SetTemperature(m_temperature);
            nested->SetHumidity(m_humidity);
            nested->SetStdSweep(StdSweep);
            nested->SetAirLoss(m_bAirLoss);
        }
    }
    // On a duplicate key the curve already there stays and the new one goes.
    if (!m_Curves.emplace(key, curve).second)
        delete curve;
    return key;
}

// The map is ordered, so its last key is the largest: after 1, 2 and 7 comes 8, and gaps are not
// filled.
int XF_Model::NextKey()
{
    int key = lowestKey;
    if (m_Curves.empty())
        key = 1;
    else
        key = std::max(key, m_Curves.rbegin()->first + 1);
    NextCurveKey = key;
    return key;
}

XferFxnDisplay* XF_Model::GetCurve(int key) const
{
    const auto entry = m_Curves.find(key);
    return entry == m_Curves.end() ? nullptr : entry->second;
}

// Follows a path of keys separated by colons, after dropping everything up to the first '#'. "3:5"
// is curve 5 in the nested model of group 3; a 0 inside a nested model steps out to the model of
// its first owner, so "0:2" is curve 2 there. The added colon lets the last number be read like
// the others. A path that ends on such a 0 gives null.
XferFxnDisplay* XF_Model::FindCurve(const std::string& reference) const
{
    const std::size_t hash = reference.find('#');
    const std::string path = (hash == std::string::npos ? reference : reference.substr(hash + 1)) + ":";
    const XF_Model* model = this;
    XferFxnDisplay* found = nullptr;
    std::size_t start = 0;
    for (std::size_t colon = path.find(':'); colon != std::string::npos; colon = path.find(':', start)) {
        const int number = std::atoi(path.substr(start, colon - start).c_str());
        start = colon + 1;
        // There is no model to search after a group without a nested one or an owner without a
        // model, so further numbers give null.
        if (!model) {
            found = nullptr;
            continue;
        }
        if (number == 0 && !model->m_Owners.empty()) {
            model = model->m_Owners.front()->m_pModel;
            found = nullptr;
            continue;
        }
        found = model->GetCurve(number);
        if (!found)
            return nullptr;
        if (auto* group = dynamic_cast<XF_Group*>(found))
            model = group->m_pThisModel;
    }
    return found;
}

// Walks the curves depth first, a group before its members, one curve per call. The stack is the
// position, with one iterator range per level: the caller starts with it empty, passes it back
// unchanged and must not remove curves it points to in between. Null marks the end and leaves the
// stack empty, so one more call would start over.
XferFxnDisplay* XF_Model::NextCurveDeep(CurveStack& stack, int* key, int flags) const
{
    XferFxnDisplay* candidate = nullptr;
    bool first = stack.empty();
    if (first) {
        if (m_Curves.empty())
            return nullptr;
        stack.emplace_back(m_Curves.begin(), m_Curves.end());
    }
    for (;;) {
        if (!first) {
            // The descent does not ask whether the group passed the filter, so a marked curve is
            // found inside an unmarked group too.
            auto* group = dynamic_cast<XF_Group*>(stack.back().first->second);
            if (group && group->m_pThisModel && !group->m_pThisModel->m_Curves.empty()) {
                const CurveMap& nested = group->m_pThisModel->m_Curves;
                stack.emplace_back(nested.begin(), nested.end());
            } else {
                ++stack.back().first;
                // Each finished level is dropped and its group stepped over in the level above,
                // which may end that level as well.
                while (stack.back().first == stack.back().second) {
                    stack.pop_back();
                    if (stack.empty())
                        return nullptr;
                    ++stack.back().first;
                }
            }
        }
        first = false;
        candidate = stack.back().first->second;
        // The key counts within the curve's own model; it is not a path from the starting one.
        if (key)
            *key = stack.back().first->first;
        bool accepted = true;
        if (flags & markedCurves)
            accepted = candidate->m_bMarked;
        if (accepted && (flags & visibleSources)) {
            auto* group = dynamic_cast<XF_Group*>(candidate);
            accepted = candidate->visible && (!group || group->HasSources());
        }
        if (accepted)
            return candidate;
    }
}

int XF_Model::GetKey(const XferFxnDisplay* curve) const
{
    for (const auto& entry : m_Curves) {
        if (entry.second == curve)
            return entry.first;
    }
    return 0;
}

XF_Model* XF_Model::GetRootModel()
{
    XF_Model* model = this;
    while (!model->m_Owners.empty() && model->m_Owners.front()->m_pModel)
        model = model->m_Owners.front()->m_pModel;
    return model;
}

// Takes the level of the root, but gives 0 as soon as a model on the way up is being destroyed.
int XF_Model::GetAccessLevel() const
{
    const XF_Model* model = this;
    for (;;) {
        if (model->m_bClosing)
            return 0;
        if (model->m_Owners.empty() || !model->m_Owners.front()->m_pModel)
            return model->m_nAccessLevel;
        model = model->m_Owners.front()->m_pModel;
    }
}

// True means no owner is left, which tells the caller that nothing holds the model any more.
bool XF_Model::RemoveOwner(const XF_Group* group)
{
    m_Owners.erase(std::remove(m_Owners.begin(), m_Owners.end(), group), m_Owners.end());
    return m_Owners.empty();
}

bool XF_Model::IsComparingCurves()
{
    return comparingCurves > 0;
}

// Compares the plain fields first, so the export data is copied and the curves are walked only for
// models that still match.
bool XF_Model::IsEqual(const XF_Model& other) const
{
    if (NextCurveKey != other.NextCurveKey || m_temperature != other.m_temperature
        || m_humidity != other.m_humidity || m_pressure != other.m_pressure || ModelRev != other.ModelRev
        || description != other.description || m_dInterferenceWidth != other.m_dInterferenceWidth
        || StdSweep != other.StdSweep || m_Curves.size() != other.m_Curves.size())
        return false;
    if (this != &other) {
        const std::unique_ptr<CExportData> mine = CopyExportData();
        const std::unique_ptr<CExportData> theirs = other.CopyExportData();
        if (!mine->IsEqual(*theirs))
            return false;
    }
    // Each curve comparison would compare the two models again.
    ++comparingCurves;
    bool equal = true;
    // Both maps are sorted and of equal size, so they can be walked side by side without a check
    // on b.
    for (auto a = m_Curves.begin(), b = other.m_Curves.begin(); equal && a != m_Curves.end(); ++a, ++b) {
        bool exact = false;
        equal = a->first == b->first && a->second->IsEqual(*b->second, exact);
    }
    --comparingCurves;
    return equal;
}

// No microphone curve kind exists, so every curve counts.
int XF_Model::SumRevisions() const
{
    // Only ever compared for equality, so the sum may wrap, as revisions read
    // from a file can be as large as an int holds.
    std::uint32_t sum = 0;
    for (const auto& entry : m_Curves)
        sum += static_cast<std::uint32_t>(entry.second->GetRevision());
    return static_cast<int>(sum);
}

// Each step turns the point by the group's aim and then adds its location, from the innermost
// group outward. With no turn and a location of (1, 0, 0), (0, 2, 0) becomes (1, 2, 0). At the
// stop group the walk ends before that group's own step, leaving the point in its members' frame.
XFGL::vector XF_Model::ToGlobal(const XFGL::vector& point, const XF_Group* stop) const
{
    XFGL::vector p = point;
    const XF_Model* model = this;
    while (!model->m_Owners.empty() && model->m_Owners.front() != stop) {
        const XF_Group* group = model->m_Owners.front();
        p = group->loc + group->mic_aimer.Transform(p);
        model = group->m_pModel;
        if (!model)
            break;
    }
    return p;
}

// Goes down one level; the nested setters call this again for theirs. A setter whose value already
// matches returns early, which ends the descent.
void XF_Model::PassDownAirAndSweep()
{
    for (auto& entry : m_Curves) {
        auto* group = dynamic_cast<XF_Group*>(entry.second);
        if (!group || !group->m_pThisModel)
            continue;
        group->m_pModel = this;
        group->m_pThisModel->SetTemperature(m_temperature);
        group->m_pThisModel->SetHumidity(m_humidity);
        group->m_pThisModel->SetStdSweep(StdSweep);
        group->m_pThisModel->SetAirLoss(m_bAirLoss);
    }
}

void XF_Model::SetTemperature(double temperature)
{
    if (m_temperature == temperature)
        return;
    m_temperature = temperature;
    PassDownAirAndSweep();
}

void XF_Model::SetHumidity(double humidity)
{
    if (m_humidity == humidity)
        return;
    m_humidity = humidity;
    PassDownAirAndSweep();
}

void XF_Model::SetStdSweep(const SweepDef& sweep)
{
    if (!(StdSweep != sweep))
        return;
    StdSweep = sweep;
    PassDownAirAndSweep();
}

void XF_Model::SetAirLoss(bool enabled)
{
    if (m_bAirLoss == enabled)
        return;
    m_bAirLoss = enabled;
    PassDownAirAndSweep();
}

double XF_Model::SpeedOfSoundAt(double temperature)
{
    // At 20 degrees this gives 331.4 * sqrt(293 / 273), about 343.3.
    return speedOfSoundAtZero * std::sqrt((temperature + speedOfSoundKelvin) / speedOfSoundKelvin);
}

bool XF_Model::RecalcAll(bool force)
{
    // Owners are recalculated from within a pass and can lead back here; the inner call reports no
    // change instead of recursing without end.
    if (m_bRecalculating)
        return false;
    m_bRecalculating = true;
    if (recalculationDepth++ == 0)
        iterationLimitReached = false;
    const ScopedDefaultSweep standard(StdSweep);
    // The forced round comes first and is not counted; the result tells only whether the passes
    // after it changed something.
    if (force) {
        for (auto& entry : m_Curves)
            entry.second->Update(true);
    }
    bool changed = false;
    // One pass is not enough when a curve depends on one with a higher key, which is updated after
    // it; the next pass picks that up. The loop ends with the first pass that changes nothing.
    for (int pass = 1;; ++pass) {
        // Counted, not summed: a forged revision in a file can make one change
        // as large as an int holds.
        int sum = 0;
        for (auto& entry : m_Curves)
            sum += entry.second->Update(false) != 0 ? 1 : 0;
        // Runs over a copy, so the loop holds even if an owner's recalculation alters the owner
        // list.
        for (XF_Group* owner : std::vector<XF_Group*>(m_Owners)) {
            if (owner->m_pModel && owner->m_pModel->RecalcAll(false))
                ++sum;
        }
        if (pass > maximumRecalcPasses || iterationLimitReached) {
            // The notice is posted once for a whole nest of recalculations, by the one that runs
            // out of passes; the others see the flag and just stop.
            if (!iterationLimitReached)
                PostEngineNotice(QStringLiteral("Iteration limit reached - probable circular reference"));
            iterationLimitReached = true;
            changed = false;
            break;
        }
        if (sum == 0)
            break;
        changed = true;
    }
    ModelRev = SumRevisions();
    m_bRecalculating = false;
    --recalculationDepth;
    return changed;
}

// Hints travel to a framework document or up the owner groups; no model of this
// program has a document, so they reach the root and end there.
void XF_Model::UpdateAllViews(int hint)
{
    const ScopedDefaultSweep standard(StdSweep);
    if (!m_Owners.empty() && m_Owners.front()->m_pModel)
        m_Owners.front()->m_pModel->UpdateAllViews(hint);
    else if (m_pViewListener)
        m_pViewListener->OnModelUpdate(*this, hint);
}

std::string XF_Model::DocumentTitle() const
{
    // The model's own listener comes first; an empty title from it passes the question on to the
    // owner's model.
    if (m_pViewListener) {
        std::string title = m_pViewListener->DocumentTitle();
        if (!title.empty())
            return title;
    }
    if (!m_Owners.empty() && m_Owners.front()->m_pModel)
        return m_Owners.front()->m_pModel->DocumentTitle();
    return std::string();
}

void XF_Model::ClearCaches(int mode)
{
    for (auto& entry : m_Curves) {
        // Curves that are not directional sources are passed over. A group is one, so its own
        // ClearCache is called.
        if (auto* source = dynamic_cast<XF_DirSource*>(entry.second))
            source->ClearCache(mode);
    }
}
