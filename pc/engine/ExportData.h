#pragma once

#include "engine/IsobarData.h"
#include "engine/SmoothDef.h"
#include "engine/SweepDef.h"
#include "engine/XferFxn.h"
#include "mfc/Object.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QObject;
class XF_Balloon;
class XF_Model;
class XferFxnDisplay;
struct ExportDataPortableForm;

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

// The balloon export settings and data of one engine document, which owns it: a
// raw balloon sampled from the model, the processed balloon of levels (dB) and
// phases on the data sweep, the largest level of each frequency, a level index
// and the -3, -6 and -9 dB isobars of every slice.
class CExportData : public CObject
{
    DECLARE_SERIAL(CExportData)
public:
    // The angle step and count of a table no geometry has been set for.
    static constexpr double DefaultAngleStep = 5.0;
    static constexpr std::int32_t DefaultAngleCount = 73;
    // What the lookups answer without the data they need.
    static constexpr double NoLevel = -9999.0;
    static constexpr double NoIndexedLevel = -9999.9;
    // The isobar levels, dB.
    static constexpr int IsobarSetCount = 3;
    static constexpr double IsobarLevels[IsobarSetCount] = {-3.0, -6.0, -9.0};

    CExportData();
    CExportData(const CExportData& other);
    CExportData& operator=(const CExportData&) = delete;
    ~CExportData() override;

    // The MFC form; its layout version follows the machine-wide "Old" switch.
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
    // Deletes the balloons and everything made from them.
    void Reset();
    // The work done after reading the export data of a version-9 document.
    void UpgradeFromOldLayout();
    bool IsEqual(const CExportData& other) const;

    // Where the processed balloon's start is noticed (an ExportDataEvent of 0 and
    // the model); not owned, may be null.
    void SetNoticeReceiver(QObject* receiver) { m_pNoticeReceiver = receiver; }

    // The two stages of the computation; -1 when stopped or failed.
    int ComputeRawBalloon(double progress, ExportDataListener* listener);
    int ComputeProcessedBalloon(ExportDataListener* listener);

    // The slices of the raw balloon begun so far; read from any thread.
    int SlicesBegun() const { return m_nSlicesBegun.load(); }
    bool IsProcessingBalloon() const { return m_bProcessingBalloon.load(); }
    int PlannedPolarCount() const { return m_nPhiCount; }

    // Points every (frequency, polar, point) of the processed balloon at its level
    // on the data sweep; the rear half of each polar also fills the opposite half
    // of the sphere.
    void BuildLevelIndex();
    // The -3, -6 and -9 dB isobars of every slice, from the level index.
    void BuildIsobars();

    // Level (dB) and phase (radians) of the processed balloon at a frequency and a
    // direction in degrees; NoLevel without the balloon or the point.
    double GetLevel(double frequency, double phi, double theta, bool normalise) const;
    double GetPhase(double frequency, double phi, double theta) const;
    // The level the index points at, less the largest level at that frequency when
    // normalise is set; NoIndexedLevel without the largest levels or for a place
    // the index does not hold.
    double GetIndexedLevel(int frequency, int phi, int theta, bool normalise) const;
    // The isobar of the level (-3, -6 or -9) of the slice nearest phi, or null.
    const CIsobarData* GetIsobar(double level, double phi) const;
    std::int32_t IsobarCount() const { return m_nIsobarCount; }

    // Quantities of the processed balloon on the data sweep; all zero without it.
    XferFxn DirectivityFactor() const;
    // The on-axis level brought to 1 m, air absorption over the distance taken out.
    XferFxn OnAxisAt1m() const;
    static XferFxn LevelToAmplitude(const XferFxn& curve);
    // 10 log10 of the complex values.
    static XferFxn ComplexLevel(const XferFxn& curve);
    // Per cent, from the sensitivity and the directivity index in dB.
    static XferFxn Efficiency(const XferFxn& sensitivity, const XferFxn& directivityIndex);

    XF_Model* m_pModel = nullptr;
    // Owned; the responses of the model at the sampled directions.
    XF_Balloon* m_pRawBalloon = nullptr;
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
    friend struct ExportDataPortableForm;

    // The processed point at a direction, or null.
    const XferFxnDisplay* ProcessedPoint(double phi, double theta) const;
    void DeleteBalloons();
    void DeleteIsobars();
    // Makes the balloon the one of the slot, which is empty.
    void TakeBalloon(XF_Balloon*& slot, XF_Balloon* balloon);

    std::atomic<bool> m_bCancel{false};
    std::atomic<bool> m_bRestart{false};
    // Guards the balloon pointers against Abort from another thread.
    mutable std::mutex m_BalloonGuard;
    std::atomic<bool> m_bProcessingBalloon{false};
    std::atomic<int> m_nSlicesBegun{0};
    QObject* m_pNoticeReceiver = nullptr;
    std::int32_t m_nIsobarCount = 0;
    std::vector<CIsobarData> m_Isobars[IsobarSetCount];
    // Into the values of the processed balloon's points.
    std::vector<const double*> m_LevelIndex;
};
