/*
 * Finds, for each frequency, how far from the axis one slice's level stays within a set level of
 * the slice's maximum. Init only stores the inputs; Calculate then takes the maxima, searches both
 * sides of the axis and moves the angle curves from the calculation sweep to the display sweep.
 * One frequency index addresses both the calculation sweep and the export data's table, so the two
 * must list the same frequencies. Angle 0 is the axis: one side is searched from 135 degrees down,
 * the other from 225 degrees up.
 */
#include "engine/IsobarData.h"

#include "engine/AngleTerms.h"
#include "engine/ExportData.h"
#include "mfc/Archive.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(CIsobarData, CObject, 1)

namespace {

// Stands for "no level": it seeds the maximum search and is what Level gives without export data.
constexpr double noIsobarLevel = -9999.9;
// Where the search for each side's crossing starts, in degrees from the axis.
constexpr double upperSearchStart = 225.0;
constexpr double lowerSearchStart = 135.0;

// The angle index nearest to the angle, within 0 to last.
int IsobarStartIndex(double degrees, double step, int last)
{
    // The limits are tested on the double before the cast, since a tiny step gives a quotient no
    // int can hold. With a step of 10 and a last index of 36, 225 degrees gives 22.5, which rounds
    // to index 23.
    const double i = std::round(degrees / step);
    return i >= last ? last : (i > 0.0 ? static_cast<int>(i) : 0);
}

}

CIsobarData::CIsobarData() = default;

int CIsobarData::Init(
    double level, int slice, CExportData* data, const SweepDef& calcSweep, const SweepDef& displaySweep)
{
    m_dLevel = level;
    m_nSlice = slice;
    m_pExport = data;
    m_CalcSweep = calcSweep;
    m_DisplaySweep = displaySweep;
    return 0;
}

double CIsobarData::Level(int frequency, int angle) const
{
    return m_pExport ? m_pExport->GetIndexedLevel(frequency, m_nSlice, angle, false) : noIsobarLevel;
}

double CIsobarData::AngleStep() const
{
    return m_pExport ? m_pExport->m_dThetaInc : CExportData::DefaultAngleStep;
}

int CIsobarData::AngleCount() const
{
    return m_pExport ? m_pExport->m_nThetaCount : CExportData::DefaultAngleCount;
}

void CIsobarData::CalculateMaxLevel()
{
    m_xfMaxLevel = XferFxn(XferFxn(noIsobarLevel, 0.0), m_CalcSweep);
    const int frequencies = static_cast<int>(m_xfMaxLevel.m_xValue.size());
    // The last angle is the repeat of the first when the step divides a turn.
    for (int k = 0; k + 1 < AngleCount(); ++k) {
        for (int f = 0; f < frequencies; ++f) {
            double& highest = m_xfMaxLevel.At(f).R;
            highest = std::max(highest, Level(f, k));
        }
    }
}

// Steps upward past angles still inside the isobar, so that a lobe around 180 degrees is not taken
// for the one on the axis, then on to the first angle back inside. The result is mirrored into
// degrees from the axis.
double CIsobarData::UpperAngle(double maximum, int f) const
{
    const int last = AngleCount() - 1;
    const double step = AngleStep();
    int j = IsobarStartIndex(upperSearchStart, step, last);
    while (Level(f, j) - maximum > m_dLevel && j < last)
        ++j;
    // No angle before the last lies outside the isobar, so this side has no edge and counts as a
    // full 180 degrees.
    if (j == last)
        return angle_terms::halfTurnDegrees;
    // Beyond the first angle outside the isobar, the level comes back inside it.
    for (int i = j + 1; i <= last; ++i) {
        const double level = Level(f, i);
        if (maximum - level < -m_dLevel) {
            const double before = Level(f, i - 1);
            // Linear interpolation in dB between the two angles. With a maximum of 0, an isobar
            // level of -6, -8 at 300 degrees and -4 at 305, v is 0.5, the crossing 302.5 and the
            // result 57.5.
            const double v = (maximum + m_dLevel - before) / (level - before);
            return angle_terms::fullTurnDegrees - ((i - 1) * step * (1.0 - v) + i * step * v);
        }
    }
    return angle_terms::fullTurnDegrees - j * step;
}

// The same search run downward, so the neighbour outside the isobar is at i + 1 and the angle
// found needs no mirroring.
double CIsobarData::LowerAngle(double maximum, int f) const
{
    const int last = AngleCount() - 1;
    const double step = AngleStep();
    int n = IsobarStartIndex(lowerSearchStart, step, last);
    while (Level(f, n) - maximum > m_dLevel && n > 0)
        --n;
    if (n == 0)
        return angle_terms::halfTurnDegrees;
    for (int i = n - 1; i >= 0; --i) {
        const double level = Level(f, i);
        if (maximum - level < -m_dLevel) {
            const double after = Level(f, i + 1);
            const double v = (maximum + m_dLevel - after) / (level - after);
            const double a = (i + 1) * step * (1.0 - v) + i * step * v;
            return a > angle_terms::halfTurnDegrees ? angle_terms::fullTurnDegrees - a : a;
        }
    }
    return n * step;
}

int CIsobarData::Calculate()
{
    m_xfLowerAngle = XferFxn(XferFxn(0.0, 0.0), m_CalcSweep);
    m_xfUpperAngle = m_xfLowerAngle;
    CalculateMaxLevel();
    // A table without angles or without a usable step has no crossing to find.
    const double step = AngleStep();
    // Keeps a zero step out of the division in IsobarStartIndex and a negative index out of the
    // table; a NaN step fails the comparison with 0.
    const bool searchable = AngleCount() > 0 && step > 0.0 && std::isfinite(step);
    for (int f = 0; f < static_cast<int>(m_xfMaxLevel.m_xValue.size()); ++f) {
        const double maximum = m_xfMaxLevel.At(f).R;
        m_xfUpperAngle.At(f).R = searchable ? UpperAngle(maximum, f) : angle_terms::halfTurnDegrees;
        m_xfLowerAngle.At(f).R = searchable ? LowerAngle(maximum, f) : angle_terms::halfTurnDegrees;
    }
    m_xfLowerAngle = XferFxn(m_xfLowerAngle, m_DisplaySweep);
    m_xfUpperAngle = XferFxn(m_xfUpperAngle, m_DisplaySweep);
    m_xfWidth = m_xfUpperAngle + m_xfUpperAngle;
    return 0;
}

bool CIsobarData::IsEqual(const CIsobarData& o) const
{
    return m_dLevel == o.m_dLevel && m_nSlice == o.m_nSlice && m_CalcSweep == o.m_CalcSweep
        && m_DisplaySweep == o.m_DisplaySweep && m_xfMaxLevel == o.m_xfMaxLevel && m_xfWidth == o.m_xfWidth
        && m_xfLowerAngle == o.m_xfLowerAngle && m_xfUpperAngle == o.m_xfUpperAngle && m_dLevel2 == o.m_dLevel2;
}

// The export pointer is not stored, so it has to be set again before Calculate can read levels.
void CIsobarData::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_dLevel << m_nSlice;
    else
        ar >> m_dLevel >> m_nSlice;
    m_CalcSweep.Serialize(ar);
    m_DisplaySweep.Serialize(ar);
}
