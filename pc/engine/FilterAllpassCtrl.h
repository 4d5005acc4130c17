#pragma once

#include "engine/FilterControls.h"

// The processor's linear-phase filter: a phase turn by an angle around a
// frequency, at order 3, from two all-pass sections at 48 kHz.
class CFilterAllpassCtrl : public CFilterCtrl
{
    DECLARE_SERIAL(CFilterAllpassCtrl)
public:
    // The optimiser's parameters.
    enum Parameter { paramFrequency = 0, paramPhase = 1 };

    CFilterAllpassCtrl();
    explicit CFilterAllpassCtrl(XF_Filter* owner);
    CFilterAllpassCtrl(const CFilterAllpassCtrl& other);

    void Serialize(CArchive& ar) override;
    CFilterCtrl* Clone() const override;
    // On the owning model's standard sweep, whatever sweep is asked for; the
    // constant 1 outside any model.
    XferFxn Response(SweepDef sweep) const override;
    // No settings line; the processor lines carry frequency and phase.
    std::string ExportSettings(int mode) const override;
    // The control has no line of its own to read back: every line is refused.
    int ImportSettings(std::string line) override;
    int GetParamCount() const override;
    double GetParam(int index) const override;
    double SetParam(int index, double value) override;
    SweepDef GetParamSweep(int index) const override;
    double GetParamDefault(int index) const override;
    // Frequency and phase take no part.
    bool IsEqual(const CFilterCtrl& other, bool& exactClassCompared) const override;

    double m_dFreqHz = 5.0;
    double m_dPhaseAngleDeg = 0.0;
    SweepDef m_sdFreq;
    SweepDef m_sdPhase;
};
