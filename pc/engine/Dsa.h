#pragma once

#include "engine/BandSettings.h"
#include "engine/DsaBuildRecord.h"
#include "engine/Group.h"
#include "engine/Vector.h"
#include "engine/XferFxn.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CArchive;
class TaskTracker;
class XF_Filter;

// One cell of a steerable array: the steering filter that drives its sources and
// where those sources stand, with what the build routine makes of it.
struct DsaCell {
    XF_Filter* m_pSteerFilter = nullptr; // not owned
    // The mean position of the cell's sources in the array's nested model.
    XFGL::vector m_vPosition;
    double m_dCellDelay = 0.0;
    double m_dCellGain = 0.0;
    double m_dAimDistance = 0.0;
    double m_dAimAngle = 0.0;
};

// One section of a steerable array: a crossover filter feeding a group of cells.
// The pointers lead into the array's own nested model and hold until the next
// scan, reset or cluster load.
struct DsaSection {
    static constexpr double NoLowestCell = 1e10;
    static constexpr double NoHighestCell = -1e10;

    XF_Filter* m_pCrossover = nullptr; // not owned
    XF_AcouSource* m_pSource = nullptr; // not owned
    // Identifies the section in copies and archives.
    std::int32_t m_nSourceKey = 0;
    // Highest first.
    std::vector<DsaCell> m_vCells;
    double m_dMinCellZ = NoLowestCell;
    double m_dMaxCellZ = NoHighestCell;
    double m_dHpfMin = 0.0;
    double m_dHpfMax = 0.0;
    double m_dXOArrivalTime = 0.0;
    XferFxn m_xfTarget;
    double m_dDelayOffset = 0.0;
};

// A digitally steerable line array: a group whose nested model, loaded from a
// cluster file, holds up to four sections. Each section's crossover filter feeds
// a group of cells, and each cell's steering filter drives its sources. The
// array adds the beam and venue settings the build routine aims by and keeps
// what the build needs of each section.
class XF_Dsa : public XF_Group
{
    DECLARE_SERIAL(XF_Dsa)
public:
    static constexpr int MaxSections = 4;
    // Below this access level the array cannot be edited.
    static constexpr int EditAccessLevel = 49;
    // The folder under the model-files folder that holds the cluster files.
    static constexpr const char* ClustersFolder = "DSA Clusters";
    static constexpr const char* FileNotFoundText = " file not found.";

    explicit XF_Dsa(XF_Model* owner = nullptr);
    XF_Dsa(const XF_Dsa& other, XF_Model* model);

    void Serialize(CArchive& ar) override;
    XferFxnDisplay* Clone(XF_Model* model) const override;
    int Update(bool force) override;
    // -1 refused, 0 cancelled, 1 applied.
    int Edit(int index) override;
    bool IsEqual(const XferFxnDisplay& other, bool& exactTypeCompared) const override;

    // Aims the cells from the sections the scan found; 0, or -1 when cancelled.
    virtual int BuildArray(TaskTracker* tracker);

    // Finds the sections and cells in the nested model, settles their filters and
    // trims the cells the ground and ceiling settings ask to drop; 0, or -1 when
    // cancelled (the sections then reset).
    int ScanSections(TaskTracker* tracker, bool skipRecalculation);
    // Gives each section with cells its target response and arrival time; 0, or
    // -1 when the tracker reports cancellation at the end.
    int ComputeTargets(TaskTracker* tracker);
    void ResetSections();
    // Replaces the nested model by that of the cluster, or of the group the
    // cluster file holds when there is none. The array takes the cluster and
    // deletes it; an object that is no group leaves the nested model empty.
    void LoadCluster(CObject* cluster);
    // Takes the points, ordered by their elevation seen from the array.
    void SetVenuePoints(const std::vector<XFGL::vector>& points);
    // The venue points in the frame of the tilted array.
    std::vector<XFGL::vector> RotatedVenuePoints() const;
    // The largest gain of the sections' crossovers, 0 when none has one.
    double CrossoverGainLevel() const;
    // Lowers the gain of every section's crossover by the amount; 0.
    int OffsetGain(double amount);
    // Writes the user's bands into the equalizers of the steering filters tagged
    // with the channel's index pair, past the chain's first four.
    void ApplyBandSettings(const std::vector<ChannelBandSettings>& settings);

