/*
 * Keeps an ordered chain of filter controls and multiplies the responses of the active ones into
 * one curve on the standard sweep. Controls are made from names or cloned from another chain, and
 * a change of one reaches OnControlChanged, which renews the curve before the model recalculates.
 * The optimiser addresses the parameters of the active controls by one running index; setting a
 * parameter leaves the curve alone until a forced Update. m_bUpdating is the shared guard: while
 * it is set, showing settings in the dialogs cannot start another recomputation.
 */
#include "engine/Filter.h"

#include "engine/EngineDialogs.h"
#include "engine/EngineWindow.h"
#include "engine/FilterControlText.h"
#include "engine/FilterAirlossCtrl.h"
#include "engine/FilterAllpassCtrl.h"
#include "engine/FilterDynEQCtrl.h"
#include "engine/FilterGainDelayCtrl.h"
#include "engine/FilterHPLPCtrl.h"
#include "engine/FilterLimiterCtrl.h"
#include "engine/FilterPEQCtrl.h"
#include "engine/FilterSwitchCtrls.h"
#include "engine/Model.h"

#include <boost/algorithm/string/case_conv.hpp>

#include <algorithm>
#include <ctime>
#include <locale>
#include <typeinfo>

IMPLEMENT_SERIAL(XF_Filter, XferFxnDisplay, 1)

namespace {

constexpr int viewHintParameters = 2;
constexpr const char* nameSeparators = " \n\t";

// Counts the comparisons now running on this thread, so nested ones keep IsComparingControls true
// until the outermost ends.
thread_local int controlComparisons = 0;

// Marks a comparison for as long as it lives; the destructor takes the mark back on every way out
// of the scope, an early return included.
class ControlComparison
{
public:
    ControlComparison() { ++controlComparisons; }
    ~ControlComparison() { --controlComparisons; }

    ControlComparison(const ControlComparison&) = delete;
    ControlComparison& operator=(const ControlComparison&) = delete;
};

template <class Band>
Band* NumberedBand(XF_Filter* chain, int& bandsSoFar)
{
    auto* band = new Band(chain);
    band->m_nID = ++bandsSoFar;
    return band;
}

// The control a name of a filter list stands for, owned by the chain; null for a
// name of no control kind. Bands are numbered by the counts of their kinds so far.
CFilterCtrl* NewControl(const std::string& name, XF_Filter* chain, int& peqBands, int& dynamicBands)
{
    if (name == "GAIN")
        return new CFilterGainCtrl(chain);
    if (name == "AIRLOSS")
        return new CFilterAirlossCtrl(chain);
    if (name == "ALLPASS")
        return new CFilterAllpassCtrl(chain);
    if (name == "DELAY")
        return new CFilterDelayCtrl(chain);
    if (name == "PEQ")
        return NumberedBand<CFilterPEQCtrl>(chain, peqBands);
    if (name == "HPF")
        return new CFilterHPLPCtrl(chain, true);
    if (name == "LPF")
        return new CFilterHPLPCtrl(chain, false);
    if (name == "MUTE")
        return new CFilterMuteCtrl(chain);
    if (name == "INVERT")
        return new CFilterInvertCtrl(chain);
    if (name == "DYNAMICEQ")
        return NumberedBand<CFilterDynEQCtrl>(chain, dynamicBands);
    if (name == "ONLINE")
        return new CFilterOnlineCtrl(chain);
    if (name == "LIMITER")
        return new CFilterLimiterCtrl(chain);
    return nullptr;
}

// Searches in chain order and accepts a class derived from Control too; null when there is none.
template <class Control>
Control* FirstOf(const std::list<CFilterCtrl*>& controls)
{
    for (CFilterCtrl* control : controls) {
        if (auto* found = dynamic_cast<Control*>(control))
            return found;
    }
    return nullptr;
}

}

XF_Filter::XF_Filter()
{
    BuildChain(DefaultFilterList);
    m_XferFxn = XferFxn(1.0, 0.0);
}

