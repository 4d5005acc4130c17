#pragma once

#include "engine/AcouSource.h"
#include "engine/Transform.h"

#include <atomic>
#include <cstdint>
#include <map>

// An acoustic source with the radiation pattern of a circular piston or a
// rectangular facet, aimed by its aim vector and rotation. Responses are kept per
// point while caching is on.
class XF_DirSource : public XF_AcouSource
{
    DECLARE_SERIAL(XF_DirSource)
public:
    enum SourceKind { sourcePiston = 1, sourceGroup = 5 };
    static constexpr double DefaultFacetSide = 3.5449077018110318;

    XF_DirSource();
    XF_DirSource(const XF_DirSource& other, XF_Model* model);

    void Serialize(CArchive& ar) override;
    XferFxnDisplay* Clone(XF_Model* model) const override;
    int Update(bool force) override;
    int Edit(int index) override;
    // The formula's own parameters: a directional source has no position ones.
    int GetParameterCount() const override;
    double GetParameterValue(int index) const override;
    double SetParameterValue(int index, double value) override;
    SweepDef GetParameterRange(int index) const override;
    bool IsEqual(const XferFxnDisplay& other, bool& exactTypeCompared) const override;
    void OnGeometryChanged() override;
    ecomplex& PointValue(ecomplex& out, double frequency, const XFGL::vector& point) const override;
    XferFxn& ResponseAt(
        XferFxn& out, const XFGL::vector& point, bool bypassCache, const SweepDef& sweep, bool flag) const override;

    // The pattern for a unit direction of the source frame on the sweep, divided
    // by r0 plus the distance of the point being evaluated.
    virtual XferFxn& DirectivityResponse(XferFxn& out, const XFGL::vector& direction, const SweepDef& sweep,
        double delay, bool flag, double pointDistance) const;
    virtual void ClearCache(int mode);

    // The pattern's value at one frequency for a unit direction of the source frame.
    ecomplex PatternAt(const XFGL::vector& direction, double frequency, double c) const;
    // A piston's pattern is 2 J1(x) / x at x = this scale times the frequency.
    double PistonScale(const XFGL::vector& direction, double c) const;
    bool IsCaching() const { return m_bCaching.load(std::memory_order_relaxed); }
    // Switches caching on or off and keeps what is cached.
    void SetCaching(bool caching) { m_bCaching.store(caching, std::memory_order_relaxed); }

    std::int32_t SourceType = sourcePiston;
    double r0 = 2.0;
    double width = DefaultFacetSide;
    double height = DefaultFacetSide;
    quaternion aimer;
    quaternion mic_aimer;
    // The format version of the last framework archive read.
    std::int32_t m_nVersion = 7;

protected:
    // The cached response for the point on the sweep; false when there is none.
    bool FindCached(const XFGL::vector& point, const SweepDef& sweep, XferFxn& response) const;
    // The cached response for the point on whatever sweep it was stored.
    bool FindCached(const XFGL::vector& point, XferFxn& response) const;
    void StoreCached(const XFGL::vector& point, const XferFxn& response) const;
    void EmptyCache() const;

private:
    struct PointOrder {
        bool operator()(const XFGL::vector& a, const XFGL::vector& b) const;
    };

    // The frames last computed and the geometry they were computed from: a source
    // is updated far more often than it moves, and each computation takes six
    // rotations and five matrix products.
    struct FrameMemo {
        bool valid = false;
        XFGL::vector loc;
        XFGL::vector aim;
        double rotation = 0.0;
        quaternion aimer;
        quaternion micAimer;
    };

    // Other threads' evaluations read it while a balloon passes its own mode on.
    std::atomic<bool> m_bCaching{true};
    FrameMemo m_Frames;
    mutable std::map<XFGL::vector, XferFxn, PointOrder> m_Cache;
};
