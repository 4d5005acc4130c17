#pragma once

#include "engine/EngineText.h"
#include "engine/SweepDef.h"
#include "engine/XferFxn.h"
#include "mfc/Object.h"

#include <cstdint>
#include <string>

class CFilterCtrl;
class QWidget;
class XF_Filter;
class XF_Model;

// What a control knows of its dialog, which the program's windows build: the
// control owns it and deletes it with itself.
class FilterControlDialog
{
public:
    virtual ~FilterControlDialog() = default;
    // Shows the control's current settings.
    virtual void UpdateFromControl() = 0;
    // The control the dialog edits from now on; not owned.
    virtual void SetControl(CFilterCtrl* control) = 0;
};

// One element of a processor filter chain. A control holds its settings, answers
// its response on a sweep, writes and reads its settings as text, offers its
// settings to the optimiser as numbered parameters and tells its chain when the
// user changed it. The chain multiplies the responses of its active controls.
class CFilterCtrl : public CObject
{
    DECLARE_SERIAL(CFilterCtrl)
public:
    // The class number of each control kind, also the template id of its dialog.
    enum ClassNumber : std::int32_t {
        classBase = 0,
        classPEQ = 6006,
        classGain = 6008,
        classDelay = 6009,
        classHPLP = 6010,
        classInvert = 6011,
        classMute = 6012,
        classOnline = 6013,
        classLimiter = 6014,
        classDynamicEQ = 16010,
        classAirloss = 16012,
        classAllpass = 16013,
    };

    // What ExportSettings writes: the settings line the dialog copies and pastes
    // (twice the same), or the processor parameter lines (this mode and above).
    enum ExportMode { exportSettingsLine = 0, exportSettingsLineAgain = 1, exportProcessorLines = 2 };

    // What ImportSettings answers.
    enum ImportResult { importTaken = 0, importRefused = -1 };

    CFilterCtrl();
    explicit CFilterCtrl(XF_Filter* owner);
    // A copy belongs to no chain and has no dialog until a chain adopts it.
    CFilterCtrl(const CFilterCtrl& other);
    ~CFilterCtrl() override;

    CFilterCtrl& operator=(const CFilterCtrl&) = delete;

    void Serialize(CArchive& ar) override;

    virtual CFilterCtrl* Clone() const;
    // Tells the owning chain that the user changed this control.
    virtual void NotifyChanged();
    // The control's dialog, made on first use as a child of parent by the
    // installed engine dialogs and pointed at this control; null without them.
    virtual FilterControlDialog* GetDialog(QWidget* parent);
    virtual XferFxn Response(SweepDef sweep) const;
    virtual std::string ExportSettings(int mode) const;
    // The line comes trimmed and upper-cased.
    virtual int ImportSettings(std::string line);
    virtual int GetParamCount() const;
    virtual double GetParam(int index) const;
    // A control stores the value as given, off its grid if need be; the answer is
    // the value.
    virtual double SetParam(int index, double value);
    virtual SweepDef GetParamSweep(int index) const;
    virtual double GetParamDefault(int index) const;
    // exactClassCompared tells the caller whether the most-derived class took part.
    virtual bool IsEqual(const CFilterCtrl& other, bool& exactClassCompared) const;

    FilterControlDialog* m_pDlg = nullptr;
    XF_Filter* m_pFilter = nullptr;
    std::int32_t m_nDlgID = classBase;
    XferFxn m_xfCache;
    bool m_bActive = true;
    bool m_bOptimize = true;

protected:
    // The version a control writes before its own fields; a reader skips it.
    static void SerializeControlVersion(CArchive& ar);
    // A switch stored as a 32-bit 1 or 0; only 1 reads back as on.
    static void SerializeSwitch(CArchive& ar, bool& on);
    // Whether the optimiser may move this control's parameters.
    bool Offered() const { return m_bActive && m_bOptimize; }
    // The value held to the span of its grid; a value that is not a number is the
    // fallback.
    static double HeldToGrid(double value, const SweepDef& grid, double fallback);

    // A tagged loudspeaker of the owning chain as a control's own substitutions
    // see it: the processor block that replaced "OUTPUT1", and the PEQ bank digit
    // the tag names (empty for none).
    using Tag = SpeakerTag;
    using TagSubstitution = SpeakerTagSubstitution;

    // The block once per loudspeaker tag of the owning chain's description, each
    // after its "SPEAKER: " line, with "OUTPUT1" replaced by the tag's block and
    // then the control's own substitutions applied; empty without tags or owner.
    std::string ProcessorLines(const std::string& block, const TagSubstitution& substitute = {}) const;
    // The owning chain's description, empty without owner.
    std::string OwnerDescription() const;
    // The owning chain's model, null without owner or model.
    XF_Model* OwnerModel() const;
};
