#pragma once

#include "engine/SweepDef.h"
#include "engine/XferFxn.h"
#include "mfc/Object.h"

#include <cstdint>

class CExportData;

// One isobar of one slice of a balloon export: for each frequency, the angles on
// either side of the axis at which the level falls to the isobar level below the
// slice's maximum. The levels come from the export data's level table.
class CIsobarData : public CObject
{
    DECLARE_SERIAL(CIsobarData)
public:
    CIsobarData();

    // The curves are not stored; Calculate makes them again.
    void Serialize(CArchive& ar) override;

    int Init(double level, int slice, CExportData* data, const SweepDef& calcSweep, const SweepDef& displaySweep);
    // The largest level of the slice's angles at each frequency of the table.
    void CalculateMaxLevel();
    int Calculate();
    bool IsEqual(const CIsobarData& other) const;

    // dB relative to the maximum level; negative.
    double m_dLevel = -6.0;
    std::int32_t m_nSlice = 0;
    // Not owned.
    CExportData* m_pExport = nullptr;
    SweepDef m_CalcSweep;
    SweepDef m_DisplaySweep;
    XferFxn m_xfMaxLevel;
    XferFxn m_xfWidth;
    // Degrees.
    XferFxn m_xfLowerAngle;
    XferFxn m_xfUpperAngle;
    double m_dLevel2 = -30.0;

private:
    // The table's level at a frequency index and angle index of this slice.
    double Level(int frequency, int angle) const;
    double AngleStep() const;
    int AngleCount() const;
    // The angle at which the level comes back inside the isobar on either side.
    double UpperAngle(double maximum, int frequency) const;
    double LowerAngle(double maximum, int frequency) const;
};
