/*
 * Moves the settings of an EASE export between the dialog fields and the export object, then
 * drives the writing of the file. LoadFromFile copies the object's version, path and names into
 * the fields, and ApplyToFile turns the edited fields back into per-band tables; Export fills the
 * same tables from its arguments. WriteFile checks the balloon data and fills the result curves
 * before it asks for the text, because the text builders read those curves.
 */
#include "engine/EaseFile.h"

#include "engine/EngineDialogs.h"
#include "engine/EngineFiles.h"
#include "engine/ExportData.h"
#include "engine/Model.h"

#include <algorithm>

namespace {

// From 100 Hz to 10 kHz is log2(100), about 6.64 octaves, so 3 bands per octave make about 20
// steps and 21 points. The band tables and the octave indices of the 2.1 text count along this
// sweep, so a change here must be matched there and in EaseBandCount.
constexpr double bandStart = 100.0;
constexpr double bandStop = 10000.0;
constexpr double bandsPerOctave = 3.0;
constexpr double defaultImpedance = 8.0;
constexpr int defaultMaxPower = 500;
constexpr double finestUsableDensity = 3.0;
const char* const coarseDataMessage = "Please set resolution to 3 pts per octave or greater.";
const char* const xhnPart = ".xhn";

}

CEaseDlgFields::CEaseDlgFields()
{
    for (int r = 0; r < EaseRangeCount; ++r) {
        m_nRangeFrom[r] = 0;
        m_nRangeTo[r] = EaseBandCount - 1;
        m_dRangeImpedance[r] = defaultImpedance;
        m_nRangeMaxPower[r] = defaultMaxPower;
    }
}

void CEaseDlgFields::LoadFromFile(const CEaseFile& file)
{
    // Exact comparison relies on the version being copied from the class's constants, not
    // calculated; any other number selects EASE 4.1.
    if (file.m_dVersion == CEaseFile::Version21)
        m_nVersion = ease21;
    else
        m_nVersion = file.m_dVersion == CEaseFile::Version30 ? ease30 : ease41;
    m_strPath = file.m_strPath;
    m_strSpeakerName = file.m_strSpeakerName;
    m_strManufacturer = file.m_strManufacturer;
}

std::string CEaseDlgFields::FileKind() const
{
    switch (m_nVersion) {
    case ease21:
        return "EASE 2.1";
    case ease30:
        return "EASE 3.0";
    default:
        return "EASE 4.1";
    }
}

std::string CEaseDlgFields::Extension() const
{
    return m_nVersion == ease21 ? "eas" : "xhn";
}

double CEaseDlgFields::VersionNumber() const
{
    switch (m_nVersion) {
    case ease21:
        return CEaseFile::Version21;
    case ease30:
        return CEaseFile::Version30;
    default:
        return CEaseFile::Version40;
    }
}

std::string CEaseDlgFields::BrowseOutputFile() const
{
    return PromptForFile(false, FileKind(), Extension(), m_strSpeakerName, std::string(), nullptr);
}

int CEaseDlgFields::ApplyToFile(CEaseFile& file) const
{
    file.m_strPath = m_strPath;
    file.m_strSpeakerName = m_strSpeakerName;
    file.m_strManufacturer = m_strManufacturer;
    file.m_dVersion = VersionNumber();
    // The stored count is one less than the number of ranges, so 0 gives one and 3 gives four.
    // Clamping keeps the loops inside the range arrays.
    const int active = std::max(0, std::min(m_nRangeCount, EaseRangeCount - 1)) + 1;
    for (int r = 0; r < active; ++r) {
        // Ranges 0 to 9 and 10 to 20 pass; 0 to 10 and 10 to 20 fail, because 10 is not above 10.
        // Ranges that pass are disjoint, so at most one matches a band below.
        if (m_nRangeFrom[r] > m_nRangeTo[r] || (r > 0 && m_nRangeFrom[r] <= m_nRangeTo[r - 1]))
            return rangesWrong;
    }
    // Bands of an earlier export from the same dialog would stay marked and be
    // written again outside the ranges now chosen.
    for (int k = 0; k < EaseBandCount; ++k)
        file.m_bBandSelected[k] = false;
    for (int k = 0; k < EaseBandCount; ++k) {
        for (int r = 0; r < active; ++r) {
            if (m_nRangeFrom[r] <= k && k <= m_nRangeTo[r]) {
                file.m_bBandSelected[k] = true;
                file.m_dBandImpedance[k] = m_dRangeImpedance[r];
                file.m_nBandMaxPower[k] = m_nRangeMaxPower[r];
            }
        }
    }
    return applied;
}