    std::int32_t m_nBeamMode = 1;
    double m_dBeamwidth = 60.0;
    double m_dSteeringAngle = 0.0;
    double m_dAsymmetry = 0.0;
    double m_dFocalDist = 10.0;
    XFGL::vector m_vVenuePoint1 = XFGL::vector(0.0, 0.0, -3.0);
    XFGL::vector m_vVenuePoint2 = XFGL::vector(20.0, 0.0, -3.0);
    XFGL::vector m_vVenuePoint3 = XFGL::vector(30.0, 0.0, 6.0);
    double m_dProjection = 1.0;
    std::string m_sClusterType = "1A";
    std::string m_sClusterFilename = "1A.glo";
    std::array<DsaSection, MaxSections> m_Sections;
    std::int32_t m_nSections = 0;
    // Written by the build routine.
    std::optional<double> m_dNormalizeGain;
    double m_dMaxAllowableGain = 15.0;
    double m_dFreqLimit = 200.0;
    std::string m_sSectionName = "Yub SEC";
    std::array<double, 8> m_dBuildSettings{};
    bool m_bSteeringType = true;
    bool m_bTradGrnd = false;
    bool m_bTradCeil = false;
    bool m_bInvtGrnd = false;
    bool m_bInvtCeil = false;
    std::int32_t m_nMixPosition = 2;
    std::vector<double> m_vAimAngles;
    std::vector<double> m_vAimAnglesLow;
    std::vector<std::int32_t> m_vAuxInts1 = std::vector<std::int32_t>(4, 0);
    std::vector<std::int32_t> m_vAuxInts2 = std::vector<std::int32_t>(4, 0);
    std::vector<DsaBuildRecord> m_vBuildRecords;
    std::vector<XFGL::vector> m_vAimPoints;
    std::vector<double> m_vAimLevels;
    std::vector<XFGL::vector> m_vectVenuePoints = {m_vVenuePoint1, m_vVenuePoint2, m_vVenuePoint3};

    // The format version of the last framework archive read.
    std::int32_t m_nDsaVersion = currentVersion;

protected:
    // The leading sections that have a crossover.
    int BuiltSectionCount() const;
    // The smallest distance-weighting exponent of the sections; infinite when
    // none has a finite one.
    double SmallestExponent(int sections, double ratio) const;

private:
    // The second stage of the build routine; 0, or -1 when cancelled.
    int ProcessSections(TaskTracker& tracker, int family, const std::vector<XFGL::vector>& mixPoints);
    // The cells' delays after the earliest and gains below the loudest, capped.
    void SetCellSettings(DsaSection& section);
    void AddBuildRecords(int i, const DsaSection& section);
    // Unmutes the sections and delays each by its lead over the latest.
    void AlignSections(int sections);
    // Measures the top section at its aim points and evens its cells' gains.
    void EvenLevels();

    static constexpr std::int32_t currentVersion = 9;

    // Both loaders attach a stored target to the section the key names.
    DsaSection* SectionWithKey(std::int32_t key);
    bool GroundFlag() const { return m_bTradGrnd || m_bInvtGrnd; }
    bool CeilingFlag() const { return m_bTradCeil || m_bInvtCeil; }
    // The crossover of each section from the first up to the first without one.
    std::vector<XF_Filter*> Crossovers() const;
    void FindCells(DsaSection& section);
    void AdjustVenue();
    // Mutes every steering filter at rest; copies go to the list for the restore.
    void SettleFilters(TaskTracker& tracker, bool skipRecalculation, std::vector<XF_Filter*>& filters,
        std::vector<std::unique_ptr<XF_Filter>>& copies);
    void TrimGroundAndCeiling();
    // The cluster file the array names read, or null after telling the user why
    // not.
    CObject* ReadClusterFile() const;
    void AdoptCluster(CObject* cluster);
};

// A parameter of the first control of exactly that class in the chain: -1 when
// read (or written), 0, with the value untouched, when the chain has none.
int GetFilterCtrlParam(XF_Filter* filter, const CRuntimeClass* controlClass, int index, double& value);
// Writing one also recomputes the filter and shows the value in the control's
// dialog.
int SetFilterCtrlParam(XF_Filter* filter, const CRuntimeClass* controlClass, int index, double value);

// The middle value, or the mean of the two middle ones; 0 for none.
double MedianOf(std::vector<double> values);

// The framework forms of the arrays' lists: an int32 count and the items.
void SerializeIntList(CArchive& ar, std::vector<std::int32_t>& list);
void SerializeDoubleList(CArchive& ar, std::vector<double>& list);
// A point record of 32 bytes: 8 that carry nothing (zeros, skipped on reading),
// then x, y and z.
void SerializePointRecord(CArchive& ar, XFGL::vector& p);
