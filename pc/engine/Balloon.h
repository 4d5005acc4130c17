#pragma once

#include "engine/Polar.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>

class ExportDataListener;
class QObject;

// A directivity balloon: a group whose members are polars (or other sources),
// each in a plane through the acoustic axis turned by its "m_dMicAngle". A point
// is answered from the two member planes nearest its direction, with spherical
// spreading, travel time and air absorption beyond the reference distance (the
// balloon's own "m_dMicDist").
class XF_Balloon : public XF_Group
{
    DECLARE_SERIAL(XF_Balloon)
public:
    // How the responses of the two nearest planes are combined.
    enum InterpolationMethod {
        // Linear weights, and the product of the planes' responses for planes
        // about a quarter turn apart.
        interpolateLinear = 0,
        // Sine-squared weights, always between the two planes.
        interpolateSineSquared = 1,
    };
    static constexpr int BalloonSourceType = 8;

    explicit XF_Balloon(XF_Model* owner = nullptr);
    XF_Balloon(const XF_Balloon& other, XF_Model* model);

    void Serialize(CArchive& ar) override;
    XferFxnDisplay* Clone(XF_Model* model) const override;
    int Update(bool force) override;
    int Edit(int index) override;
    // Writes the polars' angle files into a folder the user chooses.
    int ExportEtx() override;
    bool IsEqual(const XferFxnDisplay& other, bool& exactTypeCompared) const override;
    ecomplex& PointValue(ecomplex& out, double frequency, const XFGL::vector& point) const override;
    XferFxn& ResponseAt(
        XferFxn& out, const XFGL::vector& point, bool bypassCache, const SweepDef& sweep, bool flag) const override;

    // Replaces the members by polars of the model in slices of about sliceDegrees
    // (90 a whole number of slices), each as XF_Polar::Calculate makes it. The
    // receiver, when given, is posted an ExportDataEvent (0, model) and the
    // listener told before each slice. 0, or -1 when stopped by m_bAbort or for a
    // slice step that is not a positive number.
    int Calculate(XF_Model* model, bool useSourceList, const XF_Polar::SourceList& sources, double sliceDegrees,
        double distance, double stepAtAxis, double stepAtRear, const SweepDef& sweep, QObject* progressReceiver,
        ExportDataListener* listener);
    // Recomputes the axial response and the members' multipliers when the members
    // changed.
    int UpdateAxialData();

    // The axial multiplier of each member: the balloon's axial response over the
    // member's own, both at 1 m.
    std::map<const XF_AcouSource*, XferFxn> m_xfdAxialMult;
    XFGL::vector m_vMsmtLoc;
    std::int32_t m_nInterpMethod = interpolateLinear;
    // Set from any thread to stop a running Calculate.
    std::atomic<bool> m_bAbort{false};
    XferFxn m_xfAxialResponse;
    // The members' revision sum at the last recomputation; -1 for never.
    std::int32_t m_nCheckSum = -1;

private:
    // One taking member of the plane search.
    struct Neighbour {
        const XF_AcouSource* member = nullptr;
        bool flipped = false;
    };

    // The members that take part: sources at a distance, in key order.
    std::vector<const XF_AcouSource*> TakingMembers() const;
    // The multipliers of two members, the axial data computed first when there are
    // none; 1 for a member without one.
    void Multipliers(const XF_AcouSource* lower, const XF_AcouSource* upper, XferFxn& belowFactor,
        XferFxn& aboveFactor) const;
    // Under m_AxialGuard.
    void ComputeAxialData();
    XferFxn NearPlaneResponse(const Neighbour& lower, const Neighbour& upper, double theta, double r, double w,
        const XferFxn& belowFactor, const XferFxn& aboveFactor, bool bypassCache, bool flag) const;
    XferFxn CrossResponse(const XFGL::vector& local, const Neighbour& lower, const Neighbour& upper, double theta,
        double r, double w, const XferFxn& belowFactor, const XferFxn& aboveFactor, bool bypassCache,
        const SweepDef& sweep, bool flag) const;

    // Serialises the first computation of the axial data an evaluation starts.
    mutable std::mutex m_AxialGuard;
};
