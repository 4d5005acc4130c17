#pragma once

#include "engine/FilterControls.h"

#include <cstdint>

// The number of high- and low-pass types and their names, which are also the
// keys of the settings lines.
constexpr int HPLPTypeCount = 17;
extern const char HPLPTypeNames[HPLPTypeCount][12];

// A high- or low-pass type's analogue prototype at a frequency.
class HPLPFilterFunctor : public XferFxn::ResponseFunctor
{
public:
    HPLPFilterFunctor(int type, bool highPass, double corner);

    ecomplex operator()(const double& f) const override;

private:
    int m_nType;
    bool m_bHighPass;
    double m_dCorner;
};

// The crossover element of a chain: a high- or low-pass of one of the types of
// HPLPTypeNames at a corner frequency.
class CFilterHPLPCtrl : public CFilterCtrl
{
    DECLARE_SERIAL(CFilterHPLPCtrl)
public:
    // The indexes of HPLPTypeNames.
    enum Type {
        Thru = 0,
        FirstOrder6dB = 1,
        Bessel12dB = 2,
        Butterworth12dB = 3,
        Bessel18dB = 4,
        Butterworth18dB = 5,
        Bessel24dB = 6,
        LinkwitzRiley24dB = 7,
        Butterworth24dB = 8,
        Bessel30dB = 9,
        Butterworth30dB = 10,
        Bessel36dB = 11,
        Butterworth36dB = 12,
        Butterworth48dB = 13,
        LinkwitzRiley48dB = 14,
        Velth4th = 15,
        Velth8th = 16,
    };

    CFilterHPLPCtrl();
    CFilterHPLPCtrl(XF_Filter* owner, bool highPass);
    CFilterHPLPCtrl(const CFilterHPLPCtrl& other);

    void Serialize(CArchive& ar) override;
    CFilterCtrl* Clone() const override;
    XferFxn Response(SweepDef sweep) const override;
    std::string ExportSettings(int mode) const override;
    int ImportSettings(std::string line) override;
    int GetParamCount() const override;
    double GetParam(int index) const override;
    double SetParam(int index, double value) override;
    SweepDef GetParamSweep(int index) const override;
    // The corner at which the filter does least: the grid's lowest point for a
    // high-pass, its highest for a low-pass.
    double GetParamDefault(int index) const override;
    bool IsEqual(const CFilterCtrl& other, bool& exactClassCompared) const override;

    // The type's name; a type outside the table is written as "thru".
    const char* TypeName() const;

    std::int32_t m_nFilterType = Thru;
    double m_dFc = 1000.0;
    bool m_bHighPass = false;
    SweepDef m_sdParam;
};
