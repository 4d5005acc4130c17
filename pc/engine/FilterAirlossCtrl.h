#pragma once

#include "engine/FilterControls.h"

#include <string>

// The high-frequency loss of the air over a listening distance, modelled where
// the air absorbs 9 dB with a resonant second-order low-pass, in the owning
// model's air.
class CFilterAirlossCtrl : public CFilterCtrl
{
    DECLARE_SERIAL(CFilterAirlossCtrl)
public:
    CFilterAirlossCtrl();
    explicit CFilterAirlossCtrl(XF_Filter* owner);
    CFilterAirlossCtrl(const CFilterAirlossCtrl& other);

    void Serialize(CArchive& ar) override;
    CFilterCtrl* Clone() const override;
    // Flat without a distance or without a model to take the air from.
    XferFxn Response(SweepDef sweep) const override;
    // No settings line of its own; the processor lines carry the 9 dB frequency.
    std::string ExportSettings(int mode) const override;
    // Reads a gain line, as the gain control does, into the distance.
    int ImportSettings(std::string line) override;
    int GetParamCount() const override;
    double GetParam(int index) const override;
    double SetParam(int index, double value) override;
    SweepDef GetParamSweep(int index) const override;
    bool IsEqual(const CFilterCtrl& other, bool& exactClassCompared) const override;

    // The frequency in Hz at which the owning model's air absorbs 9 dB over the
    // distance; 0 when the distance is not positive or there is no model.
    double AirLossFrequency9dB() const;

    double m_dDistM = 0.0;
    SweepDef m_sdParam;
};

// The air-loss low-pass of that frequency: the 12 dB biquad of Q 2 at 48 kHz.
XferFxn AirLossFilterResponse(double frequency, const SweepDef& sweep);