XF_Filter::XF_Filter(const XF_Filter& source, XF_Model* model)
    : XferFxnDisplay(source, model)
{
    CopyFrom(source);
}

XF_Filter::~XF_Filter()
{
    // Going offline walks the control list and refreshes the editor, so it must come before both
    // are deleted. The guard is then set so that a change reported during the teardown recomputes
    // nothing.
    if (m_bOnline)
        SetOnline(false);
    m_bUpdating = true;
    DeleteControls();
}

void XF_Filter::DeleteEditor()
{
    if (!m_pFilterDlg)
        return;
    m_pFilterDlg->HideWindow();
    delete m_pFilterDlg;
    m_pFilterDlg = nullptr;
}

// With key 3, the description "New" gives "Filter #3" and the description "Left" gives "#3: Left".
// Key 0 gives "New Filter" whatever the description is.
std::string XF_Filter::EditorTitle(int key) const
{
    if (key == 0)
        return "New Filter";
    if (description == "New")
        return filter_text::Formatted("Filter #%i", key);
    return filter_text::Formatted("#%i: %s", key, description);
}

int XF_Filter::Edit(int key)
{
    if (GetAccessLevel() < 0)
        return -1;
    // The guard keeps changes reported while the editor is built and shown from recomputing the
    // chain. An editor made earlier is shown again, not rebuilt.
    m_bUpdating = true;
    if (!m_pFilterDlg) {
        if (EngineDialogs* dialogs = EngineDialogs::Installed())
            m_pFilterDlg = dialogs->MakeFilterEditor(*this);
    }
    if (m_pFilterDlg)
        m_pFilterDlg->ShowWindow(EditorTitle(key));
    m_bUpdating = false;
    return m_pFilterDlg ? 0 : -1;
}

void XF_Filter::SetDescription(std::string text)
{
    XferFxnDisplay::SetDescription(std::move(text));
    if (m_pFilterDlg && m_pFilterDlg->IsWindowVisible())
        m_pFilterDlg->SetWindowTitle(description);
}

XferFxnDisplay* XF_Filter::Clone(XF_Model* model) const
{
    return new XF_Filter(*this, model);
}

void XF_Filter::DeleteControls()
{
    // The editor was laid out for these controls and would stay empty: the next
    // Edit lays out the new ones.
    DeleteEditor();
    for (CFilterCtrl* control : CtrlList)
        delete control;
    CtrlList.clear();
}

void XF_Filter::CopyFrom(const XF_Filter& source)
{
    // Copying from itself would delete the very controls that are about to be cloned.
    if (&source == this)
        return;
    Copy(source);
    m_bOnline = source.m_bOnline;
    DeleteControls();
    for (const CFilterCtrl* control : source.CtrlList)
        Append(control->Clone());
}

void XF_Filter::BuildChain(const std::string& names)
{
    DeleteControls();
    int peqBands = 0;
    int dynamicBands = 0;
    std::size_t start = names.find_first_not_of(nameSeparators);
    while (start != std::string::npos) {
        // For the list "gain Delay" the first pass takes positions 0 to 3 and restarts at 5; the
        // second finds no further separator, takes the rest and ends the loop.
        const std::size_t end = names.find_first_of(nameSeparators, start);
        std::string name = names.substr(start, end == std::string::npos ? std::string::npos : end - start);
        boost::algorithm::to_upper(name, std::locale::classic());
        if (CFilterCtrl* control = NewControl(name, this, peqBands, dynamicBands))
            Append(control);
        start = end == std::string::npos ? end : names.find_first_not_of(nameSeparators, end);
    }
}

// Setting the owner here ties a clone or a newly read control to this chain, whatever it pointed
// to before.
void XF_Filter::Append(CFilterCtrl* control)
{
    control->m_pFilter = this;
    CtrlList.push_back(control);
}

