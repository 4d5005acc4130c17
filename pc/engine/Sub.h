#pragma once

#include "engine/Dsa.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A coverage target of a subwoofer block, seen from the block.
struct SubTarget {
    // Radians, in the x-y plane from +x towards +y.
    double m_dAzimuth = 0.0;
    // Radians.
    double m_dElevation = 0.0;
    XFGL::vector m_vPoint;
};

// A steered subwoofer array: a steerable array whose members are subwoofer
// sources. From the subwoofers' positions and the block's coverage targets it
// computes a delay for every subwoofer (by column, layer and depth row) and a
// gain per row, which the build routine puts into the subwoofers' controls.
// The delay grid alone holds a million doubles, so the array lives on the heap.
class XF_Sub : public XF_Dsa
{
    DECLARE_SERIAL(XF_Sub)
public:
    // Entries per axis of the delay grid and of the row tables.
    static constexpr int MaxAxisEntries = 100;
    static constexpr int MaxOutlinePoints = 360;
    static constexpr int GridCells = MaxAxisEntries * MaxAxisEntries * MaxAxisEntries;
    static constexpr double SteeringSoundSpeed = 345.0195;
    // Positions (and angles, in degrees) closer than this count as one.
    static constexpr double PositionTolerance = 0.05;
    static constexpr double AngleTolerance = 0.05;
    static constexpr int DensifyBudget = 32;
    static constexpr const char* SectionName = "SUB SEC";

    // Which horizontal axis of the block faces the targets.
    enum Orientation {
        orientationUndefined = 0,
        orientationPlusX = 1,
        orientationPlusY = 2,
        orientationMinusX = -1,
        orientationMinusY = -2,
    };

    explicit XF_Sub(XF_Model* owner = nullptr);
    XF_Sub(const XF_Sub& other, XF_Model* model);

    void Serialize(CArchive& ar) override;
    // A copy keeps its steering tables and its own build routine.
    XferFxnDisplay* Clone(XF_Model* model) const override;

    // The steering preparation, in the order the builder runs it.
    void MeanTargetDirection(double& azimuth, double& polar) const;
    int DistinctElevations(std::vector<double>& out) const;
    int DistinctAzimuths(std::vector<SubTarget> targets, std::vector<double>& out) const;
    int HorizontalOutline(
        std::vector<double> azimuths, std::vector<SubTarget> targets, std::vector<XFGL::vector>& out) const;
    int VerticalOutline(
        std::vector<double> elevations, std::vector<SubTarget> targets, std::vector<XFGL::vector>& out) const;
    // Inserts about budget points in all, evenly over the segments; returns the
    // number of values written, at most count + budget.
    static int DensifyPolyline(int count, const double* src, int budget, double* dst);
    int DensifyVerticalOutline();
    int DensifyHorizontalOutline();
    // The subwoofer sources' positions in the frame of this array, in walk order.
    std::vector<XFGL::vector> ElementPositions() const;
    // Distinct depths by the current orientation, front (largest) first.
    int DepthRows(const std::vector<XFGL::vector>& positions, std::vector<double>& out) const;
    // "X", "Y" or anything else for z; ascending.
    int DistinctCoordinates(
        const std::string& axis, std::vector<XFGL::vector> positions, std::vector<double>& out) const;
    int OutlineStepDelays(XFGL::vector centre, std::vector<XFGL::vector> coordinates,
        std::vector<XFGL::vector> outline, double* out) const;
    // Returns the orientation code.
    int ComputeSteeringTables(std::vector<XFGL::vector> positions, std::vector<double>& layerDelays,
        std::vector<double>& columnDelays, std::vector<double>& rowDelays);
    void GroupArcDelays(int n, const double* spacings, double angle, double distance, double* frequency,
        double* phases, double* delays) const;
    int ComputeRowGroups(const std::vector<XFGL::vector>& positions);
    // The number of grid cells set, or -1 (grid untouched) for a shape above 1
    // with several rows or for more distinct positions than the grid holds.
    int ComputeDelayGrid();