void CExportFile::Serialize(CArchive&)
{
}

void CExportFile::ComputeCurves()
{
    if (!m_pExportData)
        return;
    m_xfSensitivity = m_pExportData->OnAxisAt1m();
    m_xfQ = m_pExportData->DirectivityFactor();
    // The index needs Q, and the efficiency needs both the sensitivity and the index, so the order
    // of these steps matters.
    m_xfDirectivityIndex = CExportData::ComplexLevel(XferFxn(m_xfQ));
    m_xfEfficiency = CExportData::Efficiency(XferFxn(m_xfSensitivity), XferFxn(m_xfDirectivityIndex));
}

int CExportFile::RunDialog()
{
    return 0;
}

CEaseFile::CEaseFile(XF_Model* model, double version)
    : m_Clock([] { return QDateTime::currentDateTime(); })
{
    m_pExportData = model ? model->GetExportData() : nullptr;
    m_dVersion = version;
    m_BandSweep = SweepDef(bandStart, bandStop, bandsPerOctave, SweepDef::Logarithmic);
    for (int k = 0; k < EaseBandCount; ++k) {
        m_bBandSelected[k] = false;
        m_dBandImpedance[k] = defaultImpedance;
        m_nBandMaxPower[k] = defaultMaxPower;
    }
}

int CEaseFile::RunDialog()
{
    if (EngineDialogs* dialogs = EngineDialogs::Installed())
        dialogs->RunEaseExport(*this);
    return 1;
}

std::string EaseSpeakerName(const std::string& path)
{
    // For example, "out/box.xhn" becomes "out/box" and then "box"; a path shorter than four
    // characters gives an empty name.
    std::string name = path.size() >= 4 ? path.substr(0, path.size() - 4) : std::string();
    const std::size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

int CEaseFile::Export(const std::string& name, const std::string& manufacturer, const bool selected[EaseBandCount],
    const double impedance[EaseBandCount], const int maxPower[EaseBandCount], double version, bool askPath)
{
    m_strManufacturer = manufacturer;
    m_dVersion = version;
    for (int k = 0; k < EaseBandCount; ++k) {
        m_bBandSelected[k] = selected[k];
        m_dBandImpedance[k] = impedance[k];
        m_nBandMaxPower[k] = maxPower[k];
    }
    if (askPath) {
        m_strPath.clear();
        m_strPath = m_Dialog.BrowseOutputFile();
    }
    // A path without ".xhn", such as one ending in ".eas", keeps the given name. The match is
    // case-sensitive.
    m_strSpeakerName = m_strPath.find(xhnPart) != std::string::npos ? EaseSpeakerName(m_strPath) : name;
    return m_strPath.empty() ? written : WriteFile();
}

int CEaseFile::WriteFile()
{
    if (!m_pExportData)
        return refused;
    // Exactly 3 points per octave is enough. Coarser data is refused even when no dialogs are
    // installed to show the message.
    if (m_pExportData->m_cDataSweep.m_PointsPerOctave < finestUsableDensity) {
        if (EngineDialogs* dialogs = EngineDialogs::Installed())
            dialogs->ShowMessage(QString::fromLatin1(coarseDataMessage));
        return refused;
    }
    ComputeCurves();
    const std::string text = m_dVersion == CEaseFile::Version21 ? Ease21Text() : Ease3Text();
    return WriteTextFile(m_strPath, text, false) ? written : unwritable;
}
