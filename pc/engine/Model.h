#pragma once

#include "engine/SweepDef.h"
#include "engine/Vector.h"
#include "engine/XferFxn.h"
#include "mfc/Object.h"

#include <cstdint>
#include <map>
#include <string>

class XferFxnDisplay;

// The engine document: the curves of one acoustic model by key, sharing one
// standard sweep and one set of air conditions.
class XF_Model : public CObject
{
public:
    XF_Model(double temperature, double humidity, double pressure, const SweepDef& sweep);
    ~XF_Model() override;

    XF_Model(const XF_Model&) = delete;
    XF_Model& operator=(const XF_Model&) = delete;

    // Takes the curve, under the next free key, which it returns.
    int AddCurve(XferFxnDisplay* curve);
    const std::map<int, XferFxnDisplay*>& Curves() const { return m_Curves; }

    int GetAccessLevel() const { return m_nAccessLevel; }
    void SetAccessLevel(int level) { m_nAccessLevel = level; }

    void UpdateAllViews(int hint);

    // The curve a reference of the formula language names ("#" and keys joined by
    // ":"; text before "#" is ignored), or null.
    XferFxnDisplay* FindCurve(const std::string& reference) const;
    bool HasCurve(const std::string& reference) const { return FindCurve(reference) != nullptr; }
    // Updates the curves until none changes, with the standard sweep as the default
    // sweep meanwhile; true when any pass changed something. Refuses (false) while
    // it runs already and stops after 64 passes, a sign of circular references.
    bool RecalcAll(bool force);
    // The revisions of all curves added up.
    int SumRevisions() const;

    bool GetAirLoss() const { return m_bAirLoss; }
    void SetAirLoss(bool enabled) { m_bAirLoss = enabled; }
    // The air attenuation over the distance on the sweep: an amplitude factor
    // without phase or delay; unity while air loss is off.
    XferFxn AirAbsorption(double distance, const SweepDef& sweep) const;
    // The complex sum of the responses of the model's sources at the point.
    virtual XferFxn ResponseAt(const XFGL::vector& point, const SweepDef& sweep) const;
    // |response at the offset| over its root-mean-square over the sphere through
    // the offset, sampled in azimuth steps of 15 * step and elevation steps of
    // 45 * step degrees.
    XferFxn DirectivityRatio(const SweepDef& sweep, const XFGL::vector& offset, double step) const;

    bool IsEqual(const XF_Model& other) const;
    // True while a model comparison on this thread compares the curves of two models.
    static bool IsComparingCurves();

    std::uint32_t m_CurveColors[10] = {
        0x000000, 0x1F3F7F, 0x0000FF, 0x0080FF, 0x008080, 0x008000, 0xFF0000, 0xFF00FF, 0x7F7F7F, 0x808040};
    std::string description;
    SweepDef StdSweep;
    int NextCurveKey = 0;
    int ModelRev = 0;
    double m_temperature;
    double m_humidity;
    double m_pressure;

private:
    std::map<int, XferFxnDisplay*> m_Curves;
    int m_nAccessLevel = 100;
    bool m_bAirLoss = true;
    bool m_bRecalculating = false;
};
