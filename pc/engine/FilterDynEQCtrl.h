#pragma once

#include "engine/FilterControls.h"

#include <cstdint>

// One band of a dynamic equaliser: a peaking band or a shelf whose boost the
// processor applies only as far as the signal crosses a threshold. The
// prediction takes the band at an activation, a percentage of its full boost.
// The chain numbers its bands from 1.
class CFilterDynEQCtrl : public CFilterCtrl
{
    DECLARE_SERIAL(CFilterDynEQCtrl)
public:
    // The band types; the settings line names them "PEQ", "LOSHELF", "HISHELF".
    enum Type { Peaking = 0, LowShelf = 1, HighShelf = 2 };
    static constexpr double DefaultFrequency = 1000.0;
    static constexpr double DefaultQ = 2.0;

    CFilterDynEQCtrl();
    explicit CFilterDynEQCtrl(XF_Filter* owner);
    CFilterDynEQCtrl(const CFilterDynEQCtrl& other);

    // Reading ends with the sections made anew from what was read.
    void Serialize(CArchive& ar) override;
    CFilterCtrl* Clone() const override;
    // Makes the sections anew, then tells the chain.
    void NotifyChanged() override;
    // 1 + (g - 1) C(f), with g the activated boost and C the type's sections;
    // flat at a boost of 0 dB or a type outside the three. Boost, frequency and Q
    // count as held to their grids and the activation to 0 to 100 percent.
    XferFxn Response(SweepDef sweep) const override;
    // The same line in every mode.
    std::string ExportSettings(int mode) const override;
    // Recognises the line and reads nothing from it.
    int ImportSettings(std::string line) override;
    bool IsEqual(const CFilterCtrl& other, bool& exactClassCompared) const override;

    // The frequency, Q and shelf share of the sections from the band's settings;
    // a type outside the three leaves them as they are.
    void UpdateSections();
    // The type's name, empty for a type outside the three.
    const char* TypeName() const;
    // The boost held to its grid; 0 for one that is no number.
    double HeldBoost() const;

    SweepDef m_sdFreq;
    SweepDef m_sdBoost;
    SweepDef m_sdQ;
    SweepDef m_sdThreshold;
    // Attack and release.
    SweepDef m_sdTime;
    SweepDef m_sdRatio;
    std::int32_t m_nID = 0;
    std::int32_t m_nEQType = Peaking;
    double m_dBoostDB = 0.0;
    double m_dFHz = DefaultFrequency;
    double m_dQ = DefaultQ;
    double m_dThreshold = 20.0;
    double m_dAttackTimeMS = 1.0;
    double m_dReleaseTimeMS = 200.0;
    double m_dRatio = 8.0;
    // Set: the detector is written as "RMS".
    bool m_bPeakMode = true;
    // 1: the EQ acts above the threshold; 0: below it.
    std::int32_t m_nActiveAboveThresh = 0;
    bool m_bFreqSelective = true;
    // Percent of the full boost.
    std::int32_t m_nActivate = 100;
    bool m_bEnable = true;
    double m_dSectionFHz = 1000.0;
    double m_dSectionQ = 2.0;
    double m_dShelfMix = 0.0;
};
