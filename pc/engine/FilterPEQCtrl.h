#pragma once

#include "engine/FilterControls.h"

#include <cstdint>

// The number of parametric EQ types and their names, which are also the keys of
// the settings lines.
constexpr int PEQTypeCount = 7;
extern const char PEQTypeNames[PEQTypeCount][13];

// One band of a processor's parametric EQ: a peaking band, a 6 or 12 dB shelf, or
// a second-order high- or low-pass of adjustable Q. The chain numbers its bands
// from 1.
class CFilterPEQCtrl : public CFilterCtrl
{
    DECLARE_SERIAL(CFilterPEQCtrl)
public:
    // The indexes of PEQTypeNames.
    enum Type {
        Parametric = 0,
        LoShelf6dB = 1,
        HiShelf6dB = 2,
        LoShelf12dB = 3,
        HiShelf12dB = 4,
        VarQHiPass = 5,
        VarQLoPass = 6,
    };

    // The optimiser's parameters.
    enum Parameter { paramFrequency = 0, paramGain = 1, paramQ = 2 };

    CFilterPEQCtrl();
    explicit CFilterPEQCtrl(XF_Filter* owner);
    CFilterPEQCtrl(const CFilterPEQCtrl& other);

    void Serialize(CArchive& ar) override;
    CFilterCtrl* Clone() const override;
    // Flat for a type outside the table.
    XferFxn Response(SweepDef sweep) const override;
    // The settings line writes Q in the notation the outermost model asks for.
    std::string ExportSettings(int mode) const override;
    int ImportSettings(std::string line) override;
    // Frequency, gain and Q for a peaking band; frequency and gain for the others.
    int GetParamCount() const override;
    double GetParam(int index) const override;
    double SetParam(int index, double value) override;
    SweepDef GetParamSweep(int index) const override;
    double GetParamDefault(int index) const override;
    bool IsEqual(const CFilterCtrl& other, bool& exactClassCompared) const override;

    // The type's name, empty for a type outside the table.
    const char* TypeName() const;
    // The type code the processors take, 0 for a type outside the table.
    int ProcessorTypeCode() const;

    SweepDef m_sdFreq;
    SweepDef m_sdBoost;
    SweepDef m_sdQ;
    std::int32_t m_nEQType = Parametric;
    double m_dBoostDB = 0.0;
    double m_dFHz = 1000.0;
    double m_dQ = 2.0;
    std::int32_t m_nID = 0;
};
