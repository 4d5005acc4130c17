#pragma once

#include "engine/Group.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// A polar set: a group whose members are the responses of one loudspeaker at a
// series of angles in one plane through its axis ("m_dMicAngle", radians, round
// the full circle) and their measuring distances ("m_dMicDist"). As a source it
// answers any direction and distance by interpolating between its members. Its
// own "m_dMicAngle" turns the plane about the acoustic axis.
class XF_Polar : public XF_Group
{
    DECLARE_SERIAL(XF_Polar)
public:
    using SourceList = std::vector<const XF_AcouSource*>;

    explicit XF_Polar(XF_Model* owner = nullptr);
    XF_Polar(const XF_Polar& other, XF_Model* model);

    void Serialize(CArchive& ar) override;
    XferFxnDisplay* Clone(XF_Model* model) const override;
    int Update(bool force) override;
    int Edit(int index) override;
    bool IsRegularCurve() const override;
    bool IsEqual(const XferFxnDisplay& other, bool& exactTypeCompared) const override;
    ecomplex& PointValue(ecomplex& out, double frequency, const XFGL::vector& point) const override;
    // The result lies on the sweep of the members' responses; the sweep asked for
    // is not used.
    XferFxn& ResponseAt(
        XferFxn& out, const XFGL::vector& point, bool bypassCache, const SweepDef& sweep, bool flag) const override;

    // The response at an in-plane angle (radians) and a distance (metres): 0, or
    // -1 when the distance is not positive (out the constant zero) or no member
    // answers (out unchanged).
    int AngleResponse(double angle, double distance, XferFxn& out) const;
    // Moves the bulk delay of every member from its values into its delay.
    void Normalize(bool force);
    // Fills the polar with the model's responses around a circle of the distance
    // in the plane at planeDegrees, the angle step growing from stepAtAxis to
    // stepAtRear; 0, or -1 (nothing done) for steps that are not positive numbers.
    int Calculate(XF_Model* model, bool useSourceList, const SourceList& sources, double planeDegrees,
        double distance, double stepAtAxis, double stepAtRear, const SweepDef& sweep);
    // The sum of the listed sources' responses at the point; width 0 sums them
    // coherently.
    static XferFxn& SumResponsesAt(
        XferFxn& out, const SourceList& sources, const XFGL::vector& point, const SweepDef& sweep, double width);
    // One LMS text file per member, named by plane and angle; 0, or -1 after the
    // first file that could not be written.
    int ExportAngleFiles(const std::string& folder, bool scaleToOneMetre, bool removeAirAbsorption, bool usableBand);

    bool m_bNormalized = false;
    std::int32_t m_nObjectCount = 0;
    // The format version of the framework form.
    std::int32_t m_nVersion = currentVersion;

private:
    static constexpr std::int32_t currentVersion = 5;

    // A copy of the member's display response, taken where no other evaluation
    // fills the same smoothing cache.
    XferFxn MemberResponse(XferFxnDisplay& member) const;
    // Under m_MemberGuard: the first normalisation started by an evaluation.
    void NormalizeOnce(bool force) const;

    mutable std::mutex m_MemberGuard;
};