SweepDef XF_Filter::StandardSweep() const
{
    return m_pModel ? m_pModel->StdSweep : SweepDef::GetDefault();
}

int XF_Filter::Update(bool force)
{
    if (m_bUpdating)
        return 0;
    const SweepDef standard = StandardSweep();
    // An unforced call skips a curve that is already on the standard sweep, and also a
    // single-point one: the constants set by the constructor and by SetMute stay until a forced
    // call.
    if (!force && (m_XferFxn.Sweep() == standard || m_XferFxn.Sweep().m_SweepType == SweepDef::Single))
        return 0;
    // The product starts from 1, so a chain without active controls passes the signal unchanged.
    m_XferFxn = XferFxn(1.0, 0.0);
    for (const CFilterCtrl* control : CtrlList) {
        if (control->m_bActive)
            m_XferFxn *= control->Response(standard);
    }
    // A new revision and a reset display cache belong to each change of the curve; SetMute repeats
    // both because it bypasses this method.
    ++revision;
    *m_pDisplayCache = XferFxn(0.0, 0.0);
    m_tModified = std::time(nullptr);
    return 1;
}

int XF_Filter::GetParameterCount() const
{
    int count = 0;
    for (const CFilterCtrl* control : CtrlList) {
        if (control->m_bActive)
            count += control->GetParamCount();
    }
    return count;
}

// Adds up the counts of the active controls until the sum exceeds i, then counts the index back
// from that sum. With active controls offering 2 and 3 parameters, i = 0 stops at a sum of 2 and
// gives index 1 of the first, i = 2 stops at 5 and gives index 2 of the second, and i = 4 gives
// index 0 of the second. The caller keeps i between 0 and GetParameterCount() - 1.
CFilterCtrl* XF_Filter::LocateParameter(int i, int& index) const
{
    CFilterCtrl* candidate = nullptr;
    int total = 0;
    for (CFilterCtrl* control : CtrlList) {
        // Tested before the next control is taken, so the candidate stays the one that brought the
        // sum past i.
        if (total > i)
            break;
        candidate = control;
        if (control->m_bActive)
            total += control->GetParamCount();
    }
    index = total - i - 1;
    return candidate;
}

double XF_Filter::GetParameterValue(int i) const
{
    int index;
    const CFilterCtrl* control = LocateParameter(i, index);
    return control ? control->GetParam(index) : 0.0;
}

double XF_Filter::SetParameterValue(int i, double value)
{
    int index;
    CFilterCtrl* control = LocateParameter(i, index);
    if (!control)
        return value;
    // The control may keep another value than the one asked for, so its answer goes back to the
    // caller. The curve is not recomputed here, so several changes can share one Update(true).
    const double kept = control->SetParam(index, value);
    RefreshDialog(*control);
    return kept;
}

SweepDef XF_Filter::GetParameterRange(int i) const
{
    int index;
    const CFilterCtrl* control = LocateParameter(i, index);
    return control ? control->GetParamSweep(index) : SweepDef::GetDefault();
}

void XF_Filter::RefreshDialog(CFilterCtrl& control)
{
    if (!control.m_pDlg)
        return;
    // The earlier state is restored, not cleared, so a refresh made while the guard is already set
    // does not lift it too early.
    const bool updating = m_bUpdating;
    m_bUpdating = true;
    control.m_pDlg->UpdateFromControl();
    m_bUpdating = updating;
}

int XF_Filter::SetMute(bool mute)
{
    auto* control = FirstOf<CFilterMuteCtrl>(CtrlList);
    if (!control)
        return switchMissing;
    control->m_bMute = mute;
    RefreshDialog(*control);
    // An active mute makes the product zero whatever the other controls do, so it is not computed.
    // Unmuting, or switching a mute control that is not active, recomputes it.
    if (mute && control->m_bActive) {
        m_XferFxn = XferFxn(0.0, 0.0);
        *m_pDisplayCache = XferFxn(0.0, 0.0);
        ++revision;
    } else {
        Update(true);
    }
    return switchSet;
}

