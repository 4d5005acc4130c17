// The text of the EASE loudspeaker data file in its 2.1 and 3.0/4.x layouts.

#include "engine/EaseFile.h"

#include "engine/AngleTerms.h"
#include "engine/EngineText.h"
#include "engine/ExportData.h"
#include "engine/FilterControlText.h"
#include "engine/IsobarData.h"

#include <cmath>

namespace {

using filter_text::Formatted;

// 72 meridians of 5 degrees make the full circle, the last one at 355 degrees, so no meridian is
// written twice.
constexpr int meridians = 72;
constexpr double meridianStep = 5.0;
constexpr double ease21ThetaStep = 10.0;
constexpr double ease3ThetaStep = 5.0;
// Kept positive for the line labels; IsobarLines negates them to look up the records.
constexpr int isobarSteps[] = {3, 6, 9};
// The octave points of the band sweep, 125 Hz to 8 kHz.
constexpr int octaveBands[] = {1, 4, 7, 10, 13, 16, 19};
// The meridian indices of the 2.1 rows: 270 to 350 degrees, then 0 to 90.
constexpr int ease21RearStart = 54;
constexpr int ease21RearEnd = 70;
constexpr int ease21FrontEnd = 18;
// Two steps of 5 degrees make the 10 degree grid: indices 54 to 70 give 9 rows and 0 to 18 give
// 10, together 19.
constexpr int ease21MeridianStep = 2;
// The degree sign as the file's one byte.
const char* const degreeSign = "\xB0";

std::string Label(double phi)
{
    return "\"" + Formatted("%3.0f", phi) + degreeSign + "\",";
}

// Of any impedance typed, however large: no integer type holds every double.
std::string IntegerPart(double x)
{
    // Adding zero turns the -0 of a small negative fraction into 0.
    return Formatted("%.0f", std::trunc(x) + 0.0);
}

std::string TwoDigits(int n)
{
    return Formatted("%02d", n);
}

}

std::string EaseAngleHeaderLine()
{
    // These seven characters are as wide as a row label, and each angle below is as wide as a
    // "%6.2f" value with its comma, so the angles stand above their columns.
    std::string line = ";      ";
    // Whole multiples of 5 are exact in a double, so the loop reaches 180 itself and yields 37
    // angles.
    for (double theta = 0.0; theta <= angle_terms::halfTurnDegrees; theta += ease3ThetaStep)
        line += "\"" + Formatted("%3.0f", theta) + degreeSign + "\",";
    return line + "\n";
}

double CEaseFile::Level(double f, double phi, double theta) const
{
    return m_pExportData ? m_pExportData->GetLevel(f, phi, theta, false) : CExportData::NoLevel;
}

double CEaseFile::CurveValue(const XferFxn& curve, double f) const
{
    if (!m_pExportData)
        return 0.0;
    // Takes the nearest sample of the data sweep, so the curve must lie on that sweep. The range
    // is tested before the conversion to an index, and a frequency outside the curve reads as 0.
    const double n = std::round(m_pExportData->m_cDataSweep.IndexOf(f));
    return n >= 0.0 && n < static_cast<double>(curve.m_xValue.size()) ? curve.m_xValue[static_cast<std::size_t>(n)].R
                                                                       : 0.0;
}

int CEaseFile::BandIndex(double f) const
{
    // Rounding absorbs small errors in a frequency that came from FrequencyAt, and the clamp to 0
    // and 20 keeps the result valid as an index into the band tables.
    const double n = std::round(m_BandSweep.IndexOf(f));
    return n < 0.0 ? 0 : (n >= EaseBandCount ? EaseBandCount - 1 : static_cast<int>(n));
}

// Searches the whole 5 degree sphere for either layout, 72 times 37 calls of Level, so the peak
// can lie in a direction that the coarser 2.1 grid does not write.
double CEaseFile::MaxLevelAtBand(int k) const
{
    const double f = m_BandSweep.FrequencyAt(k);
    double highest = CExportData::NoLevel;
    for (int j = 0; j < meridians; ++j) {
        for (double theta = 0.0; theta <= angle_terms::halfTurnDegrees; theta += ease3ThetaStep)
            highest = std::max(highest, Level(f, j * meridianStep, theta));
    }
    return highest;
}

