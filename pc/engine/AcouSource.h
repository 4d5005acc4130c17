#pragma once

#include "engine/EngineDialogs.h"
#include "engine/Formula.h"
#include "engine/Vector.h"

#include <cstdint>
#include <mutex>
#include <optional>

class XF_Group;

// A formula curve placed in space as a point source: its own response is the one
// at 1 m, radiated alike in every direction with spherical spreading, travel time
// and air absorption.
class XF_AcouSource : public XF_Formula
{
    DECLARE_SERIAL(XF_AcouSource)
public:
    // The length units of the edit dialog.
    enum LengthUnit { unitMetres = 0, unitInches = 1, unitFeet = 2 };
    static constexpr int PositionParameters = 3;

    XF_AcouSource();
    XF_AcouSource(const XF_AcouSource& other, XF_Model* model);

    void Serialize(CArchive& ar) override;
    XferFxnDisplay* Clone(XF_Model* model) const override;
    int Update(bool force) override;
    int Edit(int index) override;
    int GetParameterCount() const override;
    double GetParameterValue(int index) const override;
    double SetParameterValue(int index, double value) override;
    SweepDef GetParameterRange(int index) const override;
    bool IsEqual(const XferFxnDisplay& other, bool& exactTypeCompared) const override;

    virtual void SetPosition(const XFGL::vector& position);
    virtual void SetOrientation(const XFGL::vector& aimDirection);
    virtual void SetRotation(double angle);
    virtual void OnGeometryChanged();
    virtual ecomplex& PointValue(ecomplex& out, double frequency, const XFGL::vector& point) const;
    // The response at a point of the owner model; may run on several threads at
    // once for different points.
    virtual XferFxn& ResponseAt(
        XferFxn& out, const XFGL::vector& point, bool bypassCache, const SweepDef& sweep, bool flag) const;
    virtual XferFxn DirectivityRatio(const SweepDef& sweep, const XFGL::vector& offset, double step) const;

    XFGL::vector GetWorldPosition(const XF_Group* stop) const;
    // The own response as it meets a response on the sweep: as it stands when it is
    // a constant or lies on that sweep, else resampled onto it (into resampled), so
    // that the source answers on the sweep it is asked for.
    const XferFxn& OwnResponseOn(const SweepDef& sweep, std::optional<XferFxn>& resampled) const;
    // c = 331.4 sqrt((T + 273) / 273) at the owner model's temperature.
    double SpeedOfSound() const;
    // Marks "distance" as computed for no point.
    void InvalidateLastMicLoc();

    std::int32_t Units = unitMetres;
    // The last evaluated point and its distance; only ever recorded, under
    // m_RecordGuard, never read back by a calculation.
    XFGL::vector LastMicLoc;
    double distance = 0.0;
    XFGL::vector m_Work;
    XFGL::vector loc;
    XFGL::vector aim = XFGL::vector(1.0, 0.0, 0.0);
    double rotation = 0.0;

protected:
    // Records each point as the source's own response would.
    friend class FoldedSources;

    // The edit threshold of the class: an owner model below it refuses edits.
    virtual int EditThreshold() const { return 0; }
    // Records the point and its distance; true when the point was another. Another
    // thread recording at the same moment keeps its own point instead.
    bool RecordPoint(const XFGL::vector& point, double d) const;
    // What the source dialog shows of this source, and the taking back of what
    // the user entered: position, aim, rotation, units and the formula, which is
    // checked.
    EngineDialogs::SourceEdit SourceFields(
        bool directional, int sourceType, double pistonRadius, double facetWidth, double facetHeight) const;
    void TakeSourceFields(const EngineDialogs::SourceEdit& edit);
    // Shows the source dialog and takes the entered values; false when cancelled.
    bool AskSource(bool directional, int& sourceType, double& pistonRadius, double& facetWidth, double& facetHeight);

private:
    mutable std::mutex m_RecordGuard;
};
