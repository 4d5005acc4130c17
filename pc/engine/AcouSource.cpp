/*
 * Computes what a formula curve placed in space delivers at a listening point: its own response
 * divided by the distance, delayed by the travel time and damped by the air. ResponseAt does this
 * for a whole sweep and PointValue for one frequency, and both note the point through RecordPoint,
 * which evaluating threads share under a mutex. Changes of position, aim or rotation end in
 * OnGeometryChanged. An edit runs from AskSource through TakeSourceFields and Update to a
 * recalculation of the model.
 */
#include "engine/AcouSource.h"

#include "engine/EngineDialogs.h"
#include "engine/Model.h"
#include "mfc/Archive.h"

#include <cmath>
#include <typeinfo>

IMPLEMENT_SERIAL(XF_AcouSource, XF_Formula, 1)

namespace {

constexpr std::int32_t sourceArchiveVersion = 5;
constexpr std::int32_t versionWithRotation = 5;
// Close to the largest double, so no real listening point compares equal to it. It is meant for
// comparison; squaring it for a length would overflow.
constexpr double unknownPoint = 1.7e308;
constexpr double parameterReach = 1000.0;
constexpr double parameterSpeed = 345.0;
constexpr double parameterStepsPerWavelength = 20.0;
constexpr double parameterPointsPerOctave = 48.0;

}

XF_AcouSource::XF_AcouSource()
{
    Formula = "1";
    m_szEvalFormula = Formula;
    m_XferFxn = XferFxn(1.0, 0.0);
    m_dMicDist = 1.0;
    distance = (LastMicLoc - loc).Length();
}

// Written out because a std::mutex cannot be copied; the copy gets a guard of its own.
XF_AcouSource::XF_AcouSource(const XF_AcouSource& other, XF_Model* model)
    : XF_Formula(other, model)
    , Units(other.Units)
    , LastMicLoc(other.LastMicLoc)
    , distance(other.distance)
    , loc(other.loc)
    , aim(other.aim)
    , rotation(other.rotation)
{
    Formula = other.Formula;
}

XferFxnDisplay* XF_AcouSource::Clone(XF_Model* model) const
{
    return new XF_AcouSource(*this, model);
}

double XF_AcouSource::SpeedOfSound() const
{
    // A source without a model takes the air of the model an archive creates.
    return XF_Model::SpeedOfSoundAt(m_pModel ? m_pModel->m_temperature : XF_Model::FactoryTemperature);
}

// Waits for the lock, unlike RecordPoint, so an invalidation is not dropped when a worker is
// recording. The distance keeps its old value.
void XF_AcouSource::InvalidateLastMicLoc()
{
    const std::lock_guard<std::mutex> lock(m_RecordGuard);
    LastMicLoc = XFGL::vector(unknownPoint, unknownPoint, unknownPoint);
}

bool XF_AcouSource::RecordPoint(const XFGL::vector& point, double d) const
{
    // The record names one of the points being evaluated, so a worker that finds
    // another recording leaves it at that rather than wait its turn.
    const std::unique_lock<std::mutex> lock(m_RecordGuard, std::try_to_lock);
    if (!lock.owns_lock())
        return false;
    auto* self = const_cast<XF_AcouSource*>(this);
    // The same point leaves the distance as it was, so after the source has moved the record must
    // be invalidated before a new distance is taken for that point.
    if (LastMicLoc == point)
        return false;
    self->distance = d;
    self->LastMicLoc = point;
    return true;
}

void XF_AcouSource::SetPosition(const XFGL::vector& position)
{
    loc = position;
    OnGeometryChanged();
}

void XF_AcouSource::SetOrientation(const XFGL::vector& aimDirection)
{
    aim = aimDirection;
    OnGeometryChanged();
}

void XF_AcouSource::SetRotation(double angle)
{
    rotation = angle;
    OnGeometryChanged();
}

// Empty because this class keeps nothing derived from the geometry. Callers store the new values
// first, so an override sees them; Serialize loads the same fields without calling it.
void XF_AcouSource::OnGeometryChanged()
{
}

XFGL::vector XF_AcouSource::GetWorldPosition(const XF_Group* stop) const
{
    return m_pModel ? m_pModel->ToGlobal(loc, stop) : loc;
}

// The result refers either to m_XferFxn or to the content of resampled, so the caller must keep
// resampled alive as long as the reference is used.
const XferFxn& XF_AcouSource::OwnResponseOn(const SweepDef& sweep, std::optional<XferFxn>& resampled) const
{
    if (m_XferFxn.Sweep().m_SweepType == SweepDef::Single || m_XferFxn.Sweep() == sweep)
        return m_XferFxn;
    return resampled.emplace(m_XferFxn, sweep);
}

