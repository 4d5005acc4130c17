#pragma once

#include "engine/SweepDef.h"
#include "engine/XferFxn.h"
#include "mfc/Object.h"

#include <QDateTime>

#include <functional>
#include <string>

class CEaseFile;
class CExportData;
class XF_Model;

// What the notice of the format's owner in the first header line of an EASE file
// says: the copyright sign as one byte, a short name and the year.
constexpr char EaseFormatOwnerNotice[] = "\xA9 FMT 1998";

// The number of bands of an EASE export: third octaves from 100 Hz to 10 kHz.
constexpr int EaseBandCount = 21;
constexpr int EaseRangeCount = 4;

// The settings the EASE export dialog shows and edits. Its export object keeps
// them between showings, and the writers read the normalisation from them even
// when the dialog is never shown.
struct CEaseDlgFields {
    enum Version { ease21 = 0, ease30 = 1, ease41 = 2 };
    enum Normalisation { onAxis = 0, bandMaximum = 1, overallMaximum = 2 };
    // What ApplyToFile answers.
    enum Applied { applied = 0, rangesWrong = 1 };

    CEaseDlgFields();

    // Takes the version, path and names of the export object.
    void LoadFromFile(const CEaseFile& file);
    // The save prompt for the chosen version's files; empty when cancelled.
    std::string BrowseOutputFile() const;
    // Gives the export object the path, names and version, and marks exactly the
    // bands of the active ranges, with their impedance and power; rangesWrong,
    // with no band touched, when a range is reversed or does not start above the
    // one before.
    int ApplyToFile(CEaseFile& file) const;
    // The file kind and extension of the chosen version.
    std::string FileKind() const;
    std::string Extension() const;
    // The version number the export object writes for the chosen version.
    double VersionNumber() const;

    std::string m_strSpeakerName = "Product Name";
    std::string m_strManufacturer = "ZOK";
    int m_nRangeFrom[EaseRangeCount];
    int m_nRangeTo[EaseRangeCount];
    double m_dRangeImpedance[EaseRangeCount];
    int m_nRangeMaxPower[EaseRangeCount];
    // 0 for one range up to 3 for four.
    int m_nRangeCount = 0;
    int m_nVersion = ease30;
    std::string m_strPath;
    int m_nNormalise = onAxis;
    bool m_bBusy = false;
};

// A loudspeaker-data export of a model's balloon export data; never archived.
class CExportFile : public CObject
{
public:
    CExportFile() = default;

    void Serialize(CArchive& ar) override;
    // Fills the four result curves from the balloon export data.
    virtual void ComputeCurves();
    virtual int RunDialog();

    // The model's; not owned.
    CExportData* m_pExportData = nullptr;
    std::string m_strPath;
    std::string m_strManufacturer = "ZOK";
    std::string m_strSpeakerName;
    double m_dVersion = 0.0;
    XferFxn m_xfSensitivity;
    XferFxn m_xfDirectivityIndex;
    XferFxn m_xfQ;
    XferFxn m_xfEfficiency;
    SweepDef m_BandSweep;
};

// The EASE loudspeaker data file: the 2.1 layout (".eas", octave bands on a 10
// degree grid) or the 3.0 and 4.x layouts (".xhn", third octaves on a 5 degree
// grid, isobars, and in 4.0 the phases).
class CEaseFile : public CExportFile
{
public:
    // What WriteFile answers.
    enum Written { written = 0, refused = 1, unwritable = 2 };
    // The version numbers of the layouts: EASE 2.1, 3.0, and 4.0 for EASE 4.1.
    static constexpr double Version21 = 2.1;
    static constexpr double Version30 = 3.0;
    static constexpr double Version40 = 4.0;

    CEaseFile(XF_Model* model, double version);

    // Shows the settings dialog, which may write the file; 1.
    int RunDialog() override;
    // Takes the settings and writes the file to the path, asked for first when
    // askPath is set; written when there is no path.
    int Export(const std::string& name, const std::string& manufacturer, const bool selected[EaseBandCount],
        const double impedance[EaseBandCount], const int maxPower[EaseBandCount], double version, bool askPath);
    // refused, after telling the user, for balloon data coarser than 3 points per
    // octave, or without balloon data; unwritable when the file cannot be written
    // (an existing one is then kept as it was); written when it is complete.
    int WriteFile();
    void SetNormalisation(int normalise) { m_nNormalise = normalise; }

    // The file's text with "\n" line ends, as WriteFile writes it.
    std::string Ease3Text();
    std::string Ease21Text();

    bool m_bBandSelected[EaseBandCount];
    double m_dBandImpedance[EaseBandCount];
    int m_nBandMaxPower[EaseBandCount];
    CEaseDlgFields m_Dialog;
    int m_nNormalise = 0;
    // The local time written into the header.
    std::function<QDateTime()> m_Clock;

private:
    double Level(double f, double phi, double theta) const;
    double CurveValue(const XferFxn& curve, double f) const;
    int BandIndex(double f) const;
    double MaxLevelAtBand(int k) const;
    double MaxLevelAllBands() const;
    double Reference(int k, double allBands) const;
    std::string AttenuationRow(double f, int j, double reference, bool ease21) const;
    std::string PhaseRow(double f, int j) const;
    std::string IsobarLines(double f) const;
    std::string FileHeader() const;
    std::string BandKeys(double f, bool ease21) const;
    std::string BandHeader21(double f) const;
    std::string BandHeader3(double f) const;
};

// The header's line of angles from 0 to 180 degrees.
std::string EaseAngleHeaderLine();
// The speaker name of a path that holds ".xhn": the path without its last four
// characters, after its last "/" or "\".
std::string EaseSpeakerName(const std::string& path);