int XF_Filter::SetAllpassActive(bool on)
{
    auto* control = FirstOf<CFilterAllpassCtrl>(CtrlList);
    if (!control)
        return switchMissing;
    control->m_bActive = on;
    return switchSet;
}

int XF_Filter::ResetParams()
{
    int count = 0;
    for (CFilterCtrl* control : CtrlList) {
        // Index and count are the control's own, not the chain's, so inactive controls are reset
        // as well.
        for (int i = 0; i < control->GetParamCount(); ++i) {
            control->SetParam(i, control->GetParamDefault(i));
            ++count;
        }
    }
    return count;
}

bool XF_Filter::SetOnline(bool on)
{
    const bool previous = m_bOnline;
    const auto switchOnlineControls = [this](bool state) {
        for (CFilterCtrl* control : CtrlList) {
            if (auto* online = dynamic_cast<CFilterOnlineCtrl*>(control)) {
                online->m_bOnline = state;
                RefreshDialog(*online);
            }
        }
    };
    // The online controls first show the requested state. A request to go online is then taken
    // back and reported, while going offline ends early; m_bOnline is false on both ways out.
    switchOnlineControls(on);
    if (m_pFilterDlg)
        m_pFilterDlg->Refresh();
    m_bOnline = false;
    if (!on)
        return previous;
    switchOnlineControls(false);
    if (EngineDialogs* dialogs = EngineDialogs::Installed())
        dialogs->ShowWarning(QString::fromStdString(description + "\r\ncould not connect to processor."));
    return previous;
}

void XF_Filter::OnControlChanged(CFilterCtrl* control)
{
    if (m_bUpdating)
        return;
    // The chain's own curve is renewed first, so the model's recalculation and the views find it
    // up to date.
    Update(true);
    if (m_pModel) {
        m_pModel->RecalcAll(false);
        m_pModel->UpdateAllViews(viewHintParameters);
    }
    if (const auto* online = dynamic_cast<const CFilterOnlineCtrl*>(control)) {
        // SetOnline takes its argument by value, so clearing m_bOnline inside it does not alter
        // the request.
        m_bOnline = online->m_bOnline;
        SetOnline(m_bOnline);
    }
}

std::string XF_Filter::GetSettingsText(int mode) const
{
    std::string text;
    for (const CFilterCtrl* control : CtrlList) {
        if (!control->m_bActive)
            continue;
        if (!text.empty())
            text += "\n";
        text += control->ExportSettings(mode);
    }
    return text;
}

bool XF_Filter::IsComparingControls()
{
    return controlComparisons > 0;
}

bool XF_Filter::IsEqual(const XferFxnDisplay& other, bool& exactTypeCompared) const
{
    // The flag passes up the class hierarchy: once a derived IsEqual has set it, the base versions
    // leave it alone. It stays false for an object of a derived class that has not set it itself.
    if (!exactTypeCompared)
        exactTypeCompared = typeid(*this) == typeid(XF_Filter);
    const auto* o = dynamic_cast<const XF_Filter*>(&other);
    if (!o || o->CtrlList.size() != CtrlList.size())
        return false;
    {
        // The scope ends before the base comparison, so the mark covers the controls alone.
        const ControlComparison comparing;
        // A match may stand anywhere in the other list, so the order within the chain plays no
        // part. The exact classes are compared first, so a derived control never matches one of
        // its base class.
        for (const CFilterCtrl* control : CtrlList) {
            const bool matched = std::any_of(o->CtrlList.begin(), o->CtrlList.end(), [control](const CFilterCtrl* c) {
                bool exactClassCompared = false;
                return typeid(*c) == typeid(*control) && control->IsEqual(*c, exactClassCompared);
            });
            if (!matched)
                return false;
        }
    }
    return XferFxnDisplay::IsEqual(other, exactTypeCompared);
}