double CEaseFile::MaxLevelAllBands() const
{
    double highest = CExportData::NoLevel;
    for (int k = 0; k < EaseBandCount; ++k) {
        // Bands left out of the export do not raise the common reference.
        if (m_bBandSelected[k])
            highest = std::max(highest, MaxLevelAtBand(k));
    }
    return highest;
}

// The overall maximum is passed in because finding it scans every selected band; the callers do
// that once, before their band loop. An unknown normalisation counts as on-axis.
double CEaseFile::Reference(int k, double allBands) const
{
    switch (m_nNormalise) {
    case CEaseDlgFields::bandMaximum:
        return MaxLevelAtBand(k);
    case CEaseDlgFields::overallMaximum:
        return allBands;
    default:
        return Level(m_BandSweep.FrequencyAt(k), 0.0, 0.0);
    }
}

std::string CEaseFile::AttenuationRow(double f, int j, double reference, bool ease21) const
{
    const double phi = j * meridianStep;
    const double step = ease21 ? ease21ThetaStep : ease3ThetaStep;
    // The 2.1 rows carry no angle, so only their order tells the meridian.
    std::string row = ease21 ? std::string() : Label(phi);
    for (double theta = 0.0; theta <= angle_terms::halfTurnDegrees; theta += step) {
        if (theta > 0.0)
            row += ",";
        // Attenuation is positive below the reference: 95 against a level of 89 gives 6.00. With
        // the on-axis reference, a direction louder than the axis gives a negative value.
        row += Formatted("%6.2f", reference - Level(f, phi, theta));
    }
    return row + "\n";
}

std::string CEaseFile::PhaseRow(double f, int j) const
{
    const double phi = j * meridianStep;
    std::string row = Label(phi);
    for (double theta = 0.0; theta <= angle_terms::halfTurnDegrees; theta += ease3ThetaStep) {
        if (theta > 0.0)
            row += ",";
        const double phase = m_pExportData ? m_pExportData->GetPhase(f, phi, theta) : CExportData::NoLevel;
        row += Formatted("%6.2f", phase * angle_terms::degreesPerRadian);
    }
    return row + "\n";
}

// A meridian without an isobar record, or a frequency the record does not hold,
// is written as angle 0.
std::string CEaseFile::IsobarLines(double f) const
{
    const CIsobarData* first = m_pExportData ? m_pExportData->GetIsobar(-3.0, 0.0) : nullptr;
    // The index found in this one record's sweep is used for all the others, which relies on the
    // isobar records sharing a sweep.
    const double i = first ? std::round(first->m_xfLowerAngle.Sweep().IndexOf(f)) : 0.0;
    const auto angleAt = [i](const XferFxn& curve) {
        return i >= 0.0 && i < static_cast<double>(curve.m_xValue.size())
            ? curve.m_xValue[static_cast<std::size_t>(i)].R
            : 0.0;
    };
    std::string lines;
    for (int level : isobarSteps) {
        std::string line = "\"" + std::to_string(level) + "dB\"";
        for (int j = 0; j < meridians; ++j) {
            const double m = j * meridianStep;
            const bool front = m < angle_terms::halfTurnDegrees;
            // A record covers two opposite meridians, so slices run from 0 to 175 degrees.
            // Meridian 200, for example, reads the upper angle of slice 20, while meridian 20
            // reads its lower angle.
            const double slice = front ? m : m - angle_terms::halfTurnDegrees;
            const CIsobarData* record = m_pExportData ? m_pExportData->GetIsobar(-level, slice) : nullptr;
            const double angle = record ? angleAt(front ? record->m_xfLowerAngle : record->m_xfUpperAngle) : 0.0;
            line += "," + Formatted("%3.0f", angle);
        }
        lines += line + "\n";
    }
    return lines;
}

std::string CEaseFile::FileHeader() const
{
    const std::string v = Formatted("%2.1f", m_dVersion);
    // The clock is read once, so the date and time belong to the same moment even around midnight.
    // An empty m_Clock falls back to the system time.
    const QDateTime now = m_Clock ? m_Clock() : QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    std::string header = ";  EASE " + v + " " + EaseFormatOwnerNotice + "\n;\n";
    header += ";  Exported on " + TwoDigits(date.month()) + "." + TwoDigits(date.day()) + "."
        + TwoDigits(date.year() % 100) + " " + TwoDigits(time.hour()) + ":" + TwoDigits(time.minute()) + ":"
        + TwoDigits(time.second()) + "\n";
    header += ";\n;==================================\n;\n";
    header += "\"FileType\",\"Speaker Types\" \n\"Format\"," + v + "\n\"LengthUnit\",\"m\" \n";
    return header;
}

