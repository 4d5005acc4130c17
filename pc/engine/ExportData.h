#pragma once

#include "engine/SmoothDef.h"
#include "engine/SweepDef.h"
#include "mfc/Object.h"

#include <atomic>
#include <cstdint>

class XF_Model;
class XF_Group;

// Told how a balloon export advances; the balloon calls Step once per slice.
class ExportDataListener
{
public:
    virtual ~ExportDataListener() = default;
    virtual void Start() {}
    virtual void Step() {}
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
    CExportData();
    CExportData(const CExportData& other);
    CExportData& operator=(const CExportData&) = delete;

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

    XF_Model* m_pModel = nullptr;
    double m_dPhiInc = 5.0;
    std::int32_t m_nPhiCount = 73;
    double m_dThetaInc = 5.0;
    std::int32_t m_nThetaCount = 73;
    double m_dExpMicDistM = 20.0;
    double m_dFrequency = 500.0;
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
};
