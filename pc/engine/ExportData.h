#pragma once

#include "engine/SmoothDef.h"
#include "engine/SweepDef.h"
#include "engine/XferFxn.h"
#include "mfc/Object.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class XF_Balloon;
class XF_Group;
class XF_Model;

// Told how a balloon export advances: as the processed balloon begins, and by
// the balloon once per slice it calculates.
class ExportDataListener
{
public:
    virtual ~ExportDataListener() = default;
    virtual void progressChanged() = 0;
};

// The data side of the export settings, given to SetDataSettings.
struct ExportDataSettings {
    SweepDef sweep = SweepDef(10.0, 20000.0, 3.0, SweepDef::Logarithmic);
    CSmoothDef smoothing;
    double option = 0.0;
    bool flags[3] = {false, false, false};
};

// The balloon export settings and data of one engine document, which owns it.
class CExportData : public CObject
{
    DECLARE_SERIAL(CExportData)
public:
    // The angle step and count of a table no geometry has been set for.
    static constexpr double DefaultAngleStep = 5.0;
    static constexpr std::int32_t DefaultAngleCount = 73;

    CExportData();
    CExportData(const CExportData& other);
    CExportData& operator=(const CExportData&) = delete;
    ~CExportData() override;

    void Serialize(CArchive& ar) override;

    void SetGeometry(XF_Model* model, double phiStep, double thetaStep, double distance);
    void SetDataSettings(const ExportDataSettings& settings);
    bool IsUpToDate() const;
    // Stops a running computation at its next point; restart asks the driver to
    // run it again. May be called from any thread.
    void Abort(bool restart);
    // Clears the marks Abort sets, before each round of the computation.
    void ClearMarks();
    bool IsCancelled() const { return m_bCancel.load(); }
    bool IsRestartRequested() const { return m_bRestart.load(); }
    // The work done after reading the export data of a version-9 document.
    void UpgradeFromOldLayout();
    bool IsEqual(const CExportData& other) const;

    // The two stages of the computation; -1 when stopped or failed.
    int ComputeRawBalloon(double progress, ExportDataListener* listener);
    int ComputeProcessedBalloon(ExportDataListener* listener);

    // The group whose polars are being calculated, or null.
    XF_Group* CalculatingGroup() const { return m_pCalculatingGroup; }
    bool IsProcessingBalloon() const { return m_bProcessingBalloon; }
    int PlannedPolarCount() const { return m_nPhiCount; }

    // Points every (frequency, polar, point) of the processed balloon at its level
    // on the data sweep; the rear half of each polar also fills the opposite half
    // of the sphere.
    void BuildLevelIndex();
    // The level the index points at, less the largest level at that frequency when
    // normalise is set; -9999.9 without the largest levels or for a place the
    // index does not hold.
    double GetIndexedLevel(int frequency, int phi, int theta, bool normalise) const;

    XF_Model* m_pModel = nullptr;
    // Owned; levels (real parts, dB) and phases on the data sweep.
    XF_Balloon* m_pProcBalloon = nullptr;
    double m_dPhiInc = DefaultAngleStep;
    std::int32_t m_nPhiCount = DefaultAngleCount;
    double m_dThetaInc = DefaultAngleStep;
    std::int32_t m_nThetaCount = DefaultAngleCount;
    double m_dExpMicDistM = 20.0;
    double m_dFrequency = 500.0;
    // Owned; per frequency of the data sweep the largest level (real part) and
    // phase (imaginary part) of the processed balloon.
    std::unique_ptr<XferFxn> m_pXFGlobalMax;
    std::int32_t m_nIsobarCount = 0;
    std::int32_t m_nRevision = -1;
    SweepDef m_cDataSweep = SweepDef(10.0, 20000.0, 3.0, SweepDef::Logarithmic);
    SweepDef m_cSweep;
    CSmoothDef m_cSmoothing;
    double m_dOption = 0.0;
    bool m_bOptions[3] = {false, false, false};
    double m_dGeometrySignature = 0.0;
    double m_dSettingsSignature = 0.0;
    bool m_bValid = false;

private:
    std::atomic<bool> m_bCancel{false};
    std::atomic<bool> m_bRestart{false};
    XF_Group* m_pCalculatingGroup = nullptr;
    bool m_bProcessingBalloon = false;
    // Into the values of the processed balloon's points.
    std::vector<const double*> m_LevelIndex;
};