// The key lines of a band: in the 2.1 layout most values follow a blank, in the
// others a unit follows them.
std::string CEaseFile::BandKeys(double f, bool ease21) const
{
    const int band = BandIndex(f);
    struct Key {
        const char* name;
        std::string value;
        bool spaced;
        const char* unit;
    };
    const Key keys[] = {
        {"SpeakerName", "\"" + m_strSpeakerName + "\" ", false, ""},
        {"Manufacturer", "\"" + m_strManufacturer + "\"", false, ""},
        {"Frequency", DoubleToString(m_BandSweep.NominalFrequencyAt(band)), true, ",\"Hz\" "},
        {"Sensitivity", Formatted("%4.1f", CurveValue(m_xfSensitivity, f)), false, ",\"dB\""},
        {"Impedance", IntegerPart(m_dBandImpedance[band]), true, ",\"ohms\""},
        {"Q", Formatted("%3.1f", CurveValue(m_xfQ, f)), true, ""},
        {"Efficiency", Formatted("%3.1f", CurveValue(m_xfEfficiency, f)), true, ",\"%\""},
        {"MaxPower", Formatted("%4i", m_nBandMaxPower[band]), true, ",\"W\""},
        {"DataGood", "1", false, ""},
    };
    std::string text;
    // An impedance of 8 becomes "Impedance", 8 in the 2.1 layout and "Impedance",8,"ohms" in the
    // others. The order of the table is the order in the file.
    for (const Key& key : keys)
        text += "\"" + std::string(key.name) + "\"," + (ease21 && key.spaced ? " " : "") + key.value
            + (ease21 ? "" : key.unit) + "\n";
    return text;
}

std::string CEaseFile::BandHeader21(double f) const
{
    // The two triples match what Ease21Text writes: 19 values per row from 0 to 180, and 19 rows
    // from -90, which is meridian 270, to 90.
    return "\"Format\",0,180,10,-90,90,10\n" + BandKeys(f, true);
}

std::string CEaseFile::BandHeader3(double f) const
{
    return ";\n" + BandKeys(f, false) + EaseAngleHeaderLine();
}

std::string CEaseFile::Ease3Text()
{
    // The dialog's choice replaces any value set through SetNormalisation earlier. The result
    // curves are not computed here, so ComputeCurves has to run first.
    SetNormalisation(m_Dialog.m_nNormalise);
    std::string text = FileHeader();
    const double allBands = MaxLevelAllBands();
    for (int k = 0; k < EaseBandCount; ++k) {
        if (!m_bBandSelected[k])
            continue;
        const double f = m_BandSweep.FrequencyAt(k);
        text += BandHeader3(f);
        const double reference = Reference(k, allBands);
        for (int j = 0; j < meridians; ++j)
            text += AttenuationRow(f, j, reference, false);
        text += ";\n" + IsobarLines(f);
        // Only 4.0 adds phases; a 3.0 band ends after its isobars.
        if (m_dVersion == CEaseFile::Version40) {
            text += ";\n\"PhaseData\"\n" + EaseAngleHeaderLine();
            for (int j = 0; j < meridians; ++j)
                text += PhaseRow(f, j);
        }
        text += "\"End\"\n";
    }
    return text;
}

// Unlike the 3.0 text, this one has no file header and starts with the first band's keys. Selected
// bands that are not octave points are skipped, and with no octave band selected the text is
// empty.
std::string CEaseFile::Ease21Text()
{
    SetNormalisation(m_Dialog.m_nNormalise);
    std::string text;
    const double allBands = MaxLevelAllBands();
    for (int k : octaveBands) {
        if (!m_bBandSelected[k])
            continue;
        const double f = m_BandSweep.FrequencyAt(k);
        text += BandHeader21(f);
        const double reference = Reference(k, allBands);
        for (int j = ease21RearStart; j <= ease21RearEnd; j += ease21MeridianStep)
            text += AttenuationRow(f, j, reference, true);
        for (int j = 0; j <= ease21FrontEnd; j += ease21MeridianStep)
            text += AttenuationRow(f, j, reference, true);
    }
    return text;
}