// The point is in the same coordinates as loc and must differ from it, as the response is divided
// by the distance. At 2 m the amplitude is halved, about 6 dB down. The unnamed flag has no effect
// here because nothing is cached.
XferFxn& XF_AcouSource::ResponseAt(
    XferFxn& out, const XFGL::vector& point, bool, const SweepDef& sweep, bool flag) const
{
    const double d = (point - loc).Length();
    RecordPoint(point, d);
    const XferFxn air = m_pModel ? m_pModel->AirAbsorption(d, sweep) : XferFxn(1.0, 0.0);
    std::optional<XferFxn> resampled;
    out = (OwnResponseOn(sweep, resampled) * air) / XferFxn(d, 0.0);
    // The delay goes into t0 rather than into the phase of the values. It is added after the
    // assignment, which replaces whatever out held.
    out.t0 += d / SpeedOfSound();
    out.SetWideSweep(flag);
    return out;
}

ecomplex& XF_AcouSource::PointValue(ecomplex& out, double frequency, const XFGL::vector& point) const
{
    const double d = (point - loc).Length();
    RecordPoint(point, d);
    const double c = SpeedOfSound();
    // Here the travel time becomes a phase: half a wavelength of distance gives -pi and so a
    // factor of -1.
    const double phase = -2.0 * M_PI * frequency * d / c;
    const ecomplex travel(std::cos(phase), std::sin(phase));
    // A factor of 1 stands for no absorption and remains when there is no model.
    ecomplex air(1.0, 0.0);
    if (m_pModel)
        m_pModel->AirAbsorptionAt(air, frequency, d);
    out = m_XferFxn.ValueAt(frequency, true) * travel * air / ecomplex(d, 0.0);
    return out;
}

// Divides the magnitude at the offset by the weighted rms over directions around the origin.
// ResponseAt is virtual, so a derived class brings in its own pattern; with this class at the
// origin all distances are equal and the ratio is 1.
XferFxn XF_AcouSource::DirectivityRatio(const SweepDef& sweep, const XFGL::vector& offset, double step) const
{
    constexpr double halfTurnDegrees = 180.0;
    constexpr double fullTurnDegrees = 360.0;
    constexpr double elevationStepDegrees = 45.0;
    constexpr double azimuthStepDegrees = 15.0;
    // Rounding makes a whole number of steps fit the turn. A step of 1 gives 4 elevations of 45
    // degrees and 24 azimuths of 15 degrees, 96 directions in all.
    const double elevationStep = M_PI / std::round(halfTurnDegrees / (elevationStepDegrees * step));
    const double azimuthStep = 2.0 * M_PI / std::round(fullTurnDegrees / (azimuthStepDegrees * step));
    // A step of zero would leave both angles standing still and the loops without end; zero,
    // negative and NaN steps return here.
    if (!(elevationStep > 0.0) || !(azimuthStep > 0.0))
        return XferFxn(sweep);
    XferFxn power(XferFxn(0.0, 0.0), sweep);
    double weights = 0.0;
    for (double b = 0.0; b < M_PI; b += elevationStep) {
        // Starts half a step in, so the samples lie in the middle of their sectors.
        for (double a = azimuthStep / 2.0; a < 2.0 * M_PI; a += azimuthStep) {
            XferFxn rotated;
            ResponseAt(rotated, offset.RotatedXY(a).RotatedYZ(b), false, sweep, false);
            // Brought onto the sweep so that index i means the same frequency here as in power.
            const XferFxn response(rotated, sweep);
            // For an offset along the x axis, a is the angle from that axis. Rings near it are
            // small and their samples crowded, so 7.5 degrees weighs 0.13 and 97.5 degrees 0.99.
            const double w = std::fabs(std::sin(a));
            for (int i = 0; i < static_cast<int>(power.m_xValue.size()); ++i)
                power.At(i).R += w * response.ValueAtIndex(i, true).MagnitudeSquared();
            weights += w;
        }
    }
    XferFxn direct;
    ResponseAt(direct, offset, false, sweep, false);
    const XferFxn onAxis(direct, sweep);
    XferFxn r(sweep);
    for (int i = 0; i < static_cast<int>(r.m_xValue.size()); ++i) {
        const double rms = std::sqrt(power.At(i).R / weights);
        r.At(i) = ecomplex(onAxis.ValueAtIndex(i, true).Magnitude() / rms, 0.0);
    }
    return r;
}

int XF_AcouSource::GetParameterCount() const
{
    return XF_Formula::GetParameterCount() + PositionParameters;
}

// The position takes the first three indices and the formula's own parameters follow, so index 3
// here is index 0 of XF_Formula. Count, setter and range must keep the same shift.
double XF_AcouSource::GetParameterValue(int index) const
{
    switch (index) {
    case 0:
        return loc.x;
    case 1:
        return loc.y;
    case 2:
        return loc.z;
    default:
        return XF_Formula::GetParameterValue(index - PositionParameters);
    }
}

