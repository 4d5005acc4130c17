#pragma once

#include "engine/FilterControls.h"

#include <string>

// A flat level in decibels.
class CFilterGainCtrl : public CFilterCtrl
{
    DECLARE_SERIAL(CFilterGainCtrl)
public:
    CFilterGainCtrl();
    explicit CFilterGainCtrl(XF_Filter* owner);
    CFilterGainCtrl(const CFilterGainCtrl& other);

    void Serialize(CArchive& ar) override;
    CFilterCtrl* Clone() const override;
    // The single value 10^(gain / 20), which multiplies any sweep.
    XferFxn Response(SweepDef sweep) const override;
    std::string ExportSettings(int mode) const override;
    int ImportSettings(std::string line) override;
    int GetParamCount() const override;
    double GetParam(int index) const override;
    double SetParam(int index, double value) override;
    SweepDef GetParamSweep(int index) const override;
    bool IsEqual(const CFilterCtrl& other, bool& exactClassCompared) const override;

    // What the air-loss control reads and offers the way the gain control does: the
    // number of a "GAIN" line held to the value grid, and the optimiser's grid, eight
    // steps to each of the value grid's.
    static int ImportGainLine(const std::string& line, double& value, const SweepDef& grid);
    static SweepDef OptimiserGrid(const SweepDef& valueGrid);

    double m_dGain = 0.0;
    SweepDef m_sdParam;
};

// A pure delay in seconds.
class CFilterDelayCtrl : public CFilterCtrl
{
    DECLARE_SERIAL(CFilterDelayCtrl)
public:
    CFilterDelayCtrl();
    explicit CFilterDelayCtrl(XF_Filter* owner);
    CFilterDelayCtrl(const CFilterDelayCtrl& other);

    // The archive holds the delay divided by 1000.
    void Serialize(CArchive& ar) override;
    CFilterCtrl* Clone() const override;
    // The constant 1 carrying the delay.
    XferFxn Response(SweepDef sweep) const override;
    // The lines carry milliseconds.
    std::string ExportSettings(int mode) const override;
    int ImportSettings(std::string line) override;
    int GetParamCount() const override;
    double GetParam(int index) const override;
    double SetParam(int index, double value) override;
    SweepDef GetParamSweep(int index) const override;
    bool IsEqual(const CFilterCtrl& other, bool& exactClassCompared) const override;

    double m_dDelay = 0.0;
    SweepDef m_sdParam;
};