    // Aims the subwoofers and fits each section at the one mix point; 0, or -1
    // when cancelled.
    int BuildArray(TaskTracker* tracker) override;
    // -1 when a control of exactly that class was found and set, 0 otherwise. A
    // delay control takes the subwoofer's steering delay, an all-pass its row's
    // phase (index not 0) or the design frequency (index 0), or the value when
    // the subwoofer has no row; every other control the value.
    int SetCellControl(XF_Filter* filter, const CRuntimeClass* controlClass, int index, double value,
        const std::vector<XFGL::vector>& positions);
    // Where the subwoofer fed by the steering filter sits in the steering
    // tables; an orientation of no axis leaves the outputs as they are, and a
    // position matching no table entry gives -1.
    void CellGridIndex(XF_Filter* filter, const std::vector<XFGL::vector>& positions, int& row, int& column,
        int& layer) const;
    int CellGridRow(XF_Filter* filter, const std::vector<XFGL::vector>& positions) const;

    double& GridCell(int column, int layer, int row)
    {
        return m_dDelayGrid[(static_cast<std::size_t>(column) * MaxAxisEntries + layer) * MaxAxisEntries + row];
    }
    double GridCell(int column, int layer, int row) const
    {
        return m_dDelayGrid[(static_cast<std::size_t>(column) * MaxAxisEntries + layer) * MaxAxisEntries + row];
    }

    std::int32_t m_nElementCount = 0;
    std::int32_t m_nColumns = 0;
    std::int32_t m_nLayers = 0;
    std::int32_t m_nRows = 0;
    std::int32_t m_nVertOutline = 0;
    std::int32_t m_nVertDense = 0;
    std::array<XFGL::vector, MaxOutlinePoints> m_vVertOutline;
    std::array<double, MaxOutlinePoints> m_dVertDenseR{};
    std::array<double, MaxOutlinePoints> m_dVertDenseZ{};
    std::int32_t m_nHorzOutline = 0;
    std::int32_t m_nHorzDense = 0;
    std::array<XFGL::vector, MaxOutlinePoints> m_vHorzOutline;
    std::array<double, MaxOutlinePoints> m_dHorzDenseX{};
    std::array<double, MaxOutlinePoints> m_dHorzDenseY{};
    // Milliseconds by [column][layer][row], the row fastest.
    std::vector<double> m_dDelayGrid = std::vector<double>(GridCells, 0.0);
    // Stored and read back; nothing computes with it.
    double m_dReserved = 0.0;
    double m_dShape = 0.0;
    std::array<double, MaxAxisEntries> m_dRowGain{};
    std::array<double, MaxAxisEntries> m_dRowDelay{};
    std::array<double, MaxAxisEntries> m_dRowPolarity{};
    double m_dDesignFrequency = 0.0;
    std::array<double, MaxAxisEntries> m_dRowPhase{};
    std::array<double, MaxAxisEntries> m_dRowGroupDelay{};
    double m_dMeanAzimuth = 0.0;
    double m_dMeanPolar = 0.0;
    std::int32_t m_nOrientation = orientationPlusX;
    std::vector<SubTarget> m_vTargets;

    // The format version of the last framework archive read.
    std::int32_t m_nSubVersion = currentVersion;

private:
    static constexpr std::int32_t currentVersion = 4;
    // The gap order that lays the gaps from the last upwards.
    static constexpr double DescendingGapsGain = 20.0;

    // The position of the subwoofer fed by the filter, in this array's frame.
    XFGL::vector CellPosition(XF_Filter* filter) const;
    void SetCellFilters(DsaSection& section, const std::vector<XFGL::vector>& positions);
    // The gain every section's crossover gets on top of its fit.
    double ShapeGain() const;

    // Steering delays of one axis, appended largest coordinate first; nothing
    // when the axis has a single distinct coordinate.
    void AxisDelays(const std::string& axis, const std::vector<XFGL::vector>& positions,
        const std::vector<XFGL::vector>& outline, std::vector<double>& delays) const;
};