double XF_AcouSource::SetParameterValue(int index, double value)
{
    switch (index) {
    case 0:
        loc.x = value;
        break;
    case 1:
        loc.y = value;
        break;
    case 2:
        loc.z = value;
        break;
    default:
        // Returns without OnGeometryChanged, since a formula parameter does not move the source.
        return XF_Formula::SetParameterValue(index - PositionParameters, value);
    }
    OnGeometryChanged();
    return value;
}

SweepDef XF_AcouSource::GetParameterRange(int index) const
{
    if (index >= PositionParameters)
        return XF_Formula::GetParameterRange(index - PositionParameters);
    // The step is a twentieth of the wavelength at the top frequency: for 20000 Hz, 345 / 20000 /
    // 20 is about 0.00086 m.
    const double stop = m_pModel ? m_pModel->StdSweep.m_StopF : SweepDef::GetDefault().m_StopF;
    return SweepDef(-parameterReach, parameterReach, parameterPointsPerOctave, SweepDef::Linear,
        (parameterSpeed / stop) / parameterStepsPerWavelength);
}

int XF_AcouSource::Update(bool force)
{
    const int changed = XF_Formula::Update(force);
    if (changed == 0 && !force)
        return 0;
    InvalidateLastMicLoc();
    return 1;
}

// The recorded point and distance take part, so two sources with the same settings differ once
// they were evaluated at different points. The flag is set at the first level that finds it unset
// and then passed down.
bool XF_AcouSource::IsEqual(const XferFxnDisplay& other, bool& exactTypeCompared) const
{
    if (!exactTypeCompared)
        exactTypeCompared = typeid(*this) == typeid(XF_AcouSource);
    const auto* o = dynamic_cast<const XF_AcouSource*>(&other);
    return o && Units == o->Units && distance == o->distance && revision == o->revision && rotation == o->rotation
        && LastMicLoc == o->LastMicLoc && loc == o->loc && aim == o->aim
        && XF_Formula::IsEqual(other, exactTypeCompared);
}

EngineDialogs::SourceEdit XF_AcouSource::SourceFields(
    bool directional, int sourceType, double pistonRadius, double facetWidth, double facetHeight) const
{
    return EngineDialogs::SourceEdit{loc, aim, rotation, directional, sourceType, pistonRadius, facetWidth,
        facetHeight, QString::fromStdString(Formula), Units};
}

void XF_AcouSource::TakeSourceFields(const EngineDialogs::SourceEdit& edit)
{
    loc = edit.position;
    aim = edit.aim;
    rotation = edit.rotation;
    Units = edit.units;
    // A rejected formula brings a warning but does not undo the other fields, which are already
    // taken. With no dialogs installed there is no message.
    if (SetFormula(edit.formula.toStdString()) != 0) {
        if (EngineDialogs* dialogs = EngineDialogs::Installed())
            dialogs->ShowWarning(QStringLiteral("Invalid curve reference"));
    }
    OnGeometryChanged();
}

bool XF_AcouSource::AskSource(
    bool directional, int& sourceType, double& pistonRadius, double& facetWidth, double& facetHeight)
{
    EngineDialogs* dialogs = EngineDialogs::Installed();
    EngineDialogs::SourceEdit edit = SourceFields(directional, sourceType, pistonRadius, facetWidth, facetHeight);
    // The caller's values are written after Ok alone, so a cancelled dialog, or none installed,
    // leaves them and the source untouched.
    if (!dialogs || dialogs->AskSource(edit) != EngineDialogs::Ok)
        return false;
    sourceType = edit.sourceType;
    pistonRadius = edit.r0;
    facetWidth = edit.width;
    facetHeight = edit.height;
    TakeSourceFields(edit);
    return true;
}

// Returns -1 when the access level refuses the edit, 0 when it was cancelled and 1 when it was
// taken.
int XF_AcouSource::Edit(int)
{
    if (GetAccessLevel() < EditThreshold())
        return -1;
    int type = 0;
    double unused = 0.0;
    if (!AskSource(false, type, unused, unused, unused))
        return 0;
    // Updates the source first so that the recalculation of the model works with the new curve.
    Update(true);
    ++revision;
    InvalidateLastMicLoc();
    if (m_pModel) {
        m_pModel->RecalcAll(true);
        m_pModel->UpdateAllViews(XF_Model::hintSourceEdited);
    }
    return 1;
}

void XF_AcouSource::Serialize(CArchive& ar)
{
    XF_Formula::Serialize(ar);
    if (ar.IsStoring()) {
        ar << sourceArchiveVersion << Units << distance << revision << rotation;
        LastMicLoc.Serialize(ar);
        loc.Serialize(ar);
        aim.Serialize(ar);
        return;
    }
    // Reads in exactly the order of writing, after the base class. Archives before version 5 hold
    // no rotation; reading one there would shift all that follows, so it stays 0.
    std::int32_t version;
    ar >> version >> Units >> distance >> revision;
    rotation = 0.0;
    if (version >= versionWithRotation)
        ar >> rotation;
    LastMicLoc.Serialize(ar);
    loc.Serialize(ar);
    aim.Serialize(ar);
}
